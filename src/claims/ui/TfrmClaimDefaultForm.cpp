#include "claims/ui/TfrmClaimDefaultForm.h"

#include "claims/ClaimEdition.h"
#include "data/MainDB.h"
#include "screens/ModuleRegistry.h"

namespace z6 {

TfrmClaimDefaultForm::TfrmClaimDefaultForm(MainDB& db, QWidget* parent)
    : TfrmClaimEntry(db, ClaimEdition::form0805(), false, parent, Use::Docked,
                     ClaimEntry::Target::Template) {
    setObjectName(QStringLiteral("frmClaimDefaultForm"));
    setWindowTitle(standardCaption());
}

QString TfrmClaimDefaultForm::standardCaption() {
    return QStringLiteral("Create Template - Do Not Enter Patient Data Here");
}

namespace {

// Made on each opening; it shows the last template used, or starts the first one.
const ModuleRegistry::Registrar registration({13, ModuleRegistry::Edition::Form0805,
                                              [](QWidget* main) -> TfrmBaseSDI* {
                                                  auto* s = new TfrmClaimDefaultForm(
                                                      MainDB::instance(), main);
                                                  s->openClaim(QStringLiteral("0"));
                                                  return s;
                                              },
                                              false, TfrmClaimDefaultForm::standardCaption()});

} // namespace
} // namespace z6
