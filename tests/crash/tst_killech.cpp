// A batch run killed at any moment (SIGKILL, no chance to clean up) must leave the batch file
// and the claims' "ECH" marks in agreement once the program next opens the database: either
// the run's claims are all in the file and all marked, or none is in it and none is marked.
// Otherwise the next run sends claims to the payer a second time, or never.
#include "KillSupport.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace z6::test;

const QByteArray FormFeed = "\f\r\n";

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KillEch : public QObject, protected KillFixture {
    Q_OBJECT

    QStringList m_keys;   // every claim, in key order
    qsizetype m_next = 0; // the first claim no round has used yet
    QByteArray m_seed;    // a batch of a few claims that appending rounds start from

    QStringList base() const { return {QStringLiteral("--data-dir"), m_data}; }

    // The next claims for a run: a fresh set each round, so that marks of earlier rounds do
    // not hide a round's own.
    QStringList takeKeys(qsizetype n) {
        if (m_next + n > m_keys.size())
            m_next = 0;
        const QStringList keys = m_keys.mid(m_next, n);
        m_next += n;
        return keys;
    }

    int marked(const QStringList& keys) {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("look"));
        QSqlQuery q(db);
        int n = 0;
        for (const QString& k : keys) {
            q.prepare(QStringLiteral("SELECT Status FROM Claim WHERE ID_Claim = ?"));
            q.addBindValue(k);
            if (q.exec() && q.next() && q.value(0).toString() == QLatin1String("ECH"))
                ++n;
        }
        return n;
    }

    void unmarkAll() {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("look")));
        QVERIFY(q.exec(QStringLiteral("UPDATE Claim SET Status = 'SAVE'")));
    }

    QString keysFile(const QStringList& keys) {
        const QString path = m_dir.filePath(QStringLiteral("keys.txt"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(keys.join(QLatin1Char('\n')).toUtf8());
        return path;
    }

    QStringList echArgs(const QString& mode, const QString& out, const QStringList& keys) {
        QStringList a = base() << QStringLiteral("ech") << QStringLiteral("--out") << out;
        if (!mode.isEmpty())
            a << mode;
        return a << QStringLiteral("--keys-file") << keysFile(keys);
    }

    // Runs the command with the environment given; true when it was killed.
    static bool runKilled(const QStringList& args, const QByteArray& killAt, qint64 killAfterUs,
                          const QString& trace = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!killAt.isEmpty())
            env.insert(QStringLiteral("ZENTRIX6_CRASH_AT"), QString::fromLatin1(killAt));
        if (!trace.isEmpty())
            env.insert(QStringLiteral("ZENTRIX6_CRASH_TRACE"), trace);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZENTRIX6_CLI), args);
        if (!p.waitForStarted())
            qFatal("cannot start the command-line tool");
        if (killAfterUs >= 0) {
            QThread::usleep(quint64(killAfterUs));
            p.kill();
        }
        p.waitForFinished(60000);
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() != 0)
            qWarning() << args << p.readAllStandardError();
        return p.exitStatus() == QProcess::CrashExit;
    }

    // After the next start of the program: the run's claims are all in the file and marked,
    // or none is in the file (which is as it was) and none is marked. Returns whether the run
    // counted; "" when they agree, else what is wrong.
    QString agree(const QString& mode, const QString& out, const QByteArray& before, bool existed,
                  const QStringList& keys, bool* counted) {
        if (cli(base() << QStringLiteral("init")) != 0)
            return QStringLiteral("the program did not start again");
        const bool exists = QFileInfo::exists(out);
        const QByteArray after = contents(out);
        const int n = marked(keys);
        if (!QDir(QFileInfo(out).absolutePath())
                 .entryList({QStringLiteral(".*.part")}, QDir::Hidden | QDir::Files)
                 .isEmpty())
            return QStringLiteral("a part file was left beside the batch");
        const bool untouched = exists == existed && after == before;
        if (n == 0 && untouched) {
            *counted = false;
            return {};
        }
        if (n != keys.size())
            return QStringLiteral("%1 of %2 claims marked, file %3 bytes (was %4)")
                .arg(n)
                .arg(keys.size())
                .arg(after.size())
                .arg(before.size());
        const QByteArray added =
            mode == QLatin1String("--append") ? after.mid(before.size()) : after.mid(3);
        if (mode == QLatin1String("--append") ? !after.startsWith(before)
                                              : !after.startsWith(FormFeed))
            return QStringLiteral("the file does not hold what it held or starts wrongly");
        if (added.count(FormFeed) != keys.size())
            return QStringLiteral("all %1 claims marked, but the file holds %2 new claims")
                .arg(keys.size())
                .arg(added.count(FormFeed));
        *counted = true;
        return {};
    }

    // Makes the file a round starts from: a batch of a few claims, or none.
    void prepare(const QString& mode, const QString& out) {
        QFile::remove(out);
        if (mode.isEmpty())
            return;
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(m_seed), m_seed.size());
    }

private Q_SLOTS:
    void initTestCase() {
        allowLongCases();
        start();
        QCOMPARE(cli(base() << QStringLiteral("demo") << QStringLiteral("--claims")
                            << QStringLiteral("1000") << QStringLiteral("--seed")
                            << QStringLiteral("7")),
                 0);
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(this->db());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA busy_timeout = 10000")));
        QVERIFY(q.exec(QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim")));
        while (q.next())
            m_keys << q.value(0).toString();
        QCOMPARE(m_keys.size(), 1000);
        const QString seed = m_dir.filePath(QStringLiteral("seed.ech"));
        QCOMPARE(cli(echArgs({}, seed, takeKeys(3))), 0);
        m_seed = contents(seed);
        QVERIFY(m_seed.count(FormFeed) == 4);
        unmarkAll();
    }

    void cleanupTestCase() {
        QSqlDatabase::database(QStringLiteral("look")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
    }

    void killedAtEachMoment_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("appended") << QStringLiteral("--append");
        QTest::newRow("new file") << QString();
        QTest::newRow("replaced") << QStringLiteral("--overwrite");
    }

    // The moments between recording the run, writing, syncing, marking, committing and
    // renaming are found by a traced run; the run is then killed at each in turn.
    void killedAtEachMoment() {
        QFETCH(QString, mode);
        const QString out = m_dir.filePath(QStringLiteral("moments.ech"));
        const QString trace = m_dir.filePath(QStringLiteral("trace.txt"));
        QFile::remove(trace);
        prepare(mode, out);
        QVERIFY(!runKilled(echArgs(mode, out, takeKeys(20)), {}, -1, trace));
        const QList<QByteArray> moments = contents(trace).split('\n');
        QVERIFY2(moments.size() >= 6, contents(trace).constData());
        for (const QByteArray& moment : moments) {
            if (moment.isEmpty())
                continue;
            prepare(mode, out);
            const QByteArray before = contents(out);
            const bool existed = QFileInfo::exists(out);
            const QStringList keys = takeKeys(20);
            QVERIFY2(runKilled(echArgs(mode, out, keys), moment, -1), moment.constData());
            bool counted = false;
            const QString wrong = agree(mode, out, before, existed, keys, &counted);
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(moment) + ": " + wrong));
            // The next run on the file completes the batch: every claim once.
            if (!counted) {
                QCOMPARE(cli(echArgs(existed ? QStringLiteral("--append") : QString(), out, keys)),
                         0);
                QCOMPARE(contents(out).mid(before.size()).count(FormFeed),
                         keys.size() + (existed ? 0 : 1));
            }
            QCOMPARE(marked(keys), int(keys.size()));
        }
    }

    void killedAtRandom_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("appended") << QStringLiteral("--append");
        QTest::newRow("new file") << QString();
    }

    // Kills at random moments of longer runs; ZENTRIX6_KILLS raises the number of rounds.
    void killedAtRandom() {
        QFETCH(QString, mode);
        const QString out = m_dir.filePath(QStringLiteral("random.ech"));
        const qsizetype perRun = 300;
        unmarkAll();
        prepare(mode, out);
        const qint64 runMs = timeOneRun(echArgs(mode, out, takeKeys(perRun)));
        const int rounds = qMax(6, qEnvironmentVariableIntValue("ZENTRIX6_KILLS") / 4);
        int counted = 0;
        for (int i = 0; i < rounds; ++i) {
            unmarkAll();
            prepare(mode, out);
            const QByteArray before = contents(out);
            const bool existed = QFileInfo::exists(out);
            const QStringList keys = takeKeys(perRun);
            runKilled(echArgs(mode, out, keys), {},
                      qint64(m_random.bounded(quint32(runMs * 1000 + 1))));
            bool done = false;
            const QString wrong = agree(mode, out, before, existed, keys, &done);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(i) + wrong));
            counted += done ? 1 : 0;
        }
        qInfo() << counted << "of" << rounds << "killed runs had finished";
    }
};

} // namespace

QTEST_GUILESS_MAIN(KillEch)
#include "tst_killech.moc"
