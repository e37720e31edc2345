#pragma once

#include "screens/TfrmBaseSDIGridDetail.h"

namespace z6 {

class TfrmBaseMain;

// A list-and-detail screen created once and only hidden between uses (the claims list).
class TfrmBaseSDIGridDetailPermanent : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    using TfrmBaseSDIGridDetail::TfrmBaseSDIGridDetail;
    bool isPermanent() const override { return true; }

    // Docks the existing screen again in the host main window.
    virtual void DockPermanent(TfrmBaseMain* host, const QString& caption);
    // Puts the screen aside, keeping all its state, until it is docked again.
    void hideAway();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace z6
