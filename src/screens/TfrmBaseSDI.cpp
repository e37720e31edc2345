#include "screens/TfrmBaseSDI.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

namespace z6 {

TfrmBaseSDI::TfrmBaseSDI(QWidget* parent) : TfrmBaseToolbar(parent) {}

bool TfrmBaseSDI::mainWindowKey(QKeyEvent*) {
    return false;
}

void TfrmBaseSDI::focusFirst() {
    QWidget* central = centralWidget();
    if (!central) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first control that takes the keyboard, else the screen itself.
    QWidget* w = central;
    do {
        w = w->nextInFocusChain();
        if (central->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    } while (w != central);
    central->setFocus(Qt::OtherFocusReason);
}

void TfrmBaseSDI::showAsWindow(QWidget* owner, const QSize& clientSize) {
    prepare();
    setDisplay(Display::Floating);
    setParent(owner, Qt::Window);
    if (!isPermanent())
        setAttribute(Qt::WA_DeleteOnClose);
    ownToolbar()->show();
    resize(clientSize);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect r(QPoint(), frameGeometry().size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    activateWindow();
}

} // namespace z6
