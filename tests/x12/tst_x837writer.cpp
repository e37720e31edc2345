// Stored claims to 837P files: claims of both editions read back through the import give the
// same boxes; envelope counts, control numbers and HL parents; the NPI check digit; claims that
// fail a check are reported and left out while the rest are written; the command line.
#include "TestSupport.h"
#include "claims/ClaimStore.h"
#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "x12/Claim837.h"
#include "x12/Import837.h"
#include "x12/X12Reader.h"
#include "x12/X837Checks.h"
#include "x12/X837Run.h"
#include "x12/X837Settings.h"
#include "x12/X837Writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;
using namespace z6::test;

namespace {

// A self-insured patient with two service lines; boxes 32 and 33 name the same place.
const char* const kSelf = R"(IsActive=Y
Status=SAVE
ServiceDate=03/01/2024
PayorID=87726
edt_Title_1=ACME HEALTH
edt_Title_2=PO BOX 100
edt_Title_City=DALLAS
edt_Title_State=TX
edt_Title_Zip=75201
chk_1=7
edt_1a=W123456789
edt_2=DOE,JOHN,Q
edtD_3=01/02/1980
chk_3=1
edt_4=DOE,JOHN,Q
edt_5=5 ELM ST
edt_5_CITY=SPRINGFIELD
edt_st_1=IL
edt_5_ZIP=62701
chk_6=1
edt_7=5 ELM ST
edt_7_CITY=SPRINGFIELD
edt_st_2=IL
edt_7_ZIP=62701
edt_11=GRP100
edtD_11a=01/02/1980
chk_11a=1
edt_12_1=Signature On File
edt_13=Signature On File
edtD_14=02/20/2024
edt_14_qualifier=431
chk_10_1=2
chk_10_2=2
chk_10_3=2
edt_17_qualifier=DN
edt_17=ROBERT KING
edt_17b=1987654328
edt_19_1=SEE ATTACHED
edt_21_icd_ind=0
edt_21_1=E11.9
edt_21_2=I10
edt_23=AUTH77
chk_25=2
edt_25=123456789
edt_26=ACC1
chk_27=1
edt_28=150.00
edt_29=20.00
edt_30=130.00
edt_31_1=Signature On File
edt_32_1=BILLING GROUP
edt_32_2=1 MAIN ST
edt_32_3=SPRINGFIELD
edt_32_5=IL
edt_32_6=627011234
edt_32_a=1234567893
edt_33_1=BILLING GROUP
edt_33_2=1 MAIN ST
edt_33_city=SPRINGFIELD
edt_33_state=IL
edt_33_zip=627011234
edt_33_4=2175550100
edt_33_a=1234567893
edtD_24a_1=03/01/2024
edtD_24a_TO1=03/01/2024
edt_24b_1=11
edt_24d_1=99213
edt_mod_1_1=25
edt_24e_1=AB
edt_24f_1=100.00
edt_24g_1=1
edtD_24a_2=03/02/2024
edtD_24a_TO2=03/04/2024
edt_24b_2=11
edt_24d_2=97110
edt_mod_1_2=GP
edt_mod_2_2=59
edt_24e_2=B
edt_24f_2=50.00
edt_24g_2=3)";

// Changes to kSelf: a child of the insured, ICD-9 codes (services before October 2015), a
// rendering provider on every line.
const char* const kChild = R"(chk_6=3
ServiceDate=03/01/2015
edtD_24a_1=03/01/2015
edtD_24a_TO1=03/01/2015
edtD_24a_2=03/02/2015
edtD_24a_TO2=03/04/2015
edt_2=DOE,JANE
edtD_3=05/06/2010
chk_3=2
edt_5=9 OAK AVE
edt_5_CITY=CHAMPAIGN
edt_5_ZIP=61820
edt_21_icd_ind=9
edt_21_1=250.00
edt_21_2=401.9
edt_26=ACC2
edt_24e_1=A
edt_24e_2=BA
edt_rendprov_npi_1=1000000004
edt_rendprov_npi_2=1000000004
edt_idqualifier_1=G2
edt_idqualifier_2=G2
edt_rendprov_nonnpi_1=R55
edt_rendprov_nonnpi_2=R55)";

// Changes to kSelf for the 08/05 form: a Medicare spouse, digit pointers, no ICD indicator.
const char* const kSpouse0805 = R"(chk_1=1
chk_6=2
edt_2=DOE,MARY
edtD_3=07/08/1982
chk_3=2
edt_21_icd_ind=
edt_24e_1=12
edt_24e_2=2
edt_26=ACC3)";

// Changes to kSelf that fill every other box the file carries (02/12): other insurance of a
// primary claim, accident codes, every date box, an ordering provider, a resubmission, an
// outside lab, a drug, EPSDT and family planning, an emergency, a fourth modifier and a line's
// own rendering provider with a 0B ID.
const char* const kEverything = R"(chk_11d=1
edt_9=DOE,JANE
edt_9a=POL900
edt_9d=KESTREL CHOICE POS
edt_11b_qualifier=Y4
edt_11b_OtherClaimID=PC12345
chk_10_1=1
chk_10_2=1
edt_st_3=IL
edtD_15=01/15/2024
edt_15_qualifier=454
edtD_16_1=02/01/2024
edtD_16_2=02/15/2024
edtD_18_1=02/02/2024
edtD_18_2=02/05/2024
edt_17_qualifier=DK
edt_22_1=7
edt_22_2=ORIG555
chk_20=1
edt_20=40.00
edt_24i_1=Y
edt_mod_4_1=59
edt_24_epsdt_1=Y
edt_24h_2=Y
edt_additional_1=N412345678901 UN2
edt_idqualifier_1=0B
edt_rendprov_nonnpi_1=R55
edt_rendprov_npi_1=1000000004)";

// The same on the 08/05 form: no group number but a plan name, one EPSDT box.
const char* const kEverything0805 = R"(chk_11d=1
edt_9=DOE,JANE
edt_9a=POL900
edt_9d=KESTREL CHOICE POS
edt_11=
edt_11c=ACME GOLD PLAN
chk_10_3=1
edtD_16_1=02/01/2024
edtD_18_1=02/02/2024
edt_17_qualifier=DK
chk_20=1
edt_20=40.00
edt_24h_1=E
edt_24h_2=F
edt_additional_2=N412345678901 ML1.5
edt_24e_1=12
edt_24e_2=2)";

// "Other" relationship and a pay-to PO box.
const char* const kOther = R"(chk_6=4
edt_2=ROE,RICHARD
edt_26=ACC4
edt_provider_po_street=PO BOX 9
edt_provider_po_city=SPRINGFIELD
edt_provider_po_state=IL
edt_provider_po_zip=62705)";

QVariant typed(const QString& column, const QString& value) {
    if (value.isEmpty())
        return QVariant();
    switch (ClaimColumns::kindOf(column)) {
    case ClaimColumns::Kind::Date:
        return DateText::toDate(QVariant(value));
    case ClaimColumns::Kind::Code:
        return value.toInt();
    default:
        return value;
    }
}

// Boxes given as "column=value" lines, applied over a base.
Row boxes(const QString& text, Row base = Row()) {
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString column = line.left(eq);
        base.set(column, typed(column, line.mid(eq + 1)));
    }
    return base;
}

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

// The boxes an 837P file carries that the import maps back onto a claim.
QStringList roundTripBoxes(bool self, int formType) {
    QStringList c = {QStringLiteral("ServiceDate"),
                     QStringLiteral("edt_Title_1"),
                     QStringLiteral("edt_Title_2"),
                     QStringLiteral("edt_Title_City"),
                     QStringLiteral("edt_Title_State"),
                     QStringLiteral("edt_Title_Zip"),
                     QStringLiteral("chk_1"),
                     QStringLiteral("edt_1a"),
                     QStringLiteral("edt_2"),
                     QStringLiteral("edtD_3"),
                     QStringLiteral("chk_3"),
                     QStringLiteral("edt_4"),
                     QStringLiteral("edt_5"),
                     QStringLiteral("edt_5_CITY"),
                     QStringLiteral("edt_st_1"),
                     QStringLiteral("edt_5_ZIP"),
                     QStringLiteral("chk_6"),
                     QStringLiteral("edt_7"),
                     QStringLiteral("edt_7_CITY"),
                     QStringLiteral("edt_st_2"),
                     QStringLiteral("edt_7_ZIP"),
                     QStringLiteral("edt_21_1"),
                     QStringLiteral("edt_21_2"),
                     QStringLiteral("edt_21_3"),
                     QStringLiteral("chk_25"),
                     QStringLiteral("edt_25"),
                     QStringLiteral("edt_26"),
                     QStringLiteral("chk_27"),
                     QStringLiteral("edt_28"),
                     QStringLiteral("edt_29"),
                     QStringLiteral("edt_30"),
                     QStringLiteral("edt_12_1"),
                     QStringLiteral("edt_13"),
                     QStringLiteral("edt_31_1"),
                     QStringLiteral("edt_32_1"),
                     QStringLiteral("edt_32_2"),
                     QStringLiteral("edt_32_3"),
                     QStringLiteral("edt_32_5"),
                     QStringLiteral("edt_32_6"),
                     QStringLiteral("edt_32_a"),
                     QStringLiteral("edt_33_1"),
                     QStringLiteral("edt_33_2"),
                     QStringLiteral("edt_33_city"),
                     QStringLiteral("edt_33_state"),
                     QStringLiteral("edt_33_zip"),
                     QStringLiteral("edt_33_a"),
                     QStringLiteral("PayorID"),
                     QStringLiteral("edt_11"),
                     QStringLiteral("edt_11c"),
                     QStringLiteral("edt_9"),
                     QStringLiteral("edt_9a"),
                     QStringLiteral("edt_9d"),
                     QStringLiteral("chk_11d"),
                     QStringLiteral("chk_10_1"),
                     QStringLiteral("chk_10_2"),
                     QStringLiteral("chk_10_3"),
                     QStringLiteral("edt_st_3"),
                     QStringLiteral("edtD_14"),
                     QStringLiteral("edtD_15"),
                     QStringLiteral("edtD_16_1"),
                     QStringLiteral("edtD_16_2"),
                     QStringLiteral("edtD_18_1"),
                     QStringLiteral("edtD_18_2"),
                     QStringLiteral("edt_17"),
                     QStringLiteral("edt_17b"),
                     QStringLiteral("edt_19_1"),
                     QStringLiteral("edt_22_1"),
                     QStringLiteral("edt_22_2"),
                     QStringLiteral("edt_23"),
                     QStringLiteral("chk_20"),
                     QStringLiteral("edt_20"),
                     QStringLiteral("edt_33_4"),
                     QStringLiteral("edt_32_4"),
                     QStringLiteral("edt_33_5"),
                     QStringLiteral("edt_provider_po_street"),
                     QStringLiteral("edt_provider_po_city"),
                     QStringLiteral("edt_provider_po_state"),
                     QStringLiteral("edt_provider_po_zip")};
    // The subscriber's birth date and sex travel only when the subscriber is the patient.
    if (self)
        c << QStringLiteral("edtD_11a") << QStringLiteral("chk_11a");
    if (formType == 2)
        c << QStringLiteral("edt_21_icd_ind") << QStringLiteral("edt_14_qualifier")
          << QStringLiteral("edt_15_qualifier") << QStringLiteral("edt_17_qualifier")
          << QStringLiteral("edt_11b_qualifier") << QStringLiteral("edt_11b_OtherClaimID");
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n)
        for (const char* prefix :
             {"edtD_24a_", "edtD_24a_TO", "edt_24b_", "edt_24i_", "edt_24d_", "edt_mod_1_",
              "edt_mod_2_", "edt_mod_3_", "edt_mod_4_", "edt_24e_", "edt_24f_", "edt_24g_",
              "edt_24h_", "edt_additional_", "edt_idqualifier_", "edt_rendprov_npi_",
              "edt_rendprov_nonnpi_"})
            c << ClaimColumns::line(QLatin1String(prefix), n);
    if (formType == 2)
        for (int n = 1; n <= ClaimColumns::ServiceLines; ++n)
            c << ClaimColumns::line(QStringLiteral("edt_24_epsdt_"), n);
    return c;
}

struct Hl {
    int id, parent;
    QByteArray level, child;
};

QByteArray el(const x12::Segment& s, int i) {
    return s.element(i).toByteArray();
}

QByteArray segText(const x12::Segment& s) {
    QByteArrayList parts;
    for (int i = 0; i < s.count; ++i)
        parts << s.element(i).toByteArray();
    return parts.join('*');
}

// What a clearinghouse's check of the guide would refuse in a file; empty when nothing.
QStringList guideProblems(const x12::Document& doc) {
    QStringList out;
    const auto say = [&out](const x12::Segment& s, const QString& what) {
        out << QStringLiteral("segment %1 (%2): %3")
                   .arg(s.number)
                   .arg(QString::fromLatin1(s.id().toByteArray()), what);
    };
    for (QChar c : QString::fromUtf8(doc.bytes))
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\n'))) {
            out << QStringLiteral("a character outside the basic set: U+%1")
                       .arg(c.unicode(), 4, 16, QLatin1Char('0'));
            break;
        }
    int claimsInSet = 0, hiCodes = 0;
    bool dtp360 = false, dtp361 = false, inLine = false;
    QByteArray nm1; // entity of the last NM1
    for (const auto& s : doc.segments) {
        const QByteArray id = s.id().toByteArray();
        if (id == "GS" && (s.element(2).size() > 15 || s.element(3).size() > 15))
            say(s, QStringLiteral("GS02/GS03 longer than 15"));
        if (id == "ST")
            claimsInSet = 0;
        if (id == "CLM" || id == "HL" || id == "SE") {
            if (dtp360 && dtp361)
                say(s, QStringLiteral("DTP 360 and 361 in one claim"));
            dtp360 = dtp361 = inLine = false;
        }
        if (id == "CLM") {
            if (++claimsInSet > 5000)
                say(s, QStringLiteral("more than 5000 claims in one transaction set"));
            if (s.element(9) != "I" && s.element(9) != "Y")
                say(s, QStringLiteral("CLM09 is neither I nor Y"));
            if (!s.component(11, 3, ':').isEmpty())
                say(s, QStringLiteral("CLM11-3 is used"));
        }
        if (id == "DTP") {
            dtp360 = dtp360 || s.element(1) == "360";
            dtp361 = dtp361 || s.element(1) == "361";
        }
        if (id == "SBR" && s.element(9).isEmpty())
            say(s, QStringLiteral("SBR09 is empty"));
        if (id == "HI")
            hiCodes = s.size();
        if (id == "LX")
            inLine = true;
        if (id == "SV1")
            for (int c = 1; c <= 4; ++c) {
                const QByteArray p = s.component(7, c, ':').toByteArray();
                if (!p.isEmpty() && p.toInt() > hiCodes)
                    say(s, QStringLiteral("pointer %1 beyond the diagnoses").arg(p));
                for (int d = 1; d < c; ++d)
                    if (!p.isEmpty() && s.component(7, d, ':') == p)
                        say(s, QStringLiteral("pointer %1 repeated").arg(p));
            }
        if (id == "NM1")
            nm1 = s.element(1).toByteArray();
        if (id == "N4" && (nm1 == "85" || nm1 == "77") && s.element(3).size() != 9)
            say(s, QStringLiteral("ZIP code of %1 without its four digits").arg(nm1));
        if (id == "REF" && inLine && nm1 == "82" &&
            !QByteArrayList({"0B", "1G", "G2", "LU"}).contains(s.element(1).toByteArray()))
            say(s, QStringLiteral("rendering provider ID qualifier"));
    }
    return out;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

class TstX837Writer : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_files;

    MainDB& db() { return m_db->db(); }

    void setSettings(qint64 next, int formType = 2) {
        db().exec(QStringLiteral(
                      "UPDATE Setting SET X12SubmitterName = 'TARSEL PRACTICE', X12SubmitterID = "
                      "'SUB01', X12ContactName = 'PAT BILLER', X12ContactPhone = '2175550199', "
                      "X12ReceiverName = 'CLEARING HOUSE', X12ReceiverID = 'RCV01', "
                      "X12SenderQualifier = 'ZZ', X12SenderID = 'SENDER01', X12ReceiverQualifier "
                      "= 'ZZ', X12InterchangeReceiverID = 'RECEIVER01', X12NextControlNumber = "
                      ":n, FormType = :f"),
                  {{QStringLiteral(":n"), next}, {QStringLiteral(":f"), formType}});
    }

    QString insert(const Row& claim) {
        return RecordTable(db(), QStringLiteral("Claim")).insert(claim);
    }

    QString status(const QString& key) {
        return ClaimStore::readClaim(db(), key)->text(QStringLiteral("Status"));
    }

    qint64 nextControl() {
        return db().scalar(QStringLiteral("SELECT X12NextControlNumber FROM Setting")).toLongLong();
    }

    x12::X837Outcome write(const QStringList& keys, const QString& name) {
        return x12::writeFile(db(), KeyList::fromList(keys, true), m_files->filePath(name),
                              OutputFile::Existing::Refuse, nullptr,
                              QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
    }

private Q_SLOTS:
    void init() {
        m_db = std::make_unique<TempDatabase>();
        m_files = std::make_unique<QTemporaryDir>();
        setSettings(41);
        RecordTable(db(), QStringLiteral("RenProvider"))
            .insert(Row{{QStringLiteral("Name"), QStringLiteral("SMITH, ANNA")},
                        {QStringLiteral("NPINumber"), QStringLiteral("1000000004")}});
    }
    void cleanup() { m_db.reset(); }

    void newDatabaseHasElectronicClaimDefaults() {
        const auto row = SettingsRow(db()).read();
        QVERIFY(row);
        QVERIFY(row->contains(QStringLiteral("X12NextControlNumber")));
        // The row made at start-up (before the fixture's update) kept the defaults.
        m_db.reset();
        m_db = std::make_unique<TempDatabase>();
        const x12::X837Settings s = x12::X837Settings::read(db());
        QCOMPARE(s.nextControlNumber, qint64(1));
        QCOMPARE(s.senderQualifier, QStringLiteral("ZZ"));
        QVERIFY(!s.production);
        QVERIFY(!s.problems().isEmpty()); // names and IDs are the practice's to fill in
    }

    void roundTripGivesSameBoxes_data() {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("formType");
        QTest::addColumn<QString>("primary"); // changes to kSelf for the primary claim, if any
        QTest::newRow("02/12 self, ICD-10") << QString() << 2 << QString();
        QTest::newRow("02/12 child, ICD-9, rendering provider")
            << QString::fromLatin1(kChild) << 2 << QString();
        QTest::newRow("08/05 Medicare spouse")
            << QString::fromLatin1(kSpouse0805) << 1 << QString();
        QTest::newRow("02/12 other, facility, PO box")
            << QString::fromLatin1(kOther) << 2 << QString();
        QTest::newRow("02/12 every box, other insurance, drug, ordering provider")
            << QString::fromLatin1(kEverything) << 2 << QString();
        QTest::newRow("08/05 every box, other insurance, drug, ordering provider")
            << QString::fromLatin1(kEverything0805) << 1 << QString();
        QTest::newRow("02/12 secondary")
            << QStringLiteral("edt_9=DOE,JOHN,Q\nedt_9a=GRP100\nedt_9d=FIRST PLAN\nchk_11d=1\n"
                              "edt_26=ACC5\nedt_29=60.00\nedt_30=90.00")
            << 2
            << QStringLiteral("edt_Title_1=FIRST PAYER\nPayorID=11111\nedt_1a=PRIM77\nchk_1=1");
    }
    void roundTripGivesSameBoxes() {
        QFETCH(QString, changes);
        QFETCH(int, formType);
        QFETCH(QString, primary);
        setSettings(41, formType);
        Row claim = boxes(changes, boxes(QString::fromLatin1(kSelf)));
        if (!primary.isEmpty())
            claim.set(QStringLiteral("ID_Claim_Primary"),
                      insert(boxes(primary, boxes(QString::fromLatin1(kSelf)))));
        const QString key = insert(claim);
        const auto outcome = write({key}, QStringLiteral("one.837"));
        QVERIFY2(outcome.leftOut.empty(),
                 qPrintable(x12::findingLines(outcome.leftOut).join(QLatin1Char('\n'))));
        QCOMPARE(outcome.written, QStringList{key});
        const QByteArray file = readAll(m_files->filePath(QStringLiteral("one.837")));
        const x12::Document doc = x12::read(file);
        const QStringList problems = guideProblems(doc);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The file goes through the import as a user would import it.
        const QString path = m_files->filePath(QStringLiteral("one.837"));
        const QStringList imported = Import837::importFile(db(), path);
        QCOMPARE(imported.size(), 1);
        const Row back = *ClaimStore::readClaim(db(), imported.front());
        const Row stored = *ClaimStore::readClaim(db(), key);
        const bool self = claim.integer(QStringLiteral("chk_6")) == 1;
        for (const QString& column : roundTripBoxes(self, formType))
            QVERIFY2(boxText(back, column) == boxText(stored, column),
                     qPrintable(QStringLiteral("%1: wrote \"%2\", read back \"%3\"")
                                    .arg(column, boxText(stored, column), boxText(back, column))));
        // The claim read back can be sent again as it is.
        const auto again = write(imported, QStringLiteral("again.837"));
        QVERIFY2(again.leftOut.empty(),
                 qPrintable(x12::findingLines(again.leftOut).join(QLatin1Char('\n'))));
        QCOMPARE(again.written, imported);
    }

    void envelopeCountsControlNumbersAndLevels() {
        // Two claims of one billing provider, then one of another whose patient is a child.
        const Row base = boxes(QString::fromLatin1(kSelf));
        const QString a = insert(base);
        const QString b = insert(boxes(QStringLiteral("edt_26=ACC9"), base));
        const QString c = insert(boxes(QString::fromLatin1(kChild) +
                                           QStringLiteral("\nedt_33_1=OTHER GROUP\nedt_32_1=OTHER "
                                                          "GROUP\nedt_33_a=1555555550"),
                                       base));
        const auto outcome = write({a, b, c}, QStringLiteral("three.837"));
        QCOMPARE(outcome.written, (QStringList{a, b, c}));
        QCOMPARE(outcome.controlNumber, qint64(41));

        const x12::Document doc =
            x12::read(readAll(m_files->filePath(QStringLiteral("three.837"))));
        const auto& segs = doc.segments;
        QCOMPARE(el(segs.front(), 0), QByteArray("ISA"));
        QCOMPARE(el(segs.front(), 13), QByteArray("000000041"));
        QCOMPARE(el(segs.front(), 15), QByteArray("T"));
        QCOMPARE(el(segs[1], 6), QByteArray("41"));
        QCOMPARE(el(segs[segs.size() - 2], 0), QByteArray("GE"));
        QCOMPARE(el(segs[segs.size() - 2], 1), QByteArray("1"));
        QCOMPARE(el(segs[segs.size() - 2], 2), QByteArray("41"));
        QCOMPARE(el(segs.back(), 0), QByteArray("IEA"));
        QCOMPARE(el(segs.back(), 2), QByteArray("000000041"));
        // SE counts ST to SE; the rest of the file is the two envelopes around them.
        const x12::Segment& se = segs[segs.size() - 3];
        QCOMPARE(el(se, 0), QByteArray("SE"));
        QCOMPARE(el(se, 1).toInt(), int(segs.size()) - 4);
        QCOMPARE(el(se, 2), el(segs[2], 2));

        std::vector<Hl> hls;
        int claims = 0;
        for (const auto& s : segs) {
            if (s.is("HL"))
                hls.push_back({el(s, 1).toInt(), el(s, 2).isEmpty() ? 0 : el(s, 2).toInt(),
                               el(s, 3), el(s, 4)});
            claims += s.is("CLM") ? 1 : 0;
        }
        QCOMPARE(claims, 3);
        QCOMPARE(int(hls.size()), 6); // 20, 22, 22, 20, 22, 23
        int lastBilling = 0, lastSubscriber = 0, billingLevels = 0;
        for (size_t i = 0; i < hls.size(); ++i) {
            const Hl& h = hls[i];
            QCOMPARE(h.id, int(i) + 1);
            const bool patientFollows = i + 1 < hls.size() && hls[i + 1].level == "23";
            if (h.level == "20") {
                QCOMPARE(h.parent, 0);
                QCOMPARE(h.child, QByteArray("1"));
                lastBilling = h.id;
                ++billingLevels;
            } else if (h.level == "22") {
                QCOMPARE(h.parent, lastBilling);
                QCOMPARE(h.child, QByteArray(patientFollows ? "1" : "0"));
                lastSubscriber = h.id;
            } else {
                QCOMPARE(h.level, QByteArray("23"));
                QCOMPARE(h.parent, lastSubscriber);
                QCOMPARE(h.child, QByteArray("0"));
            }
        }
        QCOMPARE(billingLevels, 2);

        for (const QString& k : {a, b, c})
            QCOMPARE(status(k), QStringLiteral("ECH"));
        QCOMPARE(nextControl(), qint64(42));
        // The next file takes the next number.
        const QString d = insert(boxes(QStringLiteral("edt_26=ACC10"), base));
        QCOMPARE(write({d}, QStringLiteral("next.837")).controlNumber, qint64(42));
        QCOMPARE(nextControl(), qint64(43));
    }

    void controlNumberWrapsAfterNineDigits() {
        setSettings(999999999);
        const QString k = insert(boxes(QString::fromLatin1(kSelf)));
        QCOMPARE(write({k}, QStringLiteral("last.837")).controlNumber, qint64(999999999));
        QCOMPARE(nextControl(), qint64(1));
    }

    void npiCheckDigit_data() {
        QTest::addColumn<QString>("npi");
        QTest::addColumn<bool>("valid");
        QTest::newRow("CMS example") << QStringLiteral("1234567893") << true;
        QTest::newRow("check digit 4") << QStringLiteral("1000000004") << true;
        QTest::newRow("check digit 8") << QStringLiteral("1987654328") << true;
        QTest::newRow("check digit 0") << QStringLiteral("1555555550") << true;
        QTest::newRow("wrong check digit") << QStringLiteral("1234567890") << false;
        QTest::newRow("digits swapped") << QStringLiteral("1234567839") << false;
        QTest::newRow("nine digits") << QStringLiteral("123456789") << false;
        QTest::newRow("eleven digits") << QStringLiteral("12345678935") << false;
        QTest::newRow("letter") << QStringLiteral("123456789X") << false;
        QTest::newRow("blank inside") << QStringLiteral("12345 7893") << false;
        QTest::newRow("empty") << QString() << false;
        // Luhn without the 80840 prefix would take this one.
        QTest::newRow("plain Luhn only") << QStringLiteral("1234567897") << false;
    }
    void npiCheckDigit() {
        QFETCH(QString, npi);
        QFETCH(bool, valid);
        QCOMPARE(x12::isValidNpi(npi), valid);
    }

    // Names are kept as typed on the form; NM1 wants them in parts.
    void namesSplitForNm1_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parts"); // last|first|middle|suffix
        QTest::newRow("box 2 style")
            << QStringLiteral("DOE,JOHN,Q") << QStringLiteral("DOE|JOHN|Q|");
        QTest::newRow("comma and blank")
            << QStringLiteral("SMITH, JOHN") << QStringLiteral("SMITH|JOHN||");
        QTest::newRow("two-word last name")
            << QStringLiteral("VAN DYKE, JOHN A") << QStringLiteral("VAN DYKE|JOHN|A|");
        QTest::newRow("first last credential")
            << QStringLiteral("ROBERT KING MD") << QStringLiteral("KING|ROBERT||");
        QTest::newRow("credential after comma")
            << QStringLiteral("Karen Foster, CCC-SLP") << QStringLiteral("Foster|Karen||");
        QTest::newRow("suffix") << QStringLiteral("JOHN SMITH JR")
                                << QStringLiteral("SMITH|JOHN||JR");
        QTest::newRow("runs of blanks")
            << QStringLiteral("  VAN   DYKE ,  JOHN   A  ") << QStringLiteral("VAN DYKE|JOHN|A|");
        QTest::newRow("suffix after comma")
            << QStringLiteral("DOE, JOHN jr.") << QStringLiteral("DOE|JOHN||jr.");
        QTest::newRow("suffix alone is a first name")
            << QStringLiteral("DOE,JR") << QStringLiteral("DOE|JR||");
        QTest::newRow("fourth part ignored")
            << QStringLiteral("DOE,JOHN,Q,EXTRA") << QStringLiteral("DOE|JOHN|Q|");
        QTest::newRow("credential with points")
            << QStringLiteral("ANN LEE M.D.") << QStringLiteral("LEE|ANN||");
        QTest::newRow("credential only after one word")
            << QStringLiteral("SMITH, MD") << QStringLiteral("SMITH|||");
        QTest::newRow("one word") << QStringLiteral("CHER") << QStringLiteral("CHER|||");
        QTest::newRow("a credential alone stays")
            << QStringLiteral("MD") << QStringLiteral("MD|||");
        QTest::newRow("long word is no credential")
            << QStringLiteral("ANN MDMDMDMD") << QStringLiteral("MDMDMDMD|ANN||");
        QTest::newRow("middle names in one run")
            << QStringLiteral("JOHN PAUL Q SMITH") << QStringLiteral("SMITH|JOHN|PAUL Q|");
        QTest::newRow("middle names from two parts")
            << QStringLiteral("DOE,JOHN PAUL,Q") << QStringLiteral("DOE|JOHN|PAUL Q|");
        QTest::newRow("tab and doubled blanks")
            << QStringLiteral("DOE,\tJOHN  PAUL\t Q") << QStringLiteral("DOE|JOHN|PAUL Q|");
    }
    void namesSplitForNm1() {
        QFETCH(QString, name);
        QFETCH(QString, parts);
        // The parts outlive the text they were split from, and survive a copy.
        x12::PersonName p;
        {
            const QString copy = QString(name.constData(), name.size());
            const x12::PersonName split = x12::splitName(copy);
            p = split;
        }
        QCOMPARE(QStringList({p.last.toString(), p.first.toString(), p.middle.toString(),
                              p.suffix.toString()})
                     .join(QLatin1Char('|')),
                 parts);
    }

    void failingClaimLeftOutRestWritten_data() {
        QTest::addColumn<QString>("defect");
        QTest::addColumn<QString>("code");
        QTest::newRow("billing NPI check digit")
            << QStringLiteral("edt_33_a=1234567890") << QStringLiteral("33a");
        QTest::newRow("EIN of eight digits")
            << QStringLiteral("edt_25=12345678") << QStringLiteral("25");
        QTest::newRow("patient ZIP of four digits")
            << QStringLiteral("edt_5_ZIP=6270") << QStringLiteral("5");
        QTest::newRow("no payer ID") << QStringLiteral("PayorID=") << QStringLiteral("Payer");
        QTest::newRow("no patient birth date") << QStringLiteral("edtD_3=") << QStringLiteral("3");
        QTest::newRow("no diagnosis")
            << QStringLiteral("edt_21_1=\nedt_21_2=") << QStringLiteral("21");
        QTest::newRow("no service line")
            << QStringLiteral("edtD_24a_1=\nedtD_24a_2=") << QStringLiteral("24");
        QTest::newRow("pointer to an empty diagnosis")
            << QStringLiteral("edt_24e_2=C") << QStringLiteral("24E (2)");
        QTest::newRow("line ends before it begins")
            << QStringLiteral("edtD_24a_TO2=03/01/2024") << QStringLiteral("24A (2)");
        QTest::newRow("total is not the sum")
            << QStringLiteral("edt_28=140.00") << QStringLiteral("28");
        QTest::newRow("referring NPI")
            << QStringLiteral("edt_17b=1987654321") << QStringLiteral("17b");
        QTest::newRow("secondary without its primary")
            << QStringLiteral("ID_Claim_Primary={00000000-0000-0000-0000-000000000001}")
            << QStringLiteral("11d");
        QTest::newRow("rendering provider not listed")
            << QStringLiteral("edt_rendprov_npi_1=1555555550\nedt_rendprov_npi_2=1555555550")
            << QStringLiteral("24J (1)");
        QTest::newRow("billing ZIP without its four digits")
            << QStringLiteral("edt_33_zip=62701") << QStringLiteral("33");
        QTest::newRow("facility ZIP without its four digits")
            << QStringLiteral("edt_32_1=EAST CLINIC\nedt_32_2=7 PINE RD\nedt_32_6=61801")
            << QStringLiteral("32");
        QTest::newRow("ICD-9 after September 2015")
            << QStringLiteral("edt_21_icd_ind=9\nedt_21_1=250.00\nedt_21_2=401.9")
            << QStringLiteral("21");
        QTest::newRow("box 1 not ticked") << QStringLiteral("chk_1=") << QStringLiteral("1");
        QTest::newRow("digit pointer on the 02/12 form")
            << QStringLiteral("edt_24e_2=2") << QStringLiteral("24E (2)");
        QTest::newRow("repeated pointer")
            << QStringLiteral("edt_24e_1=ABA") << QStringLiteral("24E (1)");
        QTest::newRow("drug that is no NDC")
            << QStringLiteral("edt_additional_1=N41234 UN1") << QStringLiteral("24 (1)");
    }
    void failingClaimLeftOutRestWritten() {
        QFETCH(QString, defect);
        QFETCH(QString, code);
        const Row good = boxes(QString::fromLatin1(kSelf));
        const QString first = insert(good);
        const QString bad = insert(boxes(defect + QStringLiteral("\nedt_26=BAD1"), good));
        const QString last = insert(boxes(QStringLiteral("edt_26=ACC7"), good));
        const auto outcome = write({first, bad, last}, QStringLiteral("some.837"));
        QCOMPARE(outcome.written, (QStringList{first, last}));
        QCOMPARE(int(outcome.leftOut.size()), 1);
        QCOMPARE(outcome.leftOut.front().claimKey, bad);
        QStringList codes;
        for (const auto& f : outcome.leftOut.front().findings)
            codes << f.code;
        QVERIFY2(codes.contains(code), qPrintable(codes.join(QLatin1Char(','))));

        QStringList accounts;
        for (const auto& r :
             x12::readClaims(readAll(m_files->filePath(QStringLiteral("some.837")))))
            accounts << r[x12::ClaimRecord::AccountNumber];
        QCOMPARE(accounts, (QStringList{QStringLiteral("ACC1"), QStringLiteral("ACC7")}));
        QCOMPARE(status(first), QStringLiteral("ECH"));
        QCOMPARE(status(bad), QStringLiteral("SAVE"));
        QCOMPARE(status(last), QStringLiteral("ECH"));
    }

    // Boxes and combinations of boxes as the file carries them.
    void boxesReachTheirSegments_data() {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        QTest::newRow("box 16 both dates")
            << QStringLiteral("edtD_16_1=02/01/2024\nedtD_16_2=02/15/2024")
            << QStringLiteral("~DTP*314*RD8*20240201-20240215~") << QStringLiteral("DTP*36");
        QTest::newRow("box 16 from date only")
            << QStringLiteral("edtD_16_1=02/01/2024") << QStringLiteral("~DTP*360*D8*20240201~")
            << QStringLiteral("DTP*314");
        QTest::newRow("boxes 10a, 10b and 10c all Yes")
            << QStringLiteral("chk_10_1=1\nchk_10_2=1\nchk_10_3=1\nedt_st_3=IL")
            << QStringLiteral("*Y*A*Y*Y**EM:AA::IL~") << QStringLiteral("OA");
        QTest::newRow("box 12 empty")
            << QStringLiteral("edt_12_1=") << QStringLiteral("*Y*A*Y*I~") << QString();
        QTest::newRow("box 11b Y4")
            << QStringLiteral("edt_11b_qualifier=Y4\nedt_11b_OtherClaimID=PC1")
            << QStringLiteral("~DMG*D8*19800102*M~REF*Y4*PC1~NM1*PR*") << QString();
        QTest::newRow("box 20 outside lab")
            << QStringLiteral("chk_20=1\nedt_20=40.00")
            << QStringLiteral("~DTP*472*D8*20240301~PS1*1234567893*40.00~LX*2") << QString();
        QTest::newRow("24H EPSDT")
            << QStringLiteral("edt_24_epsdt_1=Y")
            << QStringLiteral("~SV1*HC:99213:25*100.00*UN*1***1:2****Y~") << QString();
        QTest::newRow("24H family planning")
            << QStringLiteral("edt_24h_2=Y")
            << QStringLiteral("~SV1*HC:97110:GP:59*50.00*UN*3***2*****Y~") << QString();
        QTest::newRow("NDC in the shaded part")
            << QStringLiteral("edt_additional_1=N4 12345-6789-01 UN2")
            << QStringLiteral("~DTP*472*D8*20240301~LIN**N4*12345678901~CTP****2*UN~LX*2")
            << QString();
        QTest::newRow("ordering provider")
            << QStringLiteral("edt_17_qualifier=DK")
            << QStringLiteral(
                   "~DTP*472*RD8*20240302-20240304~NM1*DK*1*KING*ROBERT****XX*1987654328")
            << QStringLiteral("NM1*DN");
        QTest::newRow("supervising provider after the facility")
            << QStringLiteral("edt_17_qualifier=DQ")
            << QStringLiteral("~HI*ABK:E119*ABF:I10~NM1*DQ*1*KING*ROBERT****XX*1987654328~LX*1")
            << QStringLiteral("NM1*DN");
        QTest::newRow("24I 0B of a line's rendering provider")
            << QStringLiteral("edt_rendprov_npi_1=1000000004\nedt_idqualifier_1=0B\n"
                              "edt_rendprov_nonnpi_1=R55")
            << QStringLiteral("~NM1*82*1*SMITH*ANNA****XX*1000000004~REF*0B*R55~LX*2")
            << QStringLiteral("REF*G2");
        QTest::newRow("other insurance of a primary claim")
            << QStringLiteral("chk_11d=1\nedt_9=DOE,JANE\nedt_9a=POL9\nedt_9d=KESTREL CHOICE POS")
            << QStringLiteral("~SBR*S*G8*POL9*KESTREL CHOICE POS*****CI~OI***Y***Y~NM1*IL*1*DOE*"
                              "JANE****MI*POL9~NM1*PR*2*KESTREL CHOICE POS*****PI*KCP01~LX*1")
            << QString();
        QTest::newRow("11d Yes without box 9")
            << QStringLiteral("chk_11d=1") << QString() << QStringLiteral("SBR*S");
        QTest::newRow("letters without a plain-Latin form")
            << QStringLiteral("edt_2=GRO\u00df, BJ\u00d8RN \u0141\nedt_4=GRO\u00df, BJ\u00d8RN "
                              "\u0141\nedt_17=\u00c6SA \u00d0\u00c9LIN")
            << QStringLiteral("~NM1*IL*1*GROSS*BJORN*L***MI*W123456789~")
            << QStringLiteral("*GRO*");
    }
    void boxesReachTheirSegments() {
        QFETCH(QString, changes);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        RecordTable(db(), QStringLiteral("Insurance"))
            .insert(Row{{QStringLiteral("Name"), QStringLiteral("KESTREL CHOICE POS")},
                        {QStringLiteral("PayorID"), QStringLiteral("KCP01")}});
        const QString k = insert(boxes(changes, boxes(QString::fromLatin1(kSelf))));
        const auto outcome = write({k}, QStringLiteral("boxes.837"));
        QVERIFY2(outcome.leftOut.empty(),
                 qPrintable(x12::findingLines(outcome.leftOut).join(QLatin1Char('\n'))));
        const x12::Document doc =
            x12::read(readAll(m_files->filePath(QStringLiteral("boxes.837"))));
        QByteArrayList segs;
        for (const auto& seg : doc.segments)
            segs << segText(seg);
        const QString all = QString::fromUtf8(segs.join('~'));
        QVERIFY2(present.isEmpty() || all.contains(present), qPrintable(all));
        QVERIFY2(absent.isEmpty() || !all.contains(absent), qPrintable(all));
        const QStringList problems = guideProblems(doc);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void longRunsSplitIntoTransactionSets() {
        const Row base = boxes(QString::fromLatin1(kSelf));
        QStringList keys;
        for (int i = 1; i <= 5; ++i)
            keys << insert(boxes(QStringLiteral("edt_26=ACC%1").arg(i), base));
        x12::X837Writer writer(x12::X837Settings::read(db()),
                               QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
        QCOMPARE(x12::X837Writer::ClaimsPerSet, 5000);
        writer.setClaimsPerSet(2);
        std::vector<x12::X837Claim> claims;
        x12::X837ClaimReader(db(), true).read(keys, [&claims](x12::X837Claim&& c) {
            claims.push_back(std::move(c));
        });
        QCOMPARE(int(claims.size()), 5);
        for (const auto& c : claims)
            writer.addClaim(c, nullptr, x12::splitNames(c, nullptr), {});
        // The reader checks every SE count and control number against its ST.
        const x12::Document doc = x12::read(writer.finish());
        QCOMPARE(int(doc.transactionSets.size()), 3);
        QByteArrayList controls;
        for (const auto& set : doc.transactionSets) {
            controls << el(doc.segments[size_t(set.st)], 2);
            // Each set names the submitter and begins its levels at 1.
            QCOMPARE(el(doc.segments[size_t(set.st) + 1], 0), QByteArray("BHT"));
            QCOMPARE(el(doc.segments[size_t(set.st) + 5], 0), QByteArray("HL"));
            QCOMPARE(el(doc.segments[size_t(set.st) + 5], 1), QByteArray("1"));
        }
        QCOMPARE(controls, (QByteArrayList{"0001", "0002", "0003"}));
        const auto ge = doc.segments[doc.segments.size() - 2];
        QCOMPARE(el(ge, 1), QByteArray("3"));
        QCOMPARE(int(x12::readClaims(doc).size()), 5);
    }

    void groupIdsOfMoreThan15Refused() {
        x12::X837Settings s = x12::X837Settings::read(db());
        QVERIFY(s.problems().isEmpty());
        s.submitterId = QString(16, QLatin1Char('S'));
        QVERIFY(!s.problems().isEmpty());
        s.submitterId = QStringLiteral("SUB01");
        s.receiverId = QString(80, QLatin1Char('R'));
        QVERIFY(!s.problems().isEmpty());
    }

    void noClaimPassingWritesNoFile() {
        const QString bad =
            insert(boxes(QStringLiteral("edt_33_a=1234567890"), boxes(QString::fromLatin1(kSelf))));
        const auto outcome = write({bad}, QStringLiteral("none.837"));
        QVERIFY(outcome.written.isEmpty());
        QCOMPARE(int(outcome.leftOut.size()), 1);
        QVERIFY(!QFile::exists(m_files->filePath(QStringLiteral("none.837"))));
        // Nor a file begun beside it.
        for (const QString& name : QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.contains(QLatin1String("none")), qPrintable(name));
        QCOMPARE(nextControl(), qint64(41));
        QCOMPARE(status(bad), QStringLiteral("SAVE"));
    }

    void existingFileAndIncompleteSettingsRefused() {
        const QString k = insert(boxes(QString::fromLatin1(kSelf)));
        const QString path = m_files->filePath(QStringLiteral("old.837"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        QVERIFY_THROWS_EXCEPTION(Error, write({k}, QStringLiteral("old.837")));
        QCOMPARE(readAll(path), QByteArray("keep me"));
        db().exec(QStringLiteral("UPDATE Setting SET X12SubmitterID = ''"));
        try {
            write({k}, QStringLiteral("new.837"));
            QFAIL("incomplete settings were accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QLatin1String("submitter ID")), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(m_files->filePath(QStringLiteral("new.837"))));
        QCOMPARE(status(k), QStringLiteral("SAVE"));
        QCOMPARE(nextControl(), qint64(41));
    }

    void secondaryClaimCarriesPrimaryPayer() {
        const Row primary = boxes(QStringLiteral("edt_Title_1=FIRST PAYER\nPayorID=11111\nedt_1a="
                                                 "PRIM77\nchk_1=1"),
                                  boxes(QString::fromLatin1(kSelf)));
        const QString p = insert(primary);
        const QString s =
            insert(boxes(QStringLiteral("ID_Claim_Primary=") + p +
                             QStringLiteral("\nedt_9=DOE,JOHN,Q\nedt_9a=GRP100\n"
                                            "edt_26=ACC5\nedt_29=60.00\nedt_30=90.00"),
                         boxes(QString::fromLatin1(kSelf))));
        const auto outcome = write({s}, QStringLiteral("secondary.837"));
        QCOMPARE(outcome.written, QStringList{s});
        const x12::Document doc =
            x12::read(readAll(m_files->filePath(QStringLiteral("secondary.837"))));
        // What follows the claim segment up to the first line: 2320, then 2330A and 2330B.
        QByteArrayList trail;
        bool inClaim = false;
        for (const auto& seg : doc.segments) {
            if (seg.is("SBR") && !inClaim)
                QCOMPARE(el(seg, 1), QByteArray("S"));
            if (seg.is("LX"))
                break;
            if (inClaim)
                trail << segText(seg);
            inClaim = inClaim || seg.is("CLM");
        }
        const QByteArray joined = trail.join('~');
        QVERIFY2(joined.contains("~SBR*P*18*GRP100******MB~AMT*D*60.00~OI***Y*"),
                 joined.constData());
        QVERIFY2(joined.contains("~NM1*IL*1*DOE*JOHN*Q***MI*PRIM77~NM1*PR*2*FIRST "
                                 "PAYER*****PI*11111"),
                 joined.constData());
        // A secondary claim sends no patient payment of its own: box 29 is the primary's.
        QVERIFY2(!joined.contains("AMT*F5"), joined.constData());
        // The secondary's own payer is still the claim's payer when read back.
        const auto records = x12::readClaims(doc);
        QCOMPARE(records.front()[x12::ClaimRecord::PayerName], QStringLiteral("ACME HEALTH"));

        // A secondary claim to the primary's own payer is left out.
        const QString same = insert(boxes(QStringLiteral("ID_Claim_Primary=") + p +
                                              QStringLiteral("\nedt_26=ACC6\nPayorID=11111"),
                                          boxes(QString::fromLatin1(kSelf))));
        const auto refused = write({same}, QStringLiteral("same.837"));
        QVERIFY(refused.written.isEmpty());
        QCOMPARE(int(refused.leftOut.size()), 1);
        QCOMPARE(refused.leftOut.front().findings.front().code, QStringLiteral("11d"));
    }

    void facilityPayToAndReferringLoops() {
        const QString k = insert(
            boxes(QString::fromLatin1(kOther) +
                      QStringLiteral("\nedt_32_1=EAST CLINIC\nedt_32_2=7 PINE RD\n"
                                     "edt_32_3=URBANA\nedt_32_6=618011234\nedt_32_a=1000000004"),
                  boxes(QString::fromLatin1(kSelf))));
        QCOMPARE(write({k}, QStringLiteral("facility.837")).written, QStringList{k});
        QByteArrayList segs;
        for (const auto& s :
             x12::read(readAll(m_files->filePath(QStringLiteral("facility.837")))).segments)
            segs << segText(s);
        const QByteArray all = segs.join('~');
        // The pay-to address follows the billing provider; the facility and the referring
        // provider follow the claim.
        QVERIFY2(all.contains("~NM1*87*2~N3*PO BOX 9~N4*SPRINGFIELD*IL*62705~HL*2*1*22*1"),
                 all.constData());
        QVERIFY2(all.contains("~NM1*DN*1*KING*ROBERT****XX*1987654328~"), all.constData());
        QVERIFY2(all.contains("~NM1*77*2*EAST CLINIC*****XX*1000000004~N3*7 PINE RD~N4*URBANA*IL*"
                              "618011234~LX*1"),
                 all.constData());
        QVERIFY2(all.contains("~PAT*G8~NM1*QC*1*ROE*RICHARD~"), all.constData());
        QVERIFY2(all.contains("~CLM*ACC4*150.00***11:B:1*Y*A*Y*Y~DTP*431*D8*20240220~"),
                 all.constData());
        QVERIFY2(all.contains("~REF*G1*AUTH77~NTE*ADD*SEE ATTACHED~HI*ABK:E119*ABF:I10~"),
                 all.constData());
        QVERIFY2(all.contains("~SV1*HC:97110:GP:59*50.00*UN*3***2~DTP*472*RD8*20240302-20240304"),
                 all.constData());
    }

    void settingsCommand() {
        const QStringList head{QStringLiteral("--data-dir"), m_db->dataDir(),
                               QStringLiteral("settings")};
        QByteArray out, err;
        QCOMPARE(runCli(head + QStringList{"set", "x12receiverid", "CLEARING01"}, &out, &err), 0);
        QCOMPARE(x12::X837Settings::read(db()).receiverId, QStringLiteral("CLEARING01"));
        QCOMPARE(runCli(head + QStringList{"get", "X12ReceiverID"}, &out, &err), 0);
        QCOMPARE(out, QByteArray("CLEARING01\n"));
        QCOMPARE(runCli(head + QStringList{"set", "X12NextControlNumber", "77"}, &out, &err), 0);
        QCOMPARE(nextControl(), qint64(77));
        // Refused: a value that is no number, a control number out of range, a name the row
        // does not have, its key, a quote in a name; nothing changes.
        const QList<QStringList> refused = {{"set", "X12NextControlNumber", "7x"},
                                            {"set", "X12NextControlNumber", "0"},
                                            {"set", "X12Production", "yes"},
                                            {"set", "NoSuchSetting", "1"},
                                            {"set", "ID_Setting", "{X}"},
                                            {"get", "X12ReceiverID' OR '1'='1"},
                                            {"set", "X12ReceiverID"}};
        for (const QStringList& args : refused)
            QVERIFY2(runCli(head + args, &out, &err) != 0, qPrintable(args.join(u' ')));
        QCOMPARE(nextControl(), qint64(77));
        QCOMPARE(x12::X837Settings::read(db()).receiverId, QStringLiteral("CLEARING01"));
    }

    void commandLine() {
        const QString a = insert(boxes(QString::fromLatin1(kSelf)));
        const QString bad = insert(boxes(QStringLiteral("edt_33_a=1234567890\nedt_26=BAD"),
                                         boxes(QString::fromLatin1(kSelf))));
        const QString out = m_files->filePath(QStringLiteral("cli.837"));
        const QStringList head{QStringLiteral("--data-dir"), m_db->dataDir(),
                               QStringLiteral("x837"), QStringLiteral("--out"), out};
        QByteArray stdOut, stdErr;
        // Some claims left out: the file holds the rest and the exit code says so.
        QCOMPARE(runCli(head + QStringList{a, bad}, &stdOut, &stdErr), 3);
        QVERIFY2(stdOut.contains("1 claim(s) written"), stdOut.constData());
        QVERIFY2(stdErr.contains(bad.toLatin1()) && stdErr.contains("33a"), stdErr.constData());
        QCOMPARE(int(x12::readClaims(readAll(out)).size()), 1);
        QCOMPARE(status(a), QStringLiteral("ECH"));
        QCOMPARE(status(bad), QStringLiteral("SAVE"));
        QCOMPARE(nextControl(), qint64(42));

        // An existing file is refused unless --overwrite is given.
        const QByteArray before = readAll(out);
        QCOMPARE(runCli(head + QStringList{a}, &stdOut, &stdErr), 1);
        QVERIFY2(stdErr.contains("--overwrite"), stdErr.constData());
        QCOMPARE(readAll(out), before);
        QCOMPARE(nextControl(), qint64(42));

        // Keys from standard input, replacing the file.
        QCOMPARE(runCli(head + QStringList{QStringLiteral("--overwrite"),
                                           QStringLiteral("--keys-file"), QStringLiteral("-")},
                        &stdOut, &stdErr, a.toLatin1() + "\n"),
                 0);
        const x12::Document doc = x12::read(readAll(out));
        QCOMPARE(el(doc.segments.front(), 13), QByteArray("000000042"));
        QCOMPARE(nextControl(), qint64(43));
    }
};

QTEST_GUILESS_MAIN(TstX837Writer)
#include "tst_x837writer.moc"
