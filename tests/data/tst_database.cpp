/*
 * Tests the data layer against real databases: the schema and seed rows of a new one, upgrades
 * from older versions, the settings row, record tables, transactions and date literals. A slot
 * whose name ends in _data supplies rows to the slot of the same name, which runs once for each
 * row and reads it with QFETCH. Slots that need tables build a database of their own, so none
 * depends on rows left by another. What they do share is the process: the session's user name and
 * the environment, which loginNameComesFromTheSystem changes and puts back. The upgrade tests
 * start from bare base tables, most others from test::TempDatabase.
 */
#include "TestSupport.h"

#include "data/ClaimColumns.h"
#include "data/DataFolder.h"
#include "data/DateText.h"
#include "data/KeyList.h"
#include "data/Keys.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/SettingsRow.h"
#include "data/Upgrades.h"

#include <QProcess>
#include <QtTest>

using namespace z6;

// QVERIFY and QCOMPARE return from the slot when they fail. Later lines rely on that, as when a
// list's size is checked before one of its elements is read, and nothing that must be undone may
// wait until after such a check.
class TestDatabase : public QObject {
    Q_OBJECT

    // A database as the oldest release left it: base tables, no upgrade applied.
    static void makeBase(MainDB& db, const QString& path) {
        // Neither call runs an upgrade step or writes a version, so a caller that wants a certain
        // version has to run the steps and fill the Version table itself.
        db.openOrCreate(path);
        Schema::createBase(db);
    }

    // PostgreSQL folds unquoted names to lower case, hence LOWER there. SQLite keeps the spelling
    // used at creation and compares it exactly, so callers must pass the name as the schema spells
    // it.
    static bool hasIndex(MainDB& db, const QString& name) {
        const QString sql =
            db.isServer()
                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = LOWER(:n)")
                : QStringLiteral(
                      "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n");
        return db.scalar(sql, {{QStringLiteral(":n"), name}}).toInt() == 1;
    }

    // What a reading gives: its value, or the message of the error it fails with.
    template <typename Read> static QString outcome(const Read& read) {
        // The prefixes keep the two outcomes apart: a value whose text happens to equal an error
        // message still compares as different. Only DbError becomes text; another exception leaves
        // the function and fails the test.
        try {
            return QStringLiteral("= ") + QVariant(read()).toString();
        } catch (const DbError& e) {
            return QStringLiteral("! ") + e.message();
        }
    }

private Q_SLOTS:
    void newDatabaseHasEveryTableAndSeedRows() {
        test::TempDatabase t;
        MainDB& db = t.db();
        for (const QString& table : Schema::tableNames()) {
            if (table == QLatin1String("ScrubMaster"))
                continue; // made at start-up
            QVERIFY2(db.tableExists(table), qPrintable(table));
        }
        // This version is written out, not taken from Upgrades::latestVersion(), so adding an
        // upgrade step means changing it here and adding a row with new counts to
        // upgradesFromEveryOlderVersion_data.
        QCOMPARE(Upgrades::currentVersion(db), QStringLiteral("6.8_20261217"));
        QVERIFY(hasIndex(db, QStringLiteral("Claim_ListName")));
        // Every claim column, in both claim tables, including those added by upgrades.
        for (const auto& c : ClaimColumns::all()) {
            // The two claim tables share their column names except for the key: ID_Claim in Claim
            // is ID_ClaimDefault in ClaimDefault.
            const QString name =
                c.name == QLatin1String("ID_Claim") ? QStringLiteral("ID_ClaimDefault") : c.name;
            QVERIFY2(!db.resolveColumn(QStringLiteral("Claim"), c.name).isEmpty(),
                     qPrintable(c.name));
            QVERIFY2(!db.resolveColumn(QStringLiteral("ClaimDefault"), name).isEmpty(),
                     qPrintable(name));
        }
        // The key has to be the first column, not merely present, in both tables.
        QCOMPARE(db.columns(QStringLiteral("Claim")).first(), QStringLiteral("ID_Claim"));
        QCOMPARE(db.columns(QStringLiteral("ClaimDefault")).first(),
                 QStringLiteral("ID_ClaimDefault"));
        QVERIFY(
            !db.resolveColumn(QStringLiteral("ClaimDefault"), QStringLiteral("ClaimDefaultName"))
                 .isEmpty());
        QVERIFY(!db.resolveColumn(QStringLiteral("Setting"), QStringLiteral("ICDDecimalPrint"))
                     .isEmpty());

        // The code lists the program relies on, in their order.
        auto codes =
            db.select(QStringLiteral("Select CODEVALUEALPHA, CODEVALUEINT, CODEDESC FROM CODE "
                                     "WHERE CODENAME = :n ORDER BY CODEORDER"),
                      {{QStringLiteral(":n"), QStringLiteral("RELATIONSHIP")}});
        // The exact size comes first because codes[3] below would otherwise read past the end of a
        // shorter list.
        QCOMPARE(int(codes.size()), 4);
        QCOMPARE(codes[0].text(QStringLiteral("CodeDesc")), QStringLiteral("Self"));
        QCOMPARE(codes[3].integer(QStringLiteral("CodeValueInt")), 4);
        codes = db.select(
            QStringLiteral("SELECT CodeValueAlpha FROM Code WHERE CodeName = 'INSURANCE_PROGRAM' "
                           "ORDER BY CODEORDER"));
        QCOMPARE(int(codes.size()), 7);
        QCOMPARE(codes[6].text(QStringLiteral("CodeValueAlpha")), QStringLiteral("7"));
        for (const char* list : {"SEX", "STATUS_MARITAL", "STATUS_EMPLOYMENT", "TAX_ID_TYPE"})
            QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Code WHERE CodeName = :n"),
                              {{QStringLiteral(":n"), QLatin1String(list)}})
                        .toInt() >= 2);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM State")).toInt() >= 50);
        // The cast compares the code as a number, so the check does not depend on how its text is
        // written.
        QCOMPARE(db.scalar(QStringLiteral(
                               "SELECT Name FROM PlaceOfService WHERE CAST(Code AS integer) = 11"))
                     .toString(),
                 QStringLiteral("Office"));
    }

    // Each row gives a starting version and the number of steps still to run from there. The count
    // is not compared with a count of executed steps; it decides which of the checks on the result
    // apply.
    void upgradesFromEveryOlderVersion_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("stepsRun");
        QTest::newRow("no version row") << QStringLiteral("<none>") << 6;
        QTest::newRow("empty version") << QString() << 6;
        QTest::newRow("6.8_20130724") << QStringLiteral("6.8_20130724") << 5;
        QTest::newRow("6.8_20151105") << QStringLiteral("6.8_20151105") << 4;
        QTest::newRow("6.8_20180803") << QStringLiteral("6.8_20180803") << 3;
        QTest::newRow("6.8_20220613") << QStringLiteral("6.8_20220613") << 2;
        QTest::newRow("6.8_20261216") << QStringLiteral("6.8_20261216") << 1;
        QTest::newRow("current") << QStringLiteral("6.8_20261217") << 0;
        // This version sorts after the latest known one, so no step may run and the stored version
        // must stay as it is, not be set back.
        QTest::newRow("newer release") << QStringLiteral("7.0_20300101") << 0;
    }

    void upgradesFromEveryOlderVersion() {
        QFETCH(QString, from);
        QFETCH(int, stepsRun);
        QTemporaryDir dir;
        MainDB db(QStringLiteral("upgrade-test"));
        makeBase(db, dir.filePath(QStringLiteral("formsdb.abs")));
        // Bring the fixture to the stated version with the steps below it, as an old release
        // would have left it.
        const auto& steps = Upgrades::steps();
        // Versions are compared as Latin-1 bytes, which puts them in date order because the digits
        // after the underscore have a fixed width. From 6.8_20180803, for example, the steps up to
        // and including that version run here and three are left for the run under test. For the
        // newer release all steps run here.
        if (from != QLatin1String("<none>")) {
            std::vector<Upgrades::Step> older;
            for (const auto& s : steps)
                if (s.version.toLatin1() <= from.toLatin1())
                    older.push_back(s);
            Upgrades::run(db, older);
            // Whatever version running the older steps left behind is replaced by exactly one row
            // with the stated text. This is what gives the empty and the newer case their
            // versions, since no step carries either.
            db.exec(QStringLiteral("DELETE FROM Version"));
            db.exec(QStringLiteral("INSERT INTO Version (Version_ID) VALUES (:v)"),
                    {{QStringLiteral(":v"), from}});
        }
        // The row must be there before the run under test, because the checks below look at what
        // the steps do to a settings row that already exists.
        db.exec(QStringLiteral("INSERT INTO Setting (ID_Setting, FormType) VALUES ('{S}', 2)"));
        // Taken before the run, since afterwards the column exists whatever the starting version
        // was, and the check of its value would have nothing to go by.
        const bool hadDecimalColumn =
            !db.resolveColumn(QStringLiteral("Setting"), QStringLiteral("ICDDecimalPrint"))
                 .isEmpty();

        const QString reached = Upgrades::run(db);
        // The marker has to be excluded by name: its first character sorts after the digit 6, so
        // it would otherwise count as a newer version.
        const bool newer = from != QLatin1String("<none>") &&
                           from.toLatin1() > Upgrades::latestVersion().toLatin1();
        const QString expected = newer ? from : Upgrades::latestVersion();
        QCOMPARE(reached, expected);
        QCOMPARE(Upgrades::currentVersion(db), expected);
        QVERIFY(db.tableExists(QStringLiteral("DiagnosisICD10")));
        // These columns are required for every starting version, the newer one included, because
        // its fixture has run all the steps.
        for (const QString& c : ClaimColumns::addedByUpgrades()) {
            QVERIFY(!db.resolveColumn(QStringLiteral("Claim"), c).isEmpty());
            QVERIFY(!db.resolveColumn(QStringLiteral("ClaimDefault"), c).isEmpty());
        }
        // An upgraded row gets 0 here, while a settings row made by ensureExists gets 1, as
        // settingsRowGetsStartupDefaultsOnce checks. The two must not be brought into line by
        // accident.
        if (!hadDecimalColumn) {
            // The step sets every existing settings row to 0.
            QCOMPARE(db.scalar(QStringLiteral("SELECT ICDDecimalPrint FROM Setting")).toInt(), 0);
            // If the column was missing, at least three steps must have been left. A fixture with
            // only two to go has to have it already.
            QVERIFY(stepsRun >= 3);
        }
        // With one step or none left, the fixture ran the earlier steps before the settings row
        // was inserted, so that row does not show what an upgrade gives to an existing one.
        if (stepsRun >= 2 && !newer) {
            // The settings row gets the electronic claims columns with their defaults.
            const auto row = db.select(QStringLiteral(
                "SELECT X12SenderQualifier, X12Production, X12NextControlNumber FROM Setting"));
            QCOMPARE(row.size(), size_t(1));
            QCOMPARE(row.front().text(QStringLiteral("X12SenderQualifier")), QStringLiteral("ZZ"));
            QCOMPARE(row.front().text(QStringLiteral("X12Production")), QStringLiteral("N"));
            QCOMPARE(row.front().integer(QStringLiteral("X12NextControlNumber")), 1);
        }
        // The claims list's order has its index, whichever version the file came from.
        QVERIFY(hasIndex(db, QStringLiteral("Claim_ListName")));
        // Running again changes nothing.
        QCOMPARE(Upgrades::run(db), expected);
        db.close();
    }

    // Without a version row the run starts at the first step. The first two succeed and are
    // recorded, the third fails on the duplicate column, and the version must then read as the
    // second step's.
    void failingStepKeepsEarlierStepsRecorded() {
        QTemporaryDir dir;
        MainDB db(QStringLiteral("upgrade-fail"));
        makeBase(db, dir.filePath(QStringLiteral("formsdb.abs")));
        // The column of the third step exists already although the version says it does not.
        db.exec(QStringLiteral("ALTER TABLE ClaimDefault ADD COLUMN edt_24_epsdt_1 VARCHAR(2)"));
        // Each direct ALTER or DROP in these tests is followed by this call before tables or
        // columns are looked up again.
        db.schemaChanged();
        QVERIFY_THROWS_EXCEPTION(DbError, Upgrades::run(db));
        QCOMPARE(Upgrades::currentVersion(db), QStringLiteral("6.8_20151105"));
        // The failed step is not half-done: Claim did not get its columns either.
        QVERIFY(
            db.resolveColumn(QStringLiteral("Claim"), QStringLiteral("edt_24_epsdt_1")).isEmpty());
        db.close();
    }

    void scrubMasterIsCreatedAndEmptied() {
        test::TempDatabase t;
        MainDB& db = t.db();
        // Opening made it; made again when missing.
        QVERIFY(db.tableExists(QStringLiteral("ScrubMaster")));
        db.exec(QStringLiteral("DROP TABLE ScrubMaster"));
        db.schemaChanged();
        QVERIFY(!db.tableExists(QStringLiteral("ScrubMaster")));
        Schema::prepareScrubMaster(db);
        QCOMPARE(db.columns(QStringLiteral("ScrubMaster")),
                 (QStringList{"ID_Claim_Master", "DoS", "PatientName", "Amount", "Field",
                              "Description"}));
        // The row gives the second call something to remove: on a missing table prepareScrubMaster
        // creates it, on an existing one it must leave no rows.
        db.exec(QStringLiteral("INSERT INTO ScrubMaster VALUES ('k', '', '', '', 'F', 'D')"));
        Schema::prepareScrubMaster(db);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ScrubMaster")).toInt(), 0);
    }

    void settingsRowGetsStartupDefaultsOnce() {
        test::TempDatabase t;
        SettingsRow settings(t.db());
        // Opening made the row; made again once the table is empty.
        QVERIFY(settings.exists());
        t.db().exec(QStringLiteral("DELETE FROM Setting"));
        QVERIFY(!settings.exists());
        // The result tells whether a row was made: true on the empty table, false on the second
        // call, which must add nothing. The count at the end confirms that there is one row.
        QVERIFY(settings.ensureExists());
        QVERIFY(!settings.ensureExists());
        auto row = settings.read();
        QVERIFY(row);
        QVERIFY(isKey(row->text(QStringLiteral("ID_Setting"))));
        QCOMPARE(row->integer(QStringLiteral("FormType")), 2);
        QCOMPARE(row->integer(QStringLiteral("ShowWindow3")), 2);
        QCOMPARE(row->integer(QStringLiteral("ICDDecimalPrint")), 1);
        QCOMPARE(row->text(QStringLiteral("ChangeUser")), QStringLiteral("tester"));
        QVERIFY(row->timestamp(QStringLiteral("ChangeDate")).isValid());
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Setting")).toInt(), 1);
    }

    // A column of the settings row is read alone; each reads as it does in the whole row (and
    // with no row, an option as its start-up default), a column the table has lost included,
    // and a lost table fails as reading the row does.
    void settingsRowReadsAColumnAsTheWholeRowHasIt_data() {
        // The state says what is done to the settings table before reading: "made" leaves the row
        // from opening, "changed" sets some columns, "null" clears them, "none" deletes the row
        // and "no table" drops the table.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("dropped"); // a column the table has lost
        QTest::newRow("as made") << QStringLiteral("made") << QString();
        QTest::newRow("changed") << QStringLiteral("changed") << QString();
        QTest::newRow("nulls") << QStringLiteral("null") << QString();
        QTest::newRow("no row") << QStringLiteral("none") << QString();
        QTest::newRow("option column lost")
            << QStringLiteral("made") << QStringLiteral("ICDDecimalPrint");
        // With no row there is nothing to look the lost column up in, so the option still reads as
        // its start-up default.
        QTest::newRow("option column lost, no row")
            << QStringLiteral("none") << QStringLiteral("ICDDecimalPrint");
        QTest::newRow("no table") << QStringLiteral("no table") << QString();
    }

    // Nothing here is compared with fixed values. The expected result is worked out from read(),
    // which fetches the whole row, and integer() and text() must then give the same value or fail
    // with the same message.
    void settingsRowReadsAColumnAsTheWholeRowHasIt() {
        QFETCH(QString, state);
        QFETCH(QString, dropped);
        test::TempDatabase t;
        MainDB& db = t.db();
        const SettingsRow settings(db);
        const QString table = QStringLiteral("Setting");
        // Collected before the column is dropped, so that the lost column's name is still among
        // those tried. The option lists and an invented name add names that the table may not
        // have.
        QStringList names = db.columns(table);
        for (const auto& o : SettingsRow::options())
            names << QLatin1String(o.column);
        for (const auto& o : SettingsRow::textOptions())
            names << QLatin1String(o.first);
        names << QStringLiteral("NoSuchColumn");
        names.removeDuplicates();
        if (!dropped.isEmpty()) {
            // A column name cannot be bound as a parameter, so it is joined into the statement. It
            // comes from the test's own rows.
            db.exec(QStringLiteral("ALTER TABLE Setting DROP COLUMN ") + dropped);
            db.schemaChanged();
        }
        if (state == QLatin1String("changed")) {
            // The spaces around some values show whether both ways of reading treat them alike, as
            // text and as a number: " 42 " goes through integer() as well.
            settings.set(Row{{QStringLiteral("FormType"), 1},
                             {QStringLiteral("PrintType"), 3},
                             {QStringLiteral("ProgPassword"), QStringLiteral(" secret ")},
                             {QStringLiteral("Name_33"), QStringLiteral(" 42 ")},
                             {QStringLiteral("TaxID"), QStringLiteral("123456789")},
                             {QStringLiteral("Phone_33"), QStringLiteral("5551234567")}});
        } else if (state == QLatin1String("null")) {
            QStringList sets;
            // mid(1) leaves the table's first column alone and sets all the others to NULL.
            for (const QString& c : db.columns(table).mid(1))
                sets << QLatin1Char('"') + c + QStringLiteral("\" = NULL");
            db.exec(QStringLiteral("UPDATE Setting SET ") + sets.join(QStringLiteral(", ")));
        } else if (state == QLatin1String("none")) {
            db.exec(QStringLiteral("DELETE FROM Setting"));
        } else if (state == QLatin1String("no table")) {
            db.exec(QStringLiteral("DROP TABLE Setting"));
            db.schemaChanged();
        }
        // Both sides go through outcome because in the "no table" case each must fail, and with
        // the same message.
        QCOMPARE(outcome([&] { return settings.exists(); }),
                 outcome([&] { return settings.read().has_value(); }));
        for (const QString& name : names) {
            // Holds the bytes that constData() points to, so it has to live until both calls below
            // are done.
            const QByteArray column = name.toLatin1();
            const QString integer = outcome([&] {
                const auto row = settings.read();
                if (row)
                    return row->integer(name);
                // Without a row the expected number is the option's start-up default, or 0 for a
                // column that is no option. Text has no such default and reads as empty. If the
                // table is gone, read() throws before this point.
                for (const auto& o : SettingsRow::options())
                    if (name == QLatin1String(o.column))
                        return o.startupDefault;
                return 0;
            });
            const QString text = outcome([&] {
                const auto row = settings.read();
                return row ? row->text(name) : QString();
            });
            QCOMPARE(outcome([&] { return settings.integer(column.constData()); }), integer);
            QCOMPARE(outcome([&] { return settings.text(column.constData()); }), text);
        }
    }

    void recordTableKeysStampsAndFilters() {
        test::TempDatabase t;
        RecordTable patients(t.db(), QStringLiteral("patient")); // names are not case-sensitive
        QCOMPARE(patients.keyColumn(), QStringLiteral("ID_Patient"));
        // The column names differ in case from the schema's and between the two inserts, and must
        // still reach the same columns. The apostrophe in the name must survive storing and
        // searching.
        const QString k1 =
            patients.insert({{QStringLiteral("pt_name"), QStringLiteral("O'NEIL, KATE")},
                             {QStringLiteral("PT_DOB"), QDate(1980, 2, 29)}});
        const QString k2 =
            patients.insert({{QStringLiteral("Pt_Name"), QStringLiteral("NEILSON, BO")}});
        QVERIFY(isKey(k1) && isKey(k2) && k1 != k2);
        QCOMPARE(k1.size(), 38);

        auto row = patients.byKey(k1);
        QVERIFY(row);
        QCOMPARE(row->date(QStringLiteral("Pt_DOB")), QDate(1980, 2, 29));
        QCOMPARE(row->text(QStringLiteral("ChangeUser")), QStringLiteral("tester"));
        // Stored as ISO text so that SQL compares dates, not strings.
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("SELECT Pt_DOB FROM Patient WHERE ID_Patient = :k"),
                             {{QStringLiteral(":k"), k1}})
                     .toString(),
                 QStringLiteral("1980-02-29"));

        // The search ignores case and matches inside the text: "o'neil" finds only O'NEIL, KATE,
        // while "NEIL" below also finds NEILSON, BO.
        QCOMPARE(
            int(patients.whereContains(QStringLiteral("Pt_Name"), QStringLiteral("o'neil")).size()),
            1);
        QCOMPARE(
            int(patients.whereContains(QStringLiteral("Pt_Name"), QStringLiteral("NEIL")).size()),
            2);
        // A percent sign is searched for as a character, not as a wildcard. Neither name contains
        // one, so the result is 0; as a wildcard it would be 2.
        QCOMPARE(int(patients.whereContains(QStringLiteral("Pt_Name"), QStringLiteral("%")).size()),
                 0);
        // A key that is not stored is passed over without an error, so three keys give two rows.
        QCOMPARE(int(patients.whereIn(QStringLiteral("ID_Patient"), {k1, k2, QStringLiteral("x")})
                         .size()),
                 2);
        QCOMPARE(int(patients.whereEquals(QStringLiteral("ID_Patient"), k2).size()), 1);

        patients.update(k2, {{QStringLiteral("Pt_City"), QStringLiteral("SALEM")}});
        QCOMPARE(patients.byKey(k2)->text(QStringLiteral("Pt_City")), QStringLiteral("SALEM"));
        // Updating a key that does not exist is an error, whereas removing one, as below, just
        // returns false.
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            patients.update(QStringLiteral("{nope}"), {{QStringLiteral("Pt_City"), QString()}}));
        // A column name from outside cannot reach the statement.
        QVERIFY_THROWS_EXCEPTION(
            DbError, patients.whereContains(QStringLiteral("Pt_Name\" OR 1=1 --"), QString()));
        QVERIFY(patients.remove(k1));
        QVERIFY(!patients.remove(k1));
        QCOMPARE(patients.count(), 1);
    }

    // Keys are checked a few hundred at a time; a key is present only when stored exactly so.
    void firstMissingAcrossSlices_data() {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("missing");
        QStringList stored;
        // The same 1100 keys, {K0} to {K1099}, are stored by firstMissingAcrossSlices; the two
        // loops have to agree.
        for (int i = 0; i < 1100; ++i)
            stored << QStringLiteral("{K%1}").arg(i);
        QTest::newRow("all present") << stored << QString();
        QTest::newRow("each named twice") << stored + stored << QString();
        QStringList gap = stored;
        gap.insert(750, QStringLiteral("{K750X}"));
        QTest::newRow("one missing in the second slice") << gap << QStringLiteral("{K750X}");
        // The list holds 499 different keys, then a repeat of {K3}, then the missing key at index
        // 500. Repeats before and after it must not hide it, and its letter outside ASCII must
        // come back unchanged.
        QTest::newRow("repeats beside a missing key")
            << (QStringList(stored.mid(0, 499)) << stored[3] << QStringLiteral("{Ä}") << stored[4])
            << QStringLiteral("{Ä}");
        // {K5} is stored, but {k5} is another key and must be reported as missing.
        QTest::newRow("case differs")
            << (stored.mid(0, 10) << QStringLiteral("{k5}")) << QStringLiteral("{k5}");
    }
    void firstMissingAcrossSlices() {
        QFETCH(QStringList, named);
        QFETCH(QString, missing);
        test::TempDatabase t;
        {
            // One transaction covers all the inserts, and it must be committed before the block
            // ends, since leaving the block without a commit rolls them back.
            Transaction tx(t.db());
            for (int i = 0; i < 1100; ++i)
                t.db().execPositional(
                    QStringLiteral("INSERT INTO Patient (ID_Patient, Pt_Name) VALUES (?, ?)"),
                    {QStringLiteral("{K%1}").arg(i), QStringLiteral("P%1").arg(i)});
            tx.commit();
        }
        const auto found =
            RecordTable(t.db(), QStringLiteral("Patient")).firstMissing(KeyList::fromList(named));
        // No missing key is turned into an empty string, which is how the data rows write it.
        QCOMPARE(found.value_or(QString()), missing);
    }

    // "Changed By" names the login even where the environment does not carry it.
    void loginNameComesFromTheSystem() {
#ifdef Q_OS_UNIX
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-un")});
        QVERIFY(id.waitForFinished());
        const QString login = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
        QVERIFY(!login.isEmpty());
        // The old values are kept so that they can be put back. qgetenv gives a null array for a
        // variable that is not set, which isNull below tells apart from one that is set but empty.
        const QByteArray user = qgetenv("USER"), userName = qgetenv("USERNAME");
        qunsetenv("USER");
        qunsetenv("USERNAME");
        // With the stored name cleared and both variables gone, userName() has to find the login
        // elsewhere. It is read before "tester" is put back, the name that other tests expect in
        // ChangeUser.
        Session::setUserName({});
        const QString name = Session::userName();
        Session::setUserName(QStringLiteral("tester"));
        if (!user.isNull())
            qputenv("USER", user);
        if (!userName.isNull())
            qputenv("USERNAME", userName);
        // Compared only after the environment and the user name are restored, because a failing
        // QCOMPARE returns at once and would leave them changed for the tests that follow.
        QCOMPARE(name, login);
#else
        QSKIP("compared with id -un");
#endif
    }

    void dateConstantsCompareAsDates() {
        test::TempDatabase t;
        RecordTable claims(t.db(), QStringLiteral("Claim"));
        claims.insert({{QStringLiteral("ServiceDate"), QDate(2012, 12, 31)}});
        claims.insert({{QStringLiteral("ServiceDate"), QDate(2013, 1, 2)}});
        // As texts "12/31/2012" sorts after "01/02/2013"; as dates it is earlier.
        QCOMPARE(t.db()
                     .scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM Claim Where ServiceDate >= '01/01/2013'"))
                     .toInt(),
                 1);
        QCOMPARE(t.db()
                     .scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM Claim Where ServiceDate < '01/01/2013'"))
                     .toInt(),
                 1);
        // 30 February does not exist, so the text comes back unchanged instead of being turned
        // into some nearby date.
        QCOMPARE(DateText::sqlDateConstant(QStringLiteral("02/30/2013")),
                 QStringLiteral("02/30/2013"));
    }

    void transactionRollsBackOnException() {
        test::TempDatabase t;
        RecordTable plans(t.db(), QStringLiteral("PlanProgram"));
        try {
            Transaction tx(t.db());
            plans.insert({{QStringLiteral("Name"), QStringLiteral("A")}});
            {
                // Committing the inner transaction does not make its row permanent. When the outer
                // one is left by the exception, A and B both disappear, so the count below is 0.
                Transaction inner(t.db());
                plans.insert({{QStringLiteral("Name"), QStringLiteral("B")}});
                inner.commit();
            }
            plans.insert({{QStringLiteral("NoSuchColumn"), QStringLiteral("C")}});
            tx.commit();
            QFAIL("insert of an unknown column must throw");
        } catch (const DbError&) {
        }
        QCOMPARE(plans.count(), 0);
        {
            // A new transaction after the rollback must commit as usual, which shows that the
            // nested one left nothing open.
            Transaction tx(t.db());
            plans.insert({{QStringLiteral("Name"), QStringLiteral("D")}});
            tx.commit();
        }
        QCOMPARE(plans.count(), 1);
    }

    // A row whose column names are changed in place between two inserts: the second insert
    // puts each value under its own name.
    void insertFollowsRenamedColumns() {
        test::TempDatabase t;
        RecordTable plans(t.db(), QStringLiteral("PlanProgram"));
        // The row carries the stamp columns, so the insert does not need to copy its names.
        Row row{{QStringLiteral("ID_PlanProgram"), newKey()},
                {QStringLiteral("Name"), QStringLiteral("plan name")},
                {QStringLiteral("ChangeUser"), QString()},
                {QStringLiteral("ChangeDate"), QString()}};
        plans.insert(row);
        // A new key is needed because the first row is already stored under the old one.
        row.set(QStringLiteral("ID_PlanProgram"), newKey());
        row.remove(QStringLiteral("Name"));
        // The row again has four columns, as in the first insert, but Misc has taken the place of
        // Name. An insert that went by the number of columns and reused the earlier names would
        // put the misc text under Name.
        row.set(QStringLiteral("Misc"), QStringLiteral("misc text"));
        const QString key = plans.insert(row);
        const auto stored = plans.byKey(key);
        QVERIFY(stored);
        QCOMPARE(stored->text(QStringLiteral("Misc")), QStringLiteral("misc text"));
        QCOMPARE(stored->text(QStringLiteral("Name")), QString());
    }

    // Every way of running a statement reads 'mm/dd/yyyy' literals as dates, and reads values
    // back with the same types.
    void everyStatementPathRewritesDateLiterals() {
        test::TempDatabase t;
        MainDB& db = t.db();
        RecordTable plans(db, QStringLiteral("PlanProgram"));
        plans.insert({{QStringLiteral("Name"), QStringLiteral("old")}});
        // A fixed date replaces the stamp from the insert, so the comparisons below do not depend
        // on the day the test runs.
        db.exec(QStringLiteral("UPDATE PlanProgram SET ChangeDate = '2020-01-15 10:00:00'"));
        const QString later = QStringLiteral("SELECT COUNT(*) FROM PlanProgram WHERE ChangeDate "
                                             "> '02/01/2019' AND Name = ?");
        // Starts at -1 so that a callback that is not called cannot pass for a count. This query
        // looks for the name "old" and so has to run before the update that renames the row.
        int viaTexts = -1;
        db.selectTexts(later, {QByteArrayView("old")},
                       [&](const std::vector<QStringView>& v) { viaTexts = v[0].toInt(); });
        QCOMPARE(viaTexts, 1);
        // As dates, 15 January 2020 is before 31 December 2020 and one row changes. As texts,
        // "2020-01-15" sorts after "12/31/2020" and none would.
        QCOMPARE(db.execPositional(QStringLiteral("UPDATE PlanProgram SET Name = ? WHERE "
                                                  "ChangeDate < '12/31/2020'"),
                                   {QStringLiteral("renamed")}),
                 1);
        // Here the comparison of texts would wrongly match, as "2020" sorts after "01/01". As
        // dates nothing is later than 1 January 2021, so no row changes and the name stays
        // "renamed" for the last check.
        QCOMPARE(db.execPositionalTexts(QStringLiteral("UPDATE PlanProgram SET Name = ? WHERE "
                                                       "ChangeDate > '01/01/2021'"),
                                        {QByteArrayView("never")}),
                 0);
        const QVariant count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PlanProgram WHERE "
                                                        "ChangeDate > '02/01/2019'"));
        // The type is checked before the value because toInt() would also accept a count returned
        // as text.
        QCOMPARE(count.typeId(), QMetaType::LongLong);
        QCOMPARE(count.toInt(), 1);
        QCOMPARE(db.select(QStringLiteral("SELECT Name FROM PlanProgram"))
                     .front()
                     .text(QStringLiteral("Name")),
                 QStringLiteral("renamed"));
    }

    void openRejectsWhatIsNotADatabase() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("formsdb.abs"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed header text, which these bytes lack.
        f.write(QByteArray(4096, 'x'));
        f.close();
        MainDB db(QStringLiteral("bad-file"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.open(path));
        QVERIFY(!db.isOpen());
        // Unlike openOrCreate, which makeBase uses, open must fail on a missing file.
        QVERIFY_THROWS_EXCEPTION(DbError, db.open(dir.filePath(QStringLiteral("missing.abs"))));
        // The bad file is left as it was.
        QCOMPARE(QFileInfo(path).size(), 4096);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
