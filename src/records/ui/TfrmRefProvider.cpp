#include "records/ui/TfrmRefProvider.h"

#include "data/Row.h"
#include "screens/PickOpener.h"

namespace z6 {

TfrmRefProvider::TfrmRefProvider(QWidget* parent)
    : TfrmPartyList(QStringLiteral("frmRefProvider"), QStringLiteral("Referring Provider List"),
                    QStringLiteral("RefProvider"),
                    {{"Name", "Name", 170},
                     {"Street", "Address", 150},
                     {"City", "City", 100},
                     {"State", "State", 45},
                     {"Zip", "Zip Code", 85},
                     {"Phone", "Phone", 95},
                     {"NPINumber", "NPI Number", 95},
                     {"NonNPICode", "Non NPI Qual", 85},
                     {"ID_Number", "Non NPI ID", 90},
                     {"ProviderQualifier", "Provider Qualifier", 110}},
                    parent) {
    addText(QStringLiteral("Name"), QStringLiteral("Name"));
    addText(QStringLiteral("Address"), QStringLiteral("Street"));
    addText(QStringLiteral("City"), QStringLiteral("City"));
    addState(QStringLiteral("State"), QStringLiteral("State"));
    addText(QStringLiteral("Zip Code"), QStringLiteral("Zip"));
    addPhone(QStringLiteral("Phone #"), QStringLiteral("Phone"));
    addText(QStringLiteral("NPI Number"), QStringLiteral("NPINumber"));
    addText(QStringLiteral("Non NPI Qualifier"), QStringLiteral("NonNPICode"));
    addText(QStringLiteral("Non NPI ID"), QStringLiteral("ID_Number"));
    addText(QStringLiteral("Provider Qualifier"), QStringLiteral("ProviderQualifier"), 2);
    addAudit();
}

QString TfrmRefProvider::pickFindText(const PickOpener& claim) const {
    return claim.claimBox(QStringLiteral("edt_17"));
}

void TfrmRefProvider::pickInto(PickOpener& claim, const Row& stored) {
    claim.fillRefProvider(stored);
}

namespace {

const TfrmPartyList::Registrar<TfrmRefProvider> registration(6, FloatingLists::Kind::RefProvider,
                                                             "TfrmRefProvider");

} // namespace
} // namespace z6
