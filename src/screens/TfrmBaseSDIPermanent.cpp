#include "screens/TfrmBaseSDIPermanent.h"

#include "screens/TfrmBaseMain.h"

#include <QCloseEvent>

namespace z6 {

TfrmBaseSDIPermanent::TfrmBaseSDIPermanent(QWidget* parent) : TfrmBaseSDI(parent) {}

void TfrmBaseSDIPermanent::DockPermanent(TfrmBaseMain* host, const QString& caption) {
    host->dock(this, caption);
}

void TfrmBaseSDIPermanent::ShowFloating(QWidget* owner) {
    showAsWindow(owner, QSize(900, 700));
    showMaximized();
}

void TfrmBaseSDIPermanent::hideAway() {
    hide();
    setDisplay(Display::Hidden);
}

void TfrmBaseSDIPermanent::closeEvent(QCloseEvent* event) {
    TfrmBaseSDI::closeEvent(event);
    if (event->isAccepted())
        setDisplay(Display::Hidden);
}

} // namespace z6
