#include "records/ui/TfrmProvider.h"

#include "data/Row.h"
#include "screens/PickOpener.h"
#include "screens/RecordEditor.h"

#include <QCheckBox>
#include <QGroupBox>

namespace z6 {

namespace {
const QString kPoChecks = QStringLiteral("PO_Box_Checks");
} // namespace

TfrmProvider::TfrmProvider(QWidget* parent)
    : TfrmPartyList(QStringLiteral("frmProvider"), QStringLiteral("Provider List"),
                    QStringLiteral("Provider"),
                    {{"Name", "Name", 230},
                     {"Street", "Address", 170},
                     {"City", "City", 100},
                     {"State", "State", 45},
                     {"Zip", "Zip Code", 85},
                     {"Phone", "Phone", 95},
                     {"NPINumber", "NPI Number", 95},
                     {"PIN", "Other ID #", 90},
                     {"MiscEntry1", "Misc Entry", 150}},
                    parent) {
    addText(QStringLiteral("Name"), QStringLiteral("Name"));
    addText(QStringLiteral("Address"), QStringLiteral("Street"));
    addText(QStringLiteral("City"), QStringLiteral("City"));
    addState(QStringLiteral("State"), QStringLiteral("State"));
    addText(QStringLiteral("Zip Code"), QStringLiteral("Zip"));
    addPhone(QStringLiteral("Phone #"), QStringLiteral("Phone"));
    addText(QStringLiteral("NPI Number"), QStringLiteral("NPINumber"));
    addText(QStringLiteral("Other ID #"), QStringLiteral("PIN"));
    addText(QStringLiteral("Tax Number"), QStringLiteral("TaxID"));
    addChoice(QStringLiteral("Tax ID Type"), QStringLiteral("TaxIDType"),
              Choices::codeList(editor()->db(), QStringLiteral("TAX_ID_TYPE")));
    addText(QStringLiteral("Misc Entry"), QStringLiteral("MiscEntry1"));
    m_poChecks = addCheck(QStringLiteral("Do you receive checks at a PO Box?"), kPoChecks,
                          QStringLiteral("Y"), QStringLiteral("N"));
    m_poGroup = beginGroup(QStringLiteral("PO Box"), QStringLiteral("grpPOBox"));
    addText(QStringLiteral("Address"), QStringLiteral("PO_Street"));
    addText(QStringLiteral("City"), QStringLiteral("PO_City"));
    addState(QStringLiteral("State"), QStringLiteral("PO_State"));
    addText(QStringLiteral("Zip Code"), QStringLiteral("PO_Zip"));
    endGroup();
    addAudit();

    connect(editor(), &RecordEditor::shown, this, [this] { showPoBox(); });
    connect(m_poChecks, &QCheckBox::clicked, this, [this] { showPoBox(); });
    showPoBox();
}

void TfrmProvider::showPoBox() {
    m_poGroup->setVisible(m_poChecks->isChecked());
}

void TfrmProvider::NewRecordDefaults(Row& row) {
    row.set(kPoChecks, QStringLiteral("N"));
}

void TfrmProvider::BeforePost(Row& row, bool) {
    // The PO box address means nothing for a provider that takes no checks there.
    if (row.text(kPoChecks) == QLatin1String("N"))
        for (const char* column : {"PO_Street", "PO_City", "PO_State", "PO_Zip"})
            row.set(QLatin1String(column), QVariant());
}

QString TfrmProvider::pickFindText(const PickOpener& claim) const {
    return claim.claimBox(QStringLiteral("edt_33_1"));
}

void TfrmProvider::pickInto(PickOpener& claim, const Row& stored) {
    claim.fillProvider(stored);
}

namespace {

const TfrmPartyList::Registrar<TfrmProvider> registration(5, FloatingLists::Kind::Provider,
                                                          "TfrmProvider");

} // namespace
} // namespace z6
