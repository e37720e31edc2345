// 837P files into new claims: the samples box by box, the claims and lines of every sample,
// malformed files that import nothing, long claims, diagnoses E to L, and the command line.
#include "TestSupport.h"
#include "X12Fixtures.h"
#include "claims/ClaimStore.h"
#include "data/AppConfig.h"
#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/PasswordHash.h"
#include "data/RecordTable.h"
#include "x12/Import837.h"
#include "x12/X837Checks.h"
#include "x12/X837Claim.h"
#include "x12/X837Run.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;
using namespace z6::test;

namespace {

// A box as the claim screen shows it: dates MM/DD/YYYY, codes as digits, texts as stored.
QString boxText(const Row& claim, const QString& column) {
    if (claim.isBlank(column))
        return {};
    switch (ClaimColumns::kindOf(column)) {
    case ClaimColumns::Kind::Date:
        return DateText::toDisplay(claim.date(column));
    case ClaimColumns::Kind::Code:
        return QString::number(claim.integer(column));
    default:
        return claim.text(column);
    }
}

int claimCount(MainDB& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Claim")).toInt();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

Row claimByKey(MainDB& db, const QString& key) {
    auto c = ClaimStore::readClaim(db, key);
    if (!c)
        qFatal("no claim %s", qPrintable(key));
    return *c;
}

const char* const kChiropractic = R"(isActive=Y
ServiceDate=02/15/2005
edD_31_3=02/15/2005
edt_Title_1=MEDICARE PART B MARYLAND
PayorID=C12345
chk_1=1
edt_1a=123456789A
edt_2=WILLIAMSON,MATTHEW,J
edtD_3=01/10/1925
chk_3=1
edt_5=128 BROADCREEK
edt_5_City=BALTIMORE
edt_st_1=MD
edt_5_Zip=21234
chk_6=1
chk_8_1=3
edt_4=WILLIAMSON,MATTHEW,J
edt_7=128 BROADCREEK
edt_7_City=BALTIMORE
edt_st_2=MD
edt_7_Zip=21234
edtD_11a=01/10/1925
chk_11a=1
chk_10_1=2
chk_10_2=2
chk_10_3=2
edtD_15=01/15/2005
edt_15_qualifier=454
edt_12_1=Signature On File
edtD_12_2=02/15/2005
edt_13=Signature On File
edt_21_1=721.5
edt_21_icd_ind=9
edtD_24a_1=02/15/2005
edtD_24a_TO1=02/15/2005
edt_24d_1=98940
edt_24e_1=A
edt_24b_1=11
edt_24f_1=145.50
edt_24g_1=1
chk_25=2
edt_25=987654321
edt_26=125WILL
chk_27=1
edt_28=145.50
edt_29=0.00
edt_30=145.50
edt_31_1=Signature On File
edt_32_1=DAVID M GREENE
edt_32_2=1264 OAKWOOD AVE
edt_32_3=BALTIMORE
edt_32_5=MD
edt_32_6=21236
edt_32_a=1234567890
edt_33_1=DAVID M GREENE
edt_33_2=1264 OAKWOOD AVE
edt_33_City=BALTIMORE
edt_33_State=MD
edt_33_Zip=21236
edt_33_a=1234567890
edt_33_4=4105551212)";

// The patient is the subscriber's child; the claim has a rendering provider and an other payer.
const char* const kCobA = R"(isActive=Y
ServiceDate=10/03/2005
edD_31_3=10/03/2005
edt_Title_1=KEY INSURANCE COMPANY
edt_Title_2=3333 OCEAN ST
edt_Title_City=SOUTH MIAMI
edt_Title_State=FL
edt_Title_Zip=33000
PayorID=999996666
chk_1=5
edt_1a=111223333
edt_2=SMITH,TED
edtD_3=05/01/1973
chk_3=1
edt_5=236 N MAIN ST
edt_5_City=MIAMI
edt_st_1=FL
edt_5_Zip=33413
chk_6=3
chk_8_1=3
edt_4=SMITH,JANE
edtD_11a=05/01/1943
chk_11a=2
edt_9=SMITH,JACK
edt_9a=T55TY666
edt_9d=KEY INSURANCE COMPANY
chk_11d=1
chk_10_1=2
chk_10_2=2
chk_10_3=2
edt_13=Signature On File
edt_21_1=477.9
edt_21_2=272.4
edt_21_3=278.0
edt_21_4=530.81
edt_21_icd_ind=9
edtD_24a_1=10/03/2005
edtD_24a_TO1=10/03/2005
edt_24d_1=99213
edt_24e_1=ABCD
edt_24f_1=43.00
edt_24g_1=1
edt_rendprov_npi_1=1999996666
edt_rendprov_nonnpi_1=KA6663
edt_idqualifier_1=G2
edt_24b_1=11
edtD_24a_2=10/03/2005
edtD_24a_TO2=10/03/2005
edt_24d_2=90782
edt_24e_2=AB
edt_24f_2=15.00
edt_24g_2=1
edt_rendprov_npi_2=1999996666
edt_rendprov_nonnpi_2=KA6663
edt_idqualifier_2=G2
edt_24b_2=11
edtD_24a_3=10/03/2005
edtD_24a_TO3=10/03/2005
edt_24d_3=J3301
edt_24e_3=AB
edt_24f_3=21.04
edt_24g_3=1
edt_rendprov_npi_3=1999996666
edt_rendprov_nonnpi_3=KA6663
edt_idqualifier_3=G2
edt_24b_3=11
chk_25=2
edt_25=123456789
edt_26=26407789
chk_27=1
edt_28=79.04
edt_29=0.00
edt_30=79.04
edt_31_1=Signature On File
edt_32_1=KILDARE ASSOCIATES
edt_32_2=2345 OCEAN BLVD
edt_32_3=MIAMI
edt_32_5=FL
edt_32_6=33111
edt_32_a=1581234567
edt_33_1=BEN KILDARE
edt_33_2=1234 SEAWAY ST
edt_33_City=MIAMI
edt_33_State=FL
edt_33_Zip=33111
edt_33_a=1999996666
edt_33_4=3055551234
edt_provider_po_street=2345 OCEAN BLVD
edt_provider_po_city=MIAMI
edt_provider_po_state=FL
edt_provider_po_zip=33111)";

} // namespace

class TstImport837 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void boxByBox_data();
    void boxByBox();
    void everySample_data();
    void everySample();
    void malformedImportsNothing_data();
    void malformedImportsNothing();
    void fileWithoutClaims();
    void nameWithComma();
    void moreThanSixLines();
    void diagnosesEtoLAndPointers_data();
    void fileValuesReachTheirBoxes_data();
    void fileValuesReachTheirBoxes();
    void everySampleCanBeSentAgain_data();
    void everySampleCanBeSentAgain();
    void diagnosesEtoLAndPointers();
    void cancelledImportLeavesNothing();
    void endlessInputRefused();
    void commandLine();
    void commandLineRefusesBadFile();
    void adminPasswordCommand();

private:
    std::unique_ptr<TempDatabase> m_db;
    QTemporaryDir m_files;
};

void TstImport837::init() {
    m_db = std::make_unique<TempDatabase>();
}

void TstImport837::cleanup() {
    m_db.reset();
}

void TstImport837::boxByBox_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("subscriber is the patient, Medicare") << "chiropractic.edi" << kChiropractic;
    QTest::newRow("child of the subscriber, other payer")
        << "COB-claim-from-billing-provider-to-payer-a.edi" << kCobA;
}

void TstImport837::boxByBox() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    MainDB& db = m_db->db();
    const QStringList keys = Import837::importFile(db, x12Sample(file));
    QCOMPARE(keys.size(), 1);
    const Row claim = claimByKey(db, keys.first());
    QHash<QString, QString> want;
    for (const QString& line : expected.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        want.insert(ClaimColumns::canonical(line.left(eq)), line.mid(eq + 1));
    }
    QVERIFY(!want.contains(QString())); // every expected column is a claim column
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        QVERIFY2(boxText(claim, it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"")
                                .arg(it.key(), boxText(claim, it.key()), it.value())));
    // Every other box stays empty.
    const QStringList stamps{"ID_Claim", "CreateUser", "CreateDate", "ChangeUser", "ChangeDate"};
    for (const auto& col : ClaimColumns::all()) {
        if (want.contains(col.name) || stamps.contains(col.name, Qt::CaseInsensitive))
            continue;
        QVERIFY2(claim.isBlank(col.name),
                 qPrintable(QStringLiteral("%1 holds \"%2\"").arg(col.name, claim.text(col.name))));
    }
    QCOMPARE(claim.text(QStringLiteral("CreateUser")), QStringLiteral("tester"));
    QCOMPARE(keys.first().size(), 38);
}

void TstImport837::everySample_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("total");
    QTest::newRow("COB a") << "COB-claim-from-billing-provider-to-payer-a.edi" << 3 << "79.04";
    QTest::newRow("COB b") << "COB-claim-from-billing-provider-to-payer-b.edi" << 3 << "79.04";
    QTest::newRow("chiropractic") << "chiropractic.edi" << 1 << "145.50";
    QTest::newRow("commercial") << "commercial-health-insurance.edi" << 4 << "100.00";
    QTest::newRow("drug") << "drug-administered-in-the-physician-office.edi" << 2 << "103.37";
    QTest::newRow("encounter") << "encounter.edi" << 4 << "100.00";
    QTest::newRow("msp") << "medicare-secondary-payer-COB.edi" << 1 << "120.00";
    QTest::newRow("out of network") << "out-of-network-repriced-claim.edi" << 1 << "252.71";
    QTest::newRow("ppo") << "ppo-repriced-claim.edi" << 2 << "28.75";
}

void TstImport837::everySample() {
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(QString, total);
    MainDB& db = m_db->db();
    const QStringList keys = Import837::importFile(db, x12Sample(file));
    QCOMPARE(keys.size(), 1);
    QCOMPARE(claimCount(db), 1);
    const Row claim = claimByKey(db, keys.first());
    int used = 0;
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        const bool procedure = !claim.isBlank(ClaimColumns::line(QStringLiteral("edt_24d_"), n));
        const bool date = claim.date(ClaimColumns::line(QStringLiteral("edtD_24a_"), n)).isValid();
        QCOMPARE(date, procedure);
        used += procedure ? 1 : 0;
    }
    QCOMPARE(used, lines);
    QCOMPARE(claim.text(QStringLiteral("edt_28")), total);
    QVERIFY(!claim.isBlank(QStringLiteral("edt_2")));
    QVERIFY(!claim.isBlank(QStringLiteral("edt_21_1")));
}

void TstImport837::malformedImportsNothing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("says");
    // Each file has good claims before the fault.
    const QByteArray good = claimsFile({2, 3, 1});
    QByteArray seCount = good;
    seCount.replace("SE*42*0001", "SE*41*0001");
    QTest::newRow("wrong SE count")
        << seCount << "(SE): SE01 gives 41 segments, but transaction set 0001 has 42";
    QTest::newRow("cut short") << good.left(good.size() - 30) << "it may be cut short";
    QByteArray date = good;
    date.replace("DTP*472*D8*20240103", "DTP*472*D8*20240230");
    QTest::newRow("bad date in DTP") << date << "(DTP): DTP03 \"20240230\" is not a date";
    QByteArray amount = good;
    amount.replace("CLM*ACC3*1*", "CLM*ACC3*1.2.3*");
    QTest::newRow("bad amount in CLM02") << amount << "(CLM): CLM02 \"1.2.3\" is not an amount";
    QByteArray changed = good;
    const qsizetype at = changed.indexOf("CLM*ACC3");
    changed.replace(at, changed.size() - at, changed.mid(at).replace('*', '|').replace('~', '\n'));
    QTest::newRow("separators changed mid-file") << changed << "the separators may have changed";
    QTest::newRow("empty file") << QByteArray() << "The file is empty.";
    QByteArray pointer = good;
    pointer.replace("SV1*HC:99213*3*UN*1***1:2", "SV1*HC:99213*3*UN*1***1:5");
    QTest::newRow("pointer to a diagnosis the claim lacks")
        << pointer << "(SV1): SV107 diagnosis pointer 5 names a diagnosis the claim does not have";
    QByteArray sef = good;
    sef.replace("HI*ABK:E119*ABF:I10~", "HI*ABK:E119*ABF:I10~SEF*1~");
    sef.replace("SE*42*0001", "SE*45*0001");
    QTest::newRow("segment the guide does not have") << sef << "(SEF): SEF is not a segment";
    QByteArray nul = good;
    nul.replace("NM1*IL*1*DOE*", QByteArray("NM1*IL*1*D\0OE*", 14));
    QTest::newRow("NUL in a name") << nul << "(NM1): NM103 holds the control character 0x00";
    QByteArray control = good;
    control.replace("NM1*IL*1*DOE*", "NM1*IL*1*D\x01OE*");
    QTest::newRow("control character") << control << "NM103 holds the control character 0x01";
    QByteArray utf8 = good;
    utf8.replace("NM1*IL*1*DOE*", "NM1*IL*1*D\xffOE*");
    QTest::newRow("not UTF-8") << utf8 << "(NM1): NM103 holds bytes that are not UTF-8 text";
    QByteArray huge = good;
    huge.replace("NM1*IL*1*DOE*", "NM1*IL*1*" + QByteArray(5 << 20, 'X') + "*");
    QTest::newRow("segment of 5 MB") << huge << "(NM1): the segment is longer than 4096";
    QByteArray longName = good;
    longName.replace("NM1*IL*1*DOE*", "NM1*IL*1*" + QByteArray(60, 'X') + "*");
    QTest::newRow("name longer than its box")
        << longName << "(CLM): claim ACC1: the value for edt_2 has 67 characters; the box holds 28";
    QTest::newRow("not X12") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
                             << "The file is not an X12 file";
}

void TstImport837::malformedImportsNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, says);
    MainDB& db = m_db->db();
    const QString path = writeFile(m_files, QStringLiteral("bad.CLM"), file);
    try {
        Import837::importFile(db, path);
        QFAIL("imported without complaint");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
    }
    QCOMPARE(claimCount(db), 0);
}

void TstImport837::fileWithoutClaims() {
    QStringList body = practiceHeader();
    body << QStringLiteral("HL*2*1*22*0") << QStringLiteral("SBR*P*18*******CI")
         << QStringLiteral("NM1*IL*1*DOE*JOHN****MI*1");
    const QString path = writeFile(m_files, QStringLiteral("none.CLM"), interchange(body));
    try {
        Import837::importFile(m_db->db(), path);
        QFAIL("a file without claims was reported as imported");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("No claims found in %1").arg(path));
    }
    QCOMPARE(claimCount(m_db->db()), 0);
}

void TstImport837::nameWithComma() {
    // A name holding a comma stays in its box, and every later box keeps its own value.
    const QByteArray file =
        interchange(practiceHeader() + selfSubscriber(2, {1}, QStringLiteral("O'NEIL, JR")));
    MainDB& db = m_db->db();
    const QStringList keys = Import837::importBytes(db, file, QStringLiteral("comma.CLM"));
    const Row c = claimByKey(db, keys.value(0));
    QCOMPARE(c.text(QStringLiteral("edt_2")), QStringLiteral("O'NEIL, JR,JOHN,Q"));
    QCOMPARE(c.text(QStringLiteral("edt_4")), QStringLiteral("O'NEIL, JR,JOHN,Q"));
    QCOMPARE(c.text(QStringLiteral("edt_1a")), QStringLiteral("ID123"));
    QCOMPARE(c.text(QStringLiteral("edt_5")), QStringLiteral("5 ELM ST"));
    QCOMPARE(c.text(QStringLiteral("edt_5_City")), QStringLiteral("CITY"));
    QCOMPARE(c.text(QStringLiteral("edt_st_1")), QStringLiteral("NY"));
    QCOMPARE(c.date(QStringLiteral("edtD_3")), QDate(1980, 1, 2));
    QCOMPARE(c.integer(QStringLiteral("chk_3")), 1);
    QCOMPARE(c.text(QStringLiteral("edt_Title_1")), QStringLiteral("ACME HEALTH"));
    QCOMPARE(c.text(QStringLiteral("edt_24f_1")), QStringLiteral("1.00"));
}

void TstImport837::moreThanSixLines() {
    // Fourteen lines: forms of 6, 6 and 2 lines, each with its own total; the patient's
    // payment stays on the first.
    QStringList body = practiceHeader() + selfSubscriber(2, {14, 1});
    body.insert(body.indexOf(QStringLiteral("HI*ABK:E119*ABF:I10")) + 1,
                QStringLiteral("AMT*F5*5"));
    MainDB& db = m_db->db();
    const QStringList keys = Import837::importBytes(db, interchange(body), QStringLiteral("x"));
    QCOMPARE(keys.size(), 4);
    QCOMPARE(claimCount(db), 4);
    struct Part {
        int lines;
        QString total, paid, balance, firstCode, firstDate;
    };
    const Part parts[] = {{6, "21.00", "5.00", "16.00", "1.00", "01/01/2024"},
                          {6, "57.00", "0.00", "57.00", "7.00", "01/07/2024"},
                          {2, "27.00", "0.00", "27.00", "13.00", "01/13/2024"}};
    for (int p = 0; p < 3; ++p) {
        const Row c = claimByKey(db, keys[p]);
        QCOMPARE(c.text(QStringLiteral("edt_26")), QStringLiteral("ACC1"));
        QCOMPARE(c.text(QStringLiteral("edt_2")), QStringLiteral("DOE,JOHN,Q"));
        QCOMPARE(c.text(QStringLiteral("edt_33_1")), QStringLiteral("BILLING GROUP"));
        QCOMPARE(c.text(QStringLiteral("edt_21_2")), QStringLiteral("I10"));
        QCOMPARE(c.text(QStringLiteral("edt_notes")),
                 QStringLiteral("Part %1 of 3 of claim ACC1").arg(p + 1));
        QCOMPARE(c.text(QStringLiteral("edt_28")), parts[p].total);
        QCOMPARE(c.text(QStringLiteral("edt_29")), parts[p].paid);
        QCOMPARE(c.text(QStringLiteral("edt_30")), parts[p].balance);
        QCOMPARE(c.text(QStringLiteral("edt_24f_1")), parts[p].firstCode);
        QCOMPARE(DateText::toDisplay(c.date(QStringLiteral("ServiceDate"))), parts[p].firstDate);
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(c.isBlank(ClaimColumns::line(QStringLiteral("edt_24d_"), n)),
                     n > parts[p].lines);
    }
    // The next claim of the file is whole again.
    const Row next = claimByKey(db, keys[3]);
    QCOMPARE(next.text(QStringLiteral("edt_26")), QStringLiteral("ACC2"));
    QVERIFY(next.isBlank(QStringLiteral("edt_notes")));
    QCOMPARE(next.text(QStringLiteral("edt_28")), QStringLiteral("1.00"));
}

void TstImport837::diagnosesEtoLAndPointers_data() {
    QTest::addColumn<int>("formType");
    QTest::addColumn<QString>("pointers");
    QTest::newRow("02/12: letters") << 2 << "ADL";
    QTest::newRow("08/05: digits") << 1 << "1412";
}

void TstImport837::diagnosesEtoLAndPointers() {
    QFETCH(int, formType);
    QFETCH(QString, pointers);
    MainDB& db = m_db->db();
    db.exec(QStringLiteral("UPDATE Setting SET FormType = :t"), {{QStringLiteral(":t"), formType}});
    QStringList body = practiceHeader() + selfSubscriber(2, {1});
    body.replace(body.indexOf(QStringLiteral("HI*ABK:E119*ABF:I10")),
                 QStringLiteral("HI*ABK:E119*ABF:I10*ABF:J449*ABF:M545*ABF:R51*ABF:Z0000*"
                                "ABF:F419*ABF:G4700*ABF:K219*ABF:N390*ABF:L309*ABF:H1011"));
    body.replace(body.indexOf(QStringLiteral("SV1*HC:99213*1*UN*1***1:2")),
                 QStringLiteral("SV1*HC:99213*1*UN*1***1:4:12"));
    const QStringList keys = Import837::importBytes(db, interchange(body), QStringLiteral("x"));
    const Row c = claimByKey(db, keys.value(0));
    const QStringList boxes{"edt_21_1", "edt_21_2", "edt_21_3", "edt_21_4", "edt_21_e", "edt_21_f",
                            "edt_21_g", "edt_21_h", "edt_21_i", "edt_21_j", "edt_21_k", "edt_21_l"};
    const QStringList codes{"E11.9", "I10",    "J44.9", "M54.5", "R51",   "Z00.00",
                            "F41.9", "G47.00", "K21.9", "N39.0", "L30.9", "H10.11"};
    for (int i = 0; i < boxes.size(); ++i)
        QCOMPARE(c.text(boxes[i]), codes[i]);
    QCOMPARE(c.text(QStringLiteral("edt_21_icd_ind")), QStringLiteral("0"));
    QCOMPARE(c.text(QStringLiteral("edt_24e_1")), pointers);
}

// Segments of a small file changed one at a time, and the box each change must reach. A
// "from" segment is replaced by the segments of "to" (separated by "~").
void TstImport837::fileValuesReachTheirBoxes_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    const QString hi = QStringLiteral("HI*ABK:E119*ABF:I10");
    const QString sv1 = QStringLiteral("SV1*HC:99213*1*UN*1***1:2");
    const QString dtp = QStringLiteral("DTP*472*D8*20240101");
    const QString sbr = QStringLiteral("SBR*P*18*GRP1******CI");
    const QString clm = QStringLiteral("CLM*ACC1*1***11:B:1*Y*A*Y*Y");
    QTest::newRow("payer ID") << hi << hi << "PayorID"
                              << "P1";
    QTest::newRow("SBR09 CI is a group health plan") << hi << hi << "chk_1"
                                                     << "5";
    QTest::newRow("SBR09 HM is a group health plan") << sbr << "SBR*P*18*GRP1******HM"
                                                     << "chk_1"
                                                     << "5";
    QTest::newRow("SBR09 MC is Medicaid") << sbr << "SBR*P*18*GRP1******MC"
                                          << "chk_1"
                                          << "2";
    QTest::newRow("no DMG: sex not ticked") << "DMG*D8*19800102*M"
                                            << ""
                                            << "chk_3"
                                            << "";
    QTest::newRow("no DMG: 11a sex not ticked") << "DMG*D8*19800102*M"
                                                << ""
                                                << "chk_11a"
                                                << "";
    QTest::newRow("11c is not the payer's name") << hi << hi << "edt_11c"
                                                 << "";
    QTest::newRow("11c is the group name") << sbr << "SBR*P*18**GOLD PLAN*****CI"
                                           << "edt_11c"
                                           << "GOLD PLAN";
    QTest::newRow("box 11 group number") << hi << hi << "edt_11"
                                         << "GRP1";
    const QString facility =
        hi + "~NM1*77*2*EAST CLINIC*****XX*1000000004~N3*7 PINE RD~N4*URBANA*IL*618011234";
    QTest::newRow("box 32 is the service facility") << hi << facility << "edt_32_1"
                                                    << "EAST CLINIC";
    QTest::newRow("box 32 facility ZIP") << hi << facility << "edt_32_6"
                                         << "618011234";
    QTest::newRow("box 32b is no tax ID") << hi << hi << "edt_32_4"
                                          << "";
    QTest::newRow("box 33b is no tax ID") << hi << hi << "edt_33_5"
                                          << "";
    QTest::newRow("modifier 4") << sv1 << "SV1*HC:99213:A1:A2:A3:A4*1*UN*1***1:2"
                                << "edt_mod_4_1"
                                << "A4";
    QTest::newRow("place of service of the claim") << hi << hi << "edt_24b_1"
                                                   << "11";
    QTest::newRow("place of service of the line") << sv1 << "SV1*HC:99213*1*UN*1*22**1:2"
                                                  << "edt_24b_1"
                                                  << "22";
    QTest::newRow("24C EMG") << sv1 << "SV1*HC:99213*1*UN*1***1:2**Y"
                             << "edt_24i_1"
                             << "Y";
    const QString lineRendering = dtp + "~NM1*82*1*SMITH*ANNA****XX*1000000004~REF*0B*R55";
    QTest::newRow("line rendering NPI") << dtp << lineRendering << "edt_rendprov_npi_1"
                                        << "1000000004";
    QTest::newRow("line rendering qualifier") << dtp << lineRendering << "edt_idqualifier_1"
                                              << "0B";
    QTest::newRow("line rendering ID") << dtp << lineRendering << "edt_rendprov_nonnpi_1"
                                       << "R55";
    const QString referring = hi + "~NM1*DN*1*KING*ROBERT****XX*1987654328~REF*G2*RF1";
    QTest::newRow("referring provider") << hi << referring << "edt_17"
                                        << "ROBERT KING";
    QTest::newRow("referring NPI") << hi << referring << "edt_17b"
                                   << "1987654328";
    QTest::newRow("referring qualifier") << hi << referring << "edt_17_qualifier"
                                         << "DN";
    QTest::newRow("referring other ID") << hi << referring << "edt_17a"
                                        << "RF1";
    QTest::newRow("ordering provider of the line")
        << dtp << dtp + "~NM1*DK*1*KING*ROBERT****XX*1987654328"
        << "edt_17_qualifier"
        << "DK";
    const QString other = hi + "~SBR*S*01*POL9*GOLD PLAN*****CI~OI***Y***Y~NM1*IL*1*DOE*JANE****"
                               "MI*X9~NM1*PR*2*OTHER PAYER*****PI*OP1";
    QTest::newRow("box 9") << hi << other << "edt_9"
                           << "DOE,JANE";
    QTest::newRow("box 9a") << hi << other << "edt_9a"
                            << "POL9";
    QTest::newRow("box 9d") << hi << other << "edt_9d"
                            << "GOLD PLAN";
    QTest::newRow("box 11d") << hi << other << "chk_11d"
                             << "1";
    const QString drug = dtp + "~LIN**N4*12345678901~CTP****2*UN";
    QTest::newRow("NDC") << dtp << drug << "edt_additional_1"
                         << "N412345678901 UN2";
    QTest::newRow("box 14") << hi << hi + "~DTP*431*D8*20231201"
                            << "edtD_14"
                            << "12/01/2023";
    QTest::newRow("box 14 qualifier") << hi << hi + "~DTP*484*D8*20231201"
                                      << "edt_14_qualifier"
                                      << "484";
    QTest::newRow("box 15") << hi << hi + "~DTP*454*D8*20231115"
                            << "edtD_15"
                            << "11/15/2023";
    QTest::newRow("box 16 period") << hi << hi + "~DTP*314*RD8*20231101-20231130"
                                   << "edtD_16_2"
                                   << "11/30/2023";
    QTest::newRow("box 18") << hi << hi + "~DTP*435*D8*20231103"
                            << "edtD_18_1"
                            << "11/03/2023";
    const QString accident = "CLM*ACC1*1***11:B:1*Y*A*Y*Y**AA:::OH";
    QTest::newRow("10b auto accident") << clm << accident << "chk_10_2"
                                       << "1";
    QTest::newRow("10a not employment") << clm << accident << "chk_10_1"
                                        << "2";
    QTest::newRow("accident state") << clm << accident << "edt_st_3"
                                    << "OH";
    QTest::newRow("box 12 without release") << clm << "CLM*ACC1*1***11:B:1*Y*A*Y*I"
                                            << "edt_12_1"
                                            << "";
    QTest::newRow("billing phone") << "REF*EI*123456789"
                                   << "REF*EI*123456789~PER*IC*BILLING*TE*2175550100"
                                   << "edt_33_4"
                                   << "2175550100";
    QTest::newRow("SSN tax ID") << "REF*EI*123456789"
                                << "REF*SY*123456789"
                                << "chk_25"
                                << "1";
    QTest::newRow("SSN in box 25") << "REF*EI*123456789"
                                   << "REF*SY*123456789"
                                   << "edt_25"
                                   << "123456789";
    QTest::newRow("prior authorization") << hi << "REF*G1*AUTH1~" + hi << "edt_23"
                                         << "AUTH1";
    QTest::newRow("box 19") << hi << "NTE*ADD*SEE NOTES~" + hi << "edt_19_1"
                            << "SEE NOTES";
    QTest::newRow("resubmission code") << clm << "CLM*ACC1*1***11:B:7*Y*A*Y*Y~REF*F8*ORIG1"
                                       << "edt_22_1"
                                       << "7";
    QTest::newRow("original reference") << clm << "CLM*ACC1*1***11:B:7*Y*A*Y*Y~REF*F8*ORIG1"
                                        << "edt_22_2"
                                        << "ORIG1";
    QTest::newRow("box 11b Y4") << "DMG*D8*19800102*M"
                                << "DMG*D8*19800102*M~REF*Y4*PC1"
                                << "edt_11b_OtherClaimID"
                                << "PC1";
    QTest::newRow("box 20 outside lab") << dtp << dtp + "~PS1*1234567893*0.40"
                                        << "edt_20"
                                        << "0.40";
    QTest::newRow("24H EPSDT") << sv1 << "SV1*HC:99213*1*UN*1***1:2****Y"
                               << "edt_24_epsdt_1"
                               << "Y";
    QTest::newRow("24H family planning") << sv1 << "SV1*HC:99213*1*UN*1***1:2*****Y"
                                         << "edt_24h_1"
                                         << "Y";
    QTest::newRow("secondary claim's box 29")
        << hi
        << hi + "~SBR*P*18*GRP9******MB~AMT*D*0.40~OI***Y***Y~NM1*IL*1*DOE*JOHN****MI*M1~"
                "NM1*PR*2*MEDICARE*****PI*MCR"
        << "edt_29"
        << "0.40";
}

void TstImport837::fileValuesReachTheirBoxes() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QStringList body = practiceHeader() + selfSubscriber(2, {1});
    if (QTest::currentDataTag() == QLatin1String("secondary claim's box 29"))
        body.replace(body.indexOf(QStringLiteral("SBR*P*18*GRP1******CI")),
                     QStringLiteral("SBR*S*18*GRP1******CI"));
    const qsizetype at = body.indexOf(from);
    QVERIFY2(at >= 0, qPrintable(from));
    body.removeAt(at);
    const QStringList added = to.split(QLatin1Char('~'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < added.size(); ++i)
        body.insert(at + i, added[i]);
    MainDB& db = m_db->db();
    const QStringList keys = Import837::importBytes(db, interchange(body), QStringLiteral("x"));
    QCOMPARE(keys.size(), 1);
    QCOMPARE(boxText(claimByKey(db, keys.front()), column), expected);
}

// Every public sample imports and, once the sample's own faults are mended (NPIs without
// their check digit, ZIP codes without their four digits), goes out again in a file the
// import reads back to the same claim.
void TstImport837::everySampleCanBeSentAgain_data() {
    QTest::addColumn<QString>("file");
    for (const QString& name : QDir(x12Sample(QString())).entryList({QStringLiteral("*.edi")}))
        QTest::newRow(qPrintable(name)) << name;
}

void TstImport837::everySampleCanBeSentAgain() {
    QFETCH(QString, file);
    MainDB& db = m_db->db();
    db.exec(QStringLiteral(
        "UPDATE Setting SET X12SubmitterName = 'TARSEL PRACTICE', X12SubmitterID = 'SUB01', "
        "X12ContactName = 'PAT BILLER', X12ContactPhone = '2175550199', X12ReceiverName = "
        "'CLEARING HOUSE', X12ReceiverID = 'RCV01', X12SenderQualifier = 'ZZ', X12SenderID = "
        "'SENDER01', X12ReceiverQualifier = 'ZZ', X12InterchangeReceiverID = 'RECEIVER01', "
        "X12NextControlNumber = 5"));
    const QStringList keys = Import837::importFile(db, x12Sample(file));
    QVERIFY(!keys.isEmpty());
    RecordTable claims(db, QStringLiteral("Claim"));
    RecordTable renderers(db, QStringLiteral("RenProvider"));
    for (const QString& key : keys) {
        Row c = claimByKey(db, key);
        Row mend;
        for (const char* npi : {"edt_33_a", "edt_32_a", "edt_17b"})
            if (!c.isBlank(QLatin1String(npi)) && !x12::isValidNpi(c.text(QLatin1String(npi))))
                mend.set(QLatin1String(npi), QStringLiteral("1234567893"));
        if (!c.isBlank(QStringLiteral("edt_17")) && c.isBlank(QStringLiteral("edt_17b")))
            mend.set(QStringLiteral("edt_17b"), QStringLiteral("1987654328"));
        for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
            const QString col = ClaimColumns::line(QStringLiteral("edt_rendprov_npi_"), n);
            if (c.isBlank(col))
                continue;
            if (!x12::isValidNpi(c.text(col)))
                mend.set(col, QStringLiteral("1000000004"));
            renderers.insert(
                Row{{QStringLiteral("Name"), QStringLiteral("SMITH, ANNA")},
                    {QStringLiteral("NPINumber"),
                     mend.contains(col) ? QStringLiteral("1000000004") : c.text(col)}});
        }
        for (const char* zip : {"edt_33_zip", "edt_32_6", "edt_provider_po_zip"}) {
            const QString digits = x12::digitsOf(c.text(QLatin1String(zip)));
            if (digits.size() == 5)
                mend.set(QLatin1String(zip), digits + QStringLiteral("0001"));
            else if (!digits.isEmpty() && digits.size() != 9)
                mend.set(QLatin1String(zip), QStringLiteral("331110001"));
        }
        if (!mend.isEmpty())
            claims.update(key, mend);
    }
    const QString out = m_files.filePath(file + QStringLiteral(".again"));
    const auto outcome =
        x12::writeFile(db, KeyList::fromList(keys, true), out, OutputFile::Existing::Refuse,
                       nullptr, QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
    QVERIFY2(outcome.leftOut.empty(),
             qPrintable(x12::findingLines(outcome.leftOut).join(QLatin1Char('\n'))));
    QCOMPARE(outcome.written, keys);
    const QStringList again = Import837::importFile(db, out);
    QCOMPARE(again.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const Row a = claimByKey(db, keys[i]), b = claimByKey(db, again[i]);
        for (const char* box : {"edt_2", "edt_1a", "PayorID", "edt_24d_1", "edt_24b_1", "edt_28",
                                "edt_21_1", "edt_33_a", "edt_9", "edt_17"})
            QCOMPARE(boxText(b, QLatin1String(box)), boxText(a, QLatin1String(box)));
    }
}

void TstImport837::endlessInputRefused() {
    if (!QFile::exists(QStringLiteral("/dev/zero")))
        QSKIP("no endless device here");
    try {
        Import837::importFile(m_db->db(), QStringLiteral("/dev/zero"));
        QFAIL("an endless input was taken");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QLatin1String("not an X12 file")), qPrintable(e.message()));
    }
    QCOMPARE(claimCount(m_db->db()), 0);
}

void TstImport837::cancelledImportLeavesNothing() {
    MainDB& db = m_db->db();
    JobContext job(&db);
    job.requestCancel();
    QVERIFY_THROWS_EXCEPTION(
        Cancelled, Import837::importBytes(db, claimsFile({1, 1, 1}), QStringLiteral("x"), &job));
    QCOMPARE(claimCount(db), 0);
    QCOMPARE(db.transactionDepth(), 0);
}

void TstImport837::commandLine() {
    const QString path = writeFile(m_files, QStringLiteral("three.CLM"),
                                   claimsFile({1, 2, 3}, {'*', ':', '~', "\r\n"}));
    QByteArray out, err;
    QCOMPARE(runCli({"--data-dir", m_db->dataDir(), "import-837", path}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    const QStringList keys = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(keys.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(claimByKey(m_db->db(), keys[i]).text(QStringLiteral("edt_26")),
                 QStringLiteral("ACC%1").arg(i + 1));
}

void TstImport837::commandLineRefusesBadFile() {
    QByteArray file = claimsFile({1, 2});
    file.replace("CLM*ACC2*3*", "CLM*ACC2*3 00*");
    const QString path = writeFile(m_files, QStringLiteral("bad.CLM"), file);
    QByteArray out, err;
    QVERIFY(runCli({"--data-dir", m_db->dataDir(), "import-837", path}, &out, &err) != 0);
    QVERIFY(out.isEmpty());
    QVERIFY2(err.contains("(CLM): CLM02 \"3 00\" is not an amount.\nNothing was imported from"),
             err.constData());
    QCOMPARE(claimCount(m_db->db()), 0);

    QVERIFY(runCli({"--data-dir", m_db->dataDir(), "import-837", m_files.filePath("nope.CLM")},
                   &out, &err) != 0);
    QVERIFY2(err.contains("Cannot open"), err.constData());
}

void TstImport837::adminPasswordCommand() {
    QByteArray out, err;
    QCOMPARE(runCli({"--data-dir", m_db->dataDir(), "admin-password"}, &out, &err,
                    QByteArray(" secret word\r\n")),
             0);
    const QString stored =
        QSettings(QDir(m_db->dataDir()).filePath(QStringLiteral("zentrix6.conf")),
                  QSettings::IniFormat)
            .value(QStringLiteral("Admin/PasswordHash"))
            .toString();
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, QStringLiteral(" secret word")));
    QVERIFY(!PasswordHash::verify(stored, QStringLiteral("secret word")));
    QVERIFY(!stored.contains(QStringLiteral("secret")));

    // An empty password changes nothing.
    QVERIFY(runCli({"--data-dir", m_db->dataDir(), "admin-password"}, &out, &err,
                   QByteArray("  \n")) != 0);
    QVERIFY(err.contains("must not be empty"));
    QCOMPARE(QSettings(QDir(m_db->dataDir()).filePath(QStringLiteral("zentrix6.conf")),
                       QSettings::IniFormat)
                 .value(QStringLiteral("Admin/PasswordHash"))
                 .toString(),
             stored);
}

QTEST_GUILESS_MAIN(TstImport837)
#include "tst_import837.moc"
