// Backup and restore on either engine: the suite runs on the file database and, in its
// @postgresql run, on a server database. A backup restores the rows it was made of in each
// mode, a broken one changes nothing, automatic keys go on after the restored ones, and the
// same practice gives the same file from the file engine and from the server.
#include "BackupTestSupport.h"
#include "TestSupport.h"

#include "backup/BackupFormat.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/RecordTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;

namespace {

// Every row of the backed-up tables as text lines, sorted: the same on either engine.
QStringList practiceDump(MainDB& db) {
    QStringList lines;
    // Follows the list the backup itself uses, so the dump covers what a backup carries and keeps
    // that order of tables.
    for (const QString& table : backup::backupTables()) {
        // A listed table may be absent from this database; skipping it keeps the query from
        // failing.
        if (!db.tableExists(table))
            continue;
        QStringList rows;
        db.selectEach(QStringLiteral("SELECT * FROM \"%1\"").arg(table), {}, [&](Row&& r) {
            QStringList values;
            for (int i = 0; i < r.size(); ++i) {
                const QVariant& v = r.valueAt(i);
                // Null gets a mark of its own, or it would look like an empty text. Bytes are
                // written in hex, 00 01 fe ff as 0001feff, because turning them into text could
                // lose or merge values.
                values << (v.isNull() ? QStringLiteral("<null>")
                           : v.typeId() == QMetaType::QByteArray
                               ? QString::fromLatin1(v.toByteArray().toHex())
                               : v.toString());
            }
            rows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        });
        // The query has no ORDER BY, so the engine may return rows in any order. Sorting within
        // the table makes two dumps comparable, also after rows were deleted and written again.
        rows.sort();
        lines << rows;
    }
    return lines;
}

// An event with an automatic key, as the scheduler adds one.
void addEvent(MainDB& db, const QString& caption, const QDateTime& start = {},
              const QByteArray& recurrence = {}) {
    // The ID column is left out so that the engine gives the key. An invalid start and a null
    // recurrence are stored as NULL, while an empty but not null byte array would be stored as
    // empty bytes.
    db.exec(
        QStringLiteral("INSERT INTO Events (Caption, Start, RecurrenceInfo) VALUES (:c, :s, :r)"),
        {{QStringLiteral(":c"), caption},
         {QStringLiteral(":s"), start.isValid() ? QVariant(start) : QVariant()},
         {QStringLiteral(":r"), recurrence.isNull() ? QVariant() : QVariant(recurrence)}});
}

// A small practice: demo claims and references, calendar rows with automatic keys and bytes.
void fillPractice(test::TempDatabase& t) {
    QByteArray out, err;
    // The demo data comes from a command run on the same data folder, not through this test's own
    // database object.
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), t.dataDir(), QStringLiteral("demo"),
                           QStringLiteral("--claims"), QStringLiteral("25")},
                          &out, &err),
             0);
    MainDB& db = t.db();
    // The command worked on the database from outside this object, so the object is told that the
    // schema may have changed before its tables are used.
    db.schemaChanged();
    // Values that are hard for a text format of lines: a comma and quotes in the caption, and
    // bytes with a zero in front. The length 4 is given because the zero byte would otherwise end
    // the array at once.
    addEvent(db, QStringLiteral("Checkup, \"annual\""), QDateTime(QDate(2026, 3, 4), QTime(9, 30)),
             QByteArray("\x00\x01\xfe\xff", 4));
    // A letter outside ASCII and a line break inside a value; this row also has NULL in both
    // optional columns.
    addEvent(db, QStringLiteral("Zürich line\nsecond"));
    // A row with a text key in braces and a quote in the name, next to the events with their
    // automatic number keys.
    RecordTable physicians(db, QStringLiteral("Physicians"));
    physicians.insert(Row{{QStringLiteral("ID"), QStringLiteral("{P1}")},
                          {QStringLiteral("Name"), QStringLiteral("Dr. O'Neil")}});
}

QString firstKey(MainDB& db, const QString& table, const QString& key) {
    // MIN gives the same row each time as long as the table is unchanged. An empty table gives
    // NULL, which comes back as an empty string.
    return db.scalar(QStringLiteral("SELECT MIN(\"%1\") FROM \"%2\"").arg(key, table)).toString();
}

} // namespace

class TestBackupEngines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresInEachMode_data();
    void restoresInEachMode();
    void brokenBackupChangesNothing_data();
    void brokenBackupChangesNothing();
    void sameFileFromEitherEngine();
};

void TestBackupEngines::restoresInEachMode_data() {
    // The three flags are the expected state after the restore, one for each change made since the
    // backup. Append brings back the missing claim but leaves the renamed patient; restore also
    // undoes the rename; replace in addition drops the event that the backup does not know.
    QTest::addColumn<QString>("mode");
    // After the backup: a claim deleted, a patient renamed and an event added, then restored.
    QTest::addColumn<bool>("deletedBack");
    QTest::addColumn<bool>("renameUndone");
    QTest::addColumn<bool>("addedKept");
    QTest::newRow("append") << "append" << true << false << true;
    QTest::newRow("restore") << "restore" << true << true << true;
    QTest::newRow("replace") << "replace" << true << true << false;
}

void TestBackupEngines::restoresInEachMode() {
    QFETCH(QString, mode);
    QFETCH(bool, deletedBack);
    QFETCH(bool, renameUndone);
    QFETCH(bool, addedKept);
    test::TempDatabase t;
    fillPractice(t);
    MainDB& db = t.db();
    const QStringList original = practiceDump(db);
    // Guards against a demo run that filled little: with hardly any rows the comparisons below
    // would prove nothing.
    QVERIFY(original.size() > 40);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.tsd"));
    const backup::BackupResult written = backup::writeBackup(db, file, false);
    QVERIFY(written.records > 40);

    const QString claim = firstKey(db, QStringLiteral("Claim"), QStringLiteral("ID_Claim"));
    const QString patient = firstKey(db, QStringLiteral("Patient"), QStringLiteral("ID_Patient"));
    // Read before the rename below, since the test has no other record of the name that the
    // restore has to bring back.
    const QString oldName =
        RecordTable(db, QStringLiteral("Patient")).byKey(patient)->text(QStringLiteral("Pt_Name"));
    // Three changes follow, each telling the modes apart in its own way: a row missing, a row
    // altered and a row the backup never had.
    QVERIFY(RecordTable(db, QStringLiteral("Claim")).remove(claim));
    RecordTable(db, QStringLiteral("Patient"))
        .update(patient, Row{{QStringLiteral("Pt_Name"), QStringLiteral("RENAMED, ANN")}});
    addEvent(db, QStringLiteral("added after the backup"));

    // The mode comes as the name used on the command line. The result is dereferenced without a
    // check, so the names in the data table must be ones that restoreModeFromName knows.
    const backup::RestoreResult r =
        backup::restoreBackup(db, file, *backup::restoreModeFromName(mode));
    // The same count is expected in each mode, also for append, where most rows of the file are
    // already in the database.
    QCOMPARE(r.records, written.records - 1); // the version lines are no rows
    QCOMPARE(RecordTable(db, QStringLiteral("Claim")).byKey(claim).has_value(), deletedBack);
    QCOMPARE(
        RecordTable(db, QStringLiteral("Patient")).byKey(patient)->text(QStringLiteral("Pt_Name")),
        renameUndone ? oldName : QStringLiteral("RENAMED, ANN"));
    const int added = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Events WHERE Caption = :c"),
                                {{QStringLiteral(":c"), QStringLiteral("added after the backup")}})
                          .toInt();
    // Replace empties the table before writing, so the later event is gone; the other two modes
    // leave rows that are not in the file.
    QCOMPARE(added, addedKept ? 1 : 0);
    // Only replace must give exactly the old state. After the other modes the added event is still
    // there, and after append the changed name too.
    if (mode == QLatin1String("replace"))
        QCOMPARE(practiceDump(db), original);

    // New rows get automatic keys after the restored ones, also where the engine's counter had
    // not got that far (a database made new).
    if (db.isServer())
        db.scalar(
            QStringLiteral("SELECT setval(pg_get_serial_sequence('events', 'id'), 1, false)"));
    else
        db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'Events'"));
    // Restores the same file once more, now with the counter set back; on the server the next key
    // would be 1. In append mode the events are all present already, so the counter has to move on
    // even when the restore adds no event.
    backup::restoreBackup(db, file, *backup::restoreModeFromName(mode));
    const qlonglong top = db.scalar(QStringLiteral("SELECT MAX(ID) FROM Events")).toLongLong();
    // At least the two events of fillPractice are there. A highest key above 1 means that a
    // counter still at its start would give a key below it and be noticed.
    QVERIFY(top > 1);
    addEvent(db, QStringLiteral("after the restore"));
    // Looks the new row up by its caption, which no other event has, and compares its key with the
    // highest one before it.
    QVERIFY(db.scalar(QStringLiteral("SELECT ID FROM Events WHERE Caption = 'after the restore'"))
                .toLongLong() > top);
}

void TestBackupEngines::brokenBackupChangesNothing_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason"); // part of the message
    // Three modes with three kinds of damage give nine runs. Two kinds spoil the file; the third
    // leaves the file whole and makes the database refuse a row.
    for (const char* mode : {"append", "restore", "replace"}) {
        QTest::addRow("%s, cut off", mode) << mode << "cut"
                                           << "cut off";
        QTest::addRow("%s, a row changed", mode) << mode << "changed"
                                                 << "damaged";
        QTest::addRow("%s, a row refused", mode) << mode << "refused"
                                                 << "refused here";
    }
}

void TestBackupEngines::brokenBackupChangesNothing() {
    QFETCH(QString, mode);
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    test::TempDatabase t;
    fillPractice(t);
    MainDB& db = t.db();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.tsd"));
    backup::writeBackup(db, file, false);
    // The database differs from the backup, so that any row written would show.
    const QString patient = firstKey(db, QStringLiteral("Patient"), QStringLiteral("ID_Patient"));
    // Without this change a restore that wrongly kept its rows could write back the very same
    // values and go unnoticed.
    RecordTable(db, QStringLiteral("Patient"))
        .update(patient, Row{{QStringLiteral("Pt_Name"), QStringLiteral("RENAMED, ANN")}});
    // With the table empty, each mode has to insert the physician again, so the refusal of INSERT
    // set up below is met in append mode too, which leaves existing rows alone.
    db.exec(QStringLiteral("DELETE FROM Physicians"));
    // Taken after both changes: this state, not that of the backup, must survive the failed
    // restore.
    const QStringList before = practiceDump(db);

    QList<QByteArray> lines = test::readLines(file);
    QVERIFY(lines.size() > 40);
    if (damage == QLatin1String("cut")) {
        // The end line is the last one, so dropping three lines removes it together with the two
        // before it.
        lines = lines.mid(0, lines.size() - 3);
    } else if (damage == QLatin1String("changed")) {
        // The check at the end no longer matches: every row is written before that is seen.
        QVERIFY(lines.last().startsWith("tbl~End~"));
        // The mark takes 8 bytes and the rest becomes zeros of the same length: a last line of 40
        // bytes would keep its mark and get 32 zeros. The line still has its form, and only the
        // value of the check is wrong.
        lines.last() = "tbl~End~" + QByteArray(lines.last().size() - 8, '0');
    } else {
        // The file stays good here; the database turns down the insert in the middle of the
        // restore, after which the rows already written have to be undone.
        test::refuseWrites(db, QStringLiteral("no_physicians"), QStringLiteral("Physicians"),
                           QStringLiteral("INSERT"), {}, QStringLiteral("refused here"));
    }
    const QString broken = dir.filePath(QStringLiteral("broken.tsd"));
    // The lines were not altered in this case, so the file is copied as it is; the other two are
    // enciphered again from the changed lines.
    if (damage == QLatin1String("refused"))
        QVERIFY(QFile::copy(file, broken));
    else
        test::writeLines(broken, lines);

    // A restore that returns normally reaches QFAIL; one that throws Error goes on to the checks
    // in the handler and then to those after it.
    try {
        backup::restoreBackup(db, broken, *backup::restoreModeFromName(mode));
        QFAIL("a broken backup was restored");
    } catch (const Error& e) {
        // The message must name the cause and also tell the user that the data is as it was.
        QVERIFY2(e.message().contains(reason) &&
                     e.message().contains(QLatin1String("Nothing was restored")),
                 qPrintable(e.message()));
    }
    // The failed restore must have ended its own transaction. One left open would take in later
    // writes of this connection.
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(practiceDump(db), before);
}

void TestBackupEngines::sameFileFromEitherEngine() {
    // The comparison needs both engines, so the run on the file database alone skips it.
    if (!test::onServer())
        QSKIP("needs a PostgreSQL server (the @postgresql run)");
    QTemporaryDir local, remote, files;
    QByteArray out, err;
    QCOMPARE(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("demo"),
                           QStringLiteral("--claims"), QStringLiteral("150")},
                          &out, &err),
             0);
    const QString onFile = files.filePath(QStringLiteral("file.tsd"));
    QCOMPARE(
        test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("backup"), onFile},
                     &out, &err),
        0);

    const QString server = test::createServerDatabase();
    // The practice is carried over to the server instead of being made there a second time, so
    // both engines hold the same rows and a difference in the files comes from reading them.
    QVERIFY2(test::runCli({QStringLiteral("--data-dir"), local.path(), QStringLiteral("migrate"),
                           QStringLiteral("--to"), server},
                          &out, &err) == 0,
             err.constData());
    // A second data folder whose database is the server one, with the same settings.
    const QString conf = QStringLiteral("/zentrix6.conf");
    // The settings can hold the cipher key, and the files are compared as enciphered bytes, so
    // both folders need the same ones.
    if (QFile::exists(local.path() + conf))
        QVERIFY(QFile::copy(local.path() + conf, remote.path() + conf));
    // The path is process-wide. It points to the second folder just long enough to note the server
    // there, then goes back to empty so that --data-dir decides in the runs that follow.
    DataFolder::setPath(remote.path());
    DataFolder::writeRemoteDatabasePath(server);
    DataFolder::setPath({});
    const QString onServer = files.filePath(QStringLiteral("server.tsd"));
    QVERIFY2(test::runCli(
                 {QStringLiteral("--data-dir"), remote.path(), QStringLiteral("backup"), onServer},
                 &out, &err) == 0,
             err.constData());

    QFile a(onFile), b(onServer);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray fileBytes = a.readAll(), serverBytes = b.readAll();
    // Two empty or nearly empty files would be equal as well, so a real size is required first.
    QVERIFY(fileBytes.size() > 10000);
    // The raw bytes decide; the lines are deciphered only to give a readable message.
    if (fileBytes != serverBytes) {
        // Name the first line that differs.
        const QList<QByteArray> x = test::readLines(onFile), y = test::readLines(onServer);
        // Stops at the shorter list so that no index runs past the end. Both texts go into one
        // arg() call, so a %3 inside the first is not taken for a placeholder.
        for (qsizetype i = 0; i < qMin(x.size(), y.size()); ++i)
            QVERIFY2(x[i] == y[i], qPrintable(QStringLiteral("line %1:\n%2\n%3")
                                                  .arg(i + 1)
                                                  .arg(QString::fromUtf8(x[i].left(400)),
                                                       QString::fromUtf8(y[i].left(400)))));
        // All shared lines are equal at this point, so a difference in length means extra lines at
        // the end of one file. If the lengths match too, the files differ in something readLines
        // drops, such as blank lines, and the QFAIL below reports that.
        QCOMPARE(y.size(), x.size());
        QFAIL("the files differ");
    }

    // And the server's backup restores onto the server.
    QVERIFY2(test::runCli({QStringLiteral("--data-dir"), remote.path(), QStringLiteral("restore"),
                           onServer, QStringLiteral("--mode"), QStringLiteral("replace")},
                          &out, &err) == 0,
             err.constData());
    // Written back into the database the file was made from, which shows that the server can also
    // read what it wrote.
    QVERIFY2(out.endsWith(" Records Restored.\n"), out.constData());
    // Done last, since both runs on the second folder need the database.
    test::dropServerDatabase(server);
}

QTEST_GUILESS_MAIN(TestBackupEngines)
#include "tst_backupengines.moc"
