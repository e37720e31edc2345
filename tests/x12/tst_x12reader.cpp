// The X12 reader: separators, envelopes, malformed input, and the 837P loops of the field record.
#include "X12Fixtures.h"
#include "x12/Claim837.h"
#include "x12/X12Reader.h"

#include <QtTest>

using namespace z6;
using namespace z6::test;
using z6::x12::ClaimRecord;
using F = ClaimRecord::Field;
using L = ClaimRecord::LineField;

namespace {

// Number in the file of the first segment that begins with the text (segments end with '~').
int segmentNumber(const QByteArray& file, const QByteArray& begins) {
    // Counts the terminators in front of the match: two '~' before it make it segment 3. The match
    // may lie anywhere in the file, so the text must not occur earlier inside another segment.
    // Text that is not found gives -1.
    const qsizetype at = file.indexOf(begins);
    return at < 0 ? -1 : int(file.left(at).count('~')) + 1;
}

// The file comes in by value, so the caller's copy stays good for the next row. Each occurrence of
// the text is replaced.
QByteArray replaced(QByteArray file, const QByteArray& from, const QByteArray& to) {
    // Without this stop, a changed fixture would leave the file as it was, and the test would fail
    // later for a reason hard to trace.
    if (!file.contains(from))
        qFatal("fixture has no %s", from.constData());
    return file.replace(from, to);
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row. The class has no members, so the tests share no state and can run alone or in any order.
class TstX12Reader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void samples_data();
    void samples();
    void separators_data();
    void separators();
    void elementsAndComponents();
    void malformed_data();
    void malformed();
    void patientIsNotTheSubscriber();
    void otherPayerLoopsDoNotOverwriteTheClaim();
    void nameWithComma();
    void diagnosesAndPointers();
    void dateRanges();
    void claimsOfSeveralSubscribersAndSets();
};

// "lines" is the number of service lines in the sample's single claim, and "account" is the
// patient account number the claim must carry.
void TstX12Reader::samples_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("account");
    QTest::newRow("COB a") << "COB-claim-from-billing-provider-to-payer-a.edi" << 3 << "26407789";
    QTest::newRow("COB b") << "COB-claim-from-billing-provider-to-payer-b.edi" << 3 << "26407789";
    QTest::newRow("chiropractic") << "chiropractic.edi" << 1 << "125WILL";
    QTest::newRow("commercial") << "commercial-health-insurance.edi" << 4 << "26463774";
    QTest::newRow("drug") << "drug-administered-in-the-physician-office.edi" << 2 << "CLMNO12345";
    QTest::newRow("encounter") << "encounter.edi" << 4 << "26462967";
    QTest::newRow("msp") << "medicare-secondary-payer-COB.edi" << 1 << "101KEN6055";
    QTest::newRow("out of network") << "out-of-network-repriced-claim.edi" << 1 << "TS234H3";
    QTest::newRow("ppo") << "ppo-repriced-claim.edi" << 2 << "ABC123-RI";
}

void TstX12Reader::samples() {
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(QString, account);
    const QByteArray bytes = readSample(file);
    const x12::Document doc = x12::read(bytes);
    QCOMPARE(doc.transactionSets.size(), size_t(1));
    // Each segment ends with one '~' in these samples, so the count of that character is an
    // independent check that the reader neither lost nor split a segment.
    QCOMPARE(doc.segments.size(), size_t(bytes.count('~')));
    const auto claims = x12::readClaims(doc);
    QCOMPARE(claims.size(), size_t(1));
    QCOMPARE(int(claims[0].lines.size()), lines);
    QCOMPARE(claims[0][F::AccountNumber], account);
    for (const auto& line : claims[0].lines) {
        QVERIFY(!line.field[L::Procedure].isEmpty());
        // Eight characters are a full CCYYMMDD date; a range left unsplit would be longer.
        QCOMPARE(line.field[L::ServiceFrom].size(), 8);
    }
}

// "after" is text that follows each segment terminator and is not part of the data. In the last
// row the line feed is itself the terminator, so nothing follows it.
void TstX12Reader::separators_data() {
    QTest::addColumn<char>("element");
    QTest::addColumn<char>("component");
    QTest::addColumn<char>("segment");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("usual") << '*' << ':' << '~' << QByteArray();
    QTest::newRow("line breaks after segments") << '*' << ':' << '~' << QByteArray("\r\n");
    QTest::newRow("LF only") << '*' << ':' << '~' << QByteArray("\n");
    QTest::newRow("pipes and quotes") << '|' << '>' << '\'' << QByteArray();
    QTest::newRow("line feed terminates") << '!' << '>' << '\n' << QByteArray();
}

void TstX12Reader::separators() {
    QFETCH(char, element);
    QFETCH(char, component);
    QFETCH(char, segment);
    QFETCH(QByteArray, after);
    // The same claim is built twice, and the plain version serves as the reference: whatever
    // separators a row uses, the fields read must be equal.
    const QByteArray plain = claimsFile({2});
    const QByteArray styled = claimsFile({2}, {element, component, segment, after});
    const x12::Document doc = x12::read(styled);
    QCOMPARE(doc.separators.element, element);
    QCOMPARE(doc.separators.component, component);
    QCOMPARE(doc.separators.segment, segment);
    // The rows do not set a repetition separator, so it must stay '^' while the others change.
    QCOMPARE(doc.separators.repetition, '^');
    const auto a = x12::readClaims(plain);
    const auto b = x12::readClaims(doc);
    QCOMPARE(b.size(), size_t(1));
    QCOMPARE(b[0].field, a[0].field);
    QCOMPARE(b[0].diagnoses, QStringList({"E119", "I10"}));
    // The record joins pointers with ':' whatever the file uses, so the rows with '>' as component
    // separator must give 1:2 as well.
    QCOMPARE(b[0].lines[1].field[L::Pointers], QStringLiteral("1:2"));
}

void TstX12Reader::elementsAndComponents() {
    const x12::Document doc = x12::read(readSample("medicare-secondary-payer-COB.edi"));
    // Takes the first SV1 in file order, the same one that segmentNumber() finds by its text
    // below.
    const auto& sv1 = *std::find_if(doc.segments.begin(), doc.segments.end(),
                                    [](const x12::Segment& s) { return s.is("SV1"); });
    QCOMPARE(sv1.number, segmentNumber(readSample("medicare-secondary-payer-COB.edi"), "SV1"));
    // Elements count from 1 after the segment id, and components count from 1 within an element.
    // So in HC:99203:25 component 2 is 99203 and component 3 is 25.
    QCOMPARE(sv1.element(1), QByteArrayView("HC:99203:25"));
    QCOMPARE(sv1.component(1, 2, ':'), QByteArrayView("99203"));
    QCOMPARE(sv1.component(1, 3, ':'), QByteArrayView("25"));
    // Asking past the end gives an empty value and no error, both for a fourth component where
    // there are three and for element 40, so callers can ask for optional parts without checking
    // the count first.
    QVERIFY(sv1.component(1, 4, ':').isEmpty());
    QVERIFY(sv1.element(40).isEmpty());
    QCOMPARE(sv1.component(7, 2, ':'), QByteArrayView("2"));
    // Segment numbers start at 1, which is also what segmentNumber() returns for the start of the
    // file.
    QCOMPARE(doc.segments.front().number, 1);
    QCOMPARE(doc.segments.back().id(), QByteArrayView("IEA"));
}

void TstX12Reader::malformed_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("segment"); // 0: the file as a whole
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("says");

    // Two claims: ACC1 with two service lines and ACC2 with one. The rows below damage one thing
    // at a time, so that the complaint can be traced to that change.
    const QByteArray good = claimsFile({2, 1});
    // "at" is the text that begins the segment to be blamed, looked up in the damaged file, so no
    // row has to spell out a number that would shift with the fixture. An empty "at" gives 0, and
    // then no segment number is compared.
    const auto row = [](const char* name, const QByteArray& file, const QByteArray& at,
                        const QString& id, const QString& says) {
        QTest::newRow(name) << file << (at.isEmpty() ? 0 : segmentNumber(file, at)) << id << says;
    };
    row("empty file", QByteArray(), {}, {}, "The file is empty.");
    row("only blanks", QByteArray(" \r\n\t\n"), {}, {}, "The file is empty.");
    row("not X12", QByteArray("Name,Date\nSMITH,01/02/2024\n"), {}, {},
        "The file is not an X12 file: it does not begin with an ISA segment.");
    // The first three letters alone are not enough: the id has to be exactly ISA.
    row("ISAC is no ISA", QByteArray("ISAC*00*0000~"), {}, {}, "not an X12 file");

    QByteArray seCount = good;
    const qsizetype se = seCount.indexOf("SE*");
    // Replaces everything from "SE*" up to the next '*', which is the count whatever its value,
    // and leaves the control number after it intact. Otherwise the row could fail on SE02 instead
    // of SE01.
    seCount.replace(se, seCount.indexOf('*', se + 3) - se, "SE*7");
    row("wrong SE count", seCount, "SE*", "SE",
        "SE01 gives 7 segments, but transaction set 0001 has");
    // The "~GE" in the pattern ties it to the SE segment just before GE, so ST02 keeps 0001 and
    // the two disagree.
    row("SE control number", replaced(good, "*0001~GE", "*0002~GE"), "SE*", "SE",
        "SE02 control number 0002 does not match ST02 0001");
    row("GE count", replaced(good, "GE*1*77", "GE*2*77"), "GE*", "GE",
        "GE01 gives 2 transaction sets, but the group has 1");
    row("IEA control number", replaced(good, "IEA*1*000000905", "IEA*1*000000906"), "IEA*", "IEA",
        "IEA02 control number 000000906 does not match ISA13 000000905");
    // Nine characters of the segment remain, "DTP*472*D", so the file ends with no terminator
    // after them.
    row("cut in the middle", good.left(good.indexOf("DTP*472*D8*20240102") + 9),
        "DTP*472*D8*20240102", "DTP", "the file ends inside the segment");
    row("cut after a segment", good.left(good.indexOf("LX*2")), "DTP*472*D8*20240101", "DTP",
        "the file ends inside transaction set 0001, before its SE segment");
    row("IEA missing", good.left(good.indexOf("IEA*")), "GE*", "GE",
        "the file ends before the IEA segment");
    // An ISA segment has a fixed length of 106 characters including its terminator, so 60 cannot
    // hold it. Only the id is checked in this row.
    row("ISA cut short", good.left(60), {}, "ISA", "the segment is cut short");
    QByteArray changed = good;
    const qsizetype half = changed.indexOf("CLM*ACC2");
    // From the second claim on, each '*' becomes '|' while '~' stays, so segments still end where
    // they should but their elements can no longer be told apart.
    changed.replace(half, changed.size() - half, changed.mid(half).replace('*', '|'));
    row("separators changed mid-file", changed, "CLM|ACC2", "CLM",
        "the separators may have changed");
    // The added interchange keeps '~' as terminator, because segmentNumber() counts that character
    // to find the second ISA.
    row("second ISA with other separators", good + claimsFile({1}, {'|', '>', '~', {}}), "ISA|",
        "ISA", "the separators differ from those of the first ISA segment");
    // One padding blank turns into a '*'. The length of the segment stays the same, but the
    // separator sits one place too early, which only a check of the fixed positions can notice.
    row("ISA elements not at their places",
        replaced(good, "*SUBMITTER01    *", "*SUBMITTER01   **"), {}, "ISA",
        "the elements are not at their fixed places");
    // January has no day 32, though the value has the right length and only digits.
    row("bad date in DTP", replaced(good, "DTP*472*D8*20240102", "DTP*472*D8*20240132"),
        "DTP*472*D8*20240132", "DTP", "DTP03 \"20240132\" is not a date (CCYYMMDD)");
    row("date range that ends first",
        replaced(good, "DTP*472*D8*20240102", "DTP*472*RD8*20240105-20240101"), "DTP*472*RD8",
        "DTP", "ends before it begins");
    // Seven digits, one short of CCYYMMDD.
    row("bad birth date", replaced(good, "DMG*D8*19800102", "DMG*D8*1980012"), "DMG*", "DMG",
        "DMG02 \"1980012\" is not a date");
    // The second character is a capital letter O, not a zero, as a typing or scanning error would
    // give.
    row("bad amount in CLM02", replaced(good, "CLM*ACC2*1*", "CLM*ACC2*1O.00*"), "CLM*ACC2", "CLM",
        "CLM02 \"1O.00\" is not an amount");
    row("amount missing in CLM02", replaced(good, "CLM*ACC2*1*", "CLM*ACC2**"), "CLM*ACC2", "CLM",
        "CLM02, the amount, is missing");
    // A decimal comma must be refused; dropping it would turn 2,00 into 200.
    row("bad line charge", replaced(good, "SV1*HC:99213*2*", "SV1*HC:99213*2,00*"),
        "SV1*HC:99213*2,00", "SV1", "SV102 \"2,00\" is not an amount");
    // A claim has at most 12 diagnoses, lettered A to L, so 12 is the highest pointer and 13 the
    // first one out of range. The message names the component at fault, not the whole element.
    row("pointer beyond L", replaced(good, "UN*1***1:2", "UN*1***1:13"), "SV1*", "SV1",
        "SV107 diagnosis pointer \"13\" is not a number from 1 to 12");
    // Another segment takes the place of SV1, so the count in SE01 still fits and cannot be what
    // fails. With no SV1 to point at, the error names the LX that opened the line.
    row("line without SV1", replaced(good, "SV1*HC:99213*2*UN*1***1:2~", "REF*6R*X~"), "LX*2", "LX",
        "service line 2 has no SV1 segment");
    // Level code 22 is the subscriber and 23 the patient, so the changed file has a patient
    // directly under the billing provider.
    row("patient level without subscriber", replaced(good, "HL*2*1*22*0", "HL*2*1*23*0"), "HL*2",
        "HL", "without a subscriber level");
    row("not a claim file", replaced(good, "ST*837*0001*005010X222A1", "ST*835*0001*005010X221A1"),
        "ST*", "ST", "is not an 837 claim file");
    // The transaction is still an 837, and only the guide number in ST03 tells an institutional
    // claim from a professional one.
    row("institutional claims",
        replaced(good, "ST*837*0001*005010X222A1", "ST*837*0001*005010X223A2"), "ST*", "ST",
        "not an 837P professional claim");
    // The REF lands between SE and GE, after the set has closed. "~GE" in the search text makes
    // sure that this REF is found and not an earlier one with the same start.
    row("segment outside a set", replaced(good, "GE*1*77", "REF*EI*1~GE*1*77"), "REF*EI*1~GE",
        "REF", "outside a transaction set");
}

void TstX12Reader::malformed() {
    QFETCH(QByteArray, file);
    QFETCH(int, segment);
    QFETCH(QString, id);
    QFETCH(QString, says);
    try {
        x12::readClaims(file);
        // QFAIL records the failure and returns from the test; it is reached only when no
        // exception was thrown.
        QFAIL("read without complaint");
    } catch (const x12::ReadError& e) {
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        // Rows with a positive number must match on number, id and the "Segment n (id): " prefix
        // that a user reads. For the others the id alone is compared, if the row gives one.
        if (segment > 0) {
            QCOMPARE(e.segmentNumber(), segment);
            QCOMPARE(QString::fromLatin1(e.segmentId()), id);
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Segment %1 (%2): ").arg(segment).arg(id)),
                qPrintable(e.message()));
        } else if (!id.isEmpty()) {
            QCOMPARE(QString::fromLatin1(e.segmentId()), id);
        }
    }
}

void TstX12Reader::patientIsNotTheSubscriber() {
    const auto claims = x12::readClaims(readSample("commercial-health-insurance.edi"));
    const ClaimRecord& r = claims.at(0);
    // Stays empty because the patient has a level of its own; the relationship then goes to
    // PatientRelationship. A claim without that level is the reverse case, checked with the
    // chiropractic sample below.
    QCOMPARE(r[F::Relationship], QString());
    QCOMPARE(r[F::PatientRelationship], QStringLiteral("CHILD"));
    QCOMPARE(r[F::PatientLast], QStringLiteral("SMITH"));
    QCOMPARE(r[F::PatientFirst], QStringLiteral("TED"));
    // The two blanks before ST are expected: the reader keeps inner spacing as it is.
    QCOMPARE(r[F::PatientStreet1], QStringLiteral("236 N MAIN  ST"));
    QCOMPARE(r[F::PatientBirth], QStringLiteral("19730501"));
    QCOMPARE(r[F::PatientSex], QStringLiteral("M"));
    QCOMPARE(r[F::SubscriberFirst], QStringLiteral("JANE"));
    QCOMPARE(r[F::SubscriberSex], QStringLiteral("F"));
    QCOMPARE(r[F::SubscriberId], QStringLiteral("JS00111223333"));
    QCOMPARE(r[F::SubscriberStreet1], QString()); // the file gives no subscriber address
    QCOMPARE(r[F::BillingName], QStringLiteral("BEN KILDARE SERVICE"));
    QCOMPARE(r[F::BillingStreet1], QStringLiteral("234 SEAWAY ST")); // not the pay-to address
    QCOMPARE(r[F::BillingTaxIdKind], QStringLiteral("Employers Identification Number"));
    // lineField() counts service lines from 1, unlike the lines vector, which starts at 0.
    QCOMPARE(r[ClaimRecord::lineField(3, L::ServiceFrom)], QStringLiteral("20061010"));
    QCOMPARE(r[ClaimRecord::lineField(3, L::Pointers)], QStringLiteral("2"));
    QCOMPARE(r[ClaimRecord::lineField(4, L::Charge)], QStringLiteral("10"));
    // The sample has four service lines, so asking for a fifth must give an empty value and no
    // error.
    QCOMPARE(r[ClaimRecord::lineField(5, L::Procedure)], QString());

    // The subscriber is the patient when the claim has no patient level.
    const auto self = x12::readClaims(readSample("chiropractic.edi"));
    QCOMPARE(self.at(0)[F::Relationship], QStringLiteral("SELF"));
    QCOMPARE(self.at(0)[F::ClaimFilingCode], QStringLiteral("MB"));
    QCOMPARE(self.at(0)[F::BillingName], QStringLiteral("DAVID M GREENE"));
}

void TstX12Reader::otherPayerLoopsDoNotOverwriteTheClaim() {
    // The other subscriber (2330A) and its payer come after the claim; they are not the claim's
    // subscriber, and their paid amount (2320 AMT*D) is not the patient's payment.
    const auto claims =
        x12::readClaims(readSample("COB-claim-from-billing-provider-to-payer-b.edi"));
    const ClaimRecord& r = claims.at(0);
    QCOMPARE(r[F::SubscriberFirst], QStringLiteral("JACK"));
    QCOMPARE(r[F::SubscriberId], QStringLiteral("222334444"));
    QCOMPARE(r[F::PayerName], QStringLiteral("GREAT PRAIRIES HEALTH"));
    QCOMPARE(r[F::PayerStreet1], QStringLiteral("4456 SOUTH SHORE BLVD"));
    QCOMPARE(r[F::AmountPaid], QString());
    QCOMPARE(r[F::RenderingNpi], QStringLiteral("1999996666"));
    QCOMPARE(r[F::RenderingOtherId], QStringLiteral("88877"));
    // Diagnosis codes are kept in file order and without a decimal point. The pointers below rely
    // on that order: 1 means 4779 and 4 means 53081.
    QCOMPARE(r.diagnoses, QStringList({"4779", "2724", "2780", "53081"}));
    // 9 marks ICD-9 codes and 0 marks ICD-10, as in diagnosesAndPointers().
    QCOMPARE(r.icdIndicator, QStringLiteral("9"));
    QCOMPARE(r[ClaimRecord::lineField(1, L::Pointers)], QStringLiteral("1:2:3:4"));
    QCOMPARE(r[ClaimRecord::lineField(3, L::Procedure)], QStringLiteral("J3301"));
    QCOMPARE(r[ClaimRecord::lineField(3, L::Charge)], QStringLiteral("21.04"));
}

void TstX12Reader::nameWithComma() {
    QStringList body = practiceHeader() + selfSubscriber(2, {1}, QStringLiteral("O'NEIL, JR"));
    const auto claims = x12::readClaims(interchange(body));
    const ClaimRecord& r = claims.at(0);
    // The comma belongs to the last name and must not split it: first and middle names come from
    // elements of their own, so the reader has no reason to cut at a comma.
    QCOMPARE(r[F::SubscriberLast], QStringLiteral("O'NEIL, JR"));
    QCOMPARE(r[F::SubscriberFirst], QStringLiteral("JOHN"));
    QCOMPARE(r[F::SubscriberMiddle], QStringLiteral("Q"));
    QCOMPARE(r[F::SubscriberId], QStringLiteral("ID123"));
    QCOMPARE(r[F::SubscriberStreet1], QStringLiteral("5 ELM ST"));
    QCOMPARE(r[F::SubscriberCity], QStringLiteral("CITY"));
    QCOMPARE(r[F::PayerName], QStringLiteral("ACME HEALTH"));
}

void TstX12Reader::diagnosesAndPointers() {
    QStringList body = practiceHeader() + selfSubscriber(2, {1});
    // indexOf() on a list compares whole strings, so this finds the HI segment only if the fixture
    // has exactly this text.
    const int hi = int(body.indexOf(QStringLiteral("HI*ABK:E119*ABF:I10")));
    // Twelve codes, the most a claim may carry. The letter and the last digits of each give its
    // place, from A000 as the first to L011 as the twelfth, so a code that is lost or moved shows
    // at once.
    body[hi] = QStringLiteral("HI*ABK:A000*ABF:B001*ABF:C002*ABF:D003*ABF:E004*ABF:F005*ABF:G006*"
                              "ABF:H007*ABF:I008*ABF:J009*ABF:K010*ABF:L011");
    body.insert(hi + 1, QStringLiteral("HI*BG:01")); // a condition code: not a diagnosis
    body.replace(body.indexOf(QStringLiteral("SV1*HC:99213*1*UN*1***1:2")),
                 QStringLiteral("SV1*HC:99213*1*UN*1***1:5:12"));
    const auto claims = x12::readClaims(interchange(body));
    const ClaimRecord& r = claims.at(0);
    QCOMPARE(r.diagnoses.size(), 12);
    QCOMPARE(r.diagnoses.last(), QStringLiteral("L011"));
    // The diagnosis fields follow one another, so Diagnosis1 + 3 is the fourth, D003.
    QCOMPARE(r[F::Diagnosis1 + 3], QStringLiteral("D003"));
    QCOMPARE(r.icdIndicator, QStringLiteral("0"));
    QCOMPARE(r[ClaimRecord::lineField(1, L::Pointers)], QStringLiteral("1:5:12"));

    // Overwrites the condition code segment with one more diagnosis. The twelve above plus this
    // one make 13, which must be refused and not quietly cut off. The limit therefore holds across
    // HI segments, not just within one.
    body[hi + 1] = QStringLiteral("HI*ABF:M012");
    try {
        x12::readClaims(interchange(body));
        QFAIL("a thirteenth diagnosis was taken");
    } catch (const x12::ReadError& e) {
        QCOMPARE(e.segmentId(), QByteArray("HI"));
        QVERIFY(e.message().contains(QStringLiteral("more than 12 diagnosis codes")));
    }
}

void TstX12Reader::dateRanges() {
    QStringList body = practiceHeader() + selfSubscriber(2, {2});
    body.replace(body.indexOf(QStringLiteral("DTP*472*D8*20240102")),
                 QStringLiteral("DTP*472*RD8*20240102-20240109"));
    const auto claims = x12::readClaims(interchange(body));
    const ClaimRecord& r = claims.at(0);
    QCOMPARE(r[ClaimRecord::lineField(1, L::ServiceFrom)], QStringLiteral("20240101"));
    QCOMPARE(r[ClaimRecord::lineField(1, L::ServiceTo)], QStringLiteral("20240101"));
    QCOMPARE(r[ClaimRecord::lineField(2, L::ServiceFrom)], QStringLiteral("20240102"));
    QCOMPARE(r[ClaimRecord::lineField(2, L::ServiceTo)], QStringLiteral("20240109"));
}

void TstX12Reader::claimsOfSeveralSubscribersAndSets() {
    // Two subscribers in one set, and a second set in the same group: each claim takes the
    // parties above it, and lines beyond six stay with their claim.
    QStringList body = practiceHeader() + selfSubscriber(2, {1, 8}) +
                       selfSubscriber(3, {2}, QStringLiteral("ROE"));
    QByteArray file = interchange(body);
    // Read before the second set is added, so that the check at the end shows one set in the
    // unchanged file.
    const x12::Document one = x12::read(file);
    // Runs from ST up to just before GE, so it takes the whole set with its SE segment.
    QByteArray set = file.mid(file.indexOf("ST*"), file.indexOf("GE*") - file.indexOf("ST*"));
    // The copy needs its own control number in both places: ST02 and SE02 must agree, or the
    // reader refuses the set.
    set.replace("ST*837*0001", "ST*837*0002").replace("*0001~", "*0002~");
    file.insert(file.indexOf("GE*"), set);
    // The group now holds two sets, and GE01 has to say so or the file is refused for its count.
    file.replace("GE*1*77", "GE*2*77");
    const auto claims = x12::readClaims(file);
    // Each set has two claims for the first subscriber and one for the second, so two sets give 2
    // x 3 = 6.
    QCOMPARE(claims.size(), size_t(6));
    QCOMPARE(claims[1].lines.size(), size_t(8));
    QCOMPARE(claims[1][ClaimRecord::lineField(6, L::Charge)], QStringLiteral("6"));
    QCOMPARE(claims[1].lines[7].field[L::Charge], QStringLiteral("8"));
    QCOMPARE(claims[1][F::AccountNumber], QStringLiteral("ACC2"));
    QCOMPARE(claims[2][F::SubscriberLast], QStringLiteral("ROE"));
    // Account numbers start again at ACC1 for each subscriber, so this claim can be told from the
    // first one only by its subscriber.
    QCOMPARE(claims[2][F::AccountNumber], QStringLiteral("ACC1"));
    // The first claim of the second set. It must go back to DOE, not carry over ROE from the end
    // of the set before.
    QCOMPARE(claims[3][F::SubscriberLast], QStringLiteral("DOE"));
    QCOMPARE(claims[2][F::BillingName], QStringLiteral("BILLING GROUP"));
    QCOMPARE(one.transactionSets.size(), size_t(1));
}

// The reader needs no windows, so this test runs on a QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(TstX12Reader)
#include "tst_x12reader.moc"
