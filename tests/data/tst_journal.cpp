// Journal modes: the data folder's own database runs with the write-ahead log, and once
// closed its file alone holds every change; a database elsewhere (a server share) keeps the
// rollback journal, whatever mode its file was left in.
#include "TestSupport.h"

#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/Journal.h"
#include "data/RecordTable.h"
#include "data/Schema.h"

#include <QtTest>

#include <sqlite3.h>

using namespace z6;

namespace {

// The journal mode stored in the file, read with the engine alone (no program code).
QString storedMode(const QString& path) {
    sqlite3* db = nullptr;
    QString mode;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return mode;
}

bool anyCompanion(const QString& path) {
    for (const QString& f : Journal::companionFiles(path)) {
        if (QFile::exists(f))
            return true;
    }
    return false;
}

// Opens the fixture's database again with the write-ahead log configured.
void useWal(test::TempDatabase& t) {
    AppConfig::setValue(QStringLiteral("Database/Journal"), QStringLiteral("wal"));
    Schema::openAndPrepare(t.db(), t.dbPath(), false);
}

int plans(MainDB& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM PlanProgram")).toInt();
}

} // namespace

class JournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modeByLocation_data() {
        QTest::addColumn<bool>("dataFolderFile");
        QTest::addColumn<bool>("leftInWal"); // the file was last used in WAL mode
        QTest::addColumn<int>("journal");
        QTest::addColumn<int>("synchronous"); // 1 NORMAL, 2 FULL
        QTest::newRow("data folder") << true << false << int(Journal::Mode::Wal) << 1;
        QTest::newRow("elsewhere") << false << false << int(Journal::Mode::Rollback) << 2;
    }
    void modeByLocation() {
        QFETCH(bool, dataFolderFile);
        QFETCH(bool, leftInWal);
        QFETCH(int, journal);
        QFETCH(int, synchronous);
        QTemporaryDir dir;
        DataFolder::setPath(dir.filePath(QStringLiteral("data")));
        QDir().mkpath(DataFolder::path());
        AppConfig::setValue(QStringLiteral("Database/Journal"), QStringLiteral("wal"));
        const QString path = dataFolderFile ? DataFolder::defaultDatabasePath()
                                            : dir.filePath(QStringLiteral("share/formsdb.abs"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            MainDB setup(QStringLiteral("setup"));
            Schema::openAndPrepare(setup, path, true);
            if (leftInWal)
                setup.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            RecordTable(setup, QStringLiteral("PlanProgram"))
                .insert({{QStringLiteral("Name"), QStringLiteral("Before")}});
            if (leftInWal) {
                // What a killed process leaves: the file in WAL mode, its log beside it.
                QVERIFY(QFile::copy(path, path + QStringLiteral(".crash")));
                QVERIFY(QFile::copy(path + QStringLiteral("-wal"),
                                    path + QStringLiteral(".crash-wal")));
            }
        }
        if (leftInWal) {
            QFile::remove(path);
            QVERIFY(QFile::rename(path + QStringLiteral(".crash"), path));
            QVERIFY(
                QFile::rename(path + QStringLiteral(".crash-wal"), path + QStringLiteral("-wal")));
            QCOMPARE(storedMode(path), QStringLiteral("wal"));
        }

        MainDB db(QStringLiteral("journal"));
        Schema::openAndPrepare(db, path, false);
        QCOMPARE(int(Journal::current(db)), journal);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), synchronous);
        // Nothing committed before is lost on the way between the modes.
        QCOMPARE(plans(db), 1);
        RecordTable(db, QStringLiteral("PlanProgram"))
            .insert({{QStringLiteral("Name"), QStringLiteral("After")}});
        // A second connection of the same program (a run off the window thread) sees the
        // change and syncs like the first.
        {
            MainDB worker(QStringLiteral("worker"));
            worker.open(path);
            QCOMPARE(plans(worker), 2);
            QCOMPARE(worker.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), synchronous);
        }
        db.close();
        // Closed, the file alone holds every change; the log files stay for the next open
        // (WAL) or are gone (rollback journal).
        QCOMPARE(storedMode(path), journal == int(Journal::Mode::Wal) ? QStringLiteral("wal")
                                                                      : QStringLiteral("delete"));
        QCOMPARE(anyCompanion(path), journal == int(Journal::Mode::Wal));
        const QString alone = dir.filePath(QStringLiteral("alone/formsdb.abs"));
        QDir().mkpath(QFileInfo(alone).absolutePath());
        QVERIFY(QFile::copy(path, alone));
        MainDB again(QStringLiteral("again"));
        again.open(alone);
        QCOMPARE(plans(again), 2);
        again.close();
        DataFolder::setPath({});
    }

    // A copy of the file alone, made while the database is open, holds every committed change
    // once the log is written back.
    void copyAfterCheckpoint() {
        test::TempDatabase t;
        useWal(t);
        QCOMPARE(Journal::current(t.db()), Journal::Mode::Wal);
        for (int i = 0; i < 20; ++i)
            RecordTable(t.db(), QStringLiteral("PlanProgram"))
                .insert({{QStringLiteral("Name"), QStringLiteral("Plan %1").arg(i)}});
        Journal::checkpoint(t.db());
        const QString copy = t.dataDir() + QStringLiteral("/copy.abs");
        QVERIFY(QFile::copy(t.dbPath(), copy));
        MainDB c(QStringLiteral("copy"));
        c.open(copy);
        QCOMPARE(plans(c), 20);
    }

    // Another copy of the program still has the file open when one closes: the file stays in
    // WAL mode for it, and the last one out leaves every change in the file.
    void closeWhileAnotherHasItOpen() {
        test::TempDatabase t;
        useWal(t);
        MainDB other(QStringLiteral("other"));
        other.open(t.dbPath());
        QCOMPARE(Journal::current(other), Journal::Mode::Wal);
        RecordTable(other, QStringLiteral("PlanProgram"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Other")}});
        t.db().close();
        QCOMPARE(Journal::current(other), Journal::Mode::Wal);
        QCOMPARE(plans(other), 1);
        other.close();
        const QString alone = t.dataDir() + QStringLiteral("/alone.abs");
        QVERIFY(QFile::copy(t.dbPath(), alone));
        MainDB copy(QStringLiteral("copy"));
        copy.open(alone);
        QCOMPARE(plans(copy), 1);
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
