#include "claims/ui/TfrmClaimForm0212.h"

#include "claims/ClaimEdition.h"
#include "claims/ui/TfrmClaimForm.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"
#include "screens/AppHooks.h"
#include "screens/ModuleRegistry.h"

namespace z6 {

TfrmClaimForm0212::TfrmClaimForm0212(MainDB& db, QWidget* parent, Use use)
    : TfrmClaimEntry(db, ClaimEdition::form0212(), true, parent, use) {
    setObjectName(use == Use::Docked ? QStringLiteral("frmClaimForm0212")
                                     : QStringLiteral("frmClaimForm0212Review"));
    setWindowTitle(standardCaption());
}

QString TfrmClaimForm0212::standardCaption() {
    return QStringLiteral("CMS 1500 - 02/12  (With NPI)");
}

TfrmClaimForm0212* TfrmClaimForm0212::openScrubReview(MainDB& db, QWidget* owner,
                                                      const QString& claimKey,
                                                      const QString& findingCode) {
    auto* w = new TfrmClaimForm0212(db, owner, Use::ScrubReview);
    w->startScrubReview(owner, claimKey, findingCode);
    return w;
}

namespace {

const ModuleRegistry::Registrar registration({0, ModuleRegistry::Edition::Form0212,
                                              [](QWidget* main) -> TfrmBaseSDI* {
                                                  return new TfrmClaimForm0212(MainDB::instance(),
                                                                               main);
                                              },
                                              true, TfrmClaimForm0212::standardCaption()});

// The findings list opens the claim of a finding in a review window of the claim screen of the
// edition in use.
const bool reviewHook = [] {
    AppHooks::instance().openScrubReview = [](QWidget* parent, const QString& key,
                                              const QString& code) {
        MainDB& db = MainDB::instance();
        const bool e0805 = db.isOpen() && db.tableExists(QStringLiteral("Setting")) &&
                           SettingsRow(db).formType() == 1;
        QWidget* owner = parent ? parent->window() : nullptr;
        if (e0805)
            TfrmClaimForm::openScrubReview(db, owner, key, code);
        else
            TfrmClaimForm0212::openScrubReview(db, owner, key, code);
    };
    return true;
}();

} // namespace
} // namespace z6
