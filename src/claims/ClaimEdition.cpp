#include "claims/ClaimEdition.h"

#include <QHash>
#include <QRegularExpression>

namespace z6 {

namespace {

// Patient fill shared by both editions.
std::vector<FillEntry> patientFillCommon() {
    return {
        {"chk_1", "In_Program", true},
        {"chk_3", "Pt_Sex", true},
        {"chk_6", "Pt_Relation", true},
        {"chk_11a", "In_Sex", true},
        {"chk_11d", "In_AnotherPlan", true},
        {"edtD_3", "Pt_DOB"},
        {"edtD_11a", "In_DOB"},
        {"edt_5_PHONE", "Pt_Phone"},
        {"edt_7_PHONE", "In_Phone"},
        {"edt_1a", "In_IDNumber"},
        {"edt_2", "Pt_Name"},
        {"edt_5", "Pt_Street"},
        {"edt_5_ZIP", "Pt_ZipCode"},
        {"edt_4", "In_Name"},
        {"edt_7", "In_Street"},
        {"edt_7_CITY", "In_City"},
        {"edt_7_ZIP", "In_ZipCode"},
        {"edt_st_2", "In_State"},
        {"edt_11", "In_PolicyNum"},
        {"edt_11c", "In_PlanName"},
        {"edt_9", "Ot_Name"},
        {"edt_9a", "Ot_PolicyNum"},
        {"edt_9d", "Ot_PlanName"},
        {"edt_26", "Pt_ID"},
        {"edt_5_CITY", "Pt_City"},
        {"edt_st_1", "Pt_State"},
    };
}

FillTable payerFill() {
    return {"Insurance",
            "ID_Insurance",
            false,
            {{"edt_Title_1", "Name"},
             {"edt_Title_2", "Street"},
             {"edt_Title_City", "City"},
             {"edt_Title_State", "State"},
             {"edt_Title_Zip", "Zip"},
             {"edt_Title_2a", "Street2"},
             {"PayorID", "PayorID"}}};
}

FillTable facilityFill() {
    return {"Facility",
            "ID_Facility",
            false,
            {{"edt_32_1", "Name"},
             {"edt_32_2", "Street"},
             {"edt_32_3", "City"},
             {"edt_32_5", "State"},
             {"edt_32_6", "Zip"},
             {"edt_32_a", "NPINumber"},
             {"edt_32_4", "ID_Number"}}};
}

FillTable providerFill() {
    return {"Provider",
            "ID_Provider",
            false,
            {{"edt_33_1", "Name"},
             {"edt_33_2", "Street"},
             {"edt_33_city", "City"},
             {"edt_33_state", "State"},
             {"edt_33_zip", "Zip"},
             {"edt_33_a", "NPINumber"},
             {"edt_33_5", "PIN"},
             {"edt_25", "TaxID"},
             {"chk_25", "TaxIDType", true},
             {"edt_33_4", "Phone"},
             {"edt_provider_po_street", "PO_Street"},
             {"edt_provider_po_city", "PO_City"},
             {"edt_provider_po_state", "PO_State"},
             {"edt_provider_po_zip", "PO_Zip"}}};
}

FillTable refProviderFill(bool qualifier) {
    FillTable t{"RefProvider",
                "ID_RefProvider",
                false,
                {{"edt_17", "Name"},
                 {"edt_17b", "NPINumber"},
                 {"edt_17a", "ID_Number"},
                 {"edt_17a_1", "NonNPICode"}}};
    if (qualifier)
        t.entries.push_back({"edt_17_qualifier", "ProviderQualifier"});
    return t;
}

std::vector<FillTable> lineAndCodeFills() {
    return {
        {"RenProvider",
         nullptr,
         true,
         {{"edt_rendprov_npi_", "NPINumber"},
          {"edt_idqualifier_", "NonNPICode"},
          {"edt_rendprov_nonnpi_", "NonNPIID"}}},
        {"ProcedureCode", nullptr, true, {{"edt_24d_", "Code"}, {"edt_24f_", "Amount"}}},
        {"PlaceOfService", nullptr, true, {{"edt_24b_", "Code"}}},
        // The diagnosis and plan fills write the box they were opened for; the table of the
        // diagnosis list follows the ICD indicator.
        {"Diagnosis", nullptr, false, {{"", "Code"}}},
        {"PlanProgram", nullptr, false, {{"", "Name"}}},
    };
}

std::vector<WriteBackPair> patientSetCommon() {
    return {
        {"In_Program", "chk_1"},       {"Pt_Sex", "chk_3"},
        {"Pt_Relation", "chk_6"},      {"Pt_StatusMar", "chk_8_1"},
        {"Pt_StatusEdu", "chk_8_2"},   {"In_Sex", "chk_11a"},
        {"In_AnotherPlan", "chk_11d"}, {"Pt_StatusEmp", "chk_8_2_1"},
        {"Pt_DOB", "edtD_3"},          {"In_DOB", "edtD_11a"},
        {"Pt_Phone", "edt_5_PHONE"},   {"In_Phone", "edt_7_PHONE"},
        {"In_IDNumber", "edt_1a"},     {"Pt_Name", "edt_2"},
        {"Pt_Street", "edt_5"},        {"Pt_City", "edt_5_CITY"},
        {"Pt_ZipCode", "edt_5_ZIP"},   {"Pt_State", "edt_st_1"},
        {"In_Name", "edt_4"},          {"In_Street", "edt_7"},
        {"In_City", "edt_7_CITY"},     {"In_ZipCode", "edt_7_ZIP"},
        {"In_State", "edt_st_2"},      {"Pt_CondAutoState", "edt_st_3"},
        {"In_PolicyNum", "edt_11"},    {"In_PlanName", "edt_11c"},
        {"Ot_Name", "edt_9"},          {"Ot_PolicyNum", "edt_9a"},
        {"Ot_PlanName", "edt_9d"},
    };
}

// The pairs whose claim column the edition carries: a check-box column only when the
// edition's form has that group.
std::vector<WriteBackPair> carriedOnly(std::vector<WriteBackPair> pairs,
                                       const QStringList& checkGroups) {
    std::erase_if(pairs, [&checkGroups](const WriteBackPair& p) {
        const QString column = QLatin1String(p.claimColumn);
        return column.startsWith(QLatin1String("chk_"), Qt::CaseInsensitive) &&
               !checkGroups.contains(column, Qt::CaseInsensitive);
    });
    return pairs;
}

std::vector<WriteBackBlock> writeBackBlocks(const std::vector<WriteBackPair>& patientSet) {
    std::vector<WriteBackBlock> b;
    b.push_back({"RefProvider",
                 "ID_RefProvider",
                 {{"Name", "edt_17"}},
                 {{"Name", "edt_17"},
                  {"NPINumber", "edt_17b"},
                  {"ID_Number", "edt_17a"},
                  {"NonNPICode", "edt_17a_1"},
                  {"ProviderQualifier", "edt_17_qualifier"}}});
    b.push_back({"Provider",
                 "ID_Provider",
                 {{"Name", "edt_33_1"},
                  {"Street", "edt_33_2"},
                  {"City", "edt_33_city"},
                  {"State", "edt_33_state"},
                  {"Zip", "edt_33_zip"},
                  {"Phone", "edt_33_4"},
                  {"NPINumber", "edt_33_a"},
                  {"PIN", "edt_33_5"},
                  {"TaxID", "edt_25"},
                  {"TaxIDType", "chk_25"}},
                 {}});
    b.push_back({"Facility",
                 "ID_Facility",
                 {{"Name", "edt_32_1"},
                  {"Street", "edt_32_2"},
                  {"City", "edt_32_3"},
                  {"State", "edt_32_5"},
                  {"Zip", "edt_32_6"},
                  {"NPINumber", "edt_32_a"},
                  {"ID_Number", "edt_32_4"}},
                 {}});
    b.push_back({"Insurance",
                 "ID_Insurance",
                 {{"Name", "edt_Title_1"},
                  {"Street", "edt_Title_2"},
                  {"City", "edt_Title_City"},
                  {"State", "edt_Title_State"},
                  {"Zip", "edt_Title_Zip"},
                  {"Street2", "edt_Title_2a"}},
                 {{"PayorID", "PayorID"}}});
    std::vector<WriteBackPair> written = patientSet;
    written.push_back({"Pt_ID", "edt_26"});
    b.push_back({"Patient", "ID_Patient", {{"Pt_Name", "edt_2"}, {"Pt_DOB", "edtD_3"}}, written});
    return b;
}

QStringList anchors(const char* box17) {
    QStringList a{QStringLiteral("edt_2"),   QStringLiteral("edt_4"),    QStringLiteral("edt_11"),
                  QStringLiteral("edt_9"),   QStringLiteral("edt_12_1"), QString::fromLatin1(box17),
                  QStringLiteral("edt_21_1")};
    for (int n = 1; n <= 6; ++n)
        a << QStringLiteral("edtD_24a_%1").arg(n);
    a << QStringLiteral("edt_25") << QStringLiteral("edt_32_1") << QStringLiteral("edt_33_4");
    return a;
}

QStringList clearFromFill(const FillTable& t, bool emptiesName, const char* nameColumn) {
    QStringList c{QString::fromLatin1(t.linkColumn)};
    for (const FillEntry& e : t.entries) {
        if (e.keepOnClear)
            continue;
        if (!emptiesName && qstrcmp(e.claimColumn, nameColumn) == 0)
            continue;
        c << QString::fromLatin1(e.claimColumn);
    }
    return c;
}

void buildClears(ClaimEdition& e, std::vector<QStringList>& clears,
                 const std::vector<FillTable>& fills) {
    clears.clear();
    for (int b = 0; b < NameBoxCount; ++b) {
        const NameBox box = NameBox(b);
        const FillTable& t = fills[size_t(ClaimEdition::fillKind(box))];
        clears.push_back(clearFromFill(t, e.clearEmptiesNameBox,
                                       ClaimEdition::nameColumn(box).toLatin1().constData()));
    }
}

} // namespace

ClaimEdition ClaimEdition::build0212() {
    ClaimEdition e;
    e.id = Id::Form0212;
    e.name = QStringLiteral("02/12");
    e.checkGroups = {
        QStringLiteral("chk_1"),    QStringLiteral("chk_3"),    QStringLiteral("chk_6"),
        QStringLiteral("chk_10_1"), QStringLiteral("chk_10_2"), QStringLiteral("chk_10_3"),
        QStringLiteral("chk_11a"),  QStringLiteral("chk_11d"),  QStringLiteral("chk_20"),
        QStringLiteral("chk_25"),   QStringLiteral("chk_27")};
    FillTable patient{"Patient", "ID_Patient", false, patientFillCommon()};
    patient.entries.push_back({"chk_9", "Ot_Sex", false, true});
    patient.entries.push_back({"edtD_9b", "Ot_DOB", false, true});
    patient.entries.push_back({"edt_11b_qualifier", "In_OtherClaimIDQualifier"});
    patient.entries.push_back({"edt_11b_OtherClaimID", "In_OtherClaimID"});
    e.m_fills = {patient, payerFill(), facilityFill(), providerFill(), refProviderFill(true)};
    for (FillTable& t : lineAndCodeFills())
        e.m_fills.push_back(t);
    e.clearEmptiesNameBox = true;
    buildClears(e, e.m_clears, e.m_fills);
    e.activePatientsOnly = true;
    e.lookupOnLeave = true;
    e.diagnosisBoxes = {QStringLiteral("edt_21_1"), QStringLiteral("edt_21_2"),
                        QStringLiteral("edt_21_3"), QStringLiteral("edt_21_4")};
    for (char c = 'e'; c <= 'l'; ++c)
        e.diagnosisBoxes << QStringLiteral("edt_21_") + QLatin1Char(c);
    e.hasIcdIndicator = true;
    e.relationCopiesForSpouseAndChild = true;
    e.secondaryLooksUpPatient = true;
    e.secondaryDatesToday = true;
    // The form has no box 8 statuses: a claim of this edition neither compares nor writes
    // them, so a patient's marital, student and employment status survive its save.
    e.m_patientSet = carriedOnly(patientSetCommon(), e.checkGroups);
    e.m_patientSet.push_back({"In_OtherClaimIDQualifier", "edt_11b_qualifier"});
    e.m_patientSet.push_back({"In_OtherClaimID", "edt_11b_OtherClaimID"});
    e.writeBack = writeBackBlocks(e.m_patientSet);
    e.writeBackCodes = true;
    e.patientComparesAll = true;
    e.writeBackSecondaries = false;
    e.sectionAnchors = anchors("edt_17_qualifier");
    e.checkRefQualifier = true;
    e.checkIcdIndicator = true;
    e.checkLinePointerNpi = true;
    e.check31AllThree = false;
    e.hasEpsdt = true;
    e.computesBalanceDue = false;
    e.templateKeepsFlags = false;
    return e;
}

ClaimEdition ClaimEdition::build0805() {
    ClaimEdition e;
    e.id = Id::Form0805;
    e.name = QStringLiteral("08/05");
    e.checkGroups = {
        QStringLiteral("chk_1"),    QStringLiteral("chk_3"),    QStringLiteral("chk_6"),
        QStringLiteral("chk_8_1"),  QStringLiteral("chk_8_2"),  QStringLiteral("chk_9"),
        QStringLiteral("chk_10_1"), QStringLiteral("chk_10_2"), QStringLiteral("chk_10_3"),
        QStringLiteral("chk_11a"),  QStringLiteral("chk_11d"),  QStringLiteral("chk_20"),
        QStringLiteral("chk_25"),   QStringLiteral("chk_27"),   QStringLiteral("chk_8_2_1")};
    FillTable patient{"Patient", "ID_Patient", false, patientFillCommon()};
    patient.entries.push_back({"chk_8_1", "Pt_StatusMar", true});
    patient.entries.push_back({"chk_8_2", "Pt_StatusEdu", true});
    patient.entries.push_back({"chk_9", "Ot_Sex", true});
    patient.entries.push_back({"chk_8_2_1", "Pt_StatusEmp", true});
    patient.entries.push_back({"edtD_9b", "Ot_DOB"});
    patient.entries.push_back({"edt_11b", "In_EmpName"});
    patient.entries.push_back({"edt_9c", "Ot_EmpName"});
    e.m_fills = {patient, payerFill(), facilityFill(), providerFill(), refProviderFill(false)};
    for (FillTable& t : lineAndCodeFills())
        e.m_fills.push_back(t);
    e.clearEmptiesNameBox = false;
    buildClears(e, e.m_clears, e.m_fills);
    e.activePatientsOnly = false;
    e.lookupOnLeave = false;
    e.diagnosisBoxes = {QStringLiteral("edt_21_1"), QStringLiteral("edt_21_2"),
                        QStringLiteral("edt_21_3"), QStringLiteral("edt_21_4")};
    e.hasIcdIndicator = false;
    e.relationCopiesForSpouseAndChild = false;
    e.secondaryLooksUpPatient = false;
    e.secondaryDatesToday = false;
    e.m_patientSet = patientSetCommon();
    e.m_patientSet.push_back({"Ot_Sex", "chk_9"});
    e.m_patientSet.push_back({"Ot_DOB", "edtD_9b"});
    e.m_patientSet.push_back({"In_EmpName", "edt_11b"});
    e.m_patientSet.push_back({"Ot_EmpName", "edt_9c"});
    e.writeBack = writeBackBlocks(e.m_patientSet);
    e.writeBackCodes = false;
    e.patientComparesAll = false;
    e.writeBackSecondaries = true;
    e.sectionAnchors = anchors("edt_17");
    e.checkRefQualifier = false;
    e.checkIcdIndicator = false;
    e.checkLinePointerNpi = false;
    e.check31AllThree = true;
    e.hasEpsdt = false;
    e.computesBalanceDue = true;
    e.templateKeepsFlags = true;
    return e;
}

const ClaimEdition& ClaimEdition::form0212() {
    static const ClaimEdition e = build0212();
    return e;
}

const ClaimEdition& ClaimEdition::form0805() {
    static const ClaimEdition e = build0805();
    return e;
}

const ClaimEdition& ClaimEdition::of(Id id) {
    return id == Id::Form0805 ? form0805() : form0212();
}

const FillTable& ClaimEdition::fill(FillKind kind) const {
    return m_fills[size_t(kind)];
}

const QStringList& ClaimEdition::clearColumns(NameBox box) const {
    return m_clears[size_t(box)];
}

const std::vector<WriteBackPair>& ClaimEdition::patientSet() const {
    return m_patientSet;
}

QString ClaimEdition::nameColumn(NameBox box) {
    switch (box) {
    case NameBox::Patient:
        return QStringLiteral("edt_2");
    case NameBox::Payer:
        return QStringLiteral("edt_Title_1");
    case NameBox::Facility:
        return QStringLiteral("edt_32_1");
    case NameBox::Provider:
        return QStringLiteral("edt_33_1");
    case NameBox::RefProvider:
        break;
    }
    return QStringLiteral("edt_17");
}

FillKind ClaimEdition::fillKind(NameBox box) {
    switch (box) {
    case NameBox::Patient:
        return FillKind::Patient;
    case NameBox::Payer:
        return FillKind::Payer;
    case NameBox::Facility:
        return FillKind::Facility;
    case NameBox::Provider:
        return FillKind::Provider;
    case NameBox::RefProvider:
        break;
    }
    return FillKind::RefProvider;
}

QString ClaimEdition::focusForFinding(const QString& code) const {
    static const QHash<QString, QString> fixed{
        {QStringLiteral("01a"), QStringLiteral("chk_1_1")},
        {QStringLiteral("02"), QStringLiteral("edt_2")},
        {QStringLiteral("03 (DOB)"), QStringLiteral("edtD_3")},
        {QStringLiteral("03 (GEN)"), QStringLiteral("chk_3_1")},
        {QStringLiteral("05"), QStringLiteral("edt_5")},
        {QStringLiteral("06"), QStringLiteral("chk_6_1")},
        {QStringLiteral("12"), QStringLiteral("edt_12_1")},
        {QStringLiteral("13"), QStringLiteral("edt_13")},
        {QStringLiteral("17"), QStringLiteral("edt_17")},
        {QStringLiteral("21"), QStringLiteral("edt_21_1")},
        {QStringLiteral("21 ICD"), QStringLiteral("edt_21_icd_ind")},
        {QStringLiteral("24 (1A) Fr"), QStringLiteral("edtD_24a_1")},
        {QStringLiteral("25"), QStringLiteral("edt_25")},
        {QStringLiteral("26"), QStringLiteral("edt_26")},
        {QStringLiteral("27"), QStringLiteral("chk_27_1")},
        {QStringLiteral("28"), QStringLiteral("edt_28")},
        {QStringLiteral("31"), QStringLiteral("edt_31_1")},
        {QStringLiteral("32"), QStringLiteral("edt_32_1")},
        {QStringLiteral("33"), QStringLiteral("edt_33_1")},
    };
    const QString c = code.trimmed();
    if (c == QLatin1String("21 ICD") && !hasIcdIndicator)
        return {};
    auto it = fixed.find(c);
    if (it != fixed.end())
        return it.value();
    // Service-line findings: "24 (nX)" or "24 (nA) To".
    static const QRegularExpression line(QStringLiteral("^24 \\(([1-6])([A-Z])\\)( To)?$"));
    const auto m = line.match(c);
    if (!m.hasMatch())
        return {};
    const QString n = m.captured(1);
    const QChar box = m.captured(2).at(0);
    const bool to = !m.captured(3).isEmpty();
    if (box == QLatin1Char('A'))
        return to ? QStringLiteral("edtD_24a_TO") + n : QString();
    if (to)
        return {};
    switch (box.unicode()) {
    case 'B':
        return QStringLiteral("edt_24b_") + n;
    case 'D':
        return QStringLiteral("edt_24d_") + n;
    case 'E':
        return QStringLiteral("edt_24e_") + n;
    case 'F':
        return QStringLiteral("edt_24f_") + n;
    case 'G':
        return QStringLiteral("edt_24g_") + n;
    case 'J':
        return QStringLiteral("edt_rendprov_npi_") + n;
    default:
        return {};
    }
}

QString checkBoxName(const QString& group, int position) {
    return group + QLatin1Char('_') + QString::number(position);
}

int checkGroupSize(const QString& group) {
    static const QHash<QString, int> sizes{
        {QStringLiteral("chk_1"), 7},     {QStringLiteral("chk_3"), 2},
        {QStringLiteral("chk_6"), 4},     {QStringLiteral("chk_8_1"), 3},
        {QStringLiteral("chk_8_2_1"), 1}, {QStringLiteral("chk_8_2"), 3},
        {QStringLiteral("chk_9"), 2},     {QStringLiteral("chk_10_1"), 2},
        {QStringLiteral("chk_10_2"), 2},  {QStringLiteral("chk_10_3"), 2},
        {QStringLiteral("chk_11a"), 2},   {QStringLiteral("chk_11d"), 2},
        {QStringLiteral("chk_20"), 2},    {QStringLiteral("chk_25"), 2},
        {QStringLiteral("chk_27"), 2}};
    return sizes.value(group, 0);
}

} // namespace z6
