// Previous-generation backups: read into the staging database and converted into the current
// tables, through the same hand-over as the "Data Restore" command and the command-line tool.

#include "../backup/BackupTestSupport.h"
#include "LegacyFixture.h"
#include "TestSupport.h"
#include "backup/Restore.h"
#include "data/DataFolder.h"
#include "data/Keys.h"
#include "legacy/LegacyRestore.h"
#include "legacy/MainDBConv.h"
#include "legacy/Restore42.h"
#include "legacy/StagingDb.h"

#include <QtTest>

using namespace z6;
using namespace z6::legacy;
using test::LegacyBackup;
using test::Values;

namespace {

const QString Box19Long = QString(29, QLatin1Char('A')) + QLatin1Char(' ') + QString(30, 'B');

QString one(MainDB& db, const QString& sql, const QVariantMap& params = {}) {
    return db.scalar(sql, params).toString();
}

int count(MainDB& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
}

// A small practice: one facility, payer, billing provider, two referring providers, a code and
// the settings row. Returns the data rows written.
int addPractice(LegacyBackup& b) {
    b.line("tblFacility");
    b.row(QStringLiteral("Facility"), {{"Name", "NORTH CLINIC"},
                                       {"Street", "1 MAIN ST"},
                                       {"City", "SPRINGFIELD"},
                                       {"State", "IL"},
                                       {"Zip", "627011234"},
                                       {"Phone", "217 555 0101"},
                                       {"NPINumber", "1234567893"},
                                       {"ID_Number", "F1"}});
    b.line("tblInsurance");
    b.row(QStringLiteral("Insurance"), {{"Name", "ACME HEALTH"},
                                        {"Street", "PO BOX 1"},
                                        {"City", "PEORIA"},
                                        {"State", "IL"},
                                        {"Zip", "61601"}});
    b.line("tblProvider");
    b.row(QStringLiteral("Provider"), {{"Name", "JANE DOE MD"},
                                       {"Street", "2 OAK AVE"},
                                       {"City", "SPRINGFIELD"},
                                       {"State", "IL"},
                                       {"Zip", "62702"},
                                       {"Phone", "217 555 0199"},
                                       {"NPINumber", "1992753880"},
                                       {"PIN", "P123"},
                                       {"TaxID", "371234567"},
                                       {"TaxIDType", "1"}});
    b.line("tblRefProvider");
    b.row(QStringLiteral("RefProvider"), {{"Name", "REF ONE"}, {"NPINumber", "1112223334"}});
    b.row(QStringLiteral("RefProvider"),
          {{"Name", "REF TWO"}, {"NonNPICode", "1G"}, {"ID_Number", "R2"}});
    b.line("tblProcedure");
    b.row(QStringLiteral("ProcedureCode"),
          {{"Code", "99213"}, {"Description", "OFFICE VISIT"}, {"Amount", "75.00"}});
    b.line("tblSetting");
    b.settings({{"ID_Setting", "1"},
                {"FormType", "1"},
                {"TotalChargesType", "1"},
                {"PrintType", "1"},
                {"BalanceDueType", "2"},
                {"AssignmentType", "2"},
                {"Name_33", "JANE DOE MD"},
                {"NonNPIID_33", "P123"},
                {"TaxID", "371234567"},
                {"TaxIDType", "1"},
                {"POS_24B", "11"},
                {"SignatureOnFile", "SIGNATURE ON FILE"}});
    return 7;
}

Values claimOf(const LegacyBackup& b, const QString& name, const QString& dob) {
    return {{"edt_Title_1", "ACME HEALTH"},
            {"edt_Title_2", "PO BOX 1"},
            {"edt_Title_City", "PEORIA"},
            {"edt_Title_State", "IL"},
            {"edt_Title_Zip", "61601"},
            {"edt_2", name},
            {"edt_5", "9 ELM ST"},
            {"edt_5_PHONE", "217 555 0123"},
            {"edtD_3", b.date(dob)},
            {"chk_3", "2"},
            {"chk_1", "3"},
            {"edtD_24a_1", b.date("03/04/2008")},
            {"edt_24d_1", "99213"},
            {"edt_24f_1", "75.00"},
            {"edt_32_1", "NORTH CLINIC"},
            {"edt_32_2", "1 MAIN ST"},
            {"edt_32_3", "SPRINGFIELD"},
            {"edt_32_5", "IL"},
            {"edt_32_6", "62701-1234"},
            {"edt_32_a", "1234567893"},
            {"edt_32_4", "F1"},
            {"edt_33_1", "JANE DOE MD"},
            {"edt_33_2", "2 OAK AVE"},
            {"edt_33_city", "SPRINGFIELD"},
            {"edt_33_state", "IL"},
            {"edt_33_zip", "62702"},
            {"edt_33_4", "217 555 0199"},
            {"edt_33_a", "1992753880"},
            {"edt_33_5", "P123"}};
}

// The practice, patients (4.x) and two claims: SMITH with box 19 "ABC|DEF", modifiers 2559
// and a referring NPI; DOE with a long box 19, modifiers "25 5" and a referring name.
// Returns the data rows written.
int writeStandard(LegacyBackup& b, const QString& path) {
    // 3.03 files have no version lines: they are known by their claims coming first.
    int rows = b.is303() ? 0 : addPractice(b);
    if (!b.is303()) {
        b.line("tblPatient");
        b.row(QStringLiteral("Patient"),
              {{"Pt_Name", "SMITH, JOHN"}, {"Pt_DOB", "01/02/1960"}, {"Pt_ID", "FIRST"}});
        b.row(QStringLiteral("Patient"),
              {{"Pt_Name", "SMITH, JOHN"}, {"Pt_DOB", "01/02/1960"}, {"Pt_ID", "SECOND"}});
        b.row(QStringLiteral("Patient"), {{"Pt_Name", "DOE, ANN"}, {"Pt_DOB", "05/06/1970"}});
        rows += 3;
    }
    b.claimSection();
    Values smith = claimOf(b, QStringLiteral("SMITH, JOHN"), QStringLiteral("01/02/1960"));
    smith.insert("edt_19", "ABC|DEF");
    smith.insert(StagingLayout::modifierRun(1), "2559");
    smith.insert("edt_17", "REF ONE");
    smith.insert("edt_17b", "1112223334");
    b.claim(smith);
    Values doe = claimOf(b, QStringLiteral("DOE, ANN"), QStringLiteral("05/06/1970"));
    doe.insert("edt_19", Box19Long);
    doe.insert(StagingLayout::modifierRun(1), "25 5");
    doe.insert("edt_17", "REF TWO");
    b.claim(doe);
    if (b.is303())
        rows += addPractice(b);
    b.write(path);
    return rows + 2;
}

backup::RestoreResult restore(MainDB& db, const QString& file, const QString& stamp,
                              bool overwrite = false, JobContext* job = nullptr) {
    return backup::restoreLegacy(db, {file, stamp, overwrite}, job);
}

QString claimValue(MainDB& db, const QString& patient, const QString& column) {
    return one(db,
               QStringLiteral("SELECT \"%1\" FROM Claim WHERE edt_2 = :p ORDER BY rowid LIMIT 1")
                   .arg(column),
               {{QStringLiteral(":p"), patient}});
}

} // namespace

class TestLegacyConversion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void box19Splits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        const QString t35(35, QLatin1Char('x')), t40(40, QLatin1Char('y'));
        const QString solid(60, QLatin1Char('z'));
        QTest::newRow("bar") << "ABC|DEF"
                             << "ABC"
                             << "DEF";
        QTest::newRow("35 characters") << t35 << t35 << "";
        QTest::newRow("40 characters") << t40 << "" << t40;
        QTest::newRow("space at 30 of 60") << Box19Long << QString(29, 'A') << QString(30, 'B');
        QTest::newRow("space at 36")
            << QString(35, 'a') + " " + QString(20, 'b') << QString(35, 'a') << QString(20, 'b');
        // No space: the second line takes at most 47 characters.
        QTest::newRow("no space") << solid << solid.left(13) << solid.mid(13);
        QTest::newRow("space too far left")
            << "ab " + QString(57, 'c') << ("ab " + QString(57, 'c')).left(13)
            << ("ab " + QString(57, 'c')).mid(13);
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void box19Splits() {
        QFETCH(QString, text);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        const auto [a, b] = MainDBConv::splitBox19(text);
        QCOMPARE(a, line1);
        QCOMPARE(b, line2);
        QVERIFY(b.size() <= 48);
    }

    void modifierSplits_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("2559") << "2559" << QStringList{"25", "59"};
        QTest::newRow("25 5: lone character dropped") << "25 5" << QStringList{"25"};
        QTest::newRow("spaces inside") << " 2 5 G T " << QStringList{"25", "GT"};
        QTest::newRow("at most four") << "2559GTXXQW" << QStringList{"25", "59", "GT", "XX"};
        QTest::newRow("one character") << "5" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void modifierSplits() {
        QFETCH(QString, run);
        QFETCH(QStringList, pieces);
        QCOMPARE(MainDBConv::splitModifiers(run), pieces);
    }

    void oldDates_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("date");
        QTest::newRow("eight digits") << "03042008" << true << "03/04/2008";
        QTest::newRow("spaces removed") << "03 04 2008" << true << "03/04/2008";
        QTest::newRow("already slashed") << "03/04/2008" << true << "03/04/2008";
        QTest::newRow("blank") << "   " << true << "";
        QTest::newRow("no such day") << "02302008" << false << "";
        QTest::newRow("too short") << "3042008" << false << "";
        QTest::newRow("letters") << "MARCH 4" << false << "";
    }
    void oldDates() {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, date);
        bool got = !ok;
        QCOMPARE(Restore42::oldDate(value, got), date);
        QCOMPARE(got, ok);
    }

    void storedValues_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("date") << "DATE"
                              << "3/4/2008" << true << QVariant("2008-03-04");
        QTest::newRow("date with midnight")
            << "DATE"
            << "03/04/2008 12:00:00 AM" << true << QVariant("2008-03-04");
        QTest::newRow("no date") << "DATE"
                                 << "13/45/2008" << false << QVariant();
        QTest::newRow("stamp") << "DATETIME"
                               << "3/4/2008 1:05:09 PM" << true << QVariant("2008-03-04 13:05:09");
        QTest::newRow("number") << "SMALLINT"
                                << " 2 " << true << QVariant(qlonglong(2));
        QTest::newRow("no number") << "SMALLINT"
                                   << "X" << false << QVariant();
        QTest::newRow("empty number") << "SMALLINT"
                                      << "" << true << QVariant();
        QTest::newRow("text") << "VARCHAR(2)"
                              << "a, \"b\"" << true << QVariant("a, \"b\"");
    }
    void storedValues() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QVariant, stored);
        QVariant out(QStringLiteral("unset"));
        QCOMPARE(MainDBConv::storedValue(type, text, out), ok);
        if (ok)
            QCOMPARE(out, stored);
    }

    void eachVersionConverts_data() {
        QTest::addColumn<QString>("stamp");
        for (const char* s : {"3.03", "4.0_20061001", "4.2_20070401", "4.2_20080620"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void eachVersionConverts() {
        QFETCH(QString, stamp);
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(stamp);
        const int rows = writeStandard(b, file);
        const backup::BackupInfo info = backup::inspectBackup(file);
        QVERIFY(info.legacy);
        QCOMPARE(info.version, stamp);

        const backup::RestoreResult r = restore(db, file, stamp);
        QCOMPARE(r.records, rows);
        QCOMPARE(r.skippedValues, 0);
        QVERIFY(r.reportPath.isEmpty());
        QVERIFY(QFileInfo::exists(StagingDb::defaultPath()));
        QCOMPARE(count(db, "Claim"), 2);

        // Patients: made from the claims of 3.03, else taken from the patient section.
        QCOMPARE(count(db, "Patient"), b.is303() ? 2 : 3);
        const QString smithKey =
            one(db, "SELECT ID_Patient FROM Patient WHERE Pt_Name = 'SMITH, JOHN' ORDER BY rowid");
        QCOMPARE(one(db, "SELECT Pt_DOB FROM Patient WHERE ID_Patient = :k", {{":k", smithKey}}),
                 QStringLiteral("1960-01-02"));
        if (b.is303()) {
            QCOMPARE(
                one(db, "SELECT Pt_Sex FROM Patient WHERE ID_Patient = :k", {{":k", smithKey}}),
                QStringLiteral("2"));
            QCOMPARE(
                one(db, "SELECT In_Program FROM Patient WHERE ID_Patient = :k", {{":k", smithKey}}),
                QStringLiteral("3"));
        } else {
            // Two patients with the same name and birth date: the claim takes the first.
            QCOMPARE(one(db, "SELECT Pt_ID FROM Patient WHERE ID_Patient = :k", {{":k", smithKey}}),
                     QStringLiteral("FIRST"));
        }
        QCOMPARE(one(db, "SELECT count(*) FROM Patient WHERE IsActive = 'Y'"),
                 QString::number(count(db, "Patient")));

        // Claims: boxes, box 19, modifiers, phones, dates, flags and links.
        QCOMPARE(claimValue(db, "SMITH, JOHN", "ID_Patient"), smithKey);
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edt_19_1"), QStringLiteral("ABC"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edt_19"), QStringLiteral("DEF"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edt_mod_1_1"), QStringLiteral("25"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edt_mod_2_1"), QStringLiteral("59"));
        QCOMPARE(claimValue(db, "DOE, ANN", "edt_mod_1_1"), QStringLiteral("25"));
        QCOMPARE(claimValue(db, "DOE, ANN", "edt_mod_2_1"), QString());
        QCOMPARE(claimValue(db, "DOE, ANN", "edt_19_1"), QString(29, 'A'));
        QCOMPARE(claimValue(db, "DOE, ANN", "edt_19"), QString(30, 'B'));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edt_5_PHONE"), QStringLiteral("2175550123"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edtD_3"), QStringLiteral("1960-01-02"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edtD_24a_1"), QStringLiteral("2008-03-04"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "edt_24f_1"), QStringLiteral("75.00"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "chk_3"), QStringLiteral("2"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "isPaid"), QStringLiteral("N"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "IsActive"), QStringLiteral("Y"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "use4DigitSvcYear"), QStringLiteral("N"));
        QVERIFY(isKey(claimValue(db, "SMITH, JOHN", "ID_Claim")));
        if (b.oldDates())
            QCOMPARE(claimValue(db, "SMITH, JOHN", "ServiceDate"), QStringLiteral("2008-03-04"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "ID_Insurance"),
                 one(db, "SELECT ID_Insurance FROM Insurance"));
        QCOMPARE(claimValue(db, "SMITH, JOHN", "ID_RefProvider"),
                 one(db, "SELECT ID_RefProvider FROM RefProvider WHERE Name = 'REF ONE'"));
        QCOMPARE(claimValue(db, "DOE, ANN", "ID_RefProvider"),
                 one(db, "SELECT ID_RefProvider FROM RefProvider WHERE Name = 'REF TWO'"));
        // 3.03 claims carry no facility or provider identifiers, so those do not match.
        const QString facility = one(db, "SELECT ID_Facility FROM Facility");
        const QString provider = one(db, "SELECT ID_Provider FROM Provider");
        QCOMPARE(claimValue(db, "SMITH, JOHN", "ID_Facility"), b.is303() ? QString() : facility);
        QCOMPARE(claimValue(db, "SMITH, JOHN", "ID_Provider"), b.is303() ? QString() : provider);

        // Records: ZIP codes reformatted, phones without spaces.
        QCOMPARE(one(db, "SELECT Zip FROM Facility"), QStringLiteral("62701-1234"));
        QCOMPARE(one(db, "SELECT Phone FROM Provider"), QStringLiteral("2175550199"));
        QCOMPARE(count(db, "ProcedureCode"), 1);

        // Settings row and the "Main Template" with the provider found by its identifier.
        QCOMPARE(count(db, "Setting"), 1);
        QCOMPARE(one(db, "SELECT FormType FROM Setting"), QStringLiteral("2"));
        const QString assignment = b.oldDates() ? QStringLiteral("1") : QStringLiteral("2");
        QCOMPARE(one(db, "SELECT AssignmentType FROM Setting"), assignment);
        QCOMPARE(one(db, "SELECT BalanceDueType FROM Setting"), assignment);
        const QString tpl = one(db, "SELECT ID_ClaimDefault FROM Setting");
        QCOMPARE(one(db, "SELECT ClaimDefaultName FROM ClaimDefault WHERE ID_ClaimDefault = :k",
                     {{":k", tpl}}),
                 QStringLiteral("Main Template"));
        QCOMPARE(one(db, "SELECT ID_Provider FROM ClaimDefault"), provider);
        QCOMPARE(one(db, "SELECT edt_33_1 FROM ClaimDefault"), QStringLiteral("JANE DOE MD"));
        QCOMPARE(one(db, "SELECT edt_24b_1 FROM ClaimDefault"), QStringLiteral("11"));
        QCOMPARE(one(db, "SELECT chk_27 FROM ClaimDefault"), assignment);
        QCOMPARE(count(db, "Provider"), 1);
    }

    // "Append" twice: every record twice, one settings row, a second "Main Template"; the
    // claims of the second run link to the first patient of that name and birth date.
    void appendTwice() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("4.2_20080620"));
        writeStandard(b, file);
        restore(db, file, b.stamp());
        restore(db, file, b.stamp());
        QCOMPARE(count(db, "Claim"), 4);
        QCOMPARE(count(db, "Patient"), 6);
        QCOMPARE(count(db, "Facility"), 2);
        QCOMPARE(count(db, "Setting"), 1);
        QCOMPARE(one(db, "SELECT count(*) FROM ClaimDefault WHERE ClaimDefaultName = "
                         "'Main Template'"),
                 QStringLiteral("2"));
        const QString first =
            one(db, "SELECT ID_Patient FROM Patient WHERE Pt_Name = 'SMITH, JOHN' ORDER BY rowid");
        QCOMPARE(one(db,
                     "SELECT count(*) FROM Claim WHERE edt_2 = 'SMITH, JOHN' AND ID_Patient "
                     "= :k",
                     {{":k", first}}),
                 QStringLiteral("2"));
        // The provider was found (by its identifier) and not made again.
        QCOMPARE(one(db, "SELECT count(*) FROM Provider WHERE PIN = 'P123'"), QStringLiteral("2"));
    }

    void overwriteEmptiesTheTables_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("append") << false;
        QTest::newRow("overwrite") << true;
    }
    void overwriteEmptiesTheTables() {
        QFETCH(bool, overwrite);
        test::TempDatabase temp;
        MainDB& db = temp.db();
        db.exec("INSERT INTO Patient (ID_Patient, Pt_Name) VALUES ('{OLD}', 'OLD ONE')");
        db.exec("INSERT INTO Claim (ID_Claim, edt_2) VALUES ('{OLDC}', 'OLD ONE')");
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("4.2_20070401"));
        writeStandard(b, file);
        restore(db, file, b.stamp(), overwrite);
        QCOMPARE(count(db, "Claim"), overwrite ? 2 : 3);
        QCOMPARE(one(db, "SELECT count(*) FROM Patient WHERE Pt_Name = 'OLD ONE'"),
                 overwrite ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // A claim the database refuses stops the conversion: nothing is converted, the legacy
    // claim is named.
    void failureConvertsNothing() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("4.2_20080620"));
        writeStandard(b, file);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Claim WHEN NEW.edt_2 = 'DOE, ANN' "
                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
        const QMap<QString, QStringList> before = test::dumpAll(db);
        try {
            restore(db, file, b.stamp(), true);
            QFAIL("the conversion went through");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains("Legacy claim 2"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("refused by the test"), qPrintable(e.message()));
        }
        QVERIFY(test::dumpAll(db) == before);
    }

    // A file cut in the middle of a claim row: the row is refused, not restored without its
    // dates and lines, and nothing is converted.
    void cutRowConvertsNothing() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/cut.tsd");
        LegacyBackup b(QStringLiteral("4.2_20080620"));
        b.claimSection();
        b.claim(claimOf(b, QStringLiteral("WHOLE, ONE"), QStringLiteral("01/02/1960")));
        // The first values of a claim row and no more, as a file cut there holds them.
        b.line("\"CUT, TWO\",\"1 MAIN ST\",ALBANY");
        b.write(file);
        const QMap<QString, QStringList> before = test::dumpAll(db);
        try {
            restore(db, file, b.stamp(), false);
            QFAIL("the cut row was converted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains("the row holds 3 values where its layout has"),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains("Nothing was restored."), qPrintable(e.message()));
        }
        QVERIFY(test::dumpAll(db) == before);
    }

    // A claim part missing in the staging database stops the conversion with its message.
    void missingClaimPart_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("message");
        QTest::newRow("dates") << StagingLayout::PatientDate << "Date data not found for ID 7.";
        QTest::newRow("checks") << StagingLayout::PatientCheck
                                << "Checkbox data not found for ID 7.";
        QTest::newRow("lines") << StagingLayout::PatientGr24 << "Block 24 data not found for ID 7.";
    }
    void missingClaimPart() {
        QFETCH(QString, part);
        QFETCH(QString, message);
        test::TempDatabase temp;
        StagingDb staging;
        for (const QString& t : {StagingLayout::PatientsTable, StagingLayout::PatientDate,
                                 StagingLayout::PatientCheck, StagingLayout::PatientGr24})
            if (t != part)
                staging.db().exec(
                    QStringLiteral("INSERT INTO \"%1\" (ID_Patient) VALUES (7)").arg(t));
        SkippedValues skipped;
        MainDBConv conversion(staging.db(), temp.db(), skipped);
        try {
            conversion.run();
            QFAIL("no failure");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Error backing up Claims.  ") + message);
        }
    }

    // Values the current tables cannot take are left out, counted and listed in a report
    // that is never overwritten.
    void skippedValuesAreReported() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("4.0_20061001"));
        addPractice(b);
        b.claimSection();
        Values v = claimOf(b, QStringLiteral("ROE, RAY"), QStringLiteral("01/02/1960"));
        v.insert("edtD_14", "99999999");
        v.insert("chk_6", "X");
        b.claim(v);
        b.write(file);

        const backup::RestoreResult r = restore(db, file, b.stamp());
        QCOMPARE(r.skippedValues, 2);
        QCOMPARE(count(db, "Claim"), 1);
        QCOMPARE(claimValue(db, "ROE, RAY", "chk_6"), QString());
        QCOMPARE(QFileInfo(r.reportPath).absolutePath(),
                 QFileInfo(temp.dataDir()).absoluteFilePath());
        QFile report(r.reportPath);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray text = report.readAll();
        QVERIFY2(text.contains("Patient_Date\t1\tedtD_14\t99999999"), text.constData());
        QVERIFY2(text.contains("Claim\t1\tchk_6\tX"), text.constData());
        const QString message = closingMessage(r);
        QVERIFY(message.startsWith(QStringLiteral("%1 Records Restored.").arg(r.records)));
        QVERIFY2(message.contains("2 value(s)") &&
                     message.contains(QDir::toNativeSeparators(r.reportPath)),
                 qPrintable(message));

        const backup::RestoreResult again = restore(db, file, b.stamp());
        QVERIFY(again.reportPath != r.reportPath);
        QVERIFY(again.reportPath.endsWith(QStringLiteral(" (2).txt")));
        QFile first(r.reportPath);
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), text);
    }

    void cancelChangesNothing() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("4.2_20070401"));
        writeStandard(b, file);
        const QMap<QString, QStringList> before = test::dumpAll(db);
        JobContext job(&db);
        job.requestCancel();
        QVERIFY_THROWS_EXCEPTION(Cancelled, restore(db, file, b.stamp(), true, &job));
        QVERIFY(test::dumpAll(db) == before);
    }

    // The last 4.2 release wrote one value too many in the settings row: the last column
    // takes the value after its place.
    void lastSettingsColumnOf4208() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("4.2_20080620"));
        b.line("tblSetting");
        b.settings({{"ID_Setting", "1"}, {"ChangeDate", "01/01/2001"}}, {"02/03/2008"});
        b.write(file);
        restore(db, file, b.stamp());
        StagingDb staging;
        QCOMPARE(one(staging.db(), "SELECT ChangeDate FROM Setting"), QStringLiteral("02/03/2008"));
        QCOMPARE(one(db, "SELECT ChangeDate FROM Setting"), QStringLiteral("2008-02-03 00:00:00"));
    }

    // The command-line restore takes a legacy backup through the same path.
    void commandLine() {
        test::TempDatabase temp;
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        LegacyBackup b(QStringLiteral("3.03"));
        const int rows = writeStandard(b, file);
        QByteArray out, err;
        // A legacy backup is appended or replaces the data; it cannot restore over it.
        QVERIFY(test::runCli({"--data-dir", temp.dataDir(), "restore", file, "--mode", "restore"},
                             &out, &err) != 0);
        QCOMPARE(count(temp.db(), "Claim"), 0);
        QCOMPARE(test::runCli({"--data-dir", temp.dataDir(), "restore", file, "--mode", "append"},
                              &out, &err),
                 0);
        QVERIFY2(out.startsWith(QByteArray::number(rows) + " Records Restored."), out + err);
        QCOMPARE(count(temp.db(), "Claim"), 2);
    }

    // A converted 4.2 backup of 1,000 claims prints and batches like claims made here.
    void thousandClaimsPrintAndBatch() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/big.tsd");
        LegacyBackup b(QStringLiteral("4.2_20080620"));
        addPractice(b);
        b.line("tblPatient");
        for (int i = 0; i < 1000; ++i)
            b.row(QStringLiteral("Patient"),
                  {{"Pt_Name", QStringLiteral("PATIENT, N%1").arg(i, 4, 10, QLatin1Char('0'))},
                   {"Pt_DOB", "07/08/1980"}});
        b.claimSection();
        for (int i = 0; i < 1000; ++i) {
            Values v = claimOf(b, QStringLiteral("PATIENT, N%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("07/08/1980"));
            v.insert("edt_1a", QStringLiteral("ID%1").arg(i));
            v.insert("edt_21_1", "250.00");
            v.insert("edt_24e_1", "A");
            v.insert("edt_28", "75.00");
            v.insert(StagingLayout::modifierRun(1), "2559");
            b.claim(v);
        }
        b.write(file);
        const backup::RestoreResult r = restore(db, file, b.stamp());
        QCOMPARE(r.skippedValues, 0);
        QCOMPARE(count(db, "Claim"), 1000);
        QCOMPARE(one(db, "SELECT count(*) FROM Claim WHERE ID_Patient IS NULL"),
                 QStringLiteral("0"));
        const QString key = one(db, "SELECT ID_Claim FROM Claim WHERE edt_2 = 'PATIENT, N0500'");

        const QString pdf = temp.dataDir() + QStringLiteral("/one.pdf");
        QByteArray out, err;
        QCOMPARE(test::runCli({"--data-dir", temp.dataDir(), "pdf", "--out", pdf, key}, &out, &err),
                 0);
        QFile pdfFile(pdf);
        QVERIFY(pdfFile.open(QIODevice::ReadOnly));
        QVERIFY(pdfFile.readAll().startsWith("%PDF"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (!pdftotext.isEmpty()) {
            QProcess p;
            p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY(p.waitForFinished(60000));
            const QByteArray text = p.readAllStandardOutput();
            QVERIFY2(text.contains("PATIENT, N0500"), text.constData());
            QVERIFY2(text.contains("99213"), text.constData());
        }

        const QString ech = temp.dataDir() + QStringLiteral("/one.ech");
        QCOMPARE(test::runCli({"--data-dir", temp.dataDir(), "ech", "--out", ech, key}, &out, &err),
                 0);
        QFile echFile(ech);
        QVERIFY(echFile.open(QIODevice::ReadOnly));
        const QByteArray batch = echFile.readAll();
        QVERIFY2(batch.contains("PATIENT, N0500") || batch.contains("PATIENT N0500"),
                 batch.left(2000).constData());
        QVERIFY(batch.contains("99213"));
        // Kept for a look when asked (ZENTRIX6_SHOTS names the folder).
        const QString shots = qEnvironmentVariable("ZENTRIX6_SHOTS");
        if (!shots.isEmpty()) {
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("legacy-claim.pdf")));
            QFile::copy(ech, QDir(shots).filePath(QStringLiteral("legacy-claim.ech")));
        }
        QVERIFY(batch.contains("25 59") || batch.contains("2559"));
    }
};

QTEST_MAIN(TestLegacyConversion)
#include "tst_legacyconversion.moc"
