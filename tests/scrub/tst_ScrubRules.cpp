#include "ScrubFixtures.h"
#include "data/ClaimColumns.h"
#include "scrub/ScrubRules.h"

#include <QtTest>

using namespace z6;
using z6::test::changed;
using z6::test::cleanClaim;

namespace {

const QString kBirth =
    QStringLiteral("The Patient Birth Date and/or Gender are missing or incorrect.");
const QString kAddress = QStringLiteral("The Patient Address is missing some information. Please "
                                        "verify Street, City, State and ZipCode.");
const QString kSignature = QStringLiteral("Signature on File is missing or incorrect.");
const QString kTax = QStringLiteral("The Federal TAX ID Number is missing or incorrect. Do not "
                                    "include hyphens or spaces.");
const QString kFacility =
    QStringLiteral("The Service Facility has some missing or incorrect information.");
const QString kBilling =
    QStringLiteral("The Billing Provider has some missing or incorrect information.");

QString line(int n, const char* detail) {
    return QStringLiteral("There is missing information in Line 0%1.").arg(n) +
           QLatin1String(detail);
}

// Findings as "code<TAB>description" lines, easy to compare and to read in a failure.
QStringList lines(const std::vector<ScrubRules::Finding>& findings) {
    QStringList l;
    for (const auto& f : findings)
        l << f.code + QLatin1Char('\t') + f.description;
    return l;
}

QStringList codes(const std::vector<ScrubRules::Finding>& findings) {
    QStringList l;
    for (const auto& f : findings)
        l << f.code;
    return l;
}

QString f(const QString& code, const QString& description) {
    return code + QLatin1Char('\t') + description;
}

const QVariant null;

} // namespace

class TestScrubRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyClaim_data();
    void emptyClaim();
    void singleRule_data();
    void singleRule();
    void columnsAreClaimColumns();
};

void TestScrubRules::emptyClaim_data() {
    QTest::addColumn<bool>("form0212");
    QTest::addColumn<QStringList>("expected");
    const QStringList head = {"01", "01a", "02", "03 (DOB)", "03 (GEN)", "05", "06", "12", "13"};
    const QStringList tail = {"21", "24 (1A) From", "25", "26", "27", "28", "31", "32", "33"};
    QTest::newRow("02/12") << true << (head + QStringList{"21 ICD"} + tail);
    QTest::newRow("08/05") << false << (head + tail);
}

void TestScrubRules::emptyClaim() {
    QFETCH(bool, form0212);
    QFETCH(QStringList, expected);
    const auto findings = ScrubRules::evaluate(Row(), form0212);
    QCOMPARE(codes(findings), expected);
    // Every finding but the first-line one carries its rule's message with all details.
    QCOMPARE(lines(findings).filter(QStringLiteral("24 (1A)")),
             QStringList{f("24 (1A) From", line(1, " (Date of Service \"From\" Missing)"))});
    QCOMPARE(findings.back().description,
             kBilling + " (Name Missing) (Address Missing) (City Missing) (State Missing) "
                        "(Zip Missing) (Phone Missing) (NPI Missing)");
}

void TestScrubRules::singleRule_data() {
    QTest::addColumn<bool>("form0212");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("expected");

    auto both = [](const char* name, const QVariantMap& changes, const QStringList& expected) {
        QTest::newRow(qPrintable(QStringLiteral("02/12 ") + name)) << true << changes << expected;
        QTest::newRow(qPrintable(QStringLiteral("08/05 ") + name)) << false << changes << expected;
    };
    auto only0212 = [](const char* name, const QVariantMap& changes, const QStringList& on0212) {
        QTest::newRow(qPrintable(QStringLiteral("02/12 ") + name)) << true << changes << on0212;
        QTest::newRow(qPrintable(QStringLiteral("08/05 ") + name))
            << false << changes << QStringList();
    };

    both("clean", {}, {});
    both("01 zero", {{"chk_1", 0}}, {f("01", "An Insurance Type needs to be selected.")});
    both("01 null", {{"chk_1", null}}, {f("01", "An Insurance Type needs to be selected.")});
    const QString idMsg = QStringLiteral("The Insured ID Number is missing or incorrect. Do not "
                                         "include hyphens or spaces.");
    both("01a empty", {{"edt_1a", ""}}, {f("01a", idMsg)});
    both("01a hyphen", {{"edt_1a", "123-45-6789"}}, {f("01a", idMsg)});
    both("01a space", {{"edt_1a", "123 456"}}, {f("01a", idMsg)});
    both("01a digits", {{"edt_1a", "123456789"}}, {});
    both("02", {{"edt_2", ""}},
         {f("02", "The Patient Name is missing or incorrect. Must be entered as Last Name, First "
                  "Name Middle Initial.")});
    both("02 blank is not empty", {{"edt_2", " "}}, {});
    both("03 DOB", {{"edtD_3", null}}, {f("03 (DOB)", kBirth + " (Date of Birth Missing)")});
    both("03 GEN", {{"chk_3", 0}}, {f("03 (GEN)", kBirth + " (Gender information missing)")});
    both("03 both grow", {{"edtD_3", null}, {"chk_3", null}},
         {f("03 (DOB)", kBirth + " (Date of Birth Missing)"),
          f("03 (GEN)", kBirth + " (Date of Birth Missing) (Gender information missing)")});
    both("05 street", {{"edt_5", ""}}, {f("05", kAddress + " (Street Missing)")});
    both("05 zip", {{"edt_5_ZIP", ""}}, {f("05", kAddress + " (Zip Missing)")});
    both("05 city and state", {{"edt_st_1", ""}, {"edt_5_CITY", ""}},
         {f("05", kAddress + " (City Missing) (State Missing)")});
    both("05 all", {{"edt_st_1", ""}, {"edt_5_CITY", ""}, {"edt_5", ""}, {"edt_5_ZIP", ""}},
         {f("05", kAddress + " (Street Missing) (City Missing) (Zip Missing) (State Missing)")});
    both("06", {{"chk_6", 0}}, {f("06", "The Patient Realtionship to Insured is missing.")});
    both("12 signature", {{"edt_12_1", ""}},
         {f("12", kSignature + " (Signature on File Missing)")});
    both("12 date", {{"edtD_12_2", null}}, {f("12", kSignature + " (Date Missing)")});
    both("12 both", {{"edtD_12_2", null}, {"edt_12_1", ""}},
         {f("12", kSignature + " (Signature on File Missing) (Date Missing)")});
    both("13", {{"edt_13", ""}}, {f("13", kSignature)});
    both("17", {{"edt_17", "JONES, AMY"}, {"edt_17_qualifier", "DN"}},
         {f("17", "The NPI Number is missing for the Referring Provider.")});
    only0212(
        "17 Qual", {{"edt_17", "JONES, AMY"}, {"edt_17b", "1234567893"}},
        {f("17 Qual", "The Referring Provider Qualifier is missing for the Referring Provider.")});
    both("17 complete",
         {{"edt_17", "JONES, AMY"}, {"edt_17b", "1234567893"}, {"edt_17_qualifier", "DN"}}, {});
    QTest::newRow("08/05 17 both") << false << QVariantMap{{"edt_17", "JONES, AMY"}}
                                   << QStringList{f("17", "The NPI Number is missing for the "
                                                          "Referring Provider.")};
    both("17 no referring provider", {{"edt_17", ""}, {"edt_17b", ""}, {"edt_17_qualifier", ""}},
         {});
    QTest::newRow("02/12 17 both")
        << true << QVariantMap{{"edt_17", "JONES, AMY"}}
        << QStringList{f("17", "The NPI Number is missing for the Referring "
                               "Provider."),
                       f("17 Qual", "The Referring Provider Qualifier is "
                                    "missing for the Referring Provider.")};
    const QString icd = QStringLiteral("The ICD Version Indicator is missing or incorrect.");
    only0212("21 ICD missing", {{"edt_21_icd_ind", ""}}, {f("21 ICD", icd + " (Missing)")});
    only0212("21 ICD wrong", {{"edt_21_icd_ind", "1"}}, {f("21 ICD", icd + " (Must be 9 or 0)")});
    both("21 ICD nine", {{"edt_21_icd_ind", "9"}}, {});
    const QString dx = QStringLiteral("At least one Diagnosis Code is required.");
    both("21", {{"edt_21_1", ""}}, {f("21", dx)});
    both("21 fourth", {{"edt_21_1", ""}, {"edt_21_4", "R05"}}, {});
    QTest::newRow("02/12 21 twelfth counts")
        << true << QVariantMap{{"edt_21_1", ""}, {"edt_21_l", "R05"}} << QStringList();
    QTest::newRow("08/05 21 twelfth ignored")
        << false << QVariantMap{{"edt_21_1", ""}, {"edt_21_l", "R05"}} << QStringList{f("21", dx)};

    both("24 1A From", {{"edtD_24a_1", null}},
         {f("24 (1A) From", line(1, " (Date of Service \"From\" Missing)"))});
    both("24 1A To", {{"edtD_24a_TO1", null}},
         {f("24 (1A) To", line(1, " (Date of Service \"TO\" Missing)"))});
    both("24 1B", {{"edt_24b_1", ""}}, {f("24 (1B)", line(1, " (Place of Service Missing)"))});
    both("24 1D", {{"edt_24d_1", ""}}, {f("24 (1D)", line(1, " (CPT/HCPCS Missing)"))});
    both("24 1E", {{"edt_24e_1", ""}}, {f("24 (1E)", line(1, " (Diagnosis Pointer Missing)"))});
    both("24 1F", {{"edt_24f_1", ""}}, {f("24 (1F)", line(1, " (Charges Amount Missing)"))});
    both("24 1G", {{"edt_24g_1", ""}}, {f("24 (1G)", line(1, " (Days or Units Missing)"))});
    both("24 1J", {{"edt_rendprov_npi_1", ""}},
         {f("24 (1J)", line(1, " (Rendering Provider NPI Missing)"))});
    both("pointer AB", {{"edt_24e_1", "AB"}}, {});
    both("pointer ABCL", {{"edt_24e_1", "ABCL"}}, {});
    only0212("pointer A1", {{"edt_24e_1", "A1"}},
             {f("24 (1E)", line(1, " (Diagnosis Pointer Invalid Value)"))});
    only0212("pointer M", {{"edt_24e_1", "M"}},
             {f("24 (1E)", line(1, " (Diagnosis Pointer Invalid Value)"))});
    only0212("pointer lower case", {{"edt_24e_1", "a"}},
             {f("24 (1E)", line(1, " (Diagnosis Pointer Invalid Value)"))});
    both("pointer repeated", {{"edt_24e_1", "ABA"}},
         {f("24 (1E)", line(1, " (Diagnosis Pointer Invalid Value)"))});
    both("line 3 only a from date", {{"edtD_24a_3", QDate(2024, 3, 3)}},
         {f("24 (3A) To", line(3, " (Date of Service \"TO\" Missing)")),
          f("24 (3B)", line(3, " (Place of Service Missing)")),
          f("24 (3D)", line(3, " (CPT/HCPCS Missing)")),
          f("24 (3E)", line(3, " (Diagnosis Pointer Missing)")),
          f("24 (3F)", line(3, " (Charges Amount Missing)")),
          f("24 (3G)", line(3, " (Days or Units Missing)")),
          f("24 (3J)", line(3, " (Rendering Provider NPI Missing)"))});
    both("line 4 without a from date",
         {{"edtD_24a_TO4", QDate(2024, 3, 4)},
          {"edt_24b_4", "11"},
          {"edt_24d_4", "99213"},
          {"edt_24e_4", "Z9"},
          {"edt_24f_4", "10.00"}},
         {});
    both("line 6 units",
         {{"edtD_24a_6", QDate(2024, 3, 6)},
          {"edtD_24a_TO6", QDate(2024, 3, 6)},
          {"edt_24b_6", "11"},
          {"edt_24d_6", "99213"},
          {"edt_24e_6", "B"},
          {"edt_24f_6", "10.00"},
          {"edt_rendprov_npi_6", "1234567893"}},
         {f("24 (6G)", line(6, " (Days or Units Missing)"))});
    both("line 1 without from date skips its other checks",
         {{"edtD_24a_1", null}, {"edt_24b_1", ""}, {"edt_24g_1", ""}},
         {f("24 (1A) From", line(1, " (Date of Service \"From\" Missing)"))});
    both("25 number", {{"edt_25", ""}}, {f("25", kTax + " (Federal Tax I.D. Number Missing)")});
    both("25 type", {{"chk_25", 0}}, {f("25", kTax + " (Select SSN or EIN)")});
    both("25 both", {{"chk_25", null}, {"edt_25", ""}},
         {f("25", kTax + " (Federal Tax I.D. Number Missing) (Select SSN or EIN)")});
    both("26", {{"edt_26", ""}}, {f("26", "The Patient Account Number is missing or incorrect.")});
    both("27", {{"chk_27", 0}},
         {f("27", "Either \"Yes\" or \"No\" needs to be selected for Accept Assignment.")});
    both("28", {{"edt_28", ""}},
         {f("28", "Please make sure that the amount is reported correctly in the Total Charges.")});
    both("31", {{"edt_31_1", ""}},
         {f("31", "Please do not include any punctuation or a signature date. (Provider Name "
                  "Missing)")});
    both("32 npi", {{"edt_32_a", ""}}, {f("32", kFacility + " (NPI Missing)")});
    both("32 name and zip", {{"edt_32_6", ""}, {"edt_32_1", ""}},
         {f("32", kFacility + " (Name Missing) (Zip Missing)")});
    both("32 address city state", {{"edt_32_2", ""}, {"edt_32_3", ""}, {"edt_32_5", ""}},
         {f("32", kFacility + " (Address Missing) (City Missing) (State Missing)")});
    both("33 phone", {{"edt_33_4", ""}}, {f("33", kBilling + " (Phone Missing)")});
    both("33 name state npi", {{"edt_33_a", ""}, {"edt_33_state", ""}, {"edt_33_1", ""}},
         {f("33", kBilling + " (Name Missing) (State Missing) (NPI Missing)")});
    both("33 address city zip", {{"edt_33_zip", ""}, {"edt_33_city", ""}, {"edt_33_2", ""}},
         {f("33", kBilling + " (Address Missing) (City Missing) (Zip Missing)")});
}

void TestScrubRules::singleRule() {
    QFETCH(bool, form0212);
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(ScrubRules::evaluate(changed(cleanClaim(), changes), form0212)), expected);
}

void TestScrubRules::columnsAreClaimColumns() {
    // The bulk run selects exactly these columns: each must exist on the claim.
    QStringList cols = ScrubRules::columns();
    for (const QString& c : cols)
        QCOMPARE(ClaimColumns::canonical(c), c);
    QCOMPARE(cols.removeDuplicates(), 0);
    QVERIFY(cols.contains(QStringLiteral("edt_rendprov_npi_6")));
    QVERIFY(cols.contains(QStringLiteral("edt_21_l")));
}

QTEST_GUILESS_MAIN(TestScrubRules)
#include "tst_ScrubRules.moc"
