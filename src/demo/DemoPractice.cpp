#include "demo/DemoPractice.h"

#include "common/Money.h"
#include "data/ClaimColumns.h"
#include "data/IndexesAside.h"
#include "data/Keys.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "demo/DemoCodes.h"
#include "demo/DemoSchedule.h"

#include <QDate>

namespace z6::DemoPractice {

namespace {

// Small generator of our own, so the practice is the same on every platform and library.
class Dice {
public:
    explicit Dice(quint32 seed) : m_state(seed ? seed : 1) {}
    quint32 next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int below(int n) { return int(next() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N> const T& pick(const T (&a)[N]) { return a[below(int(N))]; }
    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

private:
    quint32 m_state;
};

// A ten-digit NPI with a valid check digit.
QString npi(Dice& dice) {
    QString base = QStringLiteral("1") + dice.digits(8);
    int sum = 24; // the 80840 prefix
    for (int i = 0; i < 9; ++i) {
        int d = base[8 - i].digitValue();
        if (i % 2 == 0) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return base + QString::number((10 - sum % 10) % 10);
}

const char* const kFirstMale[] = {"JAMES",   "ROBERT",  "MICHAEL", "DAVID",  "WILLIAM", "DANIEL",
                                  "MATTHEW", "ANTHONY", "MARK",    "STEVEN", "PAUL",    "ANDREW",
                                  "JOSHUA",  "KEVIN",   "BRIAN",   "LUIS",   "CARLOS",  "TREVOR"};
const char* const kFirstFemale[] = {
    "MARY",  "PATRICIA", "JENNIFER", "LINDA", "ELIZABETH", "BARBARA", "SUSAN", "JESSICA", "SARAH",
    "KAREN", "NANCY",    "LISA",     "BETTY", "SANDRA",    "ASHLEY",  "MARIA", "ROSA",    "ANA"};
const char* const kLast[] = {
    "SMITH",    "JOHNSON",   "WILLIAMS", "BROWN",     "JONES",   "GARCIA",   "MILLER",
    "DAVIS",    "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ",   "GONZALEZ", "WILSON",
    "ANDERSON", "THOMAS",    "TAYLOR",   "MOORE",     "JACKSON", "MARTIN",   "LEE",
    "PEREZ",    "THOMPSON",  "WHITE",    "HARRIS",    "SANCHEZ", "CLARK",    "RAMIREZ",
    "LEWIS",    "ROBINSON",  "WALKER",   "YOUNG",     "ALLEN",   "KING",     "WRIGHT",
    "SCOTT",    "TORRES",    "NGUYEN",   "HILL",      "O'NEIL",  "FLORES",   "GREEN",
    "ADAMS",    "NELSON",    "BAKER",    "HALL",      "RIVERA",  "CAMPBELL"};
const char* const kStreets[] = {"MAPLE AVE",   "OAK ST",          "PINE RD",     "CEDAR LN",
                                "ELM ST",      "WASHINGTON BLVD", "LAKEVIEW DR", "HILLCREST RD",
                                "PARK AVE",    "MAIN ST",         "CHESTNUT ST", "RIVERSIDE DR",
                                "SUNSET BLVD", "WILLOW WAY",      "BIRCH CT",    "HIGHLAND AVE",
                                "SPRING ST",   "MEADOW LN",       "FOREST DR",   "CHURCH ST"};
struct Town {
    const char* city;
    const char* state;
    const char* zip;
    const char* area;
};
const Town kTowns[] = {{"SPRINGFIELD", "IL", "62704", "217"}, {"COLUMBUS", "OH", "43215", "614"},
                       {"ALBANY", "NY", "12203", "518"},      {"HARTFORD", "CT", "06106", "860"},
                       {"RICHMOND", "VA", "23220", "804"},    {"MADISON", "WI", "53703", "608"},
                       {"AUSTIN", "TX", "78701", "512"},      {"SALEM", "OR", "97301", "503"},
                       {"TRENTON", "NJ", "08608", "609"},     {"DOVER", "DE", "19901", "302"},
                       {"TOPEKA", "KS", "66603", "785"},      {"BOISE", "ID", "83702", "208"},
                       {"RALEIGH", "NC", "27601", "919"},     {"DENVER", "CO", "80202", "303"},
                       {"TALLAHASSEE", "FL", "32301", "850"}, {"SACRAMENTO", "CA", "95814", "916"}};
const char* const kEmployers[] = {"CITY SCHOOL DISTRICT",  "ACME LOGISTICS",
                                  "RIVERSIDE HOSPITAL",    "STATE DEPT OF TRANSPORTATION",
                                  "NORTHWIND TRADERS",     "BLUE RIDGE MANUFACTURING",
                                  "COUNTY LIBRARY",        "SUMMIT BANK",
                                  "GREENFIELD UNIVERSITY", "LAKESIDE FOODS"};
struct Payer {
    const char* name;
    const char* street;
    const char* street2;
    const char* city;
    const char* state;
    const char* zip;
    const char* phone;
    const char* payorId;
    const char* program; // insurance program code of box 1
    const char* plan;
};
const Payer kPayers[] = {
    {"MEDICARE PART B", "PO BOX 6703", "", "INDIANAPOLIS", "IN", "46206", "8005550101", "MCRB1",
     "1", "MEDICARE PART B"},
    {"STATE MEDICAID PROGRAM", "PO BOX 1540", "CLAIMS UNIT", "ALBANY", "NY", "12201", "8005550102",
     "MCD01", "2", "MEDICAID FEE FOR SERVICE"},
    {"TRICARE EAST REGION", "PO BOX 7981", "", "MADISON", "WI", "53707", "8005550103", "TRIE1", "3",
     "TRICARE SELECT"},
    {"BLUE MEADOW HEALTH PLAN", "PO BOX 105187", "", "ATLANTA", "GA", "30348", "8005550104",
     "BMHP1", "5", "BLUE MEADOW PPO"},
    {"KESTREL MUTUAL INSURANCE", "PO BOX 981106", "", "EL PASO", "TX", "79998", "8005550105",
     "KMI22", "5", "KESTREL CHOICE POS"},
    {"HARBORLIGHT HEALTH", "PO BOX 30555", "ATTN CLAIMS", "SALT LAKE CITY", "UT", "84130",
     "8005550106", "HLH07", "5", "HARBORLIGHT HMO"},
    {"PRAIRIE STATE BENEFITS", "PO BOX 4421", "", "TOPEKA", "KS", "66601", "8005550107", "PSB31",
     "7", "PRAIRIE STATE AUTO"},
    {"DEPT OF LABOR OWCP", "PO BOX 8300", "", "LONDON", "KY", "40742", "8005550108", "OWCP1", "6",
     "FECA"},
};
struct Party {
    const char* name;
    const char* street;
    int town;
    const char* taxId;
    int taxType;
};
const Party kProviders[] = {
    {"RIVERBEND FAMILY MEDICINE PC", "1200 RIVERBEND PKWY STE 210", 0, "371234567", 2},
    {"CLEARPATH THERAPY GROUP LLC", "455 COMMERCE DR", 1, "311987654", 2},
    {"ELENA MARSH MD", "88 GROVE ST", 2, "123456789", 1},
};
const Party kFacilities[] = {
    {"RIVERBEND FAMILY MEDICINE", "1200 RIVERBEND PKWY STE 210", 0, "", 0},
    {"CLEARPATH THERAPY - EAST CLINIC", "455 COMMERCE DR", 1, "", 0},
    {"NORTHSIDE OUTPATIENT CENTER", "9 HOSPITAL HILL RD", 2, "", 0},
};
const char* const kRefDoctors[] = {"SAMUEL OKAFOR MD", "HELEN BRANDT DO", "RAJ PATEL MD",
                                   "MONICA REYES NP", "THOMAS GREER MD"};
const char* const kRenderers[] = {"ELENA MARSH MD", "DAVID CHO PT", "KAREN FOSTER SLP",
                                  "LUIS ORTEGA DC"};
const char* const kPlans[] = {"BLUE MEADOW PPO", "KESTREL CHOICE POS", "HARBORLIGHT HMO",
                              "MEDICARE PART B", "TRICARE SELECT",     "PRAIRIE STATE AUTO"};

struct PatientInfo {
    Row row;
    int payer;
    bool hasOther;
};

QDate randomDate(Dice& dice, const QDate& from, int spanDays) {
    return from.addDays(dice.below(spanDays));
}

QString streetLine(Dice& dice) {
    return QString::number(10 + dice.below(9890)) + QLatin1Char(' ') +
           QLatin1String(dice.pick(kStreets));
}

Row makePatient(Dice& dice, int index) {
    const bool male = dice.chance(48);
    const QString first = QLatin1String(male ? dice.pick(kFirstMale) : dice.pick(kFirstFemale));
    const QString last = QLatin1String(dice.pick(kLast));
    const QString middle = QString(QChar(u'A' + dice.below(26)));
    const Town& town = kTowns[dice.below(int(std::size(kTowns)))];
    const QDate dob = randomDate(dice, QDate(1940, 1, 1), 365 * 80);
    Row p;
    p.set(QStringLiteral("Pt_ID"),
          QStringLiteral("%1%2%3")
              .arg(QString(last).remove(QLatin1Char('\'')).left(3), first.left(2))
              .arg(index + 101));
    p.set(QStringLiteral("Pt_Name"), QStringLiteral("%1, %2, %3").arg(last, first, middle));
    p.set(QStringLiteral("Pt_Street"), streetLine(dice));
    p.set(QStringLiteral("Pt_City"), QLatin1String(town.city));
    p.set(QStringLiteral("Pt_State"), QLatin1String(town.state));
    p.set(QStringLiteral("Pt_ZipCode"), QLatin1String(town.zip));
    p.set(QStringLiteral("Pt_Phone"),
          QLatin1String(town.area) + QStringLiteral("555") + dice.digits(4));
    p.set(QStringLiteral("Pt_Cell"),
          QLatin1String(town.area) + QStringLiteral("555") + dice.digits(4));
    p.set(QStringLiteral("Pt_DOB"), dob);
    p.set(QStringLiteral("Pt_Sex"), male ? 1 : 2);
    p.set(QStringLiteral("Pt_StatusMar"), 1 + dice.below(3));
    p.set(QStringLiteral("Pt_StatusEmp"), dice.chance(60) ? 1 : 0);
    p.set(QStringLiteral("Pt_StatusEdu"), dob.year() > 2002 ? 2 : 0);
    p.set(QStringLiteral("Pt_CondEmp"), 1);
    p.set(QStringLiteral("Pt_CondAuto"), 1);
    p.set(QStringLiteral("Pt_CondOther"), 1);
    p.set(QStringLiteral("IsActive"), dice.chance(95) ? QStringLiteral("Y") : QStringLiteral("N"));

    // The insured: the patient (Self) or a spouse or parent at the same address.
    const int relation = dob.year() > 2008 ? 3 : (dice.chance(75) ? 1 : 2);
    p.set(QStringLiteral("Pt_Relation"), relation);
    QString insuredName = p.text(QStringLiteral("Pt_Name"));
    QDate insuredDob = dob;
    int insuredSex = male ? 1 : 2;
    if (relation != 1) {
        const bool insuredMale = relation == 2 ? !male : dice.chance(50);
        insuredName = QStringLiteral("%1, %2, %3")
                          .arg(last, QLatin1String(insuredMale ? dice.pick(kFirstMale)
                                                               : dice.pick(kFirstFemale)))
                          .arg(QChar(u'A' + dice.below(26)));
        insuredDob = randomDate(dice, QDate(1955, 1, 1), 365 * 40);
        insuredSex = insuredMale ? 1 : 2;
    }
    p.set(QStringLiteral("In_Name"), insuredName);
    p.set(QStringLiteral("In_Street"), p.text(QStringLiteral("Pt_Street")));
    p.set(QStringLiteral("In_City"), QLatin1String(town.city));
    p.set(QStringLiteral("In_State"), QLatin1String(town.state));
    p.set(QStringLiteral("In_ZipCode"), QLatin1String(town.zip));
    p.set(QStringLiteral("In_Phone"), p.text(QStringLiteral("Pt_Phone")));
    p.set(QStringLiteral("In_DOB"), insuredDob);
    p.set(QStringLiteral("In_Sex"), insuredSex);
    p.set(QStringLiteral("In_EmpName"), QLatin1String(dice.pick(kEmployers)));
    return p;
}

void addParties(MainDB& db, Dice& dice, QStringList& providerKeys, QStringList& facilityKeys,
                QStringList& refKeys, QStringList& payerKeys) {
    RecordTable insurance(db, QStringLiteral("Insurance"));
    for (const Payer& py : kPayers)
        payerKeys << insurance.insert({{QStringLiteral("Name"), QLatin1String(py.name)},
                                       {QStringLiteral("Street"), QLatin1String(py.street)},
                                       {QStringLiteral("Street2"), QLatin1String(py.street2)},
                                       {QStringLiteral("City"), QLatin1String(py.city)},
                                       {QStringLiteral("State"), QLatin1String(py.state)},
                                       {QStringLiteral("Zip"), QLatin1String(py.zip)},
                                       {QStringLiteral("Phone"), QLatin1String(py.phone)},
                                       {QStringLiteral("PayorID"), QLatin1String(py.payorId)}});
    RecordTable provider(db, QStringLiteral("Provider"));
    for (int i = 0; i < int(std::size(kProviders)); ++i) {
        const Party& pr = kProviders[i];
        const Town& t = kTowns[pr.town];
        Row r{
            {QStringLiteral("Name"), QLatin1String(pr.name)},
            {QStringLiteral("Street"), QLatin1String(pr.street)},
            {QStringLiteral("City"), QLatin1String(t.city)},
            {QStringLiteral("State"), QLatin1String(t.state)},
            {QStringLiteral("Zip"), QLatin1String(t.zip) + dice.digits(4)},
            {QStringLiteral("Phone"),
             QLatin1String(t.area) + QStringLiteral("555") + dice.digits(4)},
            {QStringLiteral("NPINumber"), npi(dice)},
            {QStringLiteral("PIN"), QStringLiteral("G") + dice.digits(6)},
            {QStringLiteral("TaxID"), QLatin1String(pr.taxId)},
            {QStringLiteral("TaxIDType"), pr.taxType},
            {QStringLiteral("MiscEntry1"), QString()},
            {QStringLiteral("PO_Box_Checks"), i == 1 ? QStringLiteral("Y") : QStringLiteral("N")}};
        if (i == 1) {
            r.set(QStringLiteral("PO_Street"), QStringLiteral("PO BOX 2290"));
            r.set(QStringLiteral("PO_City"), QLatin1String(t.city));
            r.set(QStringLiteral("PO_State"), QLatin1String(t.state));
            r.set(QStringLiteral("PO_Zip"), QLatin1String(t.zip) + QStringLiteral("2290"));
        }
        providerKeys << provider.insert(r);
    }
    RecordTable facility(db, QStringLiteral("Facility"));
    for (const Party& f : kFacilities) {
        const Town& t = kTowns[f.town];
        facilityKeys << facility.insert(
            {{QStringLiteral("Name"), QLatin1String(f.name)},
             {QStringLiteral("Street"), QLatin1String(f.street)},
             {QStringLiteral("City"), QLatin1String(t.city)},
             {QStringLiteral("State"), QLatin1String(t.state)},
             {QStringLiteral("Zip"), QLatin1String(t.zip)},
             {QStringLiteral("Phone"),
              QLatin1String(t.area) + QStringLiteral("555") + dice.digits(4)},
             {QStringLiteral("NPINumber"), npi(dice)},
             {QStringLiteral("ID_Number"), QStringLiteral("F") + dice.digits(7)}});
    }
    RecordTable ref(db, QStringLiteral("RefProvider"));
    for (const char* name : kRefDoctors) {
        const Town& t = kTowns[dice.below(int(std::size(kTowns)))];
        refKeys << ref.insert({{QStringLiteral("Name"), QLatin1String(name)},
                               {QStringLiteral("Street"), streetLine(dice)},
                               {QStringLiteral("City"), QLatin1String(t.city)},
                               {QStringLiteral("State"), QLatin1String(t.state)},
                               {QStringLiteral("Zip"), QLatin1String(t.zip)},
                               {QStringLiteral("Phone"),
                                QLatin1String(t.area) + QStringLiteral("555") + dice.digits(4)},
                               {QStringLiteral("NPINumber"), npi(dice)},
                               {QStringLiteral("NonNPICode"), QStringLiteral("0B")},
                               {QStringLiteral("ID_Number"), QStringLiteral("RL") + dice.digits(6)},
                               {QStringLiteral("ProviderQualifier"), QStringLiteral("DN")}});
    }
    RecordTable ren(db, QStringLiteral("RenProvider"));
    for (const char* name : kRenderers)
        ren.insert({{QStringLiteral("Name"), QLatin1String(name)},
                    {QStringLiteral("NPINumber"), npi(dice)},
                    {QStringLiteral("NonNPICode"), QStringLiteral("G2")},
                    {QStringLiteral("NonNPIID"), QStringLiteral("R") + dice.digits(6)}});
    RecordTable plans(db, QStringLiteral("PlanProgram"));
    for (const char* name : kPlans)
        plans.insert(
            {{QStringLiteral("Name"), QLatin1String(name)}, {QStringLiteral("Misc"), QString()}});
}

void addCodes(MainDB& db, Result& result) {
    RecordTable icd10(db, QStringLiteral("DiagnosisICD10"));
    for (int i = 0; i < kIcd10Count; ++i)
        icd10.insert({{QStringLiteral("Code"), QLatin1String(kIcd10[i].code)},
                      {QStringLiteral("Description"), QLatin1String(kIcd10[i].text)}});
    RecordTable icd9(db, QStringLiteral("Diagnosis"));
    for (int i = 0; i < kIcd9Count; ++i)
        icd9.insert({{QStringLiteral("Code"), QLatin1String(kIcd9[i].code)},
                     {QStringLiteral("Description"), QLatin1String(kIcd9[i].text)}});
    RecordTable procs(db, QStringLiteral("ProcedureCode"));
    for (int i = 0; i < kProcedureCount; ++i)
        procs.insert({{QStringLiteral("Code"), QLatin1String(kProcedures[i].code)},
                      {QStringLiteral("Description"), QLatin1String(kProcedures[i].text)},
                      {QStringLiteral("Amount"), QLatin1String(kProcedures[i].amount)}});
    result.diagnosisCodes = kIcd10Count + kIcd9Count;
    result.procedureCodes = kProcedureCount;
}

void copyPatient(Row& c, const Row& p, const Payer& payer) {
    auto copy = [&](const char* to, const char* from) {
        c.set(QLatin1String(to), p.value(QLatin1String(from)));
    };
    c.set(QStringLiteral("chk_1"), QString::fromLatin1(payer.program).toInt());
    copy("edt_1a", "In_IDNumber");
    copy("edt_2", "Pt_Name");
    copy("edtD_3", "Pt_DOB");
    copy("chk_3", "Pt_Sex");
    copy("edt_4", "In_Name");
    copy("edt_5", "Pt_Street");
    copy("edt_5_CITY", "Pt_City");
    copy("edt_st_1", "Pt_State");
    copy("edt_5_ZIP", "Pt_ZipCode");
    copy("edt_5_PHONE", "Pt_Phone");
    copy("chk_6", "Pt_Relation");
    copy("edt_7", "In_Street");
    copy("edt_7_CITY", "In_City");
    copy("edt_st_2", "In_State");
    copy("edt_7_ZIP", "In_ZipCode");
    copy("edt_7_PHONE", "In_Phone");
    copy("chk_8_1", "Pt_StatusMar");
    copy("chk_8_2", "Pt_StatusEdu");
    c.set(QStringLiteral("chk_8_2_1"), p.integer(QStringLiteral("Pt_StatusEmp")) == 1 ? 1 : 0);
    copy("edt_9", "Ot_Name");
    copy("edt_9a", "Ot_PolicyNum");
    copy("edtD_9b", "Ot_DOB");
    copy("chk_9", "Ot_Sex");
    copy("edt_9c", "Ot_EmpName");
    copy("edt_9d", "Ot_PlanName");
    copy("edt_11", "In_PolicyNum");
    copy("edtD_11a", "In_DOB");
    copy("chk_11a", "In_Sex");
    copy("edt_11b", "In_EmpName");
    copy("edt_11c", "In_PlanName");
    copy("chk_11d", "In_AnotherPlan");
    copy("edt_26", "Pt_ID");
}

void copyParty(Row& c, const Row& pr, const char* const (&map)[][2], int n) {
    for (int i = 0; i < n; ++i)
        c.set(QLatin1String(map[i][0]), pr.value(QLatin1String(map[i][1])));
}

} // namespace

Result fill(MainDB& db, const Options& options, const std::function<void(int, int)>& progress) {
    Dice dice(options.seed);
    Result result;
    Transaction tx(db);

    QStringList providerKeys, facilityKeys, refKeys, payerKeys;
    addParties(db, dice, providerKeys, facilityKeys, refKeys, payerKeys);
    addCodes(db, result);

    RecordTable patients(db, QStringLiteral("Patient"));
    const int patientCount =
        options.patients > 0 ? options.patients : std::clamp(options.claims / 8, 25, 5000);
    std::vector<PatientInfo> pts;
    pts.reserve(size_t(patientCount));
    for (int i = 0; i < patientCount; ++i) {
        Row p = makePatient(dice, i);
        const int payer = dice.below(int(std::size(kPayers)));
        p.set(QStringLiteral("In_Program"), QLatin1String(kPayers[payer].program));
        p.set(QStringLiteral("In_IDNumber"),
              QString(QChar(u'A' + dice.below(26))) + dice.digits(9));
        p.set(QStringLiteral("In_PolicyNum"), QStringLiteral("GRP") + dice.digits(5));
        p.set(QStringLiteral("In_PlanName"), QLatin1String(kPayers[payer].plan));
        const bool hasOther = dice.chance(20);
        p.set(QStringLiteral("In_AnotherPlan"), hasOther ? 1 : 2);
        if (hasOther) {
            const bool otherMale = dice.chance(50);
            p.set(
                QStringLiteral("Ot_Name"),
                QStringLiteral("%1, %2, %3")
                    .arg(p.text(QStringLiteral("Pt_Name")).section(QLatin1Char(','), 0, 0),
                         QLatin1String(otherMale ? dice.pick(kFirstMale) : dice.pick(kFirstFemale)))
                    .arg(QChar(u'A' + dice.below(26))));
            p.set(QStringLiteral("Ot_DOB"), randomDate(dice, QDate(1950, 1, 1), 365 * 45));
            p.set(QStringLiteral("Ot_Sex"), otherMale ? 1 : 2);
            p.set(QStringLiteral("Ot_PolicyNum"), QStringLiteral("OT") + dice.digits(8));
            p.set(QStringLiteral("Ot_EmpName"), QLatin1String(dice.pick(kEmployers)));
            p.set(QStringLiteral("Ot_PlanName"), QLatin1String(dice.pick(kPlans)));
        }
        if (p.integer(QStringLiteral("Pt_Relation")) == 1 && dice.chance(30)) {
            p.set(QStringLiteral("In_OtherClaimIDQualifier"), QStringLiteral("Y4"));
            p.set(QStringLiteral("In_OtherClaimID"), QStringLiteral("WC") + dice.digits(8));
        }
        p.set(QStringLiteral("ID_Patient"), patients.insert(p));
        pts.push_back({p, payer, hasOther});
    }
    result.patients = patientCount;

    static const char* const providerMap[][2] = {{"edt_33_1", "Name"},
                                                 {"edt_33_2", "Street"},
                                                 {"edt_33_city", "City"},
                                                 {"edt_33_state", "State"},
                                                 {"edt_33_zip", "Zip"},
                                                 {"edt_33_4", "Phone"},
                                                 {"edt_33_a", "NPINumber"},
                                                 {"edt_33_5", "PIN"},
                                                 {"edt_25", "TaxID"},
                                                 {"chk_25", "TaxIDType"},
                                                 {"edt_provider_po_street", "PO_Street"},
                                                 {"edt_provider_po_city", "PO_City"},
                                                 {"edt_provider_po_state", "PO_State"},
                                                 {"edt_provider_po_zip", "PO_Zip"}};
    static const char* const facilityMap[][2] = {
        {"edt_32_1", "Name"},     {"edt_32_2", "Street"}, {"edt_32_3", "City"},
        {"edt_32_5", "State"},    {"edt_32_6", "Zip"},    {"edt_32_a", "NPINumber"},
        {"edt_32_4", "ID_Number"}};
    static const char* const refMap[][2] = {{"edt_17", "Name"},
                                            {"edt_17a_1", "NonNPICode"},
                                            {"edt_17a", "ID_Number"},
                                            {"edt_17b", "NPINumber"},
                                            {"edt_17_qualifier", "ProviderQualifier"}};

    std::vector<Row> providers, facilities, refs, rens;
    for (const QString& k : providerKeys)
        providers.push_back(*RecordTable(db, QStringLiteral("Provider")).byKey(k));
    for (const QString& k : facilityKeys)
        facilities.push_back(*RecordTable(db, QStringLiteral("Facility")).byKey(k));
    for (const QString& k : refKeys)
        refs.push_back(*RecordTable(db, QStringLiteral("RefProvider")).byKey(k));
    rens = RecordTable(db, QStringLiteral("RenProvider")).all();

    RecordTable claims(db, QStringLiteral("Claim"));
    const QDate firstDay(2025, 1, 2);
    // Service lines point at diagnoses the way the database's form edition reads them
    // (digits on 08/05, letters on 02/12), so the claims pass the program's own checks.
    const bool digitPointers = SettingsRow(db).is0805();
    IndexesAside claimIndexes(db, QStringLiteral("Claim"));
    for (int i = 0; i < options.claims; ++i) {
        const int pi = dice.below(patientCount);
        const PatientInfo& pt = pts[size_t(pi)];
        const Payer& payer = kPayers[pt.payer];
        const int prov = dice.below(int(providers.size()));
        const bool edition0805 = dice.chance(20);

        Row c;
        c.set(QStringLiteral("ID_Claim"), newKey());
        c.set(QStringLiteral("ID_Patient"), pt.row.text(QStringLiteral("ID_Patient")));
        c.set(QStringLiteral("ID_Insurance"), payerKeys[pt.payer]);
        c.set(QStringLiteral("ID_Provider"), providerKeys[prov]);
        c.set(QStringLiteral("ID_Facility"), facilityKeys[prov]);
        c.set(QStringLiteral("edt_Title_1"), QLatin1String(payer.name));
        c.set(QStringLiteral("edt_Title_2"), QLatin1String(payer.street));
        c.set(QStringLiteral("edt_Title_2a"), QLatin1String(payer.street2));
        c.set(QStringLiteral("edt_Title_City"), QLatin1String(payer.city));
        c.set(QStringLiteral("edt_Title_State"), QLatin1String(payer.state));
        c.set(QStringLiteral("edt_Title_Zip"), QLatin1String(payer.zip));
        c.set(QStringLiteral("PayorID"), QLatin1String(payer.payorId));
        copyPatient(c, pt.row, payer);
        copyParty(c, providers[size_t(prov)], providerMap, int(std::size(providerMap)));
        copyParty(c, facilities[size_t(prov)], facilityMap, int(std::size(facilityMap)));
        if (dice.chance(60)) {
            const int r = dice.below(int(refs.size()));
            c.set(QStringLiteral("ID_RefProvider"), refKeys[r]);
            copyParty(c, refs[size_t(r)], refMap, int(std::size(refMap)));
        }

        const QDate day = randomDate(dice, firstDay, 700);
        c.set(QStringLiteral("chk_10_1"), 2);
        c.set(QStringLiteral("chk_10_2"), payer.program[0] == '7' ? 1 : 2);
        if (payer.program[0] == '7')
            c.set(QStringLiteral("edt_st_3"), pt.row.text(QStringLiteral("Pt_State")));
        c.set(QStringLiteral("chk_10_3"), 2);
        c.set(QStringLiteral("edt_12_1"), QStringLiteral("SIGNATURE ON FILE"));
        c.set(QStringLiteral("edtD_12_2"), day);
        c.set(QStringLiteral("edt_13"), QStringLiteral("SIGNATURE ON FILE"));
        if (dice.chance(40)) {
            c.set(QStringLiteral("edtD_14"), day.addDays(-dice.below(60) - 1));
            c.set(QStringLiteral("edt_14_qualifier"), QStringLiteral("431"));
        }
        c.set(QStringLiteral("chk_20"), 2);
        c.set(QStringLiteral("chk_27"), 1);
        c.set(QStringLiteral("edt_31_1"), providers[size_t(prov)].text(QStringLiteral("Name")));
        c.set(QStringLiteral("edD_31_3"), day);
        c.set(QStringLiteral("use4DigitSvcYear"),
              dice.chance(70) ? QStringLiteral("Y") : QStringLiteral("N"));
        if (dice.chance(15))
            c.set(QStringLiteral("edt_23"), QStringLiteral("PA") + dice.digits(9));
        if (dice.chance(10))
            c.set(QStringLiteral("edt_19_1"), QStringLiteral("TREATMENT PLAN ON FILE"));

        // Diagnoses: ICD-10 on most claims, ICD-9 on a few older-style ones.
        const bool icd9 = edition0805 && dice.chance(30);
        const int diagCount = 1 + dice.below(edition0805 ? 4 : 6);
        static const char* const diagCols[] = {"edt_21_1", "edt_21_2", "edt_21_3",
                                               "edt_21_4", "edt_21_e", "edt_21_f"};
        for (int d = 0; d < diagCount; ++d)
            c.set(QLatin1String(diagCols[d]),
                  QLatin1String(icd9 ? kIcd9[dice.below(kIcd9Count)].code
                                     : kIcd10[dice.below(kIcd10Count)].code));
        c.set(QStringLiteral("edt_21_icd_ind"), icd9 ? QStringLiteral("9") : QStringLiteral("0"));

        // Service lines.
        const int lines = 1 + std::min(dice.below(4) + dice.below(3), 5);
        Money total;
        const Row& ren = rens[size_t(dice.below(int(rens.size())))];
        for (int n = 1; n <= lines; ++n) {
            auto col = [n](const char* prefix) {
                return ClaimColumns::line(QLatin1String(prefix), n);
            };
            const ProcedureText& proc = kProcedures[dice.below(kProcedureCount)];
            const int units = proc.code[0] == '9' && proc.code[1] == '7' ? 1 + dice.below(4) : 1;
            const Money charge =
                Money::parseOrZero(QLatin1String(proc.amount)).times(QString::number(units));
            const QDate svc = day.addDays(n > 1 && dice.chance(20) ? dice.below(5) : 0);
            c.set(col("edtD_24a_"), svc);
            c.set(col("edtD_24a_TO"), svc);
            c.set(col("edt_24b_"), dice.chance(85) ? QStringLiteral("11") : QStringLiteral("22"));
            c.set(col("edt_24d_"), QLatin1String(proc.code));
            if (dice.chance(25))
                c.set(col("edt_mod_1_"),
                      QLatin1String(dice.pick({"GP", "GN", "GO", "25", "59", "KX"})));
            if (dice.chance(8))
                c.set(col("edt_mod_2_"), QStringLiteral("RT"));
            QString pointer = digitPointers ? QStringLiteral("1") : QStringLiteral("A");
            if (diagCount > 1 && dice.chance(50))
                pointer += digitPointers ? QStringLiteral("2") : QStringLiteral("B");
            c.set(col("edt_24e_"), pointer);
            c.set(col("edt_24f_"), charge.toString());
            c.set(col("edt_24g_"), QString::number(units));
            c.set(col("edt_idqualifier_"), ren.text(QStringLiteral("NonNPICode")));
            c.set(col("edt_rendprov_nonnpi_"), ren.text(QStringLiteral("NonNPIID")));
            c.set(col("edt_rendprov_npi_"), ren.text(QStringLiteral("NPINumber")));
            if (!edition0805 && dice.chance(5))
                c.set(col("edt_additional_"),
                      QStringLiteral("N4") + dice.digits(11) + QStringLiteral(" UN1"));
            total += charge;
        }
        c.set(QStringLiteral("edt_28"), total.toString());
        const bool paid = dice.chance(30);
        const Money paidAmount = paid ? total : Money();
        c.set(QStringLiteral("edt_29"), paidAmount.toString());
        c.set(QStringLiteral("edt_30"), (total - paidAmount).toString());
        c.set(QStringLiteral("edt_20"), QStringLiteral("0.00"));
        c.set(QStringLiteral("ServiceDate"), day);

        static const char* const statuses[] = {"SAVE", "SAVE", "SAVE", "FORM",
                                               "FORM", "ECH",  "ECH",  ""};
        c.set(QStringLiteral("Status"), QLatin1String(statuses[dice.below(8)]));
        c.set(QStringLiteral("isPaid"), paid ? QStringLiteral("Y") : QStringLiteral("N"));
        c.set(QStringLiteral("IsActive"),
              dice.chance(6) ? QStringLiteral("N") : QStringLiteral("Y"));
        c.set(QStringLiteral("CreateDate"),
              QDateTime(day.addDays(1), QTime(9 + dice.below(8), dice.below(60))));
        c.set(QStringLiteral("edt_notes"),
              dice.chance(10) ? QStringLiteral("Called payer, claim in process.") : QString());

        const QString key = claims.insert(c);
        claimIndexes.added();
        // Patients with a second plan get a secondary claim now and then, billed to the
        // other insured's plan and linked both ways.
        if (pt.hasOther && i + 1 < options.claims && dice.chance(40)) {
            Row sec = c;
            const QString secKey = newKey();
            sec.set(QStringLiteral("ID_Claim"), secKey);
            sec.set(QStringLiteral("ID_Claim_Primary"), key);
            sec.set(QStringLiteral("Status"), QString());
            sec.set(QStringLiteral("isPaid"), QStringLiteral("N"));
            sec.set(QStringLiteral("edt_29"), QStringLiteral("0.00"));
            sec.set(QStringLiteral("edt_30"), total.toString());
            sec.set(QStringLiteral("edt_11c"), pt.row.text(QStringLiteral("Ot_PlanName")));
            sec.set(QStringLiteral("edt_1a"), pt.row.text(QStringLiteral("Ot_PolicyNum")));
            claims.insert(sec);
            db.exec(QStringLiteral("UPDATE Claim SET ID_Claim_Secondary = :s WHERE ID_Claim = :p"),
                    {{QStringLiteral(":s"), secKey}, {QStringLiteral(":p"), key}});
            claimIndexes.added();
            ++i;
        }
        if (progress && (i % 500 == 499 || i + 1 == options.claims))
            progress(i + 1, options.claims);
    }
    claimIndexes.finish();
    result.claims = options.claims;
    const DemoSchedule::Result schedule = DemoSchedule::fill(db, options.seed);
    result.physicians = schedule.physicians;
    result.appointments = schedule.events;
    tx.commit();
    return result;
}

} // namespace z6::DemoPractice
