#include "TestSupport.h"

#include "claims/ClaimEntry.h"
#include "claims/ClaimStore.h"
#include "claims/ReferenceWriteBack.h"
#include "data/RecordTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace z6;
using Answer = ReferenceWriteBack::Answer;
Q_DECLARE_METATYPE(z6::ReferenceWriteBack::Answer)

namespace {

QString s(const char* t) {
    return QString::fromLatin1(t);
}

QString insert(const QString& table, const Row& row) {
    return RecordTable(MainDB::instance(), table).insert(row);
}

int count(const QString& table) {
    return RecordTable(MainDB::instance(), table).count();
}

Row record(const QString& table, const QString& key) {
    return *RecordTable(MainDB::instance(), table).byKey(key);
}

} // namespace

// The write-back from a newly saved claim to the reference records.
class TestWriteBack : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_db;
    QStringList m_asked;
    Answer m_answer = Answer::Leave;

    MainDB& db() { return m_db->db(); }

    // A claim stored as given (no write-back), for running steps against.
    QString storeClaim(std::initializer_list<std::pair<const char*, QVariant>> values) {
        Row row;
        for (const auto& [c, v] : values)
            row.set(QLatin1String(c), v);
        return RecordTable(db(), s("Claim")).insert(row);
    }

    ReferenceWriteBack writeBack(const ClaimEdition& edition = ClaimEdition::form0212()) {
        return ReferenceWriteBack(db(), edition, [this](const QString& table) {
            m_asked << table;
            return m_answer;
        });
    }

    QString link(const QString& claim, const char* column) {
        return ClaimStore::readClaim(db(), claim)->text(QLatin1String(column));
    }

    // A payer stored, and a claim typed with its name and street but another zip.
    QString payerAndOtherZip(QString* payer, bool linked) {
        *payer = insert(s("Insurance"), Row{{s("Name"), s("ACME")},
                                            {s("Street"), s("1 RD")},
                                            {s("City"), s("AMES")},
                                            {s("Zip"), s("50010")}});
        return storeClaim({{"edt_Title_1", s("ACME")},
                           {"edt_Title_2", s("1 RD")},
                           {"edt_Title_City", s("AMES")},
                           {"edt_Title_Zip", s("50011")},
                           {"PayorID", s("AC1")},
                           {"ID_Insurance", linked ? *payer : QString()}});
    }

private Q_SLOTS:
    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        m_asked.clear();
        m_answer = Answer::Leave;
    }
    void cleanup() { m_db.reset(); }

    void refProviderFoundByNpiKeepsItsName() {
        const QString ref = insert(s("RefProvider"), Row{{s("Name"), s("DR OLD NAME")},
                                                         {s("NPINumber"), s("2222222224")}});
        const QString claim =
            storeClaim({{"edt_17", s("DR NEW NAME")}, {"edt_17b", s("2222222224")}});
        writeBack().run(claim);
        QCOMPARE(link(claim, "ID_RefProvider"), ref);
        QCOMPARE(record(s("RefProvider"), ref).text(s("Name")), s("DR OLD NAME"));
        QCOMPARE(count(s("RefProvider")), 1);
        QVERIFY(m_asked.isEmpty());
    }

    void unlinkedPayerWithOtherZipIsCreated() {
        QString payer;
        const QString claim = payerAndOtherZip(&payer, false);
        writeBack().run(claim);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(count(s("Insurance")), 2);
        const QString created = link(claim, "ID_Insurance");
        QVERIFY(created != payer);
        const Row r = record(s("Insurance"), created);
        QCOMPARE(r.text(s("Zip")), s("50011"));
        QCOMPARE(r.text(s("PayorID")), s("AC1"));
        QCOMPARE(r.text(s("ChangeUser")), s("tester"));
    }

    void linkedPayerThatDiffersAsks_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("payers");
        QTest::addColumn<QString>("firstZip");
        QTest::addColumn<bool>("linkKept");
        QTest::newRow("leave") << Answer::Leave << 1 << "50010" << true;
        QTest::newRow("update") << Answer::Update << 1 << "50011" << true;
        QTest::newRow("create") << Answer::Create << 2 << "50010" << false;
    }
    void linkedPayerThatDiffersAsks() {
        QFETCH(Answer, answer);
        QFETCH(int, payers);
        QFETCH(QString, firstZip);
        QFETCH(bool, linkKept);
        QString payer;
        const QString claim = payerAndOtherZip(&payer, true);
        m_answer = answer;
        writeBack().run(claim);
        QCOMPARE(m_asked, QStringList{s("Insurance")});
        QCOMPARE(count(s("Insurance")), payers);
        QCOMPARE(record(s("Insurance"), payer).text(s("Zip")), firstZip);
        QCOMPARE(link(claim, "ID_Insurance") == payer, linkKept);
        if (!linkKept)
            QCOMPARE(record(s("Insurance"), link(claim, "ID_Insurance")).text(s("Zip")),
                     s("50011"));
    }

    void blockRuleEdges() {
        // A link to a record that is gone is treated as no link; a block without data is
        // unlinked; a linked record that matches is kept without asking.
        const QString facility =
            insert(s("Facility"), Row{{s("Name"), s("SITE")}, {s("Street"), s("3 MAIN")}});
        const QString claim =
            storeClaim({{"edt_32_1", s("SITE")},
                        {"edt_32_2", s("3 MAIN")},
                        {"ID_Facility", facility},
                        {"ID_Provider", s("{00000000-0000-0000-0000-000000000000}")},
                        {"edt_33_1", s("DR WHO")},
                        {"edt_33_2", s("4 LANE")},
                        {"edt_provider_po_street", s("PO BOX 9")},
                        {"edt_provider_po_zip", s("50037")},
                        {"chk_25", 2},
                        {"ID_Insurance", s("{00000000-0000-0000-0000-000000000001}")},
                        {"edt_Title_1", s("ONLY A NAME")}});
        writeBack().run(claim);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(link(claim, "ID_Facility"), facility);
        QCOMPARE(count(s("Facility")), 1);
        const Row provider = record(s("Provider"), link(claim, "ID_Provider"));
        QCOMPARE(provider.text(s("Name")), s("DR WHO"));
        QCOMPARE(provider.text(s("PO_Box_Checks")), s("Y"));
        QCOMPARE(provider.text(s("PO_Zip")), s("50037"));
        QCOMPARE(provider.integer(s("TaxIDType")), 2);
        QCOMPARE(link(claim, "ID_Insurance"), QString()); // no street: no payer data
        QCOMPARE(count(s("Insurance")), 0);

        // Run again: everything matches now, nothing new is written.
        writeBack().run(claim);
        QCOMPARE(count(s("Provider")), 1);
        QVERIFY(m_asked.isEmpty());
    }

    void patientComparisonSetByEdition_data() {
        QTest::addColumn<bool>("form0212");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("02/12 asks") << true << QStringList{s("Patient")};
        QTest::newRow("08/05 links") << false << QStringList{};
    }
    void patientComparisonSetByEdition() {
        QFETCH(bool, form0212);
        QFETCH(QStringList, asked);
        const QString found = insert(s("Patient"), Row{{s("Pt_Name"), s("DOE, JANE")},
                                                       {s("Pt_DOB"), QDate(1990, 1, 2)},
                                                       {s("In_IDNumber"), s("OLD-ID")},
                                                       {s("IsActive"), s("Y")}});
        const QString other = insert(s("Patient"), Row{{s("Pt_Name"), s("ROE, RICK")}});
        const QString claim = storeClaim({{"edt_2", s("DOE, JANE")},
                                          {"edtD_3", QDate(1990, 1, 2)},
                                          {"edt_1a", s("NEW-ID")},
                                          {"ID_Patient", other}});
        m_answer = Answer::Leave;
        writeBack(form0212 ? ClaimEdition::form0212() : ClaimEdition::form0805()).run(claim);
        QCOMPARE(m_asked, asked);
        QCOMPARE(link(claim, "ID_Patient"), form0212 ? other : found);
        QCOMPARE(record(s("Patient"), found).text(s("In_IDNumber")), s("OLD-ID"));
    }

    void patientMatchingTheWholeSetIsLinked() {
        ClaimEntry e(db(), ClaimEdition::form0212());
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("DOE, JANE")},
                                                         {s("Pt_DOB"), QDate(1990, 1, 2)},
                                                         {s("Pt_Sex"), 2},
                                                         {s("In_IDNumber"), s("ID-1")},
                                                         {s("Pt_ID"), s("ACC")},
                                                         {s("IsActive"), s("Y")}});
        e.open(ClaimToOpen::newClaim());
        e.setWriteBackAsk([this](const QString& t) {
            m_asked << t;
            return Answer::Leave;
        });
        e.fillFromKey(FillKind::Patient, patient);
        const auto saved = e.save();
        QVERIFY(saved.saved);
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(link(saved.key, "ID_Patient"), patient);
        QCOMPARE(count(s("Patient")), 1);

        // Update writes the claim's values and Pt_ID, and keeps the patient active.
        e.open(ClaimToOpen::newClaim());
        e.fillFromKey(FillKind::Patient, patient);
        e.setBox(s("edt_5"), s("9 NEW ST"));
        e.setWriteBackAsk([](const QString&) { return Answer::Update; });
        QVERIFY(e.save().saved);
        const Row updated = record(s("Patient"), patient);
        QCOMPARE(updated.text(s("Pt_Street")), s("9 NEW ST"));
        QCOMPARE(updated.integer(s("Pt_Sex")), 2);
        QCOMPARE(updated.text(s("Pt_ID")), s("ACC"));
        QCOMPARE(updated.text(s("IsActive")), s("Y"));
    }

    void patientStatusesThe0212FormLacksAreKept() {
        // A patient with box 8 statuses, which the 02/12 form does not carry.
        ClaimEntry e(db(), ClaimEdition::form0212());
        const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("MOORE, LUIS, E")},
                                                         {s("Pt_DOB"), QDate(1971, 5, 6)},
                                                         {s("Pt_StatusMar"), 2},
                                                         {s("Pt_StatusEdu"), 3},
                                                         {s("Pt_StatusEmp"), 1},
                                                         {s("IsActive"), s("Y")}});
        e.open(ClaimToOpen::newClaim());
        e.setWriteBackAsk([this](const QString& t) {
            m_asked << t;
            return Answer::Update;
        });
        // Picked from the list and not changed: nothing to ask.
        e.fillFromKey(FillKind::Patient, patient);
        const auto saved = e.save();
        QVERIFY(saved.saved);
        QCOMPARE(m_asked, QStringList());
        QCOMPARE(link(saved.key, "ID_Patient"), patient);

        // Changed and updated: what the claim does not hold stays as it was.
        e.open(ClaimToOpen::newClaim());
        e.fillFromKey(FillKind::Patient, patient);
        e.setBox(s("edt_5"), s("9 NEW ST"));
        QVERIFY(e.save().saved);
        QCOMPARE(m_asked, QStringList{s("Patient")});
        const Row updated = record(s("Patient"), patient);
        QCOMPARE(updated.text(s("Pt_Street")), s("9 NEW ST"));
        QCOMPARE(updated.integer(s("Pt_StatusMar")), 2);
        QCOMPARE(updated.integer(s("Pt_StatusEdu")), 3);
        QCOMPARE(updated.integer(s("Pt_StatusEmp")), 1);
    }

    void codesAreAdded_data() {
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("table");
        QTest::newRow("ICD-9") << "9"
                               << "Diagnosis";
        QTest::newRow("ICD-10") << "0"
                                << "DiagnosisICD10";
    }
    void codesAreAdded() {
        QFETCH(QString, indicator);
        QFETCH(QString, table);
        insert(table, Row{{s("Code"), s("KNOWN")}});
        insert(s("ProcedureCode"), Row{{s("Code"), s("99213")}});
        const int before = count(table);
        const int otherBefore =
            count(table == s("Diagnosis") ? s("DiagnosisICD10") : s("Diagnosis"));
        // A new code in two boxes is added once.
        const QString claim = storeClaim({{"edt_21_icd_ind", indicator},
                                          {"edt_21_1", s("KNOWN")},
                                          {"edt_21_2", s("NEW1")},
                                          {"edt_21_3", s("NEW1")},
                                          {"edt_21_l", s("NEW2")},
                                          {"edt_24d_1", s("99213")},
                                          {"edt_24d_2", s("97110")},
                                          {"edt_24d_6", s("97110")}});
        ReferenceWriteBack wb = writeBack();
        wb.run(claim);
        QCOMPARE(count(table), before + 2);
        QCOMPARE(wb.report().filter(s(": added ")),
                 (QStringList{table + s(": added NEW1"), table + s(": added NEW2"),
                              s("ProcedureCode: added 97110")}));
        QCOMPARE(count(table == s("Diagnosis") ? s("DiagnosisICD10") : s("Diagnosis")),
                 otherBefore);
        QVERIFY(ClaimStore::codeExists(db(), table, s("NEW2")));
        QVERIFY(ClaimStore::codeExists(db(), s("ProcedureCode"), s("97110")));
        QCOMPARE(count(s("ProcedureCode")), 2);
        // 08/05 has no code steps.
        const QString other = storeClaim({{"edt_21_1", s("NEW3")}, {"edt_24d_1", s("97111")}});
        writeBack(ClaimEdition::form0805()).run(other);
        QVERIFY(!ClaimStore::codeExists(db(), s("Diagnosis"), s("NEW3")));
        QVERIFY(!ClaimStore::codeExists(db(), s("ProcedureCode"), s("97111")));
    }

    void eachStepCommitsOnItsOwn() {
        test::refuseInserts(db(), s("no_patients"), s("Patient"), s("patient table locked"));
        const QString claim = storeClaim({{"edt_Title_1", s("ACME")},
                                          {"edt_Title_2", s("1 RD")},
                                          {"edt_2", s("DOE, JANE")},
                                          {"edtD_3", QDate(1990, 1, 2)},
                                          {"edt_21_1", s("NEWCODE")}});
        ReferenceWriteBack wb = writeBack();
        QVERIFY_THROWS_EXCEPTION(std::exception, wb.run(claim));
        // The payer step before the failure stays; the code step after it never ran.
        QCOMPARE(count(s("Insurance")), 1);
        QVERIFY(!link(claim, "ID_Insurance").isEmpty());
        QCOMPARE(count(s("Patient")), 0);
        QVERIFY(!ClaimStore::codeExists(db(), s("DiagnosisICD10"), s("NEWCODE")));
        QVERIFY(!ClaimStore::codeExists(db(), s("Diagnosis"), s("NEWCODE")));
        QCOMPARE(db().transactionDepth(), 0);
    }

    void screenSaveReportsAFailedWriteBackButKeepsTheClaim() {
        test::refuseInserts(db(), s("no_payers"), s("Insurance"), s("payer table locked"));
        ClaimEntry e(db(), ClaimEdition::form0212());
        e.open(ClaimToOpen::newClaim());
        e.setBox(s("edt_Title_1"), s("ACME"));
        e.setBox(s("edt_Title_2"), s("1 RD"));
        e.setBox(s("edt_17"), s("DR REF"));
        const auto r = e.save();
        QVERIFY(r.saved);
        QVERIFY2(r.writeBackError.contains(s("payer table locked")), qPrintable(r.writeBackError));
        QVERIFY(ClaimStore::claimExists(db(), r.key));
        QCOMPARE(e.state(), ClaimEntry::State::Shown);
        QVERIFY(!link(r.key, "ID_RefProvider").isEmpty()); // step 1 ran before the failure
    }

    void cliImportWithWriteBack() {
        const QString dir = m_db->dataDir();
        const QString file = QDir(dir).filePath(s("claims.json"));
        auto write = [&](const QJsonArray& a) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(a).toJson());
        };
        QJsonObject first{{s("edt_2"), s("DOE, JANE")},     {s("edtD_3"), s("01/02/1990")},
                          {s("edt_Title_1"), s("ACME")},    {s("edt_Title_2"), s("1 RD")},
                          {s("edt_Title_Zip"), s("50010")}, {s("edt_21_icd_ind"), s("0")},
                          {s("edt_21_1"), s("J45.909")}};
        write(QJsonArray{first});
        QByteArray out, err;
        QCOMPARE(
            test::runCli({s("--data-dir"), dir, s("claim"), s("import"), s("--write-back"), file},
                         &out, &err),
            0);
        const QString key = QString::fromLatin1(out.trimmed());
        QVERIFY2(ClaimStore::claimExists(db(), key), err.constData());
        const Row stored = *ClaimStore::readClaim(db(), key);
        QCOMPARE(stored.text(s("Status")), s("SAVE"));
        QVERIFY(!stored.isBlank(s("ServiceDate")));
        const QString payer = stored.text(s("ID_Insurance"));
        QVERIFY(!payer.isEmpty());
        QVERIFY(!stored.text(s("ID_Patient")).isEmpty());
        QVERIFY(ClaimStore::codeExists(db(), s("DiagnosisICD10"), s("J45.909")));

        // A claim linked to that payer with another zip: the question is answered by option.
        QJsonObject second = first;
        second.insert(s("edt_Title_Zip"), s("50011"));
        second.insert(s("ID_Insurance"), payer);
        write(QJsonArray{second});
        QCOMPARE(
            test::runCli({s("--data-dir"), dir, s("claim"), s("import"), s("--write-back"), file},
                         &out, &err),
            0);
        QCOMPARE(record(s("Insurance"), payer).text(s("Zip")), s("50010")); // leave by default
        QCOMPARE(test::runCli({s("--data-dir"), dir, s("claim"), s("import"), s("--write-back"),
                               s("--on-differ"), s("update"), file},
                              &out, &err),
                 0);
        QCOMPARE(record(s("Insurance"), payer).text(s("Zip")), s("50011"));
        QCOMPARE(count(s("Insurance")), 1);
        QVERIFY(test::runCli({s("--data-dir"), dir, s("claim"), s("import"), s("--write-back"),
                              s("--on-differ"), s("sometimes"), file},
                             &out, &err) != 0);
        QVERIFY(err.contains("--on-differ"));

        // Without --write-back nothing is written back, as before.
        QJsonObject plain{{s("edt_Title_1"), s("PLAIN PAYER")}, {s("edt_Title_2"), s("2 RD")}};
        write(QJsonArray{plain});
        QCOMPARE(test::runCli({s("--data-dir"), dir, s("claim"), s("import"), file}, &out, &err),
                 0);
        const Row plainClaim = *ClaimStore::readClaim(db(), QString::fromLatin1(out.trimmed()));
        QCOMPARE(plainClaim.text(s("ID_Insurance")), QString());
        QCOMPARE(plainClaim.text(s("Status")), QString());
        QCOMPARE(count(s("Insurance")), 1);
    }
};

QTEST_GUILESS_MAIN(TestWriteBack)
#include "tst_writeback.moc"
