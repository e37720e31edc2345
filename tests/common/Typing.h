#pragma once

// Typing into screens as the keyboard would, for widget tests.

#include "claims/ui/ClaimFormView.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace z6::test {

// Replaces what a box holds with text, key by key.
inline void typeInto(QLineEdit* box, const QString& text) {
    QVERIFY(box);
    box->activateWindow();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The same for a box of the claim form, reached as the form moves to it; empty text clears
// the box with Backspace.
inline void typeInto(ClaimFormView* form, const QString& column, const QString& text) {
    QLineEdit* e = form->lineEdit(column);
    QVERIFY2(e, qPrintable(column));
    form->focusBox(column);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, text);
}

// The sample claim the print tests use, as claim JSON.
inline QByteArray sampleClaimJson() {
    QFile f(QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/print/data/sample-claim.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace z6::test
