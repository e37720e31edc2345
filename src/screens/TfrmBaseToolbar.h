#pragma once

#include "screens/TfrmBase.h"
#include "screens/ToolbarActions.h"

#include <QHash>
#include <functional>

class QAction;
class QToolBar;

namespace z6 {

// A screen with the common action set, its toolbar and the prompts every screen shares.
//
// An action is enabled when the screen gave it a handler and nothing else holds it back (the
// edit state for Commit, Cancel and Refresh, the focused control for Cut, Copy and Paste).
// Handlers report failures by throwing z6::Error; the message is shown and the screen stays.
class TfrmBaseToolbar : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseToolbar(QWidget* parent = nullptr);
    ~TfrmBaseToolbar() override;

    QAction* action(Act a) const;
    QToolBar* ownToolbar() const { return m_toolbar; }

    // Gives an action its handler (replacing the one it had); an empty function removes it.
    void setHandler(Act a, std::function<void()> handler);
    bool hasHandler(Act a) const { return m_handlers.contains(int(a)); }
    // Whether the action would run: it has a handler and nothing holds it back (hidden or not).
    bool isActionEnabled(Act a) const;
    // Holds an action back (false) or lets it follow its handler again (true).
    void setActionAllowed(Act a, bool allowed);
    void setActionCaption(Act a, const QString& caption);

    // Applies a visible set: bit n shows action n; hidden actions leave menus and toolbars.
    void applyToolbarActions(ActionBits bits);
    ActionBits visibleActions() const { return m_visible; }

    bool isEditing() const { return m_editing; }
    // The data of the screen started or stopped being edited.
    virtual void EditStateChanged(bool editing);
    // Throws away pending edits (the base has none).
    virtual void DiscardEdits() {}
    // Enables and disables the screen's own actions; the base disables the tree actions.
    virtual void SetBtnState();

    // "Save Changes?" while the data is being edited.
    bool closeQuery() override;

    // Runs an action's handler as the toolbar would, showing a failure. Returns false when the
    // handler failed.
    bool runAction(Act a);

    // Fills a toolbar with a screen's actions in the common layout; used for the screen's own
    // toolbar and by the main window for the docked screen.
    static void fillToolbar(QToolBar* bar, const TfrmBaseToolbar* screen);

protected:
    void SetToolbarActions() override;
    void DoDestroy() override;
    // Clears the program-wide reference to this screen (docked and permanent screens).
    virtual void ForgetInstance() {}

    // The base Cancel handler: "Discard changes?"; Yes discards.
    void cancelWithQuestion();

private:
    void updateEnabled(Act a);
    void updateClipboardActions();
    QWidget* focusedTextBox() const;

    QToolBar* m_toolbar = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, std::function<void()>> m_handlers;
    QHash<int, bool> m_allowed;
    ActionBits m_visible = 0;
    bool m_editing = false;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_clipboardConnection;
};

} // namespace z6
