#pragma once

#include "screens/TfrmBaseToolbar.h"

class QKeyEvent;
class QMenu;

namespace z6 {

// A screen that can be docked in the main window. It is created on each opening and freed when
// it closes.
class TfrmBaseSDI : public TfrmBaseToolbar {
    Q_OBJECT
public:
    explicit TfrmBaseSDI(QWidget* parent = nullptr);

    // Permanent screens are only hidden between uses.
    virtual bool isPermanent() const { return false; }

    // The module number the screen is docked under (-1 when none).
    int moduleNumber() const { return m_module; }
    void setModuleNumber(int module) { m_module = module; }

    // Keys the main window routes to the docked screen before the focused control, its menus
    // and its shortcuts see them (Alt+T on the patient list, F4 on the claim screens); true
    // when the screen handled the key, which then goes no further.
    virtual bool handleMainKey(QKeyEvent* event);

    // The screen's context menu: New, Open, Delete, Archive, Restore and Edit where they are
    // enabled (the tree entries likewise), then the record lists of the main window.
    // Descendants may add their own entries.
    virtual QMenu* createContextMenu(QWidget* parent);

    // Gives the focus to the screen's first control (docking ends with it).
    virtual void focusFirst();

    // Shows the screen as a window of its own, owned by the owner window: sizeable, centred on
    // the screen, own toolbar shown, client area of the given size.
    void showAsWindow(QWidget* owner, const QSize& clientSize);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_module = -1;
};

} // namespace z6
