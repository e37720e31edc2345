#include "claims/ui/TfrmClaimForm.h"

#include "claims/ClaimEdition.h"
#include "data/MainDB.h"
#include "screens/ModuleRegistry.h"

namespace z6 {

TfrmClaimForm::TfrmClaimForm(MainDB& db, QWidget* parent, Use use)
    : TfrmClaimEntry(db, ClaimEdition::form0805(), false, parent, use) {
    setObjectName(use == Use::Docked ? QStringLiteral("frmClaimForm")
                                     : QStringLiteral("frmClaimFormReview"));
    setWindowTitle(standardCaption());
}

QString TfrmClaimForm::standardCaption() {
    return QStringLiteral("CMS 1500 - 08/05  (With NPI)");
}

TfrmClaimForm* TfrmClaimForm::openScrubReview(MainDB& db, QWidget* owner, const QString& claimKey,
                                              const QString& findingCode) {
    auto* w = new TfrmClaimForm(db, owner, Use::ScrubReview);
    w->startScrubReview(owner, claimKey, findingCode);
    return w;
}

namespace {

// Made on each opening: it shows what the claim-to-open value names as soon as it exists.
const ModuleRegistry::Registrar registration({0, ModuleRegistry::Edition::Form0805,
                                              [](QWidget* main) -> TfrmBaseSDI* {
                                                  auto* s =
                                                      new TfrmClaimForm(MainDB::instance(), main);
                                                  s->openClaim();
                                                  return s;
                                              },
                                              false, TfrmClaimForm::standardCaption()});

} // namespace
} // namespace z6
