#include "TestSupport.h"

#include "claims/ClaimEntry.h"
#include "claims/ClaimStore.h"
#include "data/RecordTable.h"

#include <QSignalSpy>
#include <QtTest>

using namespace z6;

Q_DECLARE_METATYPE(z6::FillKind)

namespace {

QString insert(const QString& table, const Row& row) {
    return RecordTable(MainDB::instance(), table).insert(row);
}

QString s(const char* t) {
    return QString::fromLatin1(t);
}

} // namespace

// The claim screen's behaviour as the screen and the command-line tool drive it.
class TestClaimEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_db;
    std::unique_ptr<ClaimEntry> m_entry;

    ClaimEntry& entry() { return *m_entry; }
    MainDB& db() { return m_db->db(); }

    // A new claim on an empty database (no templates: started at once).
    ClaimEntry& fresh(int chargesType = 1) {
        m_entry = std::make_unique<ClaimEntry>(db(), ClaimEdition::form0212());
        m_entry->setToday(QDate(2026, 11, 2));
        m_entry->setTotalChargesType(chargesType);
        m_entry->open(ClaimToOpen::newClaim());
        return *m_entry;
    }

    void typeLine(int line, const QString& from, const QString& charge, const QString& units) {
        entry().setBox(QStringLiteral("edtD_24a_%1").arg(line), from);
        entry().enterUnits(line);
        entry().setBox(QStringLiteral("edt_24f_%1").arg(line), charge);
        entry().leaveCharge(line);
        entry().setBox(QStringLiteral("edt_24g_%1").arg(line), units);
        entry().leaveUnits(line);
    }

    QString savedClaim() {
        auto r = entry().save();
        if (!r.saved)
            qWarning() << r.error;
        return r.key;
    }

private Q_SLOTS:
    void init() { m_db = std::make_unique<test::TempDatabase>(); }
    void cleanup() {
        m_entry.reset();
        m_db.reset();
    }

    void newClaimDefaults() {
        ClaimEntry& e = fresh();
        QCOMPARE(e.state(), ClaimEntry::State::Inserting);
        QCOMPARE(e.modeText(), s("New"));
        QCOMPARE(e.text(s("use4DigitSvcYear")), s("Y"));
        QCOMPARE(e.text(s("edt_21_icd_ind")), s("0"));
        QCOMPARE(e.text(s("IsActive")), s("Y"));
        QCOMPARE(e.text(s("isPaid")), s("N"));
        QCOMPARE(e.text(s("edD_31_3")), s("11/02/2026"));
        QVERIFY(e.diagnosisIcd10());
    }

    void templates() {
        Row tpl{{s("ClaimDefaultName"), s("Clinic")},
                {s("edt_33_1"), s("NORTH CLINIC")},
                {s("chk_27"), 1},
                {s("use4DigitSvcYear"), s("N")},
                {s("IsActive"), s("N")},
                {s("edt_24b_1"), s("11")}};
        const QString one = insert(s("ClaimDefault"), tpl);
        ClaimEntry& e = fresh();
        // One template: the new claim starts from it at once.
        QCOMPARE(e.text(s("edt_33_1")), s("NORTH CLINIC"));
        QCOMPARE(e.groupCode(s("chk_27")), 1);
        QCOMPARE(e.text(s("use4DigitSvcYear")), s("N"));
        QCOMPARE(e.text(s("IsActive")), s("Y"));
        QCOMPARE(e.lastTemplate(), one);
        QVERIFY(e.row().isBlank(s("ID_Claim")));

        // Two templates: nothing until Apply Template or typing.
        tpl.set(s("ClaimDefaultName"), s("Second"));
        tpl.set(s("edt_33_1"), s("SOUTH CLINIC"));
        const QString two = insert(s("ClaimDefault"), tpl);
        e.open(ClaimToOpen::newClaim());
        QCOMPARE(e.state(), ClaimEntry::State::Empty);
        QCOMPARE(e.text(s("edt_33_1")), QString());
        e.selectTemplate(two);
        e.applyTemplate();
        QCOMPARE(e.state(), ClaimEntry::State::Inserting);
        QCOMPARE(e.text(s("edt_33_1")), s("SOUTH CLINIC"));
        QCOMPARE(e.lastTemplate(), two);
        // Typing into the empty screen starts a claim from the selected template.
        e.cancel();
        QCOMPARE(e.state(), ClaimEntry::State::Empty);
        e.selectTemplate(one);
        QVERIFY(e.setBox(s("edt_2"), s("DOE, JANE")));
        QCOMPARE(e.state(), ClaimEntry::State::Inserting);
        QCOMPARE(e.text(s("edt_33_1")), s("NORTH CLINIC"));
        QCOMPARE(e.text(s("edt_2")), s("DOE, JANE"));
    }

    // Opening a claim reads the five name lists and the templates in one statement: each list
    // holds what its own statement gives (patients active only on the 02/12 form), in the same
    // order, and nothing of another list.
    void pickListsReadAtOnce_data() {
        QTest::addColumn<bool>("form0212");
        QTest::newRow("02/12, active patients") << true;
        QTest::newRow("08/05, every patient") << false;
    }

    void pickListsReadAtOnce() {
        QFETCH(bool, form0212);
        insert(s("Patient"), {{s("Pt_Name"), s("ZED, AL")}, {s("IsActive"), s("Y")}});
        insert(s("Patient"), {{s("Pt_Name"), s("ABLE, MO")}, {s("IsActive"), s("N")}});
        insert(s("Patient"), {{s("Pt_Name"), s("MOSS, BO")}, {s("IsActive"), s("Y")}});
        insert(s("Insurance"), {{s("Name"), s("UNITED")}});
        insert(s("Insurance"), {{s("Name"), s("AETNA")}});
        insert(s("Facility"), {{s("Name"), s("NORTH CLINIC")}});
        insert(s("Provider"), {{s("Name"), s("DR B")}});
        insert(s("Provider"), {{s("Name"), s("DR A")}});
        insert(s("RefProvider"), {{s("Name"), s("REF ONE")}});
        insert(s("ClaimDefault"), {{s("ClaimDefaultName"), s("Zulu")}});
        insert(s("ClaimDefault"), {{s("ClaimDefaultName"), s("Alpha")}});
        const ClaimEdition& edition =
            form0212 ? ClaimEdition::form0212() : ClaimEdition::form0805();
        const ClaimStore::PickLists lists = ClaimStore::readPickLists(db(), form0212);
        m_entry = std::make_unique<ClaimEntry>(db(), edition);
        m_entry->open(ClaimToOpen::newClaim());
        for (int b = 0; b < NameBoxCount; ++b) {
            const NameList one = ClaimStore::readNameList(db(), NameBox(b), form0212);
            QVERIFY(!one.keys.isEmpty());
            for (const NameList& got : {lists.names[size_t(b)], m_entry->nameList(NameBox(b))}) {
                QCOMPARE(got.keys, one.keys);
                QCOMPARE(got.names, one.names);
                QCOMPARE(got.upperNames, one.upperNames);
            }
        }
        QCOMPARE(lists.names[0].names,
                 form0212 ? QStringList({s("MOSS, BO"), s("ZED, AL")})
                          : QStringList({s("ABLE, MO"), s("MOSS, BO"), s("ZED, AL")}));
        QCOMPARE(lists.names[3].names, QStringList({s("DR A"), s("DR B")}));
        const auto templates = ClaimStore::templateList(db());
        QCOMPARE(templates.size(), size_t(2));
        QCOMPARE(templates.front().second, s("Alpha"));
        QVERIFY(lists.templates == templates);
        QVERIFY(m_entry->templates() == templates);
    }

    void fills_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<FillKind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QVariantMap>("expected"); // claim column -> text()
        auto m = [](std::initializer_list<std::pair<QString, QVariant>> l) {
            QVariantMap r;
            for (const auto& [k, v] : l)
                r.insert(k, v);
            return r;
        };
        QTest::newRow("patient") << s("Patient") << FillKind::Patient << 0 << QString()
                                 << m({{s("Pt_Name"), s("O'NEIL, KATE, R")},
                                       {s("Pt_DOB"), QDate(1980, 2, 29)},
                                       {s("Pt_Sex"), 2},
                                       {s("Pt_Relation"), 3},
                                       {s("In_Program"), s("5")},
                                       {s("In_Sex"), 1},
                                       {s("In_AnotherPlan"), 2},
                                       {s("Ot_Sex"), 1},
                                       {s("Ot_DOB"), QDate(1950, 1, 2)},
                                       {s("In_DOB"), QDate(1978, 5, 6)},
                                       {s("Pt_Phone"), s("2175550101")},
                                       {s("In_Phone"), s("2175550102")},
                                       {s("In_IDNumber"), s("XJ123")},
                                       {s("Pt_Street"), s("1 ELM ST")},
                                       {s("Pt_City"), s("SALEM")},
                                       {s("Pt_State"), s("IL")},
                                       {s("Pt_ZipCode"), s("62881")},
                                       {s("In_Name"), s("O'NEIL, SEAN")},
                                       {s("In_Street"), s("2 OAK ST")},
                                       {s("In_City"), s("ODIN")},
                                       {s("In_State"), s("MO")},
                                       {s("In_ZipCode"), s("63000")},
                                       {s("In_PolicyNum"), s("GRP7")},
                                       {s("In_OtherClaimIDQualifier"), s("Y4")},
                                       {s("In_OtherClaimID"), s("OC-1")},
                                       {s("In_PlanName"), s("GOLD")},
                                       {s("Ot_Name"), s("DOE, JOHN")},
                                       {s("Ot_PolicyNum"), s("OT9")},
                                       {s("Ot_PlanName"), s("SILVER")},
                                       {s("Pt_ID"), s("ACC1")}})
                                 << m({{s("edt_2"), s("O'NEIL, KATE, R")},
                                       {s("edtD_3"), s("02/29/1980")},
                                       {s("chk_3"), s("2")},
                                       {s("chk_6"), s("3")},
                                       {s("chk_1"), s("5")},
                                       {s("chk_11a"), s("1")},
                                       {s("chk_11d"), s("2")},
                                       {s("chk_9"), s("1")},
                                       {s("edtD_9b"), s("01/02/1950")},
                                       {s("edtD_11a"), s("05/06/1978")},
                                       {s("edt_5_PHONE"), s("2175550101")},
                                       {s("edt_7_PHONE"), s("2175550102")},
                                       {s("edt_1a"), s("XJ123")},
                                       {s("edt_5"), s("1 ELM ST")},
                                       {s("edt_5_CITY"), s("SALEM")},
                                       {s("edt_st_1"), s("IL")},
                                       {s("edt_5_ZIP"), s("62881")},
                                       {s("edt_4"), s("O'NEIL, SEAN")},
                                       {s("edt_7"), s("2 OAK ST")},
                                       {s("edt_7_CITY"), s("ODIN")},
                                       {s("edt_st_2"), s("MO")},
                                       {s("edt_7_ZIP"), s("63000")},
                                       {s("edt_11"), s("GRP7")},
                                       {s("edt_11b_qualifier"), s("Y4")},
                                       {s("edt_11b_OtherClaimID"), s("OC-1")},
                                       {s("edt_11c"), s("GOLD")},
                                       {s("edt_9"), s("DOE, JOHN")},
                                       {s("edt_9a"), s("OT9")},
                                       {s("edt_9d"), s("SILVER")},
                                       {s("edt_26"), s("ACC1")}});
        QTest::newRow("payer") << s("Insurance") << FillKind::Payer << 0 << QString()
                               << m({{s("Name"), s("ACME HEALTH")},
                                     {s("Street"), s("PO BOX 1")},
                                     {s("Street2"), s("SUITE 2")},
                                     {s("City"), s("DALLAS")},
                                     {s("State"), s("TX")},
                                     {s("Zip"), s("75001")},
                                     {s("PayorID"), s("ACM01")}})
                               << m({{s("edt_Title_1"), s("ACME HEALTH")},
                                     {s("edt_Title_2"), s("PO BOX 1")},
                                     {s("edt_Title_2a"), s("SUITE 2")},
                                     {s("edt_Title_City"), s("DALLAS")},
                                     {s("edt_Title_State"), s("TX")},
                                     {s("edt_Title_Zip"), s("75001")},
                                     {s("PayorID"), s("ACM01")}});
        QTest::newRow("facility") << s("Facility") << FillKind::Facility << 0 << QString()
                                  << m({{s("Name"), s("NORTH SITE")},
                                        {s("Street"), s("3 MAIN")},
                                        {s("City"), s("AMES")},
                                        {s("State"), s("IA")},
                                        {s("Zip"), s("50010")},
                                        {s("NPINumber"), s("1234567893")},
                                        {s("ID_Number"), s("F-9")}})
                                  << m({{s("edt_32_1"), s("NORTH SITE")},
                                        {s("edt_32_2"), s("3 MAIN")},
                                        {s("edt_32_3"), s("AMES")},
                                        {s("edt_32_5"), s("IA")},
                                        {s("edt_32_6"), s("50010")},
                                        {s("edt_32_a"), s("1234567893")},
                                        {s("edt_32_4"), s("F-9")}});
        QTest::newRow("billing provider") << s("Provider") << FillKind::Provider << 0 << QString()
                                          << m({{s("Name"), s("DR WHO")},
                                                {s("Street"), s("4 LANE")},
                                                {s("City"), s("BOONE")},
                                                {s("State"), s("IA")},
                                                {s("Zip"), s("50036")},
                                                {s("NPINumber"), s("1111111112")},
                                                {s("PIN"), s("PIN7")},
                                                {s("TaxID"), s("123456789")},
                                                {s("TaxIDType"), 2},
                                                {s("Phone"), s("5155550100")},
                                                {s("PO_Box_Checks"), s("Y")},
                                                {s("PO_Street"), s("PO BOX 9")},
                                                {s("PO_City"), s("BOONE")},
                                                {s("PO_State"), s("IA")},
                                                {s("PO_Zip"), s("50037")}})
                                          << m({{s("edt_33_1"), s("DR WHO")},
                                                {s("edt_33_2"), s("4 LANE")},
                                                {s("edt_33_city"), s("BOONE")},
                                                {s("edt_33_state"), s("IA")},
                                                {s("edt_33_zip"), s("50036")},
                                                {s("edt_33_a"), s("1111111112")},
                                                {s("edt_33_5"), s("PIN7")},
                                                {s("edt_25"), s("123456789")},
                                                {s("chk_25"), s("2")},
                                                {s("edt_33_4"), s("5155550100")},
                                                {s("edt_provider_po_street"), s("PO BOX 9")},
                                                {s("edt_provider_po_city"), s("BOONE")},
                                                {s("edt_provider_po_state"), s("IA")},
                                                {s("edt_provider_po_zip"), s("50037")}});
        QTest::newRow("referring provider")
            << s("RefProvider") << FillKind::RefProvider << 0 << QString()
            << m({{s("Name"), s("DR REF")},
                  {s("NPINumber"), s("2222222224")},
                  {s("ID_Number"), s("R-1")},
                  {s("NonNPICode"), s("0B")},
                  {s("ProviderQualifier"), s("DN")}})
            << m({{s("edt_17"), s("DR REF")},
                  {s("edt_17b"), s("2222222224")},
                  {s("edt_17a"), s("R-1")},
                  {s("edt_17a_1"), s("0B")},
                  {s("edt_17_qualifier"), s("DN")}});
        QTest::newRow("rendering provider line 2")
            << s("RenProvider") << FillKind::RenderingProvider << 2 << QString()
            << m({{s("Name"), s("DR REN")},
                  {s("NPINumber"), s("3333333336")},
                  {s("NonNPICode"), s("1C")},
                  {s("NonNPIID"), s("REN-ID")}})
            << m({{s("edt_rendprov_npi_2"), s("3333333336")},
                  {s("edt_idqualifier_2"), s("1C")},
                  {s("edt_rendprov_nonnpi_2"), s("REN-ID")},
                  {s("edt_rendprov_npi_1"), QString()}});
        QTest::newRow("procedure line 3")
            << s("ProcedureCode") << FillKind::Procedure << 3 << QString()
            << m({{s("Code"), s("99213")}, {s("Amount"), s("85.5")}})
            << m({{s("edt_24d_3"), s("99213")}, {s("edt_24f_3"), s("85.5")}});
        QTest::newRow("place of service line 4")
            << s("PlaceOfService") << FillKind::PlaceOfService << 4 << QString()
            << m({{s("Code"), s("22")}, {s("Name"), s("Outpatient")}})
            << m({{s("edt_24b_4"), s("22")}});
        QTest::newRow("diagnosis slot E")
            << s("DiagnosisICD10") << FillKind::Diagnosis << 0 << s("edt_21_e")
            << m({{s("Code"), s("J45.909")}}) << m({{s("edt_21_e"), s("J45.909")}});
        QTest::newRow("plan into 9d")
            << s("PlanProgram") << FillKind::PlanProgram << 0 << s("edt_9d")
            << m({{s("Name"), s("MEDIGAP")}})
            << m({{s("edt_9d"), s("MEDIGAP")}, {s("edt_11c"), QString()}});
    }
    void fills() {
        QFETCH(QString, table);
        QFETCH(FillKind, kind);
        QFETCH(int, line);
        QFETCH(QString, target);
        QFETCH(QVariantMap, record);
        QFETCH(QVariantMap, expected);
        Row r;
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            r.set(it.key(), it.value());
        const QString key = insert(table, r);
        ClaimEntry& e = fresh();
        QSignalSpy changed(&e, &ClaimEntry::columnChanged);
        QVERIFY(e.fillFromKey(kind, key, line, target));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(e.text(it.key()) == it.value().toString(),
                     qPrintable(it.key() + s(": ") + e.text(it.key())));
        const char* link = ClaimEdition::form0212().fill(kind).linkColumn;
        if (link)
            QCOMPARE(e.text(QLatin1String(link)), key);
        QVERIFY(!changed.isEmpty());
        if (kind == FillKind::Provider)
            QVERIFY(e.poBoxVisible());
        // The fill does not start an edit of itself: it is ignored on a shown claim.
        const QString saved = savedClaim();
        QVERIFY(!saved.isEmpty());
        QCOMPARE(e.state(), ClaimEntry::State::Shown);
        const Row before = e.row();
        e.fill(kind, r, line, target);
        QCOMPARE(e.state(), ClaimEntry::State::Shown);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(e.row().value(it.key()), before.value(it.key()));
    }

    void nameBoxLookupAndClears() {
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("DOE, JANE")},
                                                         {s("Pt_DOB"), QDate(1990, 1, 1)},
                                                         {s("In_IDNumber"), s("ID1")},
                                                         {s("Ot_Sex"), 2},
                                                         {s("Ot_DOB"), QDate(1960, 3, 3)},
                                                         {s("IsActive"), s("Y")}});
        insert(s("Patient"), Row{{s("Pt_Name"), s("GONE, OLD")}, {s("IsActive"), s("N")}});
        const QString payer =
            insert(s("Insurance"),
                   Row{{s("Name"), s("ACME")}, {s("Street"), s("1 RD")}, {s("PayorID"), s("A1")}});
        ClaimEntry& e = fresh();
        bool asked = false;
        bool answer = false;
        e.setConfirm([&](const QString& q) {
            asked = true;
            return q == s("Patient Name has changed. Would you like to create a new patient "
                          "record ?") &&
                   answer;
        });

        // Typed name, any case: found and filled.
        e.enterNameBox(NameBox::Patient);
        e.setBox(s("edt_2"), s("doe, jane"));
        e.leaveNameBox(NameBox::Patient);
        QCOMPARE(e.text(s("ID_Patient")), patient);
        QCOMPARE(e.text(s("edt_1a")), s("ID1"));
        QCOMPARE(e.text(s("edt_2")), s("DOE, JANE"));

        // An inactive patient is not on this edition's list: the typed text stays unlinked
        // only when there was no link; with a link the question comes, No clears the block.
        e.enterNameBox(NameBox::Patient);
        e.setBox(s("edt_2"), s("GONE, OLD"));
        e.leaveNameBox(NameBox::Patient);
        QVERIFY(asked);
        QCOMPARE(e.text(s("ID_Patient")), QString());
        QCOMPARE(e.text(s("edt_2")), QString());
        QCOMPARE(e.text(s("edt_1a")), QString());
        QCOMPARE(e.text(s("edtD_3")), QString());
        // Columns the clear leaves alone.
        QCOMPARE(e.text(s("chk_9")), s("2"));
        QCOMPARE(e.text(s("edtD_9b")), s("03/03/1960"));

        asked = false;
        e.enterNameBox(NameBox::Patient);
        e.setBox(s("edt_2"), s("GONE, OLD"));
        e.leaveNameBox(NameBox::Patient);
        QVERIFY(!asked);
        QCOMPARE(e.text(s("edt_2")), s("GONE, OLD"));

        // Other name boxes clear at once, the name box too.
        e.enterNameBox(NameBox::Payer);
        e.setBox(s("edt_Title_1"), s("acme"));
        e.leaveNameBox(NameBox::Payer);
        QCOMPARE(e.text(s("ID_Insurance")), payer);
        QCOMPARE(e.text(s("PayorID")), s("A1"));
        e.enterNameBox(NameBox::Payer);
        e.setBox(s("edt_Title_1"), s("ACME WEST"));
        e.returnInNameBox(NameBox::Payer);
        QCOMPARE(e.text(s("ID_Insurance")), QString());
        QCOMPARE(e.text(s("edt_Title_1")), QString());
        QCOMPARE(e.text(s("edt_Title_2")), QString());
        QCOMPARE(e.text(s("PayorID")), QString());
    }

    void patientNameChangedYesCreatesPatient() {
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("DOE, JANE")},
                                                         {s("Pt_DOB"), QDate(1990, 1, 1)},
                                                         {s("IsActive"), s("Y")}});
        ClaimEntry& e = fresh();
        e.fillFromKey(FillKind::Patient, patient);
        const QString key = savedClaim();
        e.open(ClaimToOpen::stored(key));
        e.setConfirm([](const QString&) { return true; });
        e.enterNameBox(NameBox::Patient);
        e.setBox(s("edt_2"), s("DOE, JANET"));
        e.leaveNameBox(NameBox::Patient);
        // The stored claim still says DOE, JANE: the patient step finds and links it.
        QCOMPARE(e.text(s("edt_2")), s("DOE, JANET"));
        QCOMPARE(e.text(s("ID_Patient")), patient);
        QCOMPARE(RecordTable(db(), s("Patient")).count(), 1);
    }

    void patientNameChangedOnANewCopy_data() {
        QTest::addColumn<bool>("form0212");
        QTest::newRow("08/05") << false;
        QTest::newRow("02/12") << true;
    }
    void patientNameChangedOnANewCopy() {
        // A new copy is not stored yet: Yes lets go of the patient it was copied with, and
        // its save makes the new patient without asking again.
        QFETCH(bool, form0212);
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("DOE, JANE")},
                                                         {s("Pt_DOB"), QDate(1990, 1, 1)},
                                                         {s("IsActive"), s("Y")}});
        m_entry = std::make_unique<ClaimEntry>(db(), form0212 ? ClaimEdition::form0212()
                                                              : ClaimEdition::form0805());
        ClaimEntry& e = *m_entry;
        e.open(ClaimToOpen::newClaim());
        e.fillFromKey(FillKind::Patient, patient);
        const QString first = savedClaim();
        QCOMPARE(e.text(s("ID_Patient")), patient);

        QStringList asked;
        e.setConfirm([&asked](const QString& q) {
            asked << q;
            return true;
        });
        e.setWriteBackAsk([&asked](const QString& table) {
            asked << table;
            return ReferenceWriteBack::Answer::Leave;
        });
        e.open(ClaimToOpen::copyOf(first));
        QCOMPARE(e.modeText(), s("New Copy"));
        e.enterNameBox(NameBox::Patient);
        e.setBox(s("edt_2"), s("DOE, JOHN"));
        e.leaveNameBox(NameBox::Patient);
        QCOMPARE(asked, QStringList{s("Patient Name has changed. Would you like to create a new "
                                      "patient record ?")});
        QCOMPARE(e.text(s("ID_Patient")), QString());
        const auto saved = e.save();
        QVERIFY2(saved.saved, qPrintable(saved.error));
        QCOMPARE(asked.size(), 1);
        const QString created = ClaimStore::readClaim(db(), saved.key)->text(s("ID_Patient"));
        QVERIFY(!created.isEmpty());
        QVERIFY(created != patient);
        QCOMPARE(RecordTable(db(), s("Patient")).byKey(created)->text(s("Pt_Name")),
                 s("DOE, JOHN"));
        QCOMPARE(RecordTable(db(), s("Patient")).byKey(patient)->text(s("Pt_Name")),
                 s("DOE, JANE"));
    }

    void procedurePickedMovesTheTotal() {
        // A procedure picked from its list fills 24F: box 28 follows at once, not only once
        // a charge box is left.
        ClaimEntry& e = fresh();
        e.setBox(s("edtD_24a_1"), s("11/02/2026"));
        e.setBox(s("edt_24f_1"), s("10"));
        e.leaveCharge(1);
        QCOMPARE(e.text(s("edt_28")), s("10.00"));
        e.setBox(s("edtD_24a_2"), s("11/02/2026"));
        e.fill(FillKind::Procedure,
               Row{{s("ID_ProcedureCode"), s("{P}")},
                   {s("Code"), s("99213")},
                   {s("Amount"), s("75.5")}},
               2);
        QCOMPARE(e.text(s("edt_24d_2")), s("99213"));
        QCOMPARE(e.text(s("edt_24f_2")), s("75.50"));
        QCOMPARE(e.text(s("edt_28")), s("85.50"));
    }

    void checkBoxGroupsAndRelationship() {
        ClaimEntry& e = fresh();
        e.setBox(s("edt_2"), s("DOE, JANE"));
        e.setBox(s("edtD_3"), s("01021990"));
        e.clickCheckBox(s("chk_3"), 2, true);
        e.setBox(s("edt_5"), s("1 ELM"));
        e.setBox(s("edt_5_CITY"), s("SALEM"));
        e.setBox(s("edt_st_1"), s("IL"));
        e.setBox(s("edt_5_ZIP"), s("62881"));
        e.setBox(s("edt_5_PHONE"), s("2175550101"));
        QCOMPARE(e.text(s("edtD_3")), s("01/02/1990"));
        QVERIFY(!e.setBox(s("edtD_3"), s("13/01/1990")));
        QCOMPARE(e.text(s("edtD_3")), s("01/02/1990"));

        // Spouse copies the address only.
        e.clickCheckBox(s("chk_6"), 2, true);
        QCOMPARE(e.text(s("edt_7")), s("1 ELM"));
        QCOMPARE(e.text(s("edt_7_PHONE")), s("2175550101"));
        QCOMPARE(e.text(s("edt_4")), QString());
        // Self copies the name, birth date and sex too.
        e.clickCheckBox(s("chk_6"), 1, true);
        QCOMPARE(e.groupCode(s("chk_6")), 1);
        QCOMPARE(e.text(s("edt_4")), s("DOE, JANE"));
        QCOMPARE(e.text(s("edtD_11a")), s("01/02/1990"));
        QCOMPARE(e.groupCode(s("chk_11a")), 2);
        // Clicking the ticked box unticks it: code 0.
        e.clickCheckBox(s("chk_6"), 1, false);
        QCOMPARE(e.groupCode(s("chk_6")), 0);
        // Other copies nothing.
        e.setBox(s("edt_7"), s("ELSEWHERE"));
        e.clickCheckBox(s("chk_6"), 4, true);
        QCOMPARE(e.text(s("edt_7")), s("ELSEWHERE"));

        // On a stored claim the relationship does not copy.
        const QString key = savedClaim();
        e.open(ClaimToOpen::stored(key));
        e.clickCheckBox(s("chk_6"), 1, true);
        QCOMPARE(e.state(), ClaimEntry::State::Editing);
        QCOMPARE(e.text(s("edt_7")), s("ELSEWHERE"));
    }

    void totals_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("unitsSteps"); // units typed one after another
        QTest::addColumn<QStringList>("charges");    // 24F after each step
        QTest::addColumn<QStringList>("totals");     // box 28 after each step
        QTest::addColumn<QString>("paid");           // box 29 at the end
        QTest::newRow("multiplied, units 3 then 2")
            << 1 << QStringList{s("1"), s("3"), s("2")}
            << QStringList{s("25.00"), s("75.00"), s("50.00")}
            << QStringList{s("25.00"), s("75.00"), s("50.00")} << s("0.00");
        QTest::newRow("multiplied, half units")
            << 1 << QStringList{s("1.5"), s("3")} << QStringList{s("37.50"), s("75.00")}
            << QStringList{s("37.50"), s("75.00")} << s("0.00");
        QTest::newRow("not multiplied")
            << 2 << QStringList{s("3"), s("2")} << QStringList{s("25.00"), s("25.00")}
            << QStringList{s("25.00"), s("25.00")} << s("0.00");
        QTest::newRow("not multiplied, empty units become 1")
            << 2 << QStringList{s("")} << QStringList{s("25.00")} << QStringList{s("25.00")}
            << s("0.00");
        QTest::newRow("manual") << 3 << QStringList{s("3")} << QStringList{s("25")}
                                << QStringList{QString()} << QString();
    }
    void totals() {
        QFETCH(int, type);
        QFETCH(QStringList, unitsSteps);
        QFETCH(QStringList, charges);
        QFETCH(QStringList, totals);
        QFETCH(QString, paid);
        ClaimEntry& e = fresh(type);
        // A second used line with its own charge, and a line without a "from" date.
        typeLine(2, s("11/02/2026"), s("10"), s("1"));
        e.setBox(s("edt_24f_3"), s("99.5"));
        e.leaveCharge(3);
        e.setBox(s("edtD_24a_1"), s("11/02/2026"));
        e.setBox(s("edt_24f_1"), s("25"));
        e.leaveCharge(1);
        for (int i = 0; i < unitsSteps.size(); ++i) {
            e.enterUnits(1);
            e.setBox(s("edt_24g_1"), unitsSteps[i]);
            e.leaveUnits(1);
            QCOMPARE(e.text(s("edt_24f_1")), charges[i]);
            const QString total = totals[i];
            if (total.isEmpty())
                QCOMPARE(e.text(s("edt_28")), QString());
            else
                QCOMPARE(e.text(s("edt_28")),
                         moneyPlus(total, s("10.00"))); // line 2 counts, line 3 does not
        }
        QCOMPARE(e.text(s("edt_29")), paid);
        // The unused line keeps its charge as typed.
        QCOMPARE(e.text(s("edt_24f_3")), s("99.5"));
        if (type == 2 && unitsSteps.constFirst().isEmpty())
            QCOMPARE(e.text(s("edt_24g_1")), s("1"));
    }

    void storedChargeIsPerUnitTimesUnits() {
        ClaimEntry& e = fresh(1);
        typeLine(1, s("11/02/2026"), s("25.00"), s("3"));
        QCOMPARE(e.text(s("edt_24f_1")), s("75.00"));
        const QString key = savedClaim();
        // Opened again: the stored 75.00 is for 3 units.
        e.open(ClaimToOpen::stored(key));
        e.enterUnits(1);
        e.setBox(s("edt_24g_1"), s("2"));
        e.leaveUnits(1);
        QCOMPARE(e.text(s("edt_24f_1")), s("50.00"));
        QCOMPARE(e.text(s("edt_28")), s("50.00"));
        // A charge typed anew is the charge per unit.
        e.setBox(s("edt_24f_1"), s("30"));
        e.leaveCharge(1);
        e.enterUnits(1);
        e.setBox(s("edt_24g_1"), s("4"));
        e.leaveUnits(1);
        QCOMPARE(e.text(s("edt_24f_1")), s("120.00"));
        // Leaving box 29 empty makes it 0.00.
        e.setBox(s("edt_29"), s(" 12.5 "));
        e.leaveTotals();
        QCOMPARE(e.text(s("edt_29")), s("12.50"));
        e.setBox(s("edt_20"), s("7"));
        e.leaveOutsideLab();
        QCOMPARE(e.text(s("edt_20")), s("7.00"));
    }

    void lineCopyAndClear() {
        ClaimEntry& e = fresh(1);
        QCOMPARE(e.copyLine(), 0); // no used line
        typeLine(1, s("11/02/2026"), s("25.00"), s("2"));
        e.setBox(s("edtD_24a_TO1"), s("11/03/2026"));
        e.setBox(s("edt_24b_1"), s("11"));
        e.setBox(s("edt_24d_1"), s("99213"));
        e.setBox(s("edt_mod_2_1"), s("25"));
        e.setBox(s("edt_24e_1"), s("AB"));
        e.setBox(s("edt_24_epsdt_1"), s("NU"));
        e.setBox(s("edt_additional_1"), s("NOTE"));
        e.setBox(s("edt_rendprov_npi_1"), s("3333333336"));
        QSignalSpy focus(&e, &ClaimEntry::focusRequested);
        QCOMPARE(e.copyLine(), 2);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.first().first().toString(), s("edtD_24a_2"));
        for (const char* c :
             {"edtD_24a_", "edtD_24a_TO", "edt_24b_", "edt_24d_", "edt_mod_2_", "edt_24e_",
              "edt_24f_", "edt_24g_", "edt_24_epsdt_", "edt_additional_", "edt_rendprov_npi_"})
            QCOMPARE(e.text(QLatin1String(c) + s("2")), e.text(QLatin1String(c) + s("1")));
        QCOMPARE(e.text(s("edt_28")), s("100.00"));
        // The copied line keeps the charge per unit.
        e.enterUnits(2);
        e.setBox(s("edt_24g_2"), s("1"));
        e.leaveUnits(2);
        QCOMPARE(e.text(s("edt_24f_2")), s("25.00"));
        QCOMPARE(e.text(s("edt_28")), s("75.00"));

        e.clearLine(1);
        QCOMPARE(e.text(s("edtD_24a_1")), QString());
        QCOMPARE(e.text(s("edt_24f_1")), QString());
        QCOMPARE(e.text(s("edt_24_epsdt_1")), QString());
        QCOMPARE(e.text(s("edt_28")), s("25.00"));

        for (int n = 3; n <= 6; ++n)
            e.setBox(QStringLiteral("edtD_24a_%1").arg(n), s("11/02/2026"));
        QCOMPARE(e.copyLine(), 0); // line 6 is used: nothing to copy into
    }

    void carryDowns() {
        ClaimEntry& e = fresh();
        e.setBox(s("edtD_24a_1"), s("11/02/2026"));
        e.enterToDate(1);
        QCOMPARE(e.text(s("edtD_24a_TO1")), s("11/02/2026"));
        e.setBox(s("edt_24b_1"), s("11"));
        e.enterPlaceOfService(2); // line 2 has no date yet
        QCOMPARE(e.text(s("edt_24b_2")), QString());
        e.setBox(s("edtD_24a_2"), s("11/03/2026"));
        e.enterPlaceOfService(2);
        QCOMPARE(e.text(s("edt_24b_2")), s("11"));
        e.signOnFile(s("edt_12_1"));
        QCOMPARE(e.text(s("edt_12_1")), s("Signature on File"));

        // A stored claim's unchanged "from" date does not overwrite its "to" date.
        e.setBox(s("edtD_24a_TO1"), s("11/05/2026"));
        const QString key = savedClaim();
        e.open(ClaimToOpen::stored(key));
        e.enterToDate(1);
        QCOMPARE(e.text(s("edtD_24a_TO1")), s("11/05/2026"));
        QCOMPARE(e.state(), ClaimEntry::State::Shown);
    }

    void accountNumberRule() {
        ClaimEntry& e = fresh();
        e.setAccountNumberRule(true);
        e.setBox(s("edt_2"), s("SMITH, ANN"));
        e.setBox(s("edtD_3"), s("04/05/1970"));
        e.leaveBirthDate();
        QCOMPARE(e.text(s("edt_26")), s("SMIAN405"));
        // A typed account number stays.
        e.setBox(s("edt_26"), s("MINE"));
        e.leaveBirthDate();
        QCOMPARE(e.text(s("edt_26")), s("MINE"));
    }

    void saveStampsAndShowsTheClaim() {
        ClaimEntry& e = fresh();
        QSignalSpy saved(&e, &ClaimEntry::claimSaved);
        QSignalSpy toOpen(&e, &ClaimEntry::claimToOpenChanged);
        e.setBox(s("edt_2"), s("DOE, JANE"));
        e.setBox(s("edtD_24a_2"), s("10/30/2026"));
        const auto r = e.save();
        QVERIFY2(r.saved, qPrintable(r.error));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(toOpen.last().first().toString(), r.key);
        QCOMPARE(e.modeText(), s("Edit"));
        QCOMPARE(e.state(), ClaimEntry::State::Shown);
        const Row stored = *ClaimStore::readClaim(db(), r.key);
        QCOMPARE(stored.text(s("Status")), s("SAVE"));
        QCOMPARE(stored.text(s("CreateUser")), s("tester"));
        QCOMPARE(stored.text(s("ChangeUser")), s("tester"));
        QCOMPARE(stored.date(s("ServiceDate")), QDate(2026, 10, 30));
        QCOMPARE(stored.text(s("edt_2")), s("DOE, JANE"));

        // Saved again for print: one row, status FORM, created stamp kept.
        e.setBox(s("edt_2"), s("DOE, JANET"));
        QCOMPARE(e.state(), ClaimEntry::State::Editing);
        QVERIFY(e.save(ClaimEntry::SaveFor::Print).saved);
        QCOMPARE(RecordTable(db(), s("Claim")).count(), 1);
        const Row again = *ClaimStore::readClaim(db(), r.key);
        QCOMPARE(again.text(s("Status")), s("FORM"));
        QCOMPARE(again.text(s("edt_2")), s("DOE, JANET"));
        QCOMPARE(again.timestamp(s("CreateDate")), stored.timestamp(s("CreateDate")));
    }

    void saveNewAndNewCopy() {
        ClaimEntry& e = fresh();
        e.setBox(s("edt_2"), s("DOE, JANE"));
        e.setBox(s("Status"), s("x"));
        const QString first = savedClaim();
        // Archive it and mark it paid, as the list would.
        db().exec(s("UPDATE Claim SET IsActive = 'N', isPaid = 'Y', Ledger_Status = 'L', "
                    "ID_Claim_Secondary = 'S' WHERE ID_Claim = :k"),
                  {{s(":k"), first}});
        e.open(ClaimToOpen::stored(first));
        e.setBox(s("edt_1a"), s("NEWID"));
        QVERIFY(e.canSaveNew());
        const auto r = e.saveNew();
        QVERIFY2(r.saved, qPrintable(r.error));
        QVERIFY(r.key != first);
        const Row copy = *ClaimStore::readClaim(db(), r.key);
        const Row original = *ClaimStore::readClaim(db(), first);
        QCOMPARE(copy.text(s("IsActive")), s("N")); // archived claim, archived copy
        QCOMPARE(copy.text(s("isPaid")), s("N"));
        QCOMPARE(copy.text(s("edt_1a")), s("NEWID"));
        QCOMPARE(copy.text(s("ID_Claim_Secondary")), s("S"));
        QCOMPARE(original.text(s("edt_1a")), QString()); // the stored claim kept its values
        QCOMPARE(e.claimToOpen().key, r.key);
        QCOMPARE(e.modeText(), s("Edit"));

        // New Copy: unsaved, bookkeeping emptied.
        e.open(ClaimToOpen::copyOf(first));
        QCOMPARE(e.modeText(), s("New Copy"));
        QCOMPARE(e.state(), ClaimEntry::State::Inserting);
        QVERIFY(e.claimToOpen().isNew());
        QCOMPARE(e.text(s("edt_2")), s("DOE, JANE"));
        QCOMPARE(e.text(s("Status")), QString());
        QCOMPARE(e.text(s("Ledger_Status")), QString());
        QCOMPARE(e.text(s("isPaid")), s("N"));
        QCOMPARE(e.text(s("ChangeUser")), QString());
        QCOMPARE(e.text(s("ID_Claim")), QString());
        QCOMPARE(RecordTable(db(), s("Claim")).count(), 2);
        QVERIFY(e.save().saved);
        QCOMPARE(RecordTable(db(), s("Claim")).count(), 3);
    }

    void failedSaveKeepsEveryTypedValue() {
        ClaimEntry& e = fresh();
        e.setBox(s("edt_2"), s("DOE, JANE"));
        e.setBox(s("edtD_3"), s("01/02/1990"));
        e.setBox(s("edt_Title_1"), s("ACME"));
        e.setBox(s("edt_Title_2"), s("1 RD"));
        e.clickCheckBox(s("chk_1"), 5, true);
        typeLine(1, s("11/02/2026"), s("25"), s("2"));
        const Row typed = e.row();
        test::refuseInserts(db(), s("no_claims"), s("Claim"), s("disk is full"));
        const auto r = e.save();
        QVERIFY(!r.saved);
        QVERIFY2(r.error.contains(s("disk is full")), qPrintable(r.error));
        QCOMPARE(e.state(), ClaimEntry::State::Inserting);
        QVERIFY(e.claimToOpen().isNew());
        for (int i = 0; i < typed.size(); ++i)
            QCOMPARE(e.row().valueAt(i), typed.valueAt(i));
        QCOMPARE(RecordTable(db(), s("Claim")).count(), 0);
        QCOMPARE(RecordTable(db(), s("Insurance")).count(), 0); // no write-back ran
        QCOMPARE(db().transactionDepth(), 0);

        // Once the fault is gone the same entries save.
        test::allowInserts(db(), s("no_claims"), s("Claim"));
        const auto ok = e.save();
        QVERIFY2(ok.saved, qPrintable(ok.error));
        QCOMPARE(ClaimStore::readClaim(db(), ok.key)->text(s("edt_24f_1")), s("50.00"));
        QCOMPARE(RecordTable(db(), s("Insurance")).count(), 1);
    }

    void secondaryClaimExchange() {
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("DOE, JANE")},
                                                         {s("Pt_DOB"), QDate(1990, 1, 2)},
                                                         {s("Ot_DOB"), QDate(1961, 6, 7)},
                                                         {s("Ot_Sex"), 1},
                                                         {s("IsActive"), s("Y")}});
        ClaimEntry& e = fresh();
        e.setToday(QDate(2026, 12, 1));
        e.fillFromKey(FillKind::Patient, patient);
        for (const auto& [c, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"edt_4", "DOE, JOHN"},
                 {"edt_1a", "INS-1"},
                 {"edtD_11a", "02/03/1959"},
                 {"edt_11b", "ACME CORP"},
                 {"edt_11c", "GOLD PLAN"},
                 {"edt_11", "GRP-1"},
                 {"edt_9", "DOE, OTHER"},
                 {"edt_9a", "OT-2"},
                 {"edt_9c", "OTHER CORP"},
                 {"edt_9d", "SILVER PLAN"},
                 {"edt_11b_OtherClaimID", "OC-9"},
                 {"edD_31_3", "10/01/2026"}})
            e.setBox(QLatin1String(c), QLatin1String(v));
        e.clickCheckBox(s("chk_11a"), 1, true);
        e.clickCheckBox(s("chk_11d"), 1, true);
        e.setBox(s("edtD_9b"), QString());
        const QString primary = savedClaim();
        const int patientsBefore = RecordTable(db(), s("Patient")).count();

        e.open(ClaimToOpen::stored(primary));
        QCOMPARE(e.secondaryCaption(), s("Make Secondary Claim"));
        QVERIFY(e.secondaryEnabled()); // 11d is Yes
        e.secondaryClaim();
        QCOMPARE(e.modeText(), s("New Secondary Claim"));
        QVERIFY(e.claimToOpen().isNew());
        QCOMPARE(e.text(s("ID_Claim_Primary")), primary);
        QCOMPARE(e.text(s("edt_9")), s("DOE, JOHN"));
        QCOMPARE(e.text(s("edt_9a")), s("INS-1"));
        QCOMPARE(e.text(s("edtD_9b")), s("02/03/1959"));
        QCOMPARE(e.groupCode(s("chk_9")), 1);
        QCOMPARE(e.text(s("edt_9c")), s("ACME CORP"));
        QCOMPARE(e.text(s("edt_9d")), s("GOLD PLAN"));
        QCOMPARE(e.text(s("edt_4")), s("DOE, OTHER"));
        QCOMPARE(e.text(s("edt_1a")), s("OT-2"));
        // The primary's 9b date is empty: the patient's other insured gives 11a.
        QCOMPARE(e.text(s("edtD_11a")), s("06/07/1961"));
        QCOMPARE(e.text(s("edt_11b")), s("OTHER CORP"));
        QCOMPARE(e.text(s("edt_11c")), s("SILVER PLAN"));
        QCOMPARE(e.text(s("edt_11")), QString());
        QCOMPARE(e.text(s("edt_11b_OtherClaimID")), s("OC-9"));
        QCOMPARE(e.text(s("edD_31_3")), s("12/01/2026"));

        const QString secondary = savedClaim();
        QCOMPARE(ClaimStore::readClaim(db(), primary)->text(s("ID_Claim_Secondary")), secondary);
        // A secondary claim writes nothing back.
        QCOMPARE(RecordTable(db(), s("Patient")).count(), patientsBefore);
        QCOMPARE(e.secondaryCaption(), s("View Primary Claim"));
        QCOMPARE(e.linkedClaim(), primary);
        e.secondaryClaim();
        QCOMPARE(e.claimToOpen().key, primary);
        QCOMPARE(e.secondaryCaption(), s("View Secondary Claim"));
        QCOMPARE(e.linkedClaim(), secondary);

        // A link to a deleted claim is ignored.
        RecordTable(db(), s("Claim")).remove(secondary);
        e.refresh();
        QCOMPARE(e.secondaryCaption(), s("Make Secondary Claim"));
    }

    void cancelAndScrubReview() {
        ClaimEntry& e = fresh();
        e.setBox(s("edt_2"), s("DOE, JANE"));
        const QString key = savedClaim();
        e.open(ClaimToOpen::stored(key));
        e.setBox(s("edt_2"), s("CHANGED"));
        e.cancel();
        QCOMPARE(e.state(), ClaimEntry::State::Empty);
        QCOMPARE(e.modeText(), s("New"));
        QCOMPARE(e.text(s("edt_2")), QString());
        QCOMPARE(ClaimStore::readClaim(db(), key)->text(s("edt_2")), s("DOE, JANE"));

        e.setScrubReview(true, s("24 (3G)"));
        e.open(ClaimToOpen::stored(key));
        QVERIFY(!e.marks().empty()); // the check ran on opening
        QCOMPARE(e.findingFocus(), s("edt_24g_3"));
        QVERIFY(!e.canNew());
        QVERIFY(!e.canPrint());
        e.setBox(s("edt_2"), s("CHANGED"));
        e.cancel();
        QCOMPARE(e.state(), ClaimEntry::State::Shown);
        QCOMPARE(e.text(s("edt_2")), s("DOE, JANE"));
        e.screenHidden();
        QVERIFY(!e.scrubReview());
        QVERIFY(e.marks().empty());
        QCOMPARE(e.scrubCaption(), s("Scrub"));
    }

    void onScreenCheck() {
        ClaimEntry& e = fresh();
        auto hints = [&] {
            QStringList h;
            for (const CheckMark& m : e.runCheck())
                h << m.hint;
            return h;
        };
        QStringList h = hints();
        QCOMPARE(e.scrubCaption(), s("Rescrub"));
        QCOMPARE(h.first(), s("An insurance needs to be selected."));
        QVERIFY(h.contains(s("There is missing information in the Line 01.")));
        QVERIFY(!h.contains(s("There is missing information in the Line 02.")));
        QVERIFY(h.contains(s("Either \"Yes\" or \"No\" needs to be selected for \"Accept "
                             "Assignment\".")));
        // The ICD indicator is "0", so box 21 fails only for diagnosis A.
        e.setBox(s("edt_21_1"), s("J45.909"));
        QVERIFY(!hints().contains(s("At least one diagnosis code is required.")));
        e.setBox(s("edt_21_icd_ind"), s("5"));
        QVERIFY(hints().contains(s("At least one diagnosis code is required.")));
        // A used line 2 is checked; a bad pointer fails line 1.
        e.setBox(s("edtD_24a_2"), s("11/02/2026"));
        e.setBox(s("edt_24e_1"), s("AM"));
        const auto marks = e.runCheck();
        bool line1Pointer = false;
        for (const CheckMark& m : marks)
            if (m.anchor == s("edtD_24a_1"))
                line1Pointer = m.columns.contains(s("edt_24e_1"));
        QVERIFY(line1Pointer);
        QVERIFY(hints().contains(s("There is missing information in the Line 02.")));
        // Box 17 with a name needs its NPI and qualifier.
        e.setBox(s("edt_17"), s("DR REF"));
        e.setBox(s("edt_17b"), s("2222222224"));
        QVERIFY(hints().contains(s("The NPI Number is missing for the referring provider.")));
        e.setBox(s("edt_17_qualifier"), s("DN"));
        QVERIFY(!hints().contains(s("The NPI Number is missing for the referring provider.")));
        QVERIFY(e.save().saved);
        QVERIFY(e.marks().empty());
    }

    void findingFocus_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("box");
        QTest::newRow("01a") << "01a"
                             << "chk_1_1";
        QTest::newRow("03 gender") << "03 (GEN)"
                                   << "chk_3_1";
        QTest::newRow("06") << "06"
                            << "chk_6_1";
        QTest::newRow("21 ICD") << "21 ICD"
                                << "edt_21_icd_ind";
        QTest::newRow("line 1 from") << "24 (1A) Fr"
                                     << "edtD_24a_1";
        QTest::newRow("line 4 to") << "24 (4A) To"
                                   << "edtD_24a_TO4";
        QTest::newRow("line 5 units") << "24 (5G)"
                                      << "edt_24g_5";
        QTest::newRow("line 6 NPI") << "24 (6J)"
                                    << "edt_rendprov_npi_6";
        QTest::newRow("27") << "27"
                            << "chk_27_1";
        QTest::newRow("31") << "31"
                            << "edt_31_1";
        QTest::newRow("33") << "33"
                            << "edt_33_1";
        QTest::newRow("01 none") << "01" << QString();
        QTest::newRow("17 Qual none") << "17 Qual" << QString();
        QTest::newRow("line 2 from none") << "24 (2A) Fr" << QString();
        QTest::newRow("line 7 none") << "24 (7B)" << QString();
    }
    void findingFocus() {
        QFETCH(QString, code);
        QFETCH(QString, box);
        QCOMPARE(ClaimEdition::form0212().focusForFinding(code), box);
    }

    // The 08/05 edition runs on the same controller with its own rules.
    void form0805Rules() {
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("GONE, OLD")},
                                                         {s("Pt_DOB"), QDate(1950, 5, 5)},
                                                         {s("Pt_StatusMar"), 2},
                                                         {s("Ot_DOB"), QDate(1951, 1, 1)},
                                                         {s("IsActive"), s("N")}});
        const QString payer =
            insert(s("Insurance"), Row{{s("Name"), s("ACME")}, {s("Street"), s("1 RD")}});
        m_entry = std::make_unique<ClaimEntry>(db(), ClaimEdition::form0805());
        ClaimEntry& e = *m_entry;
        e.setTotalChargesType(1);
        e.open(ClaimToOpen::newClaim());
        QCOMPARE(e.text(s("edt_21_icd_ind")), QString());
        // An inactive patient is found on this edition; box 8 is filled.
        e.enterNameBox(NameBox::Patient);
        e.setBox(s("edt_2"), s("GONE, OLD"));
        e.leaveNameBox(NameBox::Patient);
        QCOMPARE(e.text(s("ID_Patient")), patient);
        QCOMPARE(e.groupCode(s("chk_8_1")), 2);
        // A payer name typed over a linked payer keeps the typed name.
        e.fillFromKey(FillKind::Payer, payer);
        e.enterNameBox(NameBox::Payer);
        e.setBox(s("edt_Title_1"), s("OTHER PAYER"));
        e.leaveNameBox(NameBox::Payer);
        QCOMPARE(e.text(s("edt_Title_1")), s("OTHER PAYER"));
        QCOMPARE(e.text(s("edt_Title_2")), QString());
        QCOMPARE(e.text(s("ID_Insurance")), QString());
        // Balance due follows the totals.
        typeLine(1, s("11/02/2026"), s("100.00"), s("1"));
        e.setBox(s("edt_29"), s("40"));
        e.leaveTotals();
        QCOMPARE(e.text(s("edt_28")), s("100.00"));
        QCOMPARE(e.text(s("edt_29")), s("40.00"));
        QCOMPARE(e.text(s("edt_30")), s("60.00"));
        // A secondary claim from a claim without a 9b date has none in 11a.
        e.setBox(s("edtD_9b"), QString());
        const QString primary = savedClaim();
        e.open(ClaimToOpen::stored(primary));
        e.secondaryClaim();
        QCOMPARE(e.text(s("edtD_11a")), QString());
        QCOMPARE(ClaimEdition::form0805().focusForFinding(s("21 ICD")), QString());
        QCOMPARE(ClaimEdition::form0805().focusForFinding(s("21")), s("edt_21_1"));
    }

    void sectionAnchors() {
        const QStringList a = ClaimEdition::form0212().sectionAnchors;
        QCOMPARE(a.first(), s("edt_2"));
        QCOMPARE(a.at(5), s("edt_17_qualifier"));
        QCOMPARE(a.last(), s("edt_33_4"));
        QCOMPARE(a.size(), 16);
        QCOMPARE(ClaimEdition::form0805().sectionAnchors.at(5), s("edt_17"));
    }

private:
    static QString moneyPlus(const QString& a, const QString& b) {
        return (Money::parseOrZero(a) + Money::parseOrZero(b)).toString();
    }
};

QTEST_GUILESS_MAIN(TestClaimEntry)
#include "tst_claimentry.moc"
