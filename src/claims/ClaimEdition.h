#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace z6 {

// What a claim screen does differently in each edition of the form, kept as data so that one
// controller (ClaimEntry) and one write-back serve both editions and the template screens.

// The records a claim box can be filled from.
enum class FillKind {
    Patient,
    Payer,
    Facility,
    Provider,
    RefProvider,
    RenderingProvider, // per service line, no link column
    Procedure,         // per service line
    PlaceOfService,    // per service line
    Diagnosis,         // per diagnosis slot
    PlanProgram        // into edt_11c or edt_9d
};

// The five name boxes with a name list and a look-up when they are left.
enum class NameBox { Patient, Payer, Facility, Provider, RefProvider };
constexpr int NameBoxCount = 5;

// One entry of a fill table: claim column <- record column. `group` marks a check-box group
// set from the record's code (the claim column then is the group's code column). A line
// column is given as the prefix ("edt_24d_") and gets the line number appended.
struct FillEntry {
    const char* claimColumn;
    const char* recordColumn;
    bool group = false;
    bool keepOnClear = false; // filled but left alone by the clear of its name box
};

struct FillTable {
    const char* table;      // record table ("Patient", "Insurance", ...)
    const char* linkColumn; // claim link column; nullptr for fills without a link
    bool perLine = false;   // claim columns are line prefixes
    std::vector<FillEntry> entries;
};

// One pair of the reference write-back: record column <- claim column.
struct WriteBackPair {
    const char* recordColumn;
    const char* claimColumn;
};

// A step of the write-back that links a claim block to a reference table.
struct WriteBackBlock {
    const char* table;
    const char* linkColumn;
    // Look-up columns = claim columns (all must match); for RefProvider chosen by the rule
    // of the step, so these are the columns of the name fall-back.
    std::vector<WriteBackPair> lookup;
    // Columns written into the record besides the look-up columns.
    std::vector<WriteBackPair> written;
};

class ClaimEdition {
public:
    enum class Id { Form0805, Form0212 };

    static const ClaimEdition& form0212();
    static const ClaimEdition& form0805();
    static const ClaimEdition& of(Id id);

    Id id;
    QString name; // "02/12" or "08/05"

    // The check-box groups on the form, by code column.
    QStringList checkGroups;

    // Fill tables by kind; the patient table includes the edition's extra columns.
    const FillTable& fill(FillKind kind) const;
    // The columns (and groups, by code column) a clear of that name box empties, link first.
    const QStringList& clearColumns(NameBox box) const;
    // Whether a clear of a name box empties the name box itself (02/12) or keeps the typed
    // name (08/05).
    bool clearEmptiesNameBox;
    // The name box's column ("edt_2", "edt_Title_1", "edt_32_1", "edt_33_1", "edt_17").
    static QString nameColumn(NameBox box);
    static FillKind fillKind(NameBox box);
    // The patient name list holds active patients only (02/12) or every patient (08/05).
    bool activePatientsOnly;
    // Name boxes look up on leave (02/12) or on every committed value change (08/05).
    bool lookupOnLeave;

    // The diagnosis boxes of box 21 in slot order ("edt_21_1".."edt_21_4", then E to L on
    // 02/12).
    QStringList diagnosisBoxes;
    // The ICD indicator drives the code list (02/12); 08/05 always uses ICD-9.
    bool hasIcdIndicator;

    // Box 6: Self/Spouse/Child copy the address on a new, non-secondary claim (02/12), or only
    // Self copies, on any new claim (08/05).
    bool relationCopiesForSpouseAndChild;

    // Secondary claim: box 11a from the patient's other insured when the primary's 9b is
    // empty (02/12), and box 31's date set to today (02/12) or kept (08/05).
    bool secondaryLooksUpPatient;
    bool secondaryDatesToday;

    // Reference write-back: steps 1 to 5 as blocks (the patient block holds the comparison
    // set in `lookup` + `written`), whether the code steps run, whether the patient step
    // compares the whole set (02/12), and whether secondary claims are written back.
    std::vector<WriteBackBlock> writeBack;
    bool writeBackCodes;
    bool patientComparesAll;
    bool writeBackSecondaries;
    // The pairs compared and written by the patient step: 28 on 02/12 (which has no box 8
    // statuses), 33 on 08/05.
    const std::vector<WriteBackPair>& patientSet() const;

    // Section jumps (F8/F7): box names in tab order.
    QStringList sectionAnchors;
    // The box a scrub finding code focuses, empty when the code has none.
    QString focusForFinding(const QString& code) const;

    // On-screen check differences.
    bool checkRefQualifier;   // box 17 needs the qualifier too (02/12)
    bool checkIcdIndicator;   // box 21 needs a valid ICD indicator (02/12)
    bool checkLinePointerNpi; // service lines check the pointer and 24J NPI (02/12)
    bool check31AllThree;     // box 31 fails only when both lines and the date are empty

    // Columns present on this edition's screen only (for template copies and the screens).
    bool hasEpsdt;
    // Box 30 (balance due) follows the totals: 28 minus 29 (08/05).
    bool computesBalanceDue;
    // A template applied to a new claim keeps its own IsActive and isPaid (08/05); 02/12
    // resets them and the ICD indicator.
    bool templateKeepsFlags;

private:
    std::vector<FillTable> m_fills;
    std::vector<QStringList> m_clears;
    std::vector<WriteBackPair> m_patientSet;
    static ClaimEdition build0212();
    static ClaimEdition build0805();
};

// Box name of position n of a check-box group on the screen ("chk_3" + 2 -> "chk_3_2"; the
// student group chk_8_2 has boxes chk_8_2_2 and chk_8_2_3).
QString checkBoxName(const QString& group, int position);
// Highest box position of a group (chk_8_2 has boxes 2 and 3 only); 0 for no group.
int checkGroupSize(const QString& group);

} // namespace z6
