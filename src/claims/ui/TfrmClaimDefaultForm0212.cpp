#include "claims/ui/TfrmClaimDefaultForm0212.h"

#include "claims/ClaimEdition.h"
#include "data/MainDB.h"
#include "screens/ModuleRegistry.h"

namespace z6 {

TfrmClaimDefaultForm0212::TfrmClaimDefaultForm0212(MainDB& db, QWidget* parent)
    : TfrmClaimEntry(db, ClaimEdition::form0212(), false, parent, Use::Docked,
                     ClaimEntry::Target::Template) {
    setObjectName(QStringLiteral("frmClaimDefaultForm0212"));
    setWindowTitle(standardCaption());
}

QString TfrmClaimDefaultForm0212::standardCaption() {
    return QStringLiteral("Create Template - Do Not Enter Patient Data Here");
}

namespace {

// Made on each opening; it shows the last template used, or starts the first one.
const ModuleRegistry::Registrar registration({13, ModuleRegistry::Edition::Form0212,
                                              [](QWidget* main) -> TfrmBaseSDI* {
                                                  auto* s = new TfrmClaimDefaultForm0212(
                                                      MainDB::instance(), main);
                                                  s->openClaim(QStringLiteral("0"));
                                                  return s;
                                              },
                                              false, TfrmClaimDefaultForm0212::standardCaption()});

} // namespace
} // namespace z6
