// Nested transactions and several copies of the program writing to one database at once.
#include "TestSupport.h"

#include "data/IndexesAside.h"
#include "data/Keys.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"

#include <QtTest>

using namespace z6;

namespace {

// The table name is pasted into the statement, since SQL cannot bind an identifier; pass fixed
// names, not outside text.
int count(MainDB& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

void addPlan(MainDB& db, const QString& name) {
    RecordTable(db, QStringLiteral("PlanProgram")).insert({{QStringLiteral("Name"), name}});
}

// Sorted by name, so the result can be compared with a fixed list whatever the order of insertion.
QStringList planNames(MainDB& db) {
    QStringList names;
    for (const Row& r : db.select(QStringLiteral("SELECT Name FROM PlanProgram ORDER BY Name")))
        names << r.text(QStringLiteral("Name"));
    return names;
}

// Starts the command-line tool once per argument list, all at once; returns each one's exit
// code and error output.
QList<std::pair<int, QByteArray>> runTogether(const QList<QStringList>& argLists) {
    // The first loop starts every process before the second waits for any; joining the two would
    // run them one after another and remove the contention the tests are after. The pointers sit
    // in a std::vector because QProcess cannot be copied and unique_ptr can only be moved.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& args : argLists) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(ZENTRIX6_CLI), args);
        processes.push_back(std::move(p));
    }
    QList<std::pair<int, QByteArray>> results;
    for (auto& p : processes) {
        p->waitForFinished(120000);
        // After a crash exitCode() is not valid, so -1 is reported, which fails the callers' check
        // for 0.
        const int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        results.append({code, p->readAllStandardError()});
    }
    return results;
}

// Claims numbered from FIRST: one in every 300 on the first of January.
void addClaims(MainDB& db, int n, IndexesAside* aside = nullptr, int first = 0) {
    RecordTable claims(db, QStringLiteral("Claim"));
    for (int i = first; i < first + n; ++i) {
        // Each claim gets a new key, so repeating a range of numbers does not clash. The date
        // follows the number: claims 0 and 300 both fall on 2025-01-01, claim 1 on the next day.
        claims.insert({{QStringLiteral("ID_Claim"), newKey()},
                       {QStringLiteral("edt_2"), QStringLiteral("PATIENT %1").arg(i % 7)},
                       {QStringLiteral("ServiceDate"), QDate(2025, 1, 1).addDays(i % 300)}});
        if (aside)
            aside->added();
    }
}

// The statements that make the claim table's indexes, by name.
QMap<QString, QString> claimIndexes(MainDB& db) {
    // SQLite stores no sql text for the indexes it makes itself for constraints, so those are left
    // out. The map is ordered by name, which lets two snapshots be compared directly, including
    // the text of each statement.
    QMap<QString, QString> out;
    for (const Row& r : db.select(QStringLiteral(
             "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Claim' "
             "AND sql IS NOT NULL")))
        out.insert(r.text(QStringLiteral("name")), r.text(QStringLiteral("sql")));
    return out;
}

} // namespace

// Checks transactions, index handling in bulk inserts, and separate processes competing for one
// database file. Each test, and each data row, works on a temporary database of its own, so
// nothing carries over. The first tests use one connection in this process; the last two start the
// command-line tool several times and then open the resulting file to count what was written.
class TestTransactions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What an inner level does to the outer one, when the caller catches the inner failure and
    // goes on.
    void nestedLevels_data() {
        QTest::addColumn<bool>("innerCommits");
        QTest::addColumn<bool>("outerCommits");
        // Names in alphabetical order, as planNames() returns them, not in the order they were
        // added.
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("inner rolled back, outer committed")
            << false << true << QStringList{"after", "before"};
        QTest::newRow("inner rolled back, outer rolled back") << false << false << QStringList{};
        QTest::newRow("inner committed, outer rolled back") << true << false << QStringList{};
        QTest::newRow("both committed") << true << true << QStringList{"after", "before", "inner"};
    }
    void nestedLevels() {
        QFETCH(bool, innerCommits);
        QFETCH(bool, outerCommits);
        QFETCH(QStringList, kept);
        test::TempDatabase t;
        MainDB& db = t.db();
        {
            Transaction outer(db);
            addPlan(db, QStringLiteral("before"));
            try {
                // When the throw below leaves this block, inner is destroyed before the catch is
                // entered, so its rollback is over by the time the outer level goes on.
                Transaction inner(db);
                addPlan(db, QStringLiteral("inner"));
                if (!innerCommits)
                    throw DbError(QStringLiteral("inner failure"));
                inner.commit();
            } catch (const DbError&) {
            }
            // Either way the inner level must be gone and the outer one still open; otherwise
            // "after" would be written at the wrong level.
            QCOMPARE(db.transactionDepth(), 1);
            addPlan(db, QStringLiteral("after"));
            if (outerCommits)
                outer.commit();
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(planNames(db), kept);
    }

    // Three levels deep: the middle level's rollback takes the innermost level's committed
    // rows with it, and nothing else.
    void middleLevelRollbackTakesItsInnerLevel() {
        test::TempDatabase t;
        MainDB& db = t.db();
        {
            Transaction outer(db);
            addPlan(db, QStringLiteral("a"));
            {
                // Never committed, so leaving the block rolls it back, and "c" goes too although
                // inner was committed.
                Transaction middle(db);
                addPlan(db, QStringLiteral("b"));
                {
                    Transaction inner(db);
                    addPlan(db, QStringLiteral("c"));
                    inner.commit();
                }
            }
            addPlan(db, QStringLiteral("d"));
            outer.commit();
        }
        QCOMPARE(planNames(db), (QStringList{"a", "d"}));
    }

    // Rows added in bulk: the plain indexes go once the rows added reach the threshold and
    // outnumber the rows held, and come back as they were, holding every row.
    void indexesSetAsideForBulkRows_data() {
        // The test uses a threshold of 50, and both conditions must hold. 40 added to an empty
        // table is too few; 80 added to 100 reaches 50 but does not outnumber the rows held; 130
        // added to 100 meets both.
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("empty table, past the threshold") << 0 << 60 << true;
        QTest::newRow("empty table, below the threshold") << 0 << 40 << false;
        QTest::newRow("more rows held than added") << 100 << 80 << false;
        QTest::newRow("added outnumber those held") << 100 << 130 << true;
    }
    void indexesSetAsideForBulkRows() {
        QFETCH(int, held);
        QFETCH(int, added);
        QFETCH(bool, setAside);
        test::TempDatabase t;
        MainDB& db = t.db();
        if (db.isServer())
            QSKIP("The server keeps its indexes up to date itself.");
        const QMap<QString, QString> before = claimIndexes(db);
        QVERIFY(before.contains(QStringLiteral("Claim_ServiceDate")));
        addClaims(db, held);
        {
            Transaction tx(db);
            IndexesAside aside(db, QStringLiteral("Claim"), 50);
            bool wasAside = false;
            RecordTable claims(db, QStringLiteral("Claim"));
            // Rows go in one at a time with no helper passed to addClaims(), so added() is called
            // once per row, here, and the state can be read after each. Starting at held + i
            // carries the numbering on from the rows already there, which the date count at the
            // end relies on.
            for (int i = 0; i < added; ++i) {
                addClaims(db, 1, nullptr, held + i);
                aside.added();
                wasAside = wasAside || aside.aside();
            }
            QCOMPARE(wasAside, setAside);
            if (setAside) {
                // The unique key index stays, and keeps keys unique meanwhile.
                const QMap<QString, QString> during = claimIndexes(db);
                QVERIFY(during.contains(QStringLiteral("Claim_PrimaryKey")));
                QVERIFY(!during.contains(QStringLiteral("Claim_ServiceDate")));
                // Any key already in the table will do: inserting it again must fail while the
                // plain indexes are away. The refused row must not show in the final count either.
                const QString key = db.scalar(QStringLiteral("SELECT ID_Claim FROM Claim "
                                                             "LIMIT 1"))
                                        .toString();
                QVERIFY_THROWS_EXCEPTION(Error, claims.insert({{QStringLiteral("ID_Claim"), key}}));
            }
            // Called while the transaction is still open, so the rebuilt indexes are committed
            // together with the rows.
            aside.finish();
            tx.commit();
        }
        QCOMPARE(claimIndexes(db), before);
        // SQLite's own check also reports rows missing from an index, which comparing the index
        // statements would not reveal.
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(count(db, QStringLiteral("Claim")), held + added);
        // Found through the rebuilt index.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Claim INDEXED BY "
                                          "Claim_ServiceDate WHERE ServiceDate = '2025-01-01'"))
                     .toInt(),
                 (held + added + 299) / 300);
    }

    // A bulk run that fails after the indexes were set aside leaves the table as it was,
    // indexes and all.
    void failedBulkRunKeepsIndexes() {
        test::TempDatabase t;
        MainDB& db = t.db();
        if (db.isServer())
            QSKIP("The server keeps its indexes up to date itself.");
        addClaims(db, 10);
        const QMap<QString, QString> before = claimIndexes(db);
        try {
            Transaction tx(db);
            // Declared after tx, so on the throw it is destroyed first, while the transaction is
            // still open. With 10 rows held and a threshold of 20, the 30 rows added below are
            // enough to set the indexes aside.
            IndexesAside aside(db, QStringLiteral("Claim"), 20);
            addClaims(db, 30, &aside);
            QVERIFY(aside.aside());
            throw DbError(QStringLiteral("a claim that does not hold"));
        } catch (const DbError&) {
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(claimIndexes(db), before);
        QCOMPARE(count(db, QStringLiteral("Claim")), 10);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
    }

    // Several copies of the command-line tool importing claims into one database at once:
    // every one waits its turn and succeeds.
    void concurrentClaimImports_data() {
        QTest::addColumn<int>("writers");
        QTest::newRow("two writers") << 2;
        QTest::newRow("four writers") << 4;
    }
    void concurrentClaimImports() {
        QFETCH(int, writers);
        QTemporaryDir dir;
        const QString data = dir.path();
        // The database is made before the writers start, so the rounds below test importing alone
        // and not creation.
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), data, QStringLiteral("init")}), 0);
        QStringList files;
        for (int w = 0; w < writers; ++w) {
            QJsonArray claims;
            for (int i = 0; i < 300; ++i)
                claims.append(QJsonObject{
                    {QStringLiteral("edt_2"), QStringLiteral("WRITER%1 CLAIM%2").arg(w).arg(i)}});
            const QString path = dir.filePath(QStringLiteral("claims%1.json").arg(w));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(claims).toJson(QJsonDocument::Compact));
            // Pushes the buffered text out to the file, as other processes will read it.
            QVERIFY(f.flush());
            files << path;
        }
        constexpr int rounds = 20;
        for (int round = 0; round < rounds; ++round) {
            QList<QStringList> runs;
            for (const QString& file : files)
                runs.append({QStringLiteral("--data-dir"), data, QStringLiteral("claim"),
                             QStringLiteral("import"), file});
            const auto results = runTogether(runs);
            for (const auto& [code, err] : results)
                QVERIFY2(
                    code == 0,
                    qPrintable(
                        QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(err))));
        }
        MainDB db(QStringLiteral("import-check"));
        db.open(dir.filePath(QStringLiteral("formsdb.abs")));
        // Every round imports the same files again and each import adds its rows anew: two writers
        // give 20 * 2 * 300 = 12000 claims. A lost or half-written import would change the total.
        QCOMPARE(count(db, QStringLiteral("Claim")), rounds * writers * 300);
        db.close();
    }

    // First runs on a new data folder, several at once: one of them makes the database, the
    // others find it made; there is one settings row.
    void parallelFirstRunsMakeOneDatabase() {
        constexpr int rounds = 20;
        constexpr int copies = 4;
        for (int round = 0; round < rounds; ++round) {
            // A new folder for each round, so that every round starts without a database and the
            // copies compete to create it.
            QTemporaryDir dir;
            QList<QStringList> runs;
            for (int c = 0; c < copies; ++c)
                runs.append({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("init")});
            const auto results = runTogether(runs);
            for (const auto& [code, err] : results)
                QVERIFY2(
                    code == 0,
                    qPrintable(
                        QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(err))));
            MainDB db(QStringLiteral("init-check"));
            db.open(dir.filePath(QStringLiteral("formsdb.abs")));
            QCOMPARE(count(db, QStringLiteral("Setting")), 1);
            QCOMPARE(count(db, QStringLiteral("Version")), 1);
            // If two copies had both filled the table, each abbreviation would appear twice and
            // the plain count would be double the distinct one.
            QCOMPARE(
                count(db, QStringLiteral("State")),
                db.scalar(QStringLiteral("SELECT COUNT(DISTINCT StateAbbr) FROM State")).toInt());
            db.close();
        }
    }
};

QTEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
