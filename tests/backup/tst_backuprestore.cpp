// Backup files read back: the whole demo practice through Replace, the merge modes, long rows,
// and damaged or foreign files that must restore nothing.
#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "backup/BackupFormat.h"
#include "backup/BackupWriter.h"
#include "backup/CommaText.h"
#include "backup/Restore.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "demo/DemoPractice.h"

#include <QSqlError>
#include <QtTest>

using namespace z6;
using namespace z6::backup;

namespace {

QString bigNote(int length) {
    // Line breaks, quotes, commas and spaces: everything the comma text has to quote.
    const QString piece = QStringLiteral("Pt said \"call back\", re: claim #12;\r\nO'Neil  ok.\t");
    QString s;
    while (s.size() < length)
        s += piece;
    s.truncate(length);
    return s;
}

// A second database in the same data folder (same key), empty but for what ships with it.
struct OtherDatabase {
    explicit OtherDatabase(const QString& path) : db(QStringLiteral("OtherDB")) {
        Schema::openAndPrepare(db, path, true);
    }
    ~OtherDatabase() { db.close(); }
    MainDB db;
};

QString patientKey(int n) {
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

void addPatient(MainDB& db, int n, const QString& name, const QString& notes = {}) {
    Row r{{QStringLiteral("ID_Patient"), patientKey(n)},
          {QStringLiteral("Pt_Name"), name},
          {QStringLiteral("Pt_DOB"), QDate(1970, 1, n)},
          {QStringLiteral("IsActive"), QStringLiteral("Y")}};
    if (!notes.isEmpty())
        r.set(QStringLiteral("Pt_Notes"), notes);
    RecordTable(db, QStringLiteral("Patient")).insert(r);
}

QString patientName(MainDB& db, int n) {
    const auto row = RecordTable(db, QStringLiteral("Patient")).byKey(patientKey(n));
    return row ? row->text(QStringLiteral("Pt_Name")) : QStringLiteral("<none>");
}

} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The reading rules of comma text, which files of earlier releases rely on.
    void commaText_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("values"); // "<null>" for a missing value
        QTest::newRow("empty between commas")
            << QByteArray("a,,b") << QStringList{"a", "<null>", "b"};
        QTest::newRow("trailing comma") << QByteArray("a,") << QStringList{"a", "<null>"};
        QTest::newRow("spaces split") << QByteArray("  a  b,c") << QStringList{"a", "b", "c"};
        QTest::newRow("control characters split")
            << QByteArray("a\tb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("quoted with doubled quote")
            << QByteArray("\"x \"\"y\"\", z\",w") << QStringList{"x \"y\", z", "w"};
        QTest::newRow("empty text") << QByteArray("\"\"") << QStringList{""};
        QTest::newRow("quoted line break")
            << QByteArray("\"a\r\nb\",c") << QStringList{"a\r\nb", "c"};
    }
    void commaText() {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, values);
        CommaText::Splitter s;
        s.split(line);
        QStringList got;
        for (int i = 0; i < s.size(); ++i)
            got << (s.isNull(i) ? QStringLiteral("<null>") : QString::fromUtf8(s.value(i)));
        QCOMPARE(got, values);
        QVERIFY(!s.unclosedQuote());
        // Written again, every value reads back the same.
        QByteArray again;
        for (int i = 0; i < s.size(); ++i) {
            if (s.isNull(i))
                CommaText::appendNull(again, i == 0);
            else
                CommaText::append(again, s.value(i), i == 0);
        }
        CommaText::Splitter t;
        t.split(again);
        QCOMPARE(t.size(), s.size());
        for (int i = 0; i < s.size(); ++i) {
            QCOMPARE(t.isNull(i), s.isNull(i));
            QCOMPARE(t.value(i).toByteArray(), s.value(i).toByteArray());
        }
    }

    // The sections of a backup file come in this order; files made by every earlier version
    // follow it, so the table list must never be reordered.
    void sectionOrderIsFixed() {
        QCOMPARE(backup::backupTables(),
                 QStringList({"Claim", "Patient", "Facility", "Insurance", "Provider",
                              "RefProvider", "Diagnosis", "DiagnosisICD10", "ProcedureCode",
                              "RenProvider", "PlanProgram", "ClaimDefault", "Setting", "Events",
                              "Physicians", "Scheduler", "CustomEventMessage"}));
    }

    void demoPracticeComesBackWholeThroughReplace() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        DemoPractice::Options options;
        options.claims = 10000;
        DemoPractice::fill(db, options);

        // Memo and binary columns, a note longer than one backup line, text beyond Latin-1.
        const QString note = bigNote(2000);
        addPatient(db, 1, QStringLiteral("NOTE, PATIENT"), note);
        const QString longNote = bigNote(40000) + QStringLiteral(" Łódź ✓");
        db.exec(QStringLiteral("UPDATE Claim SET edt_notes = :n WHERE ID_Claim = (SELECT "
                               "MIN(ID_Claim) FROM Claim)"),
                {{QStringLiteral(":n"), longNote}});
        const QByteArray recurrence("\x00\x01\xff\"\r\n,~HeX~", 12);
        QSqlQuery q(db.database());
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO Events (ID, Type, Caption, Message, Start, Finish, RecurrenceInfo, "
            "TaskLinksField, LabelColor) VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM Events), 1, "
            "'Weekly, team', :m, '2026-01-05 09:00:00', "
            "'2026-01-05 10:00:00', :r, :e, 255)")));
        q.bindValue(QStringLiteral(":m"), QStringLiteral("Bring \"the\" file,\nthen call."));
        q.bindValue(QStringLiteral(":r"), recurrence);
        q.bindValue(QStringLiteral(":e"), QByteArray(""));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        db.exec(QStringLiteral("INSERT INTO Scheduler (ColCount, QuickMemo, DateNavigator, "
                               "WorkStart) VALUES (1, :m, 1, '08:00:00')"),
                {{QStringLiteral(":m"), QStringLiteral("Sticky: lunch 12-1")}});
        db.exec(QStringLiteral("INSERT INTO CustomEventMessage (ID, Message) VALUES ('{C}', '')"));

        const QMap<QString, QStringList> before = test::dumpAll(db);
        const QString file = temp.dataDir() + QStringLiteral("/Backup_12162026.tsd");
        const BackupResult written = writeBackup(db, file, false);
        QVERIFY(!(QFile::permissions(file) & QFileDevice::WriteOwner));
        const int rows = int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Claim")).toInt() +
                             db.scalar(QStringLiteral("SELECT COUNT(*) FROM Patient")).toInt());
        QVERIFY(written.records > rows);

        // The long row went into pieces, no line over the limit.
        const QList<QByteArray> lines = test::readLines(file);
        int pieces = 0;
        for (const QByteArray& l : lines) {
            QVERIFY(l.size() <= TextCipher::MaxPlainBytes);
            pieces += l.startsWith(Format::ContinuationMarker) ? 1 : 0;
        }
        QVERIFY(pieces >= 3);
        QCOMPARE(lines.first(), QByteArray("tblVersion"));
        QVERIFY(lines.last().startsWith(Format::EndSection));

        // Into another database that holds other rows: Replace leaves the backup's rows only.
        OtherDatabase other(temp.dataDir() + QStringLiteral("/other.abs"));
        DemoPractice::Options few;
        few.claims = 20;
        few.seed = 7;
        DemoPractice::fill(other.db, few);
        const RestoreResult result = restoreBackup(other.db, file, RestoreMode::Replace);
        QCOMPARE(result.records, written.records - 1); // the version lines are no data row
        QVERIFY(!result.corrected);

        const QMap<QString, QStringList> after = test::dumpAll(other.db);
        QCOMPARE(after.keys(), before.keys());
        for (const QString& t : before.keys()) {
            if (after[t] != before[t]) {
                const int at = [&] {
                    for (int i = 0; i < qMin(after[t].size(), before[t].size()); ++i)
                        if (after[t][i] != before[t][i])
                            return i;
                    return int(qMin(after[t].size(), before[t].size()));
                }();
                QFAIL(qPrintable(
                    QStringLiteral("table %1 differs at row %2:\n%3\n%4")
                        .arg(t)
                        .arg(at)
                        .arg(before[t].value(at).left(400), after[t].value(at).left(400))));
            }
        }
        const auto patient = RecordTable(other.db, QStringLiteral("Patient")).byKey(patientKey(1));
        QVERIFY(patient);
        QCOMPARE(patient->text(QStringLiteral("Pt_Notes")), note);
        QCOMPARE(other.db
                     .scalar(QStringLiteral(
                         "SELECT RecurrenceInfo FROM Events WHERE Caption = 'Weekly, team'"))
                     .toByteArray(),
                 recurrence);
    }

    // Append keeps what is there, Restore puts back the file's values; both add what is
    // missing and leave rows the file does not have.
    void mergeModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("changedRow");
        QTest::newRow("append") << int(RestoreMode::Append) << QStringLiteral("CHANGED, ANN");
        QTest::newRow("restore") << int(RestoreMode::Restore) << QStringLiteral("FIRST, ANN");
    }
    void mergeModes() {
        QFETCH(int, mode);
        QFETCH(QString, changedRow);
        test::TempDatabase temp;
        MainDB& db = temp.db();
        addPatient(db, 1, QStringLiteral("FIRST, ANN"));
        addPatient(db, 2, QStringLiteral("SECOND, BEN"));
        const QString file = temp.dataDir() + QStringLiteral("/b.tsd");
        writeBackup(db, file, false);
        const int dataRows = int(test::readLines(file).size()) - 1 /*version*/ - 1 /*format*/ - 1;

        db.exec(QStringLiteral("UPDATE Patient SET Pt_Name = 'CHANGED, ANN', ChangeUser = 'x' "
                               "WHERE ID_Patient = :k"),
                {{QStringLiteral(":k"), patientKey(1)}});
        RecordTable(db, QStringLiteral("Patient")).remove(patientKey(2));
        addPatient(db, 3, QStringLiteral("THIRD, CAL"));

        const RestoreResult r = restoreBackup(db, file, RestoreMode(mode));
        QVERIFY(r.records > 0 && r.records < dataRows);
        QCOMPARE(patientName(db, 1), changedRow);
        QCOMPARE(patientName(db, 2), QStringLiteral("SECOND, BEN"));
        QCOMPARE(patientName(db, 3), QStringLiteral("THIRD, CAL"));
        // The audit columns are the file's, not stamped anew.
        const auto restored = RecordTable(db, QStringLiteral("Patient")).byKey(patientKey(2));
        QCOMPARE(restored->text(QStringLiteral("ChangeUser")), QStringLiteral("tester"));

        // Restoring the same file again: every data line counts, nothing new.
        const int patients = RecordTable(db, QStringLiteral("Patient")).count();
        QCOMPARE(restoreBackup(db, file, RestoreMode(mode)).records, r.records);
        QCOMPARE(RecordTable(db, QStringLiteral("Patient")).count(), patients);
    }

    // Files written before a column existed, and older files without column lines.
    void olderFiles() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        addPatient(db, 1, QStringLiteral("KEEP, NOTES"), QStringLiteral("kept note"));
        const QString file = temp.dataDir() + QStringLiteral("/old.tsd");
        const QByteArray k1 = patientKey(1).toLatin1(), k2 = patientKey(2).toLatin1(),
                         k3 = patientKey(3).toLatin1();
        test::writeLines(file,
                         {"tblVersion", "6.8_20151105", "tblPatient",
                          "~TbLInFo~ID_Patient,Pt_Name,Pt_DOB", k1 + ",\"FROM, FILE\",01/01/1970",
                          k2 + ",\"NEW, ROW\",02/03/1980", "", "tblDiagnosis",
                          // No column line: values by position.
                          "{00000000-0000-0000-0000-0000000000D1},250.00,\"Diabetes mellitus\"",
                          "tblSomethingElse", "ignored,row", "tblPatient", k3 + ",\"NO, LINE\""});
        const RestoreResult r = restoreBackup(db, file, RestoreMode::Restore);
        QCOMPARE(r.records, 5);
        QCOMPARE(patientName(db, 1), QStringLiteral("FROM, FILE"));
        RecordTable patients(db, QStringLiteral("Patient"));
        QCOMPARE(patients.byKey(patientKey(1))->text(QStringLiteral("Pt_Notes")),
                 QStringLiteral("kept note"));
        QVERIFY(patients.byKey(patientKey(2))->isBlank(QStringLiteral("Pt_Notes")));
        QCOMPARE(patients.byKey(patientKey(2))->date(QStringLiteral("Pt_DOB")), QDate(1980, 2, 3));
        QCOMPARE(db.scalar(QStringLiteral("SELECT Pt_DOB FROM Patient WHERE ID_Patient = :k"),
                           {{QStringLiteral(":k"), patientKey(2)}})
                     .toString(),
                 QStringLiteral("1980-02-03"));
        // By position the second value is the second column, Pt_ID.
        QCOMPARE(patients.byKey(patientKey(3))->text(QStringLiteral("Pt_ID")),
                 QStringLiteral("NO, LINE"));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT Description FROM Diagnosis WHERE "
                                     "ID_Diagnosis = '{00000000-0000-0000-0000-0000000000D1}'"))
                .toString(),
            QStringLiteral("Diabetes mellitus"));
    }

    void versionsBefore6GetTheCorrections() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/five.tsd");
        test::writeLines(file,
                         {"tblVersion", "5.1_20100101", "tblPatient", "~TbLInFo~ID_Patient,Pt_Name",
                          "{00000000-0000-0000-0000-0000000000F5},\"OLD, ONE\""});
        const RestoreResult r = restoreBackup(db, file, RestoreMode::Append);
        QVERIFY(r.corrected);
        QCOMPARE(db.scalar(QStringLiteral("SELECT IsActive FROM Patient WHERE ID_Patient = "
                                          "'{00000000-0000-0000-0000-0000000000F5}'"))
                     .toString(),
                 QStringLiteral("Y"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT FormType FROM Setting")).toInt(), 2);
    }

    // Files that must restore nothing, with the reason; the database stays as it was even
    // under Replace, which empties the tables first.
    void badFilesRestoreNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("flipped letters in a row") << "flip"
                                                  << "Line 8 of the backup file";
        QTest::newRow("flipped letter in the version") << "flipversion"
                                                       << "do not match the check";
        QTest::newRow("truncated last row") << "cutrow"
                                            << "cut off";
        QTest::newRow("truncated end line") << "cutend"
                                            << "cut off";
        QTest::newRow("lines missing at the end") << "drop"
                                                  << "cut off after line";
        QTest::newRow("another key") << "key"
                                     << "This backup was made with another key";
        QTest::newRow("another program's file") << "foreign"
                                                << "not a backup file";
        QTest::newRow("empty file") << "empty"
                                    << "is empty";
        QTest::newRow("duplicate key") << "duplicate"
                                       << "UNIQUE constraint failed";
        QTest::newRow("unknown column") << "column"
                                        << "has no column Pt_Shoe";
        QTest::newRow("no rows") << "norows"
                                 << "holds no rows";
    }
    void badFilesRestoreNothing() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        test::TempDatabase temp;
        MainDB& db = temp.db();
        DemoPractice::Options options;
        options.claims = 30;
        DemoPractice::fill(db, options);
        const QString file = temp.dataDir() + QStringLiteral("/bad.tsd");
        writeBackup(db, file, false);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast(); // after the last line end
        const QString realKey = AppConfig::cipherKey();

        auto flip = [](QByteArray& l, qsizetype at) { l[at] = l[at] == 'a' ? 'b' : 'a'; };
        if (damage == QLatin1String("flip")) {
            flip(lines[7], lines[7].size() / 3);
        } else if (damage == QLatin1String("flipversion")) {
            // "...3" becomes "...0": still a version of this release; only the check sees it.
            flip(lines[1], lines[1].size() - 2);
        } else if (damage == QLatin1String("cutrow")) {
            lines.removeLast();
            lines.last().truncate(lines.last().size() / 4 * 2);
        } else if (damage == QLatin1String("cutend")) {
            lines.last().truncate(lines.last().size() / 2 * 2 - 6);
        } else if (damage == QLatin1String("drop")) {
            lines.resize(lines.size() - 3);
        } else if (damage == QLatin1String("key")) {
            AppConfig::setValue(QStringLiteral("Cipher/Key"), QStringLiteral("AnotherKey-12345"));
            QFile::remove(file);
            writeBackup(db, file, false);
            AppConfig::setValue(QStringLiteral("Cipher/Key"), realKey);
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QVERIFY(f.open(QIODevice::ReadOnly));
            lines = f.readAll().split('\n');
            lines.removeLast();
            f.close();
        } else if (damage == QLatin1String("foreign")) {
            lines = {"<?xml version=\"1.0\"?>", "<claims/>"};
        } else if (damage == QLatin1String("empty")) {
            lines.clear();
        }
        QByteArray out;
        for (const QByteArray& l : lines)
            out += l + '\n';
        if (damage.startsWith(QLatin1String("cut")))
            out.chop(1);
        if (damage == QLatin1String("duplicate") || damage == QLatin1String("column") ||
            damage == QLatin1String("norows")) {
            QList<QByteArray> plain = test::readLines(file);
            if (damage == QLatin1String("duplicate")) {
                const int at = int(plain.indexOf(QByteArray("tblPatient"))) + 2;
                plain.insert(at + 1, plain[at]);
            } else if (damage == QLatin1String("column")) {
                const int at = int(plain.indexOf(QByteArray("tblPatient"))) + 1;
                plain[at].replace("Pt_Name", "Pt_Shoe");
            } else {
                plain = {"tblVersion", "6.8_20220613", "tblClaim"};
            }
            test::writeLines(file, plain);
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(out);
            f.close();
        }

        const QMap<QString, QStringList> before = test::dumpAll(db);
        try {
            restoreBackup(db, file, RestoreMode::Replace);
            QFAIL("the damaged file was restored");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("Nothing was restored.")),
                     qPrintable(e.message()));
        }
        QVERIFY(test::dumpAll(db) == before);
        QCOMPARE(db.transactionDepth(), 0);
    }

    // A value the database's rules refuse (one the screens and the claim import would not
    // take) stops the restore in every mode: nothing is restored, and the message names the
    // line, the table, the column and the value.
    void valuesTheRulesRefuse_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("mode");
        const struct {
            const char *name, *table, *column, *value, *why;
        } cases[] = {
            {"service date", "Claim", "ServiceDate", "13/45/2020", "is not a date"},
            {"birth date", "Patient", "Pt_DOB", "02/30/2019", "is not a date"},
            {"check-box group", "Claim", "chk_1", "abc", "is not a box of the group"},
            {"amount", "Claim", "edt_28", "abc", "is not an amount"},
            {"amount in words", "Claim", "edt_24f_1", "ten dollars", "is not an amount"},
            {"active flag", "Patient", "IsActive", "QQ", "is not Y or N"},
            {"key", "Claim", "ID_Claim", "not-a-key", "is not a key"},
            {"empty key", "Patient", "ID_Patient", "", "is empty"},
            {"whole number", "Patient", "Pt_Sex", "two", "is not a whole number"},
        };
        const struct {
            const char* name;
            RestoreMode mode;
        } modes[] = {{"append", RestoreMode::Append},
                     {"restore", RestoreMode::Restore},
                     {"replace", RestoreMode::Replace}};
        for (const auto& c : cases)
            for (const auto& m : modes)
                QTest::addRow("%s, %s", c.name, m.name)
                    << QString::fromLatin1(c.table) << QString::fromLatin1(c.column)
                    << QByteArray(c.value) << QString::fromLatin1(c.why) << int(m.mode);
    }
    void valuesTheRulesRefuse() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QByteArray, value);
        QFETCH(QString, why);
        QFETCH(int, mode);
        test::TempDatabase temp;
        DemoPractice::Options options;
        options.claims = 5;
        DemoPractice::fill(temp.db(), options);
        const QString file = temp.dataDir() + QStringLiteral("/values.tsd");
        writeBackup(temp.db(), file, false);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // The first row of the table gets the value in the column.
        QList<QByteArray> plain = test::readLines(file);
        const int section = int(plain.indexOf("tbl" + table.toLatin1()));
        QVERIFY(section > 0);
        CommaText::Splitter names, values;
        names.split(QByteArrayView(plain[section + 1]).sliced(Format::ColumnMarker.size()));
        values.split(plain[section + 2]);
        int at = -1;
        for (int i = 0; i < names.size(); ++i)
            if (QString::fromUtf8(names.value(i)).compare(column, Qt::CaseInsensitive) == 0)
                at = i;
        QVERIFY(at >= 0);
        QByteArray row;
        for (int i = 0; i < values.size(); ++i) {
            if (i == at)
                CommaText::append(row, value, i == 0);
            else if (values.isNull(i))
                CommaText::appendNull(row, i == 0);
            else
                CommaText::append(row, values.value(i), i == 0);
        }
        plain[section + 2] = row;
        test::writeLines(file, plain);

        // Restored into another database, where no key of the file is taken yet.
        OtherDatabase other(temp.dataDir() + QStringLiteral("/other.abs"));
        const QMap<QString, QStringList> before = test::dumpAll(other.db);
        try {
            restoreBackup(other.db, file, RestoreMode(mode));
            QFAIL("the value was restored");
        } catch (const Error& e) {
            const QString expected = QStringLiteral("Line %1 of the backup file (table %2): "
                                                    "column %3: \"%4\" %5")
                                         .arg(section + 3)
                                         .arg(table, column, QString::fromUtf8(value), why);
            QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("Nothing was restored.")),
                     qPrintable(e.message()));
        }
        QVERIFY(test::dumpAll(other.db) == before);
    }

    // Another practice's physicians are added even where their resource numbers are taken:
    // each gets a free number, and the events that name it follow.
    void physiciansOfAnotherPracticeGetFreeNumbers_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("append") << int(RestoreMode::Append);
        QTest::newRow("restore") << int(RestoreMode::Restore);
    }
    void physiciansOfAnotherPracticeGetFreeNumbers() {
        QFETCH(int, mode);
        test::TempDatabase temp;
        MainDB& db = temp.db();
        auto addPhysician = [](MainDB& d, int n, int resource, const QString& name) {
            d.exec(QStringLiteral("INSERT INTO Physicians (ID, Name, ResourceID) VALUES (:id, "
                                  ":n, :r)"),
                   {{QStringLiteral(":id"), patientKey(n)},
                    {QStringLiteral(":n"), name},
                    {QStringLiteral(":r"), resource}});
        };
        auto addEvent = [](MainDB& d, int id, int resource, const QString& caption) {
            d.exec(QStringLiteral("INSERT INTO Events (ID, Caption, RessourceID, Start, Finish) "
                                  "VALUES (:id, :c, :r, '2026-12-01 09:00:00', "
                                  "'2026-12-01 09:30:00')"),
                   {{QStringLiteral(":id"), id},
                    {QStringLiteral(":c"), caption},
                    {QStringLiteral(":r"), resource}});
        };
        addPhysician(db, 1, 1, QStringLiteral("DR HERE ONE"));
        addPhysician(db, 2, 2, QStringLiteral("DR HERE TWO"));
        addEvent(db, 1, 1, QStringLiteral("here with one"));

        OtherDatabase other(temp.dataDir() + QStringLiteral("/other.abs"));
        addPhysician(other.db, 11, 1, QStringLiteral("DR THERE ONE"));
        addPhysician(other.db, 12, 2, QStringLiteral("DR THERE TWO"));
        addEvent(other.db, 101, 1, QStringLiteral("there with one"));
        addEvent(other.db, 102, 2, QStringLiteral("there with two"));
        const QString file = temp.dataDir() + QStringLiteral("/other.tsd");
        writeBackup(other.db, file, false);

        restoreBackup(db, file, RestoreMode(mode));
        auto resourceOf = [&](const QString& name) {
            return db
                .scalar(QStringLiteral("SELECT ResourceID FROM Physicians WHERE Name = :n"),
                        {{QStringLiteral(":n"), name}})
                .toInt();
        };
        auto physicianOfEvent = [&](const QString& caption) {
            return db
                .scalar(QStringLiteral("SELECT p.Name FROM Events e JOIN Physicians p ON "
                                       "p.ResourceID = e.RessourceID WHERE e.Caption = :c"),
                        {{QStringLiteral(":c"), caption}})
                .toString();
        };
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Physicians")).toInt(), 4);
        QCOMPARE(resourceOf(QStringLiteral("DR HERE ONE")), 1);
        QCOMPARE(resourceOf(QStringLiteral("DR HERE TWO")), 2);
        QCOMPARE(QSet<int>({resourceOf(QStringLiteral("DR THERE ONE")),
                            resourceOf(QStringLiteral("DR THERE TWO"))}),
                 QSet<int>({3, 4}));
        QCOMPARE(physicianOfEvent(QStringLiteral("here with one")), QStringLiteral("DR HERE ONE"));
        QCOMPARE(physicianOfEvent(QStringLiteral("there with one")),
                 QStringLiteral("DR THERE ONE"));
        QCOMPARE(physicianOfEvent(QStringLiteral("there with two")),
                 QStringLiteral("DR THERE TWO"));
    }

    // The Part's reader rules stay: lines of sections it does not know are read and ignored.
    void linesOfThisProgramAreSectionsOthersSkip() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        addPatient(db, 1, QStringLiteral("A"), bigNote(2000));
        db.exec(QStringLiteral("UPDATE Patient SET Pt_Notes = :n"),
                {{QStringLiteral(":n"), bigNote(2000)}});
        const QString file = temp.dataDir() + QStringLiteral("/b.tsd");
        writeBackup(db, file, false);
        for (const QByteArray& l : test::readLines(file)) {
            if (l.startsWith("tbl~") || l.startsWith("~TbL"))
                QVERIFY2(l.startsWith(Format::SectionPrefix) ||
                             l.startsWith(Format::ColumnMarker) ||
                             l.startsWith(Format::ContinuationMarker),
                         l.constData());
        }
    }

    void legacyBackupsAreHandedOver() {
        // The hand-over itself, without the legacy restore that is linked in.
        const LegacyRestoreFn linked = std::exchange(legacyRestore(), nullptr);
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/old42.tsd");
        test::writeLines(file, {"tblVersion", "4.2_20080620", "tblPatient", "1,\"SMITH, JO\""});
        const BackupInfo info = inspectBackup(file);
        QVERIFY(info.legacy);
        QCOMPARE(info.version, QStringLiteral("4.2_20080620"));

        // Bare rows without any section: the oldest files, not a wrong key.
        const QString bare = temp.dataDir() + QStringLiteral("/old303.tsd");
        test::writeLines(bare,
                         {"1,\"SMITH, JO\",A,B,C,D,E,F,G,H,I,J,K", "2,X,Y,Z,1,2,3,4,5,6,7,8"});
        QCOMPARE(inspectBackup(bare).version, QStringLiteral("3.03"));

        const QMap<QString, QStringList> before = test::dumpAll(db);
        QVERIFY_THROWS_EXCEPTION(Error, restoreLegacy(db, {file, info.version, true}));
        QVERIFY_THROWS_EXCEPTION(Error, restoreBackup(db, file, RestoreMode::Append));
        QVERIFY(test::dumpAll(db) == before);

        LegacyRequest seen;
        legacyRestore() = [&seen](MainDB& target, const LegacyRequest& r, JobContext*) {
            seen = r;
            target.exec(QStringLiteral("INSERT INTO Patient (ID_Patient, Pt_Name) VALUES "
                                       "('{L1}', 'LEGACY')"));
            LegacyOutcome outcome;
            outcome.records = 1;
            return outcome;
        };
        const RestoreResult r = restoreLegacy(db, {file, info.version, false});
        legacyRestore() = linked;
        QCOMPARE(seen.path, file);
        QCOMPARE(seen.version, QStringLiteral("4.2_20080620"));
        QCOMPARE(r.records, 1);
        QVERIFY(r.corrected);
        QCOMPARE(db.scalar(QStringLiteral("SELECT IsActive FROM Patient WHERE ID_Patient = "
                                          "'{L1}'"))
                     .toString(),
                 QStringLiteral("Y"));
    }

    void cancelledRestoreChangesNothing() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        DemoPractice::Options options;
        options.claims = 600;
        DemoPractice::fill(db, options);
        const QString file = temp.dataDir() + QStringLiteral("/b.tsd");
        writeBackup(db, file, false);
        const QMap<QString, QStringList> before = test::dumpAll(db);
        JobContext job(&db);
        job.requestCancel();
        QVERIFY_THROWS_EXCEPTION(Cancelled, restoreBackup(db, file, RestoreMode::Replace, &job));
        QVERIFY(test::dumpAll(db) == before);
        // A cancelled backup leaves no file.
        const QString second = temp.dataDir() + QStringLiteral("/c.tsd");
        QVERIFY_THROWS_EXCEPTION(Cancelled, writeBackup(db, second, false, &job));
        QVERIFY(!QFile::exists(second));
    }

    void existingFilesAreReplacedOnlyWhenAsked() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        const QString file = temp.dataDir() + QStringLiteral("/same-day.tsd");
        writeBackup(db, file, false);
        QVERIFY_THROWS_EXCEPTION(Error, writeBackup(db, file, false));
        addPatient(db, 4, QStringLiteral("LATER, ROW"));
        writeBackup(db, file, true); // read-only, replaced all the same
        QVERIFY(!(QFile::permissions(file) & QFileDevice::WriteOwner));
        bool found = false;
        for (const QByteArray& l : test::readLines(file))
            found = found || l.contains("LATER, ROW");
        QVERIFY(found);
        QVERIFY_THROWS_EXCEPTION(Error, writeBackup(db, temp.dbPath(), true));
    }
};

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
