/*
 * Shows a small modal prompt that takes one masked password and hands back the text as typed. The
 * caller runs ask(), which blocks until the dialog ends; OK passes through the accept() override,
 * which holds the dialog open while the box is blank, and Cancel yields no value. Nothing here
 * compares the text with a stored password.
 */
#include "app/TfrmPassword.h"

#include "screens/Prompts.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace z6 {

TfrmPassword::TfrmPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter password:"), this));
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("edtPassword"));
    m_box->setEchoMode(QLineEdit::Password);
    m_box->setMinimumWidth(240);
    layout->addWidget(m_box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmPassword::reject);
    layout->addWidget(buttons);
}

QString TfrmPassword::typed() const {
    return m_box->text();
}

std::optional<QString> TfrmPassword::ask() {
    m_box->clear();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_box->text();
}

void TfrmPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The size must be settled before the frame is measured below, or the centring would use an
    // outdated size. A 300x120 frame on a 1920x1040 area at the origin lands at 810,460.
    adjustSize();
    if (const QScreen* s = screen()) {
        QRect r(QPoint(), frameGeometry().size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    m_box->setFocus(Qt::OtherFocusReason);
}

void TfrmPassword::accept() {
    // Trimming serves only this test: three spaces are refused, while " ab " passes and keeps its
    // spaces.
    if (m_box->text().trimmed().isEmpty()) {
        Prompts::current().tell(this, QString(), QStringLiteral("Password Required."),
                                QMessageBox::Critical);
        m_box->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

} // namespace z6
