// The server engine (PostgreSQL) beside the file engine: connection texts, the statements
// rewritten for the server, a save that would overwrite someone else's, moving a database onto
// a server, and several workstations writing at once. The parts that need a server run when
// ZENTRIX6_TEST_SERVER names one (the suite's @postgresql run).
#include "TestSupport.h"

#include "claims/ClaimEntry.h"
#include "claims/ClaimStore.h"
#include "data/DataFolder.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/RecordTable.h"
#include "data/ServerAddress.h"
#include "data/SqlDialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace z6;

namespace {

// Every row of every table as text lines, sorted, so two engines' orders do not matter.
QStringList dump(MainDB& db) {
    QStringList lines;
    for (const QString& table : db.tables()) {
        QStringList rows;
        db.selectEach(QStringLiteral("SELECT * FROM \"%1\"").arg(table), {}, [&](Row&& r) {
            QStringList values;
            for (int i = 0; i < r.size(); ++i) {
                const QVariant& v = r.valueAt(i);
                values << r.columnAt(i) + QLatin1Char('=') +
                              (v.isNull() ? QStringLiteral("<null>")
                               : v.typeId() == QMetaType::QByteArray
                                   ? QString::fromLatin1(v.toByteArray().toHex())
                                   : v.toString());
            }
            rows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        });
        rows.sort();
        lines << rows;
    }
    return lines;
}

} // namespace

class TestServerEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serverAddress_data();
    void serverAddress();
    void dialect_data();
    void dialect();
    void changedSinceOpened();
    void savesWithinOneSecond_data();
    void savesWithinOneSecond();
    void claimScreenAsksBeforeOverwriting();
    void migratedDemoDumpsTheSame();
    void migrateRefusesAFullDatabase();
    void twoWorkstationsSaveAtOnce();
};

void TestServerEngine::serverAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display"); // empty: refused
    QTest::addColumn<QString>("refusal"); // part of the message when refused
    QTest::newRow("host, port, user") << "postgresql://db.example:5433/claims?user=ann"
                                      << "ann@db.example:5433/claims"
                                      << "";
    QTest::newRow("default port") << "postgres://db.example/claims?user=ann"
                                  << "ann@db.example/claims"
                                  << "";
    QTest::newRow("unix socket") << "postgresql:///claims?host=/tmp/pg&user=z6"
                                 << "z6@/tmp/pg/claims"
                                 << "";
    QTest::newRow("user before host") << "postgresql://bob@db.example/claims"
                                      << "bob@db.example/claims"
                                      << "";
    QTest::newRow("ssl") << "postgresql://db.example/claims?user=a&sslmode=verify-full"
                         << "a@db.example/claims"
                         << "";
    QTest::newRow("password in authority") << "postgresql://ann:secret@db.example/claims"
                                           << ""
                                           << "never holds the password";
    QTest::newRow("password option") << "postgresql://db.example/claims?password=secret"
                                     << ""
                                     << "never holds the password";
    QTest::newRow("password and a bad port") << "postgresql://ann:secret@db.example:99999/claims"
                                             << ""
                                             << "no server connection";
    QTest::newRow("password after an unknown option")
        << "postgresql://db.example/claims?options=-cx&password=secret"
        << ""
        << "never holds the password";
    QTest::newRow("password in another scheme") << "mysql://ann:secret@db.example/claims"
                                                << ""
                                                << "must begin with";
    QTest::newRow("no database") << "postgresql://db.example/"
                                 << ""
                                 << "names no database";
    QTest::newRow("bad sslmode") << "postgresql://db.example/c?sslmode=maybe"
                                 << ""
                                 << "sslmode must be";
    QTest::newRow("quote in user") << "postgresql://db.example/c?user=a%27b"
                                   << ""
                                   << "quotes";
    QTest::newRow("unknown option") << "postgresql://db.example/c?options=-cx"
                                    << ""
                                    << "not a setting";
    QTest::newRow("a file") << "/data/formsdb.abs"
                            << ""
                            << "must begin with";
}

void TestServerEngine::serverAddress() {
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, refusal);
    if (display.isEmpty()) {
        try {
            ServerAddress::parse(text);
            QFAIL("accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            // The refusal never repeats a password it was given.
            QVERIFY(!e.message().contains(QLatin1String("secret")));
        }
        return;
    }
    const ServerAddress a = ServerAddress::parse(text);
    QCOMPARE(a.display(), display);
    // The text kept in DBPath.cfg reads back to the same connection.
    const ServerAddress again = ServerAddress::parse(a.toText());
    QCOMPARE(again.host, a.host);
    QCOMPARE(again.port, a.port);
    QCOMPARE(again.database, a.database);
    QCOMPARE(again.user, a.user);
    QCOMPARE(again.sslmode, a.sslmode);
    QVERIFY(MainDB::isServerPath(a.toText()));
}

void TestServerEngine::dialect_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QStringList>("expectedParts");
    QTest::addColumn<QStringList>("absentParts");
    QTest::newRow("table types") << "CREATE TABLE Events (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "Start DATETIME, Pt_DOB DATE, Info BLOB, Done BOOLEAN, "
                                    "Name VARCHAR(32), Amount DECIMAL(18,4))"
                                 << false
                                 << QStringList{"CREATE TABLE events (",
                                                "id INTEGER GENERATED BY DEFAULT AS IDENTITY "
                                                "PRIMARY KEY",
                                                "start VARCHAR",
                                                "pt_dob VARCHAR",
                                                "info BYTEA",
                                                "done SMALLINT",
                                                "name VARCHAR",
                                                "amount DECIMAL(18,4)",
                                                "COMMENT ON TABLE events IS 'Events'",
                                                "COMMENT ON COLUMN events.name IS 'Name "
                                                "VARCHAR(32)'",
                                                "COMMENT ON COLUMN events.start IS 'Start "
                                                "DATETIME'"}
                                 << QStringList{"AUTOINCREMENT", "DATETIME,", "BLOB,"};
    QTest::newRow("added column") << "ALTER TABLE Claim ADD COLUMN edt_9b VARCHAR(64)" << false
                                  << QStringList{"ALTER TABLE claim ADD COLUMN edt_9b VARCHAR;",
                                                 "COMMENT ON COLUMN claim.edt_9b IS 'edt_9b "
                                                 "VARCHAR(64)'"}
                                  << QStringList{};
    QTest::newRow("quoted names, constants kept")
        << "SELECT \"ID_Claim\" FROM \"Claim\" WHERE edt_2 = 'O''Brien \"X\"' AND x = ':y'" << true
        << QStringList{"SELECT \"id_claim\" FROM \"claim\"", "'O''Brien \"X\"'", "':y'"}
        << QStringList{"$1"};
    QTest::newRow("named values numbered once each")
        << "SELECT * FROM Claim WHERE a = :k AND b = :j AND c = :k AND d::text = 'x'" << true
        << QStringList{"a = $1 AND b = $2 AND c = $1", "d::text"} << QStringList{"$3"};
    QTest::newRow("positional values")
        << "UPDATE T SET a = ?, b = ? WHERE k = ?" << true
        << QStringList{"a = $1, b = $2 WHERE k = $3"} << QStringList{"?"};
    QTest::newRow("every row") << "SELECT * FROM Claim LIMIT -1 OFFSET 0" << false
                               << QStringList{"LIMIT ALL OFFSET 0"} << QStringList{"-1"};
}

void TestServerEngine::dialect() {
    QFETCH(QString, sql);
    QFETCH(bool, numbered);
    QFETCH(QStringList, expectedParts);
    QFETCH(QStringList, absentParts);
    QStringList names;
    const QString out = SqlDialect::forPostgres(sql, numbered, &names);
    for (const QString& part : expectedParts)
        QVERIFY2(out.contains(part), qPrintable(out + QStringLiteral("\nlacks: ") + part));
    for (const QString& part : absentParts)
        QVERIFY2(!out.contains(part), qPrintable(out + QStringLiteral("\nhas: ") + part));
}

void TestServerEngine::changedSinceOpened() {
    test::TempDatabase t;
    MainDB& db = t.db();
    RecordTable facilities(db, QStringLiteral("Facility"));
    const QString key = facilities.insert(Row{{QStringLiteral("Name"), QStringLiteral("Clinic")}});
    const Row opened = *facilities.byKey(key);
    QVERIFY(opened.value(QStringLiteral("ChangeDate")).isValid());

    // Unchanged since it was read: the save goes through.
    facilities.updateIfUnchanged(key, Row{{QStringLiteral("Name"), QStringLiteral("Clinic A")}},
                                 opened);
    QCOMPARE(facilities.byKey(key)->text(QStringLiteral("Name")), QStringLiteral("Clinic A"));
    const Row afterMine = *facilities.byKey(key);

    // Another workstation saves it after this one read it.
    db.exec(QStringLiteral("UPDATE Facility SET Name = 'Clinic B', ChangeUser = 'maria', "
                           "ChangeDate = '2031-05-06 07:08:09' WHERE ID_Facility = :k"),
            {{QStringLiteral(":k"), key}});
    try {
        facilities.updateIfUnchanged(key, Row{{QStringLiteral("Name"), QStringLiteral("Clinic C")}},
                                     afterMine);
        QFAIL("overwrote a change made since the row was read");
    } catch (const RecordChanged& e) {
        QCOMPARE(e.user(), QStringLiteral("maria"));
        QCOMPARE(e.when(), DateText::toAuditDisplay(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9))));
        QVERIFY2(e.message().contains(QLatin1String("changed by maria at ")) &&
                     e.message().contains(QLatin1String("since you opened it")),
                 qPrintable(e.message()));
    }
    QCOMPARE(facilities.byKey(key)->text(QStringLiteral("Name")), QStringLiteral("Clinic B"));
    // Told and agreed: the plain update overwrites.
    facilities.update(key, Row{{QStringLiteral("Name"), QStringLiteral("Clinic C")}});
    QCOMPARE(facilities.byKey(key)->text(QStringLiteral("Name")), QStringLiteral("Clinic C"));
    // A row that is gone is not a conflict.
    QVERIFY(facilities.remove(key));
    QVERIFY_THROWS_EXCEPTION(DbError, facilities.updateIfUnchanged(key, Row{}, afterMine));
}

void TestServerEngine::savesWithinOneSecond_data() {
    // What the other workstation writes between this one's opening and saving the claim (empty:
    // it saves the claim unchanged through the program), its stamp then put back to the one
    // read here, as a save within the same second leaves it. "stored" is run before the claim
    // is opened (a value kept in another form than the program writes).
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("name edited") << ""
                                 << "edt_2 = 'THEIRS, ANN'" << true;
    QTest::newRow("a letter's case") << ""
                                     << "edt_2 = 'Doe, Jane'" << true;
    QTest::newRow("date moved") << ""
                                << "edtD_3 = '1970-01-02'" << true;
    QTest::newRow("date cleared") << ""
                                  << "edtD_3 = NULL" << true;
    QTest::newRow("box ticked") << ""
                                << "chk_1 = 2" << true;
    QTest::newRow("box unticked") << ""
                                  << "chk_1 = NULL" << true;
    QTest::newRow("empty text filled") << ""
                                       << "edt_4 = 'X'" << true;
    QTest::newRow("text set null") << ""
                                   << "edt_9 = NULL" << true;
    QTest::newRow("charge changed") << ""
                                    << "edt_28 = '120.01'" << true;
    QTest::newRow("the same values saved") << ""
                                           << "edt_2 = 'DOE, JANE'" << false;
    QTest::newRow("saved unchanged") << ""
                                     << "" << false;
    QTest::newRow("date kept as empty text") << "edtD_14 = ''"
                                             << "edt_2 = edt_2" << false;
    QTest::newRow("date kept in display form") << "edtD_14 = '03/04/2020'"
                                               << "edt_2 = edt_2" << false;
    QTest::newRow("date kept in display form, cleared") << "edtD_14 = '03/04/2020'"
                                                        << "edtD_14 = NULL" << true;
    QTest::newRow("date in display form, name edited") << "edtD_14 = '03/04/2020'"
                                                       << "edt_2 = 'THEIRS, ANN'" << true;
    QTest::newRow("date in display form, the date rewritten") << "edtD_14 = '03/04/2020'"
                                                              << "edtD_14 = '2020-03-04'" << false;
    QTest::newRow("date in display form, another date") << "edtD_14 = '03/04/2020'"
                                                        << "edtD_14 = '2020-03-05'" << true;
}

void TestServerEngine::savesWithinOneSecond() {
    QFETCH(QString, stored);
    QFETCH(QString, theirs);
    QFETCH(bool, conflict);
    test::TempDatabase t;
    MainDB& mine = t.db();
    MainDB other(QStringLiteral("other workstation"));
    other.open(t.dbPath());

    Row claim;
    claim.set(QStringLiteral("ID_Claim"), QString());
    claim.set(QStringLiteral("edt_2"), QStringLiteral("DOE, JANE"));
    claim.set(QStringLiteral("edtD_3"), QDate(1970, 1, 1));
    claim.set(QStringLiteral("chk_1"), 1);
    claim.set(QStringLiteral("edt_4"), QString(QLatin1String("")));
    claim.set(QStringLiteral("edt_9"), QStringLiteral("OTHER"));
    claim.set(QStringLiteral("edt_28"), QStringLiteral("120.00"));
    claim.set(QStringLiteral("ServiceDate"), QDate(2026, 12, 1));
    const QString key = ClaimStore::insertClaim(mine, claim);
    const QVariantMap k{{QStringLiteral(":k"), key}};
    if (!stored.isEmpty())
        mine.exec(QStringLiteral("UPDATE Claim SET %1 WHERE ID_Claim = :k").arg(stored), k);

    // Both open it; the other saves first.
    const Row myRead = *ClaimStore::readClaim(mine, key);
    const Row theirRead = *ClaimStore::readClaim(other, key);
    if (theirs.isEmpty())
        ClaimStore::updateClaimIfUnchanged(other, key, theirRead, theirRead);
    else
        other.exec(QStringLiteral("UPDATE Claim SET %1 WHERE ID_Claim = :k").arg(theirs), k);
    other.exec(
        QStringLiteral("UPDATE Claim SET ChangeDate = :at WHERE ID_Claim = :k"),
        {{QStringLiteral(":k"), key},
         {QStringLiteral(":at"), DateText::toIso(myRead.timestamp(QStringLiteral("ChangeDate")))}});
    const Row before = *ClaimStore::readClaim(mine, key);

    Row myRow = myRead;
    myRow.set(QStringLiteral("edt_11"), QStringLiteral("MINE"));
    bool refused = false;
    try {
        ClaimStore::updateClaimIfUnchanged(mine, key, myRow, myRead);
    } catch (const RecordChanged& e) {
        refused = true;
        QVERIFY2(e.message().contains(QLatin1String("since you opened it")),
                 qPrintable(e.message()));
    }
    QCOMPARE(refused, conflict);
    const Row after = *ClaimStore::readClaim(mine, key);
    if (conflict) {
        // Nothing of theirs was overwritten.
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(before.valueAt(i) == after.valueAt(i), qPrintable(before.columnAt(i)));
    } else {
        QCOMPARE(after.text(QStringLiteral("edt_11")), QStringLiteral("MINE"));
    }
}

void TestServerEngine::claimScreenAsksBeforeOverwriting() {
    test::TempDatabase t;
    MainDB& db = t.db();
    Row claim;
    claim.set(QStringLiteral("ID_Claim"), QString());
    claim.set(QStringLiteral("edt_2"), QStringLiteral("DOE, JANE"));
    const QString key = ClaimStore::insertClaim(db, claim);
    db.exec(
        QStringLiteral("UPDATE Claim SET ChangeDate = '2030-01-01 10:00:00' WHERE ID_Claim = :k"),
        {{QStringLiteral(":k"), key}});

    for (const bool overwrite : {false, true}) {
        ClaimEntry entry(db, ClaimEdition::form0212());
        QStringList questions;
        entry.setConfirm([&](const QString& q) {
            questions << q;
            return overwrite;
        });
        entry.open(ClaimToOpen::stored(key));
        QVERIFY(entry.setBox(QStringLiteral("edt_2"), overwrite ? QStringLiteral("MINE, SECOND")
                                                                : QStringLiteral("MINE, FIRST")));
        // Someone else saves the claim while it is open here.
        db.exec(QStringLiteral("UPDATE Claim SET edt_2 = 'THEIRS', ChangeUser = 'maria', "
                               "ChangeDate = :at WHERE ID_Claim = :k"),
                {{QStringLiteral(":k"), key},
                 {QStringLiteral(":at"), overwrite ? QStringLiteral("2030-01-03 12:00:00")
                                                   : QStringLiteral("2030-01-02 11:00:00")}});
        const ClaimEntry::SaveResult r = entry.save(ClaimEntry::SaveFor::Save);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(QLatin1String("changed by maria at ")) &&
                     questions.first().contains(QLatin1String("since you opened it")),
                 qPrintable(questions.first()));
        QCOMPARE(r.saved, overwrite);
        QCOMPARE(ClaimStore::readClaim(db, key)->text(QStringLiteral("edt_2")),
                 overwrite ? QStringLiteral("MINE, SECOND") : QStringLiteral("THEIRS"));
        if (!overwrite)
            QVERIFY2(r.error.contains(QLatin1String("not saved")), qPrintable(r.error));
    }

    // The other workstation saves within the same second as the claim was read here (its stamp
    // the same to the second): still asked, and theirs kept when the answer is no.
    ClaimEntry entry(db, ClaimEdition::form0212());
    int asked = 0;
    entry.setConfirm([&](const QString&) {
        ++asked;
        return false;
    });
    entry.open(ClaimToOpen::stored(key));
    const QVariant readStamp = ClaimStore::readClaim(db, key)->value(QStringLiteral("ChangeDate"));
    QVERIFY(entry.setBox(QStringLiteral("edt_2"), QStringLiteral("MINE, THIRD")));
    MainDB other(QStringLiteral("other workstation"));
    other.open(t.dbPath());
    other.exec(QStringLiteral("UPDATE Claim SET edt_2 = 'THEIRS, SAME SECOND', ChangeDate = :at "
                              "WHERE ID_Claim = :k"),
               {{QStringLiteral(":k"), key},
                {QStringLiteral(":at"), DateText::toIso(DateText::toTimestamp(readStamp))}});
    QVERIFY(!entry.save(ClaimEntry::SaveFor::Save).saved);
    QCOMPARE(asked, 1);
    QCOMPARE(ClaimStore::readClaim(db, key)->text(QStringLiteral("edt_2")),
             QStringLiteral("THEIRS, SAME SECOND"));
}

void TestServerEngine::migratedDemoDumpsTheSame() {
    if (!test::onServer())
        QSKIP("needs a PostgreSQL server (the @postgresql run)");
    // ZENTRIX6_DEMO_CLAIMS makes a larger practice (the "large" run takes 10,000).
    const int claims = qEnvironmentVariableIntValue("ZENTRIX6_DEMO_CLAIMS") > 0
                           ? qEnvironmentVariableIntValue("ZENTRIX6_DEMO_CLAIMS")
                           : 300;
    QTemporaryDir local;
    QByteArray out, err;
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("demo"),
                           QStringLiteral("--claims"), QString::number(claims)},
                          &out, &err),
             0);
    QByteArray listOnFile;
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("claims"),
                           QStringLiteral("--all")},
                          &listOnFile, &err),
             0);
    const QString server = test::createServerDatabase();
    const int rc = test::runCli({QStringLiteral("--data-dir"), local.path(),
                                 QStringLiteral("migrate"), QStringLiteral("--to"), server},
                                &out, &err);
    QVERIFY2(rc == 0, err.constData());
    QVERIFY2(out.contains("Records Copied"), out.constData());

    MainDB file(QStringLiteral("DumpFile")), copy(QStringLiteral("DumpServer"));
    file.open(QDir(local.path()).filePath(QStringLiteral("formsdb.abs")));
    copy.open(server);
    const QStringList a = dump(file), b = dump(copy);
    QVERIFY(a.size() > claims);
    QCOMPARE(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM Claim")).toInt(), claims);
    QCOMPARE(copy.tables(), file.tables());
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        QCOMPARE(b[i], a[i]);
    QCOMPARE(b.size(), a.size());
    // Declared types and widths come back as the program declared them.
    QCOMPARE(copy.columnTypes(QStringLiteral("Patient")),
             file.columnTypes(QStringLiteral("Patient")));
    // Automatic keys go on after the copied ones.
    const qlonglong top =
        file.scalar(QStringLiteral("SELECT COALESCE(MAX(ResourceID), 0) FROM Physicians"))
            .toLongLong();
    copy.exec(QStringLiteral("INSERT INTO Physicians (ID, Name) VALUES ('{X}', 'New')"));
    QCOMPARE(copy.scalar(QStringLiteral("SELECT ResourceID FROM Physicians WHERE ID = '{X}'"))
                 .toLongLong(),
             top + 1);
    file.close();
    copy.close();

    // Every other command works on the server connection.
    QVERIFY(QDir(local.path()).remove(QStringLiteral("formsdb.abs")));
    DataFolder::setPath(local.path());
    DataFolder::writeRemoteDatabasePath(server);
    DataFolder::setPath({});
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("claims"),
                           QStringLiteral("--all")},
                          &out, &err),
             0);
    // The same claims list, in the same order, from the server.
    QCOMPARE(out, listOnFile);
    QVERIFY(out.count('\n') > 200);
    test::dropServerDatabase(server);
}

void TestServerEngine::migrateRefusesAFullDatabase() {
    if (!test::onServer())
        QSKIP("needs a PostgreSQL server (the @postgresql run)");
    test::TempDatabase t; // a server database with the program's tables
    QTemporaryDir local;
    QByteArray out, err;
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("init")},
                          &out, &err),
             0);
    const int before = t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Code")).toInt();
    t.db().exec(QStringLiteral("DELETE FROM Code WHERE CODEORDER = 1"));
    const int kept = t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Code")).toInt();
    QVERIFY(kept < before);
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("migrate"),
                           QStringLiteral("--to"), t.dbPath()},
                          &out, &err),
             1);
    QVERIFY2(err.contains("is not empty"), err.constData());
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Code")).toInt(), kept);
}

void TestServerEngine::twoWorkstationsSaveAtOnce() {
    if (!test::onServer())
        QSKIP("needs a PostgreSQL server (the @postgresql run)");
    test::TempDatabase t;
    constexpr int PerProcess = 1000;
    QTemporaryDir files;
    QList<QProcess*> processes;
    for (int p = 0; p < 2; ++p) {
        QJsonArray claims;
        for (int i = 0; i < PerProcess; ++i) {
            QJsonObject c;
            c.insert(QStringLiteral("edt_2"),
                     QStringLiteral("PATIENT %1, NUMBER %2").arg(p).arg(i));
            c.insert(QStringLiteral("edt_1a"), QStringLiteral("ID%1-%2").arg(p).arg(i));
            c.insert(QStringLiteral("edtD_24a_1"), QStringLiteral("01/02/2024"));
            c.insert(QStringLiteral("edt_24f_1"), QStringLiteral("100.00"));
            claims.append(c);
        }
        const QString name = files.filePath(QStringLiteral("claims%1.json").arg(p));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(claims).toJson());
        f.close();
        auto* process = new QProcess(this);
        process->start(QStringLiteral(ZENTRIX6_CLI),
                       {QStringLiteral("--data-dir"), t.dataDir(), QStringLiteral("claim"),
                        QStringLiteral("import"), QStringLiteral("--write-back"), name});
        processes << process;
    }
    for (QProcess* process : processes) {
        QVERIFY(process->waitForFinished(600000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        QCOMPARE(process->readAllStandardOutput().count('\n'), PerProcess);
    }
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Claim")).toInt(), 2 * PerProcess);
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(DISTINCT ID_Claim) FROM Claim")).toInt(),
             2 * PerProcess);
}

QTEST_MAIN(TestServerEngine)
#include "tst_serverengine.moc"
