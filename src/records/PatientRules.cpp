/*
 * Describes the patient list and its export as sets of SQL column expressions over the Patient
 * table, and keeps the small rules applied to a patient's values. The export takes its filter and
 * order from the list query handed to it, so both queries must stay on the same table and key. The
 * functions keep no state between calls. Most work on text or on a Row in memory that the caller
 * then stores, while setActive reads and writes the database itself. In_AnotherPlan and IsActive
 * link several rules: new records start with both set, and later clearing, filtering and archiving
 * test those same values.
 */
#include "records/PatientRules.h"

#include "data/DateText.h"
#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "data/Row.h"
#include "common/TextFormat.h"

namespace z6::PatientRules {

namespace {

// The field name serves as both the column's name and its SQL expression, so this fits plain
// Patient columns; computed ones need described or yesNo.
ListColumn column(const char* field, const char* caption, int width,
                  ColumnKind kind = ColumnKind::Text, bool visible = true) {
    return {
        QLatin1String(field), QLatin1String(field), QLatin1String(caption), kind, width, visible};
}

// Description of a coded column from the Code table.
ListColumn described(const char* field, const char* list, const char* caption, bool alpha = false) {
    // A subquery tied to the outer row. Pt_Sex with list SEX becomes (SELECT CodeDesc FROM Code
    // WHERE CodeName = 'SEX' AND CodeValueInt = Patient.Pt_Sex). It relies on the outer query
    // reading from a table called Patient, and yields NULL when no code matches. The names are
    // pasted in without quoting, so pass constants, not user text.
    const QString expression =
        QStringLiteral("(SELECT CodeDesc FROM Code WHERE CodeName = '%1' AND %2 = Patient.%3)")
            .arg(QLatin1String(list),
                 alpha ? QStringLiteral("CodeValueAlpha") : QStringLiteral("CodeValueInt"),
                 QLatin1String(field));
    return {QLatin1String(field), expression, QLatin1String(caption), ColumnKind::Text, 120, true};
}

// The value 1 reads as Yes; 0, NULL and anything else fall into the ELSE branch and read as No.
ListColumn yesNo(const char* field, const char* caption) {
    return {QLatin1String(field),
            QStringLiteral("CASE WHEN %1 = 1 THEN 'Yes' ELSE 'No' END").arg(QLatin1String(field)),
            QLatin1String(caption),
            ColumnKind::Text,
            60,
            true};
}

} // namespace

ListQuery listQuery() {
    std::vector<ListColumn> cols = {
        column("Pt_Name", "Name", 180),
        column("Pt_Street", "Address", 160),
        column("Pt_City", "City", 110),
        column("Pt_State", "State", 45),
        column("Pt_ZipCode", "Zip Code", 75),
        column("Pt_Phone", "Phone", 95),
        column("Pt_DOB", "Date Of Birth", 90, ColumnKind::Date),
        column("Pt_ID", "Account #", 90),
        column("In_IDNumber", "Insured ID #", 110),
        column("IsActive", "Is Active", 50, ColumnKind::Text, false),
    };
    return ListQuery(QStringLiteral("Patient"), QStringLiteral("ID_Patient"), std::move(cols));
}

// IsActive holds the letters Y and N, unlike the 1 and 0 of the yesNo columns. A row where it is
// NULL does not pass this condition.
QString activeOnlyCondition() {
    return QStringLiteral("IsActive = 'Y'");
}

// Coded columns are looked up by number except In_Program, whose last argument switches the lookup
// to CodeValueAlpha because its codes are text.
ListQuery exportQuery(const ListQuery& list) {
    std::vector<ListColumn> cols = {
        column("Pt_ID", "Patient Account #", 90),
        column("Pt_Name", "Patient Name", 180),
        column("Pt_Street", "Patient Street", 160),
        column("Pt_City", "Patient City", 110),
        column("Pt_State", "Patient State", 45),
        column("Pt_ZipCode", "Patient Zip Code", 75),
        column("Pt_Phone", "Patient Phone", 95),
        column("Pt_DOB", "Patient DOB", 90, ColumnKind::Date),
        described("Pt_Sex", "SEX", "Patient Sex"),
        described("Pt_Relation", "RELATIONSHIP", "Relation to Insured"),
        described("Pt_StatusMar", "STATUS_MARITAL", "Marital Status"),
        yesNo("Pt_StatusEmp", "Employed"),
        described("Pt_StatusEdu", "STATUS_EMPLOYMENT", "Education Status"),
        described("In_Program", "INSURANCE_PROGRAM", "Insured Program", true),
        column("In_IDNumber", "Insured ID #", 110),
        column("In_Name", "Insured Name", 180),
        column("In_Street", "Insured Street", 160),
        column("In_City", "Insured City", 110),
        column("In_State", "Insured State", 45),
        column("In_ZipCode", "Insured Zip Code", 75),
        column("In_Phone", "Insured Phone", 95),
        column("In_DOB", "Insured DOB", 90, ColumnKind::Date),
        described("In_Sex", "SEX", "Insured Sex"),
        column("In_PolicyNum", "Insured Policy/Group Number", 120),
        column("In_EmpName", "Insured Employer/School Name", 120),
        column("In_PlanName", "Insured Insurance/Program Name", 120),
        yesNo("In_AnotherPlan", "Another Benefit Plan?"),
        column("Ot_Name", "Other Name", 180),
        column("Ot_DOB", "Other DOB", 90, ColumnKind::Date),
        described("Ot_Sex", "SEX", "Other Sex"),
        column("Ot_PolicyNum", "Other Policy/Group Number", 120),
        column("Ot_EmpName", "Other Employer/School Name", 120),
        column("Ot_PlanName", "Other Insurance/Program Name", 120),
        column("Pt_Notes", "Notes", 200),
    };
    ListQuery out(QStringLiteral("Patient"), QStringLiteral("ID_Patient"), std::move(cols));
    // The conditions and order taken over were written for the list's fields. They still apply
    // because this query has the same source table and key, even though its captions and some
    // expressions differ.
    out.followFilterAndOrder(list);
    return out;
}

// Three letters of the name, two of the part after the comma or space, then three digits of the
// date, in capitals. "Smith, John" born 03/15/1960 gives SMI, JO and 315, so SMIJO315.
QString accountNumber(const QString& currentId, const QString& name,
                      const QString& birthDateShown) {
    const QString trimmed = name.trimmed();
    // A number already present is never rebuilt. The date is tested by its digits, so a box
    // showing nothing but separators counts as empty.
    if (!currentId.trimmed().isEmpty() || trimmed.isEmpty() ||
        TextFormat::DigitsOnly(birthDateShown).isEmpty())
        return currentId;
    QString id = trimmed.left(3);
    // The comma is tried first so that a surname with a space stays whole: "Van Dyke, Ann" is cut
    // before Ann and gives VANAN, not VANDY. The space is used when there is no comma.
    int split = trimmed.indexOf(QLatin1Char(','));
    if (split < 0)
        split = trimmed.indexOf(QLatin1Char(' '));
    // A name of one word has no cut and adds just its first three letters. The trim drops the
    // blank after the comma, and "Smith," leaves an empty rest that adds nothing.
    if (split >= 0)
        id += trimmed.mid(split + 1, 100).trimmed().left(2);
    QString date = birthDateShown;
    date.remove(QLatin1Char('/'));
    // Starts at the second digit of the month: 03151960 gives 315 and 10121960 gives 012. A partly
    // typed date simply gives fewer digits.
    id += date.mid(1, 3);
    id = id.toUpper();
    return id.isEmpty() ? currentId : id;
}

std::optional<QDate> parseBirthDateFind(const QString& text) {
    QString shown = text;
    // Eight digits get their slashes here, 03151960 becoming 03/15/1960. An eight-character text
    // such as 03/15/60 is not all digits and falls to the length test below, which refuses it, as
    // it does 3/15/1960 with nine characters.
    if (shown.size() == 8 && TextFormat::DigitsOnly(shown) == shown)
        shown =
            shown.left(2) + QLatin1Char('/') + shown.mid(2, 2) + QLatin1Char('/') + shown.mid(4);
    else if (shown.size() != 10 || !shown.contains(QLatin1Char('/')))
        return std::nullopt;
    const QDate d = DateText::parseDisplay(shown);
    // The checks above look at the shape alone; a text of the right shape that is no calendar date
    // ends here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString birthDateFindError() {
    return QStringLiteral("Date must be in the format MM/DD/YYYY.");
}

// In_AnotherPlan starts at 1, so clearOtherInsured leaves the other insured's columns alone until
// that changes. IsActive starts at Y, which puts a new patient in the active list and lets
// setActive archive it.
void newRecordDefaults(Row& row) {
    row.set(QStringLiteral("Pt_CondEmp"), 1);
    row.set(QStringLiteral("Pt_CondAuto"), 1);
    row.set(QStringLiteral("Pt_CondOther"), 1);
    row.set(QStringLiteral("In_AnotherPlan"), 1);
    row.set(QStringLiteral("Pt_StatusEmp"), 0);
    row.set(QStringLiteral("IsActive"), QStringLiteral("Y"));
}

// In each pair the first column is the source and the second the target. The list is built once on
// first use and lives until the program ends, so callers may keep the reference.
const std::vector<std::pair<QString, QString>>& selfCopyColumns() {
    static const std::vector<std::pair<QString, QString>> columns = {
        {QStringLiteral("Pt_Name"), QStringLiteral("In_Name")},
        {QStringLiteral("Pt_Street"), QStringLiteral("In_Street")},
        {QStringLiteral("Pt_City"), QStringLiteral("In_City")},
        {QStringLiteral("Pt_State"), QStringLiteral("In_State")},
        {QStringLiteral("Pt_ZipCode"), QStringLiteral("In_ZipCode")},
        {QStringLiteral("Pt_Sex"), QStringLiteral("In_Sex")},
        {QStringLiteral("Pt_Phone"), QStringLiteral("In_Phone")},
        {QStringLiteral("Pt_DOB"), QStringLiteral("In_DOB")},
    };
    return columns;
}

// Any value other than 1 clears the columns, an empty one included. Only the Row in memory
// changes.
void clearOtherInsured(Row& row) {
    if (row.text(QStringLiteral("In_AnotherPlan")) == QLatin1String("1"))
        return;
    for (const char* c :
         {"Ot_Name", "Ot_PolicyNum", "Ot_DOB", "Ot_Sex", "Ot_EmpName", "Ot_PlanName"})
        row.set(QLatin1String(c), QVariant());
}

// A key with no row, or a row not in the state being left, is skipped without an error, so the
// result can be shorter than `keys`. A key given twice is returned once, because the first update
// has already moved its row to the new state.
QStringList setActive(MainDB& db, const QStringList& keys, bool active) {
    const QString from = active ? QStringLiteral("N") : QStringLiteral("Y");
    const QString to = active ? QStringLiteral("Y") : QStringLiteral("N");
    RecordTable table(db, QStringLiteral("Patient"));
    QStringList changed;
    // Opened before the first read, so the test of IsActive and the update that depends on it
    // belong to one transaction. The commit is reached after the whole loop; an exception on one
    // key leaves before it.
    Transaction tx(db);
    for (const QString& key : keys) {
        const std::optional<Row> row = table.byKey(key);
        if (!row || row->text(QStringLiteral("IsActive")) != from)
            continue;
        table.update(key, Row{{QStringLiteral("IsActive"), to}});
        changed << key;
    }
    tx.commit();
    return changed;
}

} // namespace z6::PatientRules
