#include "screens/TfrmBaseSDIGridDetailPermanent.h"

#include "screens/TfrmBaseMain.h"

#include <QCloseEvent>

namespace z6 {

void TfrmBaseSDIGridDetailPermanent::DockPermanent(TfrmBaseMain* host, const QString& caption) {
    host->dock(this, caption);
}

void TfrmBaseSDIGridDetailPermanent::hideAway() {
    hide();
    setDisplay(Display::Hidden);
}

void TfrmBaseSDIGridDetailPermanent::closeEvent(QCloseEvent* event) {
    TfrmBaseSDIGridDetail::closeEvent(event);
    if (event->isAccepted())
        setDisplay(Display::Hidden);
}

} // namespace z6
