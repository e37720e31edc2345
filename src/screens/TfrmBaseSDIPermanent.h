#pragma once

#include "screens/TfrmBaseSDI.h"

namespace z6 {

class TfrmBaseMain;

// A screen created once and only hidden between uses; freed when the program ends.
class TfrmBaseSDIPermanent : public TfrmBaseSDI {
    Q_OBJECT
public:
    explicit TfrmBaseSDIPermanent(QWidget* parent = nullptr);
    bool isPermanent() const override { return true; }

    // Docks the existing screen again in the host main window.
    virtual void DockPermanent(TfrmBaseMain* host, const QString& caption);
    // Floating, sizeable, centred, own toolbar shown, 900 by 700, then maximised.
    virtual void ShowFloating(QWidget* owner);
    // Puts the screen aside, keeping all its state, until it is docked again.
    void hideAway();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace z6
