// The open claim batch: creating, appending, overwriting, keeping it open between claims,
// closing it, the Status statement, and the ech command of zentrix6-cli.
#include "ScriptedChooser.h"
#include "TestSupport.h"
#include "batch/ClaimStatus.h"
#include "batch/EchBatch.h"
#include "batch/EchJournal.h"
#include "batch/EchWriter.h"
#include "claims/ClaimJson.h"
#include "data/DbError.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"

#include <QtTest>

using namespace z6;

namespace {

const QByteArray FF = QByteArrayLiteral("\f\r\n");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Three small claims; returns their keys.
QStringList addClaims(MainDB& db) {
    return ClaimJson::import(db, R"([
        {"edt_2": "FIRST PATIENT", "chk_8_1": 1, "edt_24f_1": "10.00", "Status": "SAVE"},
        {"edt_2": "SECOND PATIENT", "chk_8_1": 2, "edt_24f_1": "20.00", "Status": "SAVE"},
        {"edt_2": "THIRD PATIENT", "chk_8_1": 3, "edt_24f_1": "30.00", "Status": "SAVE"}
    ])");
}

// The block the batch must hold for a stored claim, from the writer of the settings.
QByteArray blockOf(MainDB& db, const QString& key) {
    EchWriter w = EchWriter::fromSettings(db);
    return w.block(*RecordTable(db, QStringLiteral("Claim")).byKey(key));
}

QString statusOf(MainDB& db, const QString& key) {
    return db
        .scalar(QStringLiteral("SELECT Status FROM Claim WHERE ID_Claim = :k"),
                {{QStringLiteral(":k"), key}})
        .toString();
}

} // namespace

class TestEchBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFileThenKeptOpen() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        ScriptedChooser list;
        list.file = tdb.dataDir() + QStringLiteral("/run.ech");
        EchBatch batch;
        QSignalSpy opened(&batch, &EchBatch::openChanged);

        QVERIFY(batch.addClaim(tdb.db(), keys[0], list));
        QVERIFY(batch.isOpen());
        QCOMPARE(batch.fileName(), QFileInfo(list.file).absoluteFilePath());
        QCOMPARE(opened.count(), 1);
        // A new file starts with a form-feed line; the claim's block ends with one.
        QCOMPARE(readAll(list.file), FF + blockOf(tdb.db(), keys[0]));

        // The claim screen batches while the list's batch is open: no dialog, same file.
        ScriptedChooser screen; // would cancel if it were asked
        QVERIFY(batch.addClaim(tdb.db(), keys[1], screen));
        QVERIFY(batch.addClaim(tdb.db(), keys[2], list));
        QCOMPARE(screen.fileAsks, 0);
        QCOMPARE(list.fileAsks, 1);
        QVERIFY(list.existingAsks.isEmpty());
        QCOMPARE(readAll(list.file), FF + blockOf(tdb.db(), keys[0]) + blockOf(tdb.db(), keys[1]) +
                                         blockOf(tdb.db(), keys[2]));
        // Batching does not touch the status: the caller sets it.
        QCOMPARE(statusOf(tdb.db(), keys[0]), QStringLiteral("SAVE"));
    }

    void existingFile_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("leadingFormFeed");
        QTest::newRow("append") << int(EchFileChooser::Existing::Append) << true << false;
        QTest::newRow("overwrite") << int(EchFileChooser::Existing::Overwrite) << true << true;
        QTest::newRow("cancel") << int(EchFileChooser::Existing::Cancel) << false << false;
    }
    void existingFile() {
        QFETCH(int, answer);
        QFETCH(bool, written);
        QFETCH(bool, leadingFormFeed);
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/old.ech");
        const QByteArray old = FF + blockOf(tdb.db(), keys[2]);
        writeFile(path, old);

        ScriptedChooser chooser;
        chooser.file = path;
        chooser.existing = EchFileChooser::Existing(answer);
        EchBatch batch;
        QCOMPARE(batch.addClaim(tdb.db(), keys[0], chooser), written);
        QCOMPARE(chooser.existingAsks, QStringList{path});
        QCOMPARE(batch.isOpen(), written);
        const QByteArray block = blockOf(tdb.db(), keys[0]);
        if (!written)
            QCOMPARE(readAll(path), old);
        else if (leadingFormFeed)
            QCOMPARE(readAll(path), FF + block);
        else
            QCOMPARE(readAll(path), old + block); // appending adds no leading form feed
    }

    void cancelledSaveDialog() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        ScriptedChooser chooser; // empty file: cancel
        EchBatch batch;
        QVERIFY(!batch.addClaim(tdb.db(), keys[0], chooser));
        QCOMPARE(chooser.fileAsks, 1);
        QVERIFY(!batch.isOpen());
        QVERIFY(batch.fileName().isEmpty());
    }

    void fileGoneWhileOpen() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        ScriptedChooser chooser;
        chooser.file = tdb.dataDir() + QStringLiteral("/gone.ech");
        EchBatch batch;
        QVERIFY(batch.addClaim(tdb.db(), keys[0], chooser));
        QVERIFY(QFile::remove(chooser.file));
        QVERIFY(batch.needsFile());
        // Asked again, starting from the old name; the file is created anew.
        QVERIFY(batch.addClaim(tdb.db(), keys[1], chooser));
        QCOMPARE(chooser.fileAsks, 2);
        QCOMPARE(chooser.lastPathSeen, QFileInfo(chooser.file).absoluteFilePath());
        QCOMPARE(readAll(chooser.file), FF + blockOf(tdb.db(), keys[1]));
    }

    void closeBatch() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        ScriptedChooser chooser;
        chooser.file = tdb.dataDir() + QStringLiteral("/closed.ech");
        chooser.existing = EchFileChooser::Existing::Append;
        EchBatch batch;
        QSignalSpy changed(&batch, &EchBatch::openChanged);
        QVERIFY(batch.addClaim(tdb.db(), keys[0], chooser));
        batch.close();
        QVERIFY(!batch.isOpen());
        QVERIFY(batch.fileName().isEmpty());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().first().toBool(), false);
        // The next batching asks for a file again; the same file now exists.
        QVERIFY(batch.addClaim(tdb.db(), keys[1], chooser));
        QCOMPARE(chooser.fileAsks, 2);
        QCOMPARE(chooser.existingAsks.size(), 1);
        QCOMPARE(readAll(chooser.file),
                 FF + blockOf(tdb.db(), keys[0]) + blockOf(tdb.db(), keys[1]));
    }

    void editionReadAtEachBatching() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        SettingsRow settings(tdb.db());
        settings.ensureExists();
        ScriptedChooser chooser;
        chooser.file = tdb.dataDir() + QStringLiteral("/editions.ech");
        EchBatch batch;
        QVERIFY(batch.addClaim(tdb.db(), keys[0], chooser));
        settings.set(Row{{"FormType", 1}});
        QVERIFY(batch.addClaim(tdb.db(), keys[1], chooser));
        const QList<QByteArray> lines = readAll(chooser.file).split('\n');
        // Line 9 of each block (after the leading form-feed line): box 8 only on 08/05.
        QVERIFY(!lines.at(1 + 8).contains('X'));
        QCOMPARE(lines.at(1 + 45 + 8).indexOf('X'), 40); // chk_8_1 = 2 at column 41
    }

    void missingClaimAsksNothing() {
        test::TempDatabase tdb;
        ScriptedChooser chooser;
        chooser.file = tdb.dataDir() + QStringLiteral("/none.ech");
        EchBatch batch;
        QVERIFY_THROWS_EXCEPTION(Error,
                                 batch.addClaim(tdb.db(), QStringLiteral("{NOPE}"), chooser));
        QCOMPARE(chooser.fileAsks, 0);
        QVERIFY(!QFile::exists(chooser.file));
    }

    void unwritableFile() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        ScriptedChooser chooser;
        chooser.file = tdb.dataDir() + QStringLiteral("/no/such/folder/x.ech");
        EchBatch batch;
        try {
            batch.addClaim(tdb.db(), keys[0], chooser);
            QFAIL("a file in a missing folder was opened");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("x.ech")), qPrintable(e.message()));
        }
        QVERIFY(!batch.isOpen());
    }

    // The disk fills during a batching: the batch keeps what it held, with no cut claim.
    void failedWriteIsCutBack() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/full.ech");
        writeFile(path, FF + "GOOD CLAIM\r\n");
        const QByteArray good = readAll(path);
        EchBatch batch;
        batch.open(path, EchBatch::OpenMode::Append);
        EchWriter writer = EchWriter::fromSettings(tdb.db());
        QString error;
        {
            const test::FileSizeLimit limit(good.size() + blockOf(tdb.db(), keys[0]).size() + 10);
            try {
                batch.writeClaims(tdb.db(), writer, {keys[0], keys[1], keys[2]});
            } catch (const Error& e) {
                error = e.message();
            }
        }
        QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("full.ech")), qPrintable(error));
        QCOMPARE(readAll(path), good);
        // The open batch goes on from there.
        batch.writeBlock("NEXT\r\n");
        QCOMPARE(readAll(path), good + "NEXT\r\n");
    }

    // A command-line run killed after appending its claims, before marking them, is put
    // right before the window's batch appends to the same file: its claims are cut off
    // first, so the ones batched here are not cut with them later, nor sent twice.
    void killedRunIsMendedBeforeAppending() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/shared.ech");
        writeFile(path, FF + blockOf(tdb.db(), keys[0]));
        const QByteArray good = readAll(path);
        EchJournal::Run run = EchJournal::plan(path, true);
        run.startLength = good.size();
        {
            Transaction tx(tdb.db());
            EchJournal::announce(tdb.db(), run);
            tx.commit();
        }
        // What the killed run wrote and never marked.
        writeFile(path, good + blockOf(tdb.db(), keys[1]));

        EchBatch batch;
        batch.open(path, EchBatch::OpenMode::Append);
        EchWriter writer = EchWriter::fromSettings(tdb.db());
        batch.writeClaims(tdb.db(), writer, {keys[2]});
        batch.close();
        QCOMPARE(readAll(path), good + blockOf(tdb.db(), keys[2]));
        QVERIFY(!EchJournal::anyUnfinished(tdb.db()));
    }

    void writeClaimsInOrder() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/bulk.ech");
        EchBatch batch;
        batch.open(path, EchBatch::OpenMode::Create);
        EchWriter writer = EchWriter::fromSettings(tdb.db());
        QList<int> done;
        const QStringList order{keys[2], keys[0], keys[2]};
        batch.writeClaims(tdb.db(), writer, order, [&done](int i) { done << i; });
        QCOMPARE(done, (QList<int>{0, 1, 2}));
        QCOMPARE(readAll(path), FF + blockOf(tdb.db(), keys[2]) + blockOf(tdb.db(), keys[0]) +
                                    blockOf(tdb.db(), keys[2]));
        QCOMPARE(EchBatch::missingClaims(tdb.db(), {keys[1], QStringLiteral("{X}"), keys[0]}),
                 QStringList{QStringLiteral("{X}")});
        // A key without a claim stops the run there.
        done.clear();
        QVERIFY_THROWS_EXCEPTION(Error, batch.writeClaims(tdb.db(), writer,
                                                          {keys[1], QStringLiteral("{X}")},
                                                          [&done](int i) { done << i; }));
        QCOMPARE(done, QList<int>{0});
    }

    // More keys than one statement takes: order, repeats, a missing key late in the list.
    void manyClaimsAcrossStatements() {
        test::TempDatabase tdb;
        constexpr int N = 620;
        QStringList json;
        for (int i = 0; i < N; ++i)
            json << QStringLiteral(
                        R"({"edt_2": "PATIENT %1", "edt_24f_1": "%2.00", "Status": "SAVE"})")
                        .arg(i)
                        .arg(i + 1);
        const QStringList stored = ClaimJson::import(
            tdb.db(), (QLatin1Char('[') + json.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
        QCOMPARE(stored.size(), N);
        QStringList order(stored.crbegin(), stored.crend());
        order.insert(510, stored[3]);
        QByteArray expected = FF;
        for (const QString& k : std::as_const(order))
            expected += blockOf(tdb.db(), k);

        const QString path = tdb.dataDir() + QStringLiteral("/many.ech");
        EchBatch batch;
        batch.open(path, EchBatch::OpenMode::Create);
        EchWriter writer = EchWriter::fromSettings(tdb.db());
        int done = 0;
        batch.writeClaims(tdb.db(), writer, order, [&done](int i) { QCOMPARE(i, done++); });
        QCOMPARE(done, int(order.size()));
        QCOMPARE(readAll(path), expected);

        QStringList withMissing = order;
        withMissing.insert(560, QStringLiteral("{MISSING}"));
        QCOMPARE(EchBatch::missingClaims(tdb.db(), withMissing),
                 QStringList{QStringLiteral("{MISSING}")});
        batch.open(path, EchBatch::OpenMode::Overwrite);
        done = 0;
        QVERIFY_THROWS_EXCEPTION(Error, batch.writeClaims(tdb.db(), writer, withMissing,
                                                          [&done](int i) { QCOMPARE(i, done++); }));
        QCOMPARE(done, 560);
        QByteArray first = FF;
        for (int i = 0; i < 560; ++i)
            first += blockOf(tdb.db(), order[i]);
        QCOMPARE(readAll(path), first);
        batch.close();

        // Every claim once, however often the list names it.
        QCOMPARE(ClaimStatus::set(tdb.db(), withMissing, ClaimStatus::Batched), N);
        QCOMPARE(tdb.db()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM Claim WHERE Status = 'ECH'"))
                     .toInt(),
                 N);
    }

    void statusStatement() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QVariant stampBefore =
            tdb.db().scalar(QStringLiteral("SELECT ChangeDate FROM Claim WHERE ID_Claim = :k"),
                            {{QStringLiteral(":k"), keys[0]}});
        QVERIFY(ClaimStatus::set(tdb.db(), keys[0], ClaimStatus::Batched));
        QVERIFY(!ClaimStatus::set(tdb.db(), QStringLiteral("{NOPE}"), ClaimStatus::Batched));
        QCOMPARE(statusOf(tdb.db(), keys[0]), QStringLiteral("ECH"));
        QCOMPARE(statusOf(tdb.db(), keys[1]), QStringLiteral("SAVE"));
        // Nothing else of the row is stamped.
        QCOMPARE(tdb.db().scalar(QStringLiteral("SELECT ChangeDate FROM Claim WHERE ID_Claim = :k"),
                                 {{QStringLiteral(":k"), keys[0]}}),
                 stampBefore);
        // A quote in the value stays a value.
        QCOMPARE(ClaimStatus::set(tdb.db(), {keys[1], keys[2], QStringLiteral("' OR 1=1 --")},
                                  QStringLiteral("FORM")),
                 2);
        QCOMPARE(statusOf(tdb.db(), keys[0]), QStringLiteral("ECH"));
        QCOMPARE(statusOf(tdb.db(), keys[2]), QStringLiteral("FORM"));
    }

    // zentrix6-cli ech.
    void cliWritesThenMarks() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/cli.ech");
        const QStringList base{QStringLiteral("--data-dir"), tdb.dataDir(), QStringLiteral("ech"),
                               QStringLiteral("--out"), path};
        QByteArray out, err;
        QCOMPARE(test::runCli(base + QStringList{keys[1], keys[0]}, &out, &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(readAll(path), FF + blockOf(tdb.db(), keys[1]) + blockOf(tdb.db(), keys[0]));
        QCOMPARE(statusOf(tdb.db(), keys[0]), QStringLiteral("ECH"));
        QCOMPARE(statusOf(tdb.db(), keys[1]), QStringLiteral("ECH"));
        QCOMPARE(statusOf(tdb.db(), keys[2]), QStringLiteral("SAVE"));

        // An existing file needs --append or --overwrite; nothing changes without.
        const QByteArray first = readAll(path);
        QVERIFY(test::runCli(base + QStringList{keys[2]}, &out, &err) != 0);
        QVERIFY2(err.contains("already exists"), err.constData());
        QCOMPARE(readAll(path), first);
        QCOMPARE(statusOf(tdb.db(), keys[2]), QStringLiteral("SAVE"));

        QCOMPARE(test::runCli(base + QStringList{QStringLiteral("--append"), keys[2]}), 0);
        QCOMPARE(readAll(path), first + blockOf(tdb.db(), keys[2]));
        QCOMPARE(statusOf(tdb.db(), keys[2]), QStringLiteral("ECH"));

        QCOMPARE(test::runCli(base + QStringList{QStringLiteral("--overwrite"), keys[2]}), 0);
        QCOMPARE(readAll(path), FF + blockOf(tdb.db(), keys[2]));
    }

    void cliRefusals_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("unknown key")
            << QStringList{QStringLiteral("{0000}")} << QByteArray("does not exist");
        QTest::newRow("append and overwrite")
            << QStringList{QStringLiteral("--append"), QStringLiteral("--overwrite")}
            << QByteArray("usage");
        QTest::newRow("no keys") << QStringList{QStringLiteral("--append")} << QByteArray("usage");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--apend")} << QByteArray("Unknown option");
    }
    void cliRefusals() {
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, message);
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/refused.ech");
        QStringList args{QStringLiteral("--data-dir"), tdb.dataDir(), QStringLiteral("ech"),
                         QStringLiteral("--out"), path};
        args += extra;
        if (!extra.contains(QStringLiteral("--append")))
            args << keys[0];
        QByteArray err;
        QVERIFY(test::runCli(args, nullptr, &err) != 0);
        QVERIFY2(err.contains(message), err.constData());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(statusOf(tdb.db(), keys[0]), QStringLiteral("SAVE"));
    }

    void cliKeysFromFile() {
        test::TempDatabase tdb;
        const QStringList keys = addClaims(tdb.db());
        const QString path = tdb.dataDir() + QStringLiteral("/listed.ech");
        const QByteArray list =
            (keys[2] + QStringLiteral("\n\n") + keys[0] + QStringLiteral("\r\n")).toLatin1();
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), tdb.dataDir(), QStringLiteral("ech"),
                               QStringLiteral("--out"), path, QStringLiteral("--keys-file"),
                               QStringLiteral("-")},
                              nullptr, nullptr, list),
                 0);
        QCOMPARE(readAll(path), FF + blockOf(tdb.db(), keys[2]) + blockOf(tdb.db(), keys[0]));
    }
};

QTEST_MAIN(TestEchBatch)
#include "tst_echbatch.moc"
