#include "screens/PermanentScreens.h"

#include "screens/TfrmBaseMain.h"
#include "screens/TfrmBaseSDIGridDetailPermanent.h"
#include "screens/TfrmBaseSDIPermanent.h"

namespace z6::PermanentScreens {

void dock(TfrmBaseSDI* screen, TfrmBaseMain* host, const QString& caption) {
    if (auto* p = qobject_cast<TfrmBaseSDIPermanent*>(screen))
        p->DockPermanent(host, caption);
    else if (auto* g = qobject_cast<TfrmBaseSDIGridDetailPermanent*>(screen))
        g->DockPermanent(host, caption);
    else
        host->dock(screen, caption);
}

void hideAway(TfrmBaseSDI* screen) {
    if (auto* p = qobject_cast<TfrmBaseSDIPermanent*>(screen))
        p->hideAway();
    else if (auto* g = qobject_cast<TfrmBaseSDIGridDetailPermanent*>(screen))
        g->hideAway();
}

} // namespace z6::PermanentScreens
