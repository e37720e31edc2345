/*
 * Sets up the facility screen on top of the shared party list: the constructor describes the grid
 * and the detail boxes, and the overrides supply what is special to facilities. On the claim side,
 * box edt_32_1 gives the text to find and a picked row fills the facility. Before a record is
 * stored, its phone and ZIP code are replaced by what the boxes show.
 */
#include "records/ui/TfrmFacility.h"

#include "data/Row.h"
#include "screens/PickOpener.h"
#include "screens/RecordEditor.h"

namespace z6 {

// Each entry is a column, its caption and its width. The boxes below name the same columns, but
// some captions differ: Street is shown as Address.
TfrmFacility::TfrmFacility(QWidget* parent)
    : TfrmPartyList(QStringLiteral("frmFacility"), QStringLiteral("Facility List"),
                    QStringLiteral("Facility"),
                    {{"Name", "Name", 220},
                     {"Street", "Address", 160},
                     {"City", "City", 110},
                     {"State", "State", 45},
                     {"Zip", "Zip Code", 85},
                     {"Phone", "Phone", 95},
                     {"NPINumber", "NPI Number", 95},
                     {"ID_Number", "Other ID #", 90}},
                    parent) {
    addText(QStringLiteral("Name"), QStringLiteral("Name"));
    addText(QStringLiteral("Address"), QStringLiteral("Street"));
    addText(QStringLiteral("City"), QStringLiteral("City"));
    addState(QStringLiteral("State"), QStringLiteral("State"));
    addText(QStringLiteral("Zip Code"), QStringLiteral("Zip"));
    addPhone(QStringLiteral("Phone #"), QStringLiteral("Phone"));
    addText(QStringLiteral("NPI Number"), QStringLiteral("NPINumber"));
    addText(QStringLiteral("Other ID #"), QStringLiteral("ID_Number"));
    addAudit();
}

// Works from the text in the boxes and overwrites what the row holds for these two columns. It
// treats new and edited records alike, so the second argument is unused. Reducing the phone to
// digits first is what tells an untouched mask from a number.
void TfrmFacility::BeforePost(Row& row, bool) {
    // Facilities keep the phone number as its box shows it, brackets and hyphen included
    // (an empty box stays empty rather than storing the bare mask).
    const QString digits = RecordEditor::phoneDigits(editor()->shownText(QStringLiteral("Phone")));
    row.set(QStringLiteral("Phone"),
            digits.isEmpty() ? QVariant() : QVariant(RecordEditor::phoneShown(digits)));
    // The ZIP code is kept character for character, and an empty box is stored as null, not as an
    // empty text.
    const QString zip = editor()->shownText(QStringLiteral("Zip"));
    row.set(QStringLiteral("Zip"), zip.isEmpty() ? QVariant() : QVariant(zip));
}

QString TfrmFacility::pickFindText(const PickOpener& claim) const {
    return claim.claimBox(QStringLiteral("edt_32_1"));
}

void TfrmFacility::pickInto(PickOpener& claim, const Row& stored) {
    claim.fillFacility(stored);
}

namespace {

// Constructed at start-up, this makes the screen known under its module number and as the floating
// facility list.
const TfrmPartyList::Registrar<TfrmFacility> registration(3, FloatingLists::Kind::Facility,
                                                          "TfrmFacility");

} // namespace
} // namespace z6
