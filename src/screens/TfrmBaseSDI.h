#pragma once

#include "screens/TfrmBaseToolbar.h"

class QKeyEvent;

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

    // Keys the main window sees before the focused control while this screen is docked; true
    // when the screen handled the key.
    virtual bool mainWindowKey(QKeyEvent* event);

    // Gives the focus to the screen's first control (docking ends with it).
    virtual void focusFirst();

    // Shows the screen as a window of its own, owned by the owner window: sizeable, centred on
    // the screen, own toolbar shown, client area of the given size.
    void showAsWindow(QWidget* owner, const QSize& clientSize);

private:
    int m_module = -1;
};

} // namespace z6
