#include "screens/TfrmBaseSDI.h"

#include "screens/Workspace.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QToolBar>

namespace z6 {

TfrmBaseSDI::TfrmBaseSDI(QWidget* parent) : TfrmBaseToolbar(parent) {}

bool TfrmBaseSDI::handleMainKey(QKeyEvent*) {
    return false;
}

QMenu* TfrmBaseSDI::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("popupMenu"));
    auto addIfEnabled = [this, menu](Act a) {
        QAction* act = action(a);
        if (act->isVisible() && act->isEnabled())
            menu->addAction(act);
    };
    for (Act a : {Act::FileNew, Act::FileOpen, Act::EditDelete, Act::EditDuplicate,
                  Act::EditReactivate, Act::EditEdit})
        addIfEnabled(a);
    const bool tree =
        action(Act::ViewExpandAll)->isEnabled() || action(Act::ViewCollapseAll)->isEnabled();
    if (tree) {
        if (!menu->isEmpty())
            menu->addSeparator();
        addIfEnabled(Act::ViewExpandAll);
        addIfEnabled(Act::ViewCollapseAll);
    }
    if (Workspace* main = Workspace::current())
        main->addRecordListsToMenu(menu);
    return menu;
}

void TfrmBaseSDI::contextMenuEvent(QContextMenuEvent* event) {
    // The toolbar keeps its own menu.
    if (ownToolbar()->isVisible() && ownToolbar()->geometry().contains(event->pos())) {
        TfrmBaseToolbar::contextMenuEvent(event);
        return;
    }
    QMenu* menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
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
