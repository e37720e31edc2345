// Long runs on a worker: the window thread keeps serving its timers, Cancel undoes the run,
// failures come back as messages. The code import and the scrub at full size.
#include "../scrub/ScrubFixtures.h"
#include "TestSupport.h"

#include "data/RecordTable.h"
#include "records/CodeImport.h"
#include "screens/WorkerRun.h"
#include "scrub/ScrubFindings.h"
#include "scrub/ui/ScrubRunner.h"

#include <QtTest>

using namespace z6;

namespace {

// Counts its ticks on the window thread while a run is on, and presses the run's Cancel once
// it has ticked `cancelAfter` times (never when negative).
class WindowTicker : public QObject {
public:
    explicit WindowTicker(int cancelAfter) : m_cancelAfter(cancelAfter) {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!WorkerRun::isRunning())
                return;
            ++ticks;
            QWidget* window = WorkerRun::progressWindow();
            if (window && window->isVisible())
                sawWindow = true;
            if (m_cancelAfter >= 0 && ticks == m_cancelAfter && window) {
                if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancel")))
                    QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        m_timer.start();
    }
    int ticks = 0;
    bool sawWindow = false;

private:
    QTimer m_timer;
    int m_cancelAfter;
};

QStringList storedCodes(MainDB& db) {
    QStringList out;
    for (const Row& r : db.select(QStringLiteral("SELECT Code FROM ProcedureCode ORDER BY Code")))
        out << r.text(QStringLiteral("Code"));
    return out;
}

} // namespace

class TestWorkerRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data() {
        QTest::addColumn<int>("throws"); // 0 nothing, 1 Error, 2 Cancelled, 3 std::exception
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << 0 << int(WorkerRun::Result::Done) << QString();
        QTest::newRow("error") << 1 << int(WorkerRun::Result::Failed) << "disk on fire";
        QTest::newRow("cancelled") << 2 << int(WorkerRun::Result::Cancelled) << QString();
        QTest::newRow("other failure") << 3 << int(WorkerRun::Result::Failed) << "bad alloc";
    }
    // A job's end comes back as the run's result; the work happens off the window thread, on
    // a connection of its own to the same file.
    void outcomes() {
        QFETCH(int, throws);
        QFETCH(int, result);
        QFETCH(QString, message);
        test::TempDatabase t;
        QWidget window;
        window.show();
        QThread* workerThread = nullptr;
        QString workerPath;
        bool ownConnection = false;
        QString error;
        bool sawEnd = false;
        QObject::connect(&WorkerRun::monitor(), &WorkerRun::runsEnded, &window,
                         [&sawEnd] { sawEnd = true; });
        const auto r = WorkerRun::run(
            &window, QStringLiteral("Working"),
            [&](JobContext& job) {
                workerThread = QThread::currentThread();
                workerPath = job.db().path();
                ownConnection = &job.db() != &MainDB::instance();
                if (throws == 1)
                    throw Error(QStringLiteral("disk on fire"));
                if (throws == 2)
                    throw Cancelled();
                if (throws == 3)
                    throw std::runtime_error("bad alloc");
            },
            &error);
        QCOMPARE(int(r), result);
        QCOMPARE(error, message);
        QVERIFY(workerThread && workerThread != QThread::currentThread());
        QCOMPARE(workerPath, t.dbPath());
        QVERIFY(ownConnection);
        QVERIFY(!WorkerRun::isRunning());
        QVERIFY(sawEnd);
        QVERIFY(!WorkerRun::progressWindow());
        QVERIFY(MainDB::instance().isOpen()); // the program's own connection is untouched
    }

    // A 75,000-line procedure code import: the window keeps ticking throughout, and a Cancel
    // part way leaves the old codes exactly as they were.
    void largeCodeImport_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void largeCodeImport() {
        QFETCH(bool, cancel);
        test::TempDatabase t;
        CodeImport::importLines(t.db(), CodeKind::Procedures,
                                {QStringLiteral("OLD1,First old code,1.00"),
                                 QStringLiteral("OLD2,Second old code,2.00")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("codes.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text;
            for (int i = 0; i < 75000; ++i)
                text += QByteArray::number(10000 + i) + ",Procedure number " +
                        QByteArray::number(i) + "," + QByteArray::number(i % 500) + ".25\r\n";
            f.write(text);
        }
        QWidget window;
        window.show();
        WindowTicker ticker(cancel ? 3 : -1);
        QString error;
        const auto r = WorkerRun::run(
            &window, CodeImport::progressText(CodeKind::Procedures),
            [&path](JobContext& job) {
                CodeImport::importFile(job.db(), CodeKind::Procedures, path,
                                       [&job](int stored, int lines) {
                                           job.setProgress(stored, lines);
                                           job.throwIfCancelled();
                                       });
            },
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(ticker.sawWindow);
        QVERIFY2(ticker.ticks >= 3, qPrintable(QString::number(ticker.ticks)));
        if (cancel) {
            QCOMPARE(r, WorkerRun::Result::Cancelled);
            QCOMPARE(storedCodes(t.db()), (QStringList{"OLD1", "OLD2"}));
        } else {
            QCOMPARE(r, WorkerRun::Result::Done);
            QCOMPARE(RecordTable(t.db(), QStringLiteral("ProcedureCode")).count(), 75000);
        }
        // The table's indexes are all there again either way.
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                            "'index' AND tbl_name = 'ProcedureCode'"))
                     .toInt(),
                 2);
    }

    // A scrub of 10,000 claims, cancelled part way: the window kept ticking, and the findings
    // of the run before are still there.
    void largeScrubCancelled() {
        test::TempDatabase t;
        MainDB& db = t.db();
        QStringList keys;
        {
            Transaction tx(db);
            RecordTable claims(db, QStringLiteral("Claim"));
            Row claim = test::cleanClaim();
            claim.set(QStringLiteral("edt_1a"), QString()); // one finding per claim
            for (int i = 0; i < 10000; ++i) {
                claim.set(QStringLiteral("ID_Claim"), QString());
                keys << claims.insert(claim);
            }
            tx.commit();
        }
        db.exec(QStringLiteral("INSERT INTO ScrubMaster (ID_Claim_Master, Field, Description) "
                               "VALUES ('earlier', 'F', 'a finding of the run before')"));
        QWidget window;
        window.show();
        WindowTicker ticker(3);
        int refreshed = 0;
        const auto end = ScrubRunner::run(&window, db, keys, [&refreshed] { ++refreshed; });
        QCOMPARE(end, ScrubRunner::End::Cancelled);
        QCOMPARE(refreshed, 1);
        QVERIFY(ticker.ticks >= 3);
        QCOMPARE(ScrubFindings::claimKeys(db), QStringList{QStringLiteral("earlier")});
    }
};

QTEST_MAIN(TestWorkerRun)
#include "tst_workerrun.moc"
