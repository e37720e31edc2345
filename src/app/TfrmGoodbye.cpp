/*
 * Builds a frameless modal window with a picture and two lines of thanks, then closes it by a
 * timer that starts when the window is shown, so it needs no button.
 */
#include "app/TfrmGoodbye.h"

#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace z6 {

TfrmGoodbye::TfrmGoodbye(QWidget* parent, int closeAfterMs)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_closeAfterMs(closeAfterMs) {
    setObjectName(QStringLiteral("frmGoodbye"));
    setModal(true);
    setStyleSheet(QStringLiteral("#frmGoodbye { background: white; border: 2px solid #27436a; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 24);
    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/ui/product.svg")).pixmap(QSize(360, 180)));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* thanks = new QLabel(QStringLiteral("Thank you for using Tarsel Claims,"), this);
    auto* bye = new QLabel(QStringLiteral("Good Bye!"), this);
    for (QLabel* l : {thanks, bye}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: #27436a;"));
        layout->addWidget(l);
    }
}

void TfrmGoodbye::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The time counts from showing, not from construction, so a slow start takes nothing off it.
    // Passing this as the context cancels the call if the dialog is destroyed first.
    QTimer::singleShot(m_closeAfterMs, this, &QDialog::accept);
}

} // namespace z6
