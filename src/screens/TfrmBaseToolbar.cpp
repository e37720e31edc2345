#include "screens/TfrmBaseToolbar.h"

#include "data/DbError.h"
#include "screens/LazyIcon.h"
#include "screens/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

namespace z6 {

TfrmBaseToolbar::TfrmBaseToolbar(QWidget* parent) : TfrmBase(parent) {
    m_toolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolbar->setObjectName(QStringLiteral("ownToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    for (const ActionInfo& i : ToolbarActions::all()) {
        auto* a = new QAction(QString::fromLatin1(i.caption), this);
        a->setObjectName(QString::fromLatin1(i.objectName));
        a->setToolTip(QString::fromLatin1(i.hint));
        a->setStatusTip(QString::fromLatin1(i.hint));
        a->setIcon(lazyIcon(QStringLiteral(":/ui/icons/%1.svg").arg(QLatin1String(i.icon))));
        if (!i.shortcut.isEmpty())
            a->setShortcut(i.shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIconText(a->text().remove(QLatin1Char('&')));
        const Act act = i.act;
        connect(a, &QAction::triggered, this, [this, act] { runAction(act); });
        m_actions.insert(int(act), a);
        m_allowed.insert(int(act), true);
        addAction(a); // shortcuts work wherever the screen is shown
        a->setVisible(false);
        a->setEnabled(false);
    }
    m_actions.value(int(Act::EditPaste))->setIconText(ToolbarActions::pasteButtonCaption());

    // The base handlers every screen starts with.
    setHandler(Act::EditCut, [this] {
        if (auto* w = focusedTextBox())
            QMetaObject::invokeMethod(w, "cut");
    });
    setHandler(Act::EditCopy, [this] {
        if (auto* w = focusedTextBox())
            QMetaObject::invokeMethod(w, "copy");
    });
    setHandler(Act::EditPaste, [this] {
        if (auto* w = focusedTextBox())
            QMetaObject::invokeMethod(w, "paste");
    });
    setHandler(Act::EditCancel, [this] { cancelWithQuestion(); });
    setHandler(Act::FileExit, [this] { close(); });

    // A new screen is not editing: Commit and Cancel start disabled, Refresh enabled.
    m_allowed[int(Act::EditCommit)] = false;
    m_allowed[int(Act::EditCancel)] = false;
    m_allowed[int(Act::ViewRefresh)] = true;
    for (const ActionInfo& i : ToolbarActions::all())
        updateEnabled(i.act);
    updateClipboardActions();

    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this] { updateClipboardActions(); });
    m_clipboardConnection = connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                                    [this] { updateClipboardActions(); });
}

TfrmBaseToolbar::~TfrmBaseToolbar() {
    // Children going away move the focus; this screen must not hear of it any more.
    disconnect(m_focusConnection);
    disconnect(m_clipboardConnection);
}

QAction* TfrmBaseToolbar::action(Act a) const {
    return m_actions.value(int(a));
}

void TfrmBaseToolbar::setHandler(Act a, std::function<void()> handler) {
    if (handler)
        m_handlers.insert(int(a), std::move(handler));
    else
        m_handlers.remove(int(a));
    updateEnabled(a);
}

void TfrmBaseToolbar::setActionAllowed(Act a, bool allowed) {
    m_allowed[int(a)] = allowed;
    updateEnabled(a);
}

void TfrmBaseToolbar::setActionCaption(Act a, const QString& caption) {
    QAction* act = action(a);
    act->setText(caption);
    act->setIconText(a == Act::EditPaste ? ToolbarActions::pasteButtonCaption()
                                         : QString(caption).remove(QLatin1Char('&')));
}

bool TfrmBaseToolbar::isActionEnabled(Act a) const {
    return hasHandler(a) && m_allowed.value(int(a), true);
}

void TfrmBaseToolbar::updateEnabled(Act a) {
    if (QAction* act = action(a))
        act->setEnabled(isActionEnabled(a));
}

void TfrmBaseToolbar::applyToolbarActions(ActionBits bits) {
    m_visible = bits;
    for (const ActionInfo& i : ToolbarActions::all())
        action(i.act)->setVisible((bits & actBit(i.act)) != 0);
    fillToolbar(m_toolbar, this);
}

void TfrmBaseToolbar::SetToolbarActions() {
    applyToolbarActions(ToolbarActions::plainSet());
    SetBtnState();
}

void TfrmBaseToolbar::EditStateChanged(bool editing) {
    m_editing = editing;
    m_allowed[int(Act::EditCommit)] = editing;
    m_allowed[int(Act::EditCancel)] = editing;
    m_allowed[int(Act::ViewRefresh)] = !editing;
    updateEnabled(Act::EditCommit);
    updateEnabled(Act::EditCancel);
    updateEnabled(Act::ViewRefresh);
    SetBtnState();
}

void TfrmBaseToolbar::SetBtnState() {
    setActionAllowed(Act::ViewExpandAll, false);
    setActionAllowed(Act::ViewCollapseAll, false);
}

bool TfrmBaseToolbar::runAction(Act a) {
    const auto it = m_handlers.constFind(int(a));
    if (it == m_handlers.constEnd())
        return false;
    const auto handler = it.value(); // the handler may replace itself
    try {
        handler();
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return false;
    }
    return true;
}

bool TfrmBaseToolbar::closeQuery() {
    // A screen may hide Commit behind its own Save: the edit state still counts.
    if (!isActionEnabled(Act::EditCommit))
        return true;
    if (!isDocked() && !parentWidget())
        show();
    switch (Prompts::current().ask(this, windowTitle(), QStringLiteral("Save Changes?"),
                                   QMessageBox::Question,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // A failing save keeps the screen, with the error shown.
        return runAction(Act::EditCommit) && !isEditing();
    case QMessageBox::No:
        DiscardEdits();
        return true;
    default:
        return false;
    }
}

void TfrmBaseToolbar::cancelWithQuestion() {
    if (Prompts::current().ask(this, windowTitle(), QStringLiteral("Discard changes?"),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        DiscardEdits();
}

void TfrmBaseToolbar::DoDestroy() {
    if (display() != Display::Floating)
        ForgetInstance();
}

QWidget* TfrmBaseToolbar::focusedTextBox() const {
    QWidget* w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        return nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
        return w;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

void TfrmBaseToolbar::updateClipboardActions() {
    QWidget* box = focusedTextBox();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    m_allowed[int(Act::EditCut)] = box != nullptr;
    m_allowed[int(Act::EditCopy)] = box != nullptr;
    m_allowed[int(Act::EditPaste)] = box != nullptr && data && data->hasText();
    updateEnabled(Act::EditCut);
    updateEnabled(Act::EditCopy);
    updateEnabled(Act::EditPaste);
}

void TfrmBaseToolbar::fillToolbar(QToolBar* bar, const TfrmBaseToolbar* screen) {
    bar->clear();
    if (!screen)
        return;
    bool pendingSeparator = false;
    for (const auto& group : ToolbarActions::toolbarGroups()) {
        bool any = false;
        for (Act a : group) {
            QAction* act = screen->action(a);
            if (!act->isVisible())
                continue;
            if (pendingSeparator) {
                bar->addSeparator();
                pendingSeparator = false;
            }
            bar->addAction(act);
            any = true;
        }
        if (any)
            pendingSeparator = true;
    }
}

} // namespace z6
