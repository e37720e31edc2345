/*
 * Sets up the insurance screen on the shared party list, with a second address line and a payor ID
 * as extra columns. The text of claim box edt_Title_1 is what the list looks up, and a picked row
 * goes back to the claim. There is no step before storing, unlike for facilities, so phone and ZIP
 * code follow the base class.
 */
#include "records/ui/TfrmInsurance.h"

#include "data/Row.h"
#include "screens/PickOpener.h"

namespace z6 {

TfrmInsurance::TfrmInsurance(QWidget* parent)
    : TfrmPartyList(QStringLiteral("frmInsurance"), QStringLiteral("Insurance List"),
                    QStringLiteral("Insurance"),
                    {{"Name", "Name", 230},
                     {"Street", "Address", 160},
                     {"Street2", "Address 2", 110},
                     {"City", "City", 110},
                     {"State", "State", 45},
                     {"Zip", "Zip Code", 85},
                     {"Phone", "Phone", 95},
                     {"PayorID", "Payor ID", 75}},
                    parent) {
    addText(QStringLiteral("Name"), QStringLiteral("Name"), 41);
    addText(QStringLiteral("Address 1"), QStringLiteral("Street"), 41);
    addText(QStringLiteral("Address 2"), QStringLiteral("Street2"), 41);
    addText(QStringLiteral("City"), QStringLiteral("City"));
    addState(QStringLiteral("State"), QStringLiteral("State"));
    addText(QStringLiteral("Zip Code"), QStringLiteral("Zip"));
    addPhone(QStringLiteral("Phone #"), QStringLiteral("Phone"));
    addText(QStringLiteral("Payor ID"), QStringLiteral("PayorID"), 8);
    addAudit();
}

QString TfrmInsurance::pickFindText(const PickOpener& claim) const {
    return claim.claimBox(QStringLiteral("edt_Title_1"));
}

// The whole stored row is handed over; which claim boxes it fills is decided by the claim.
void TfrmInsurance::pickInto(PickOpener& claim, const Row& stored) {
    claim.fillInsurance(stored);
}

namespace {

// Registers the screen during static initialisation, so nothing needs to call it.
const TfrmPartyList::Registrar<TfrmInsurance> registration(4, FloatingLists::Kind::Insurance,
                                                           "TfrmInsurance");

} // namespace
} // namespace z6
