#pragma once

// What the kill tests share: a data folder, the command-line tool started and killed at random
// moments, and a look at the database after each kill with a connection of its own.
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

namespace z6::test {

// Kills per operation; ZENTRIX6_KILLS raises it for a longer run.
inline int killCount() {
    const int n = qEnvironmentVariableIntValue("ZENTRIX6_KILLS");
    return n > 50 ? n : 50;
}

struct DbState {
    QString integrity;
    QList<QVariantList> rows; // results of the operation's own look
};

// Opens the database on its own connection, as the next program start would (this also
// recovers what the killed process left), and runs the integrity check and the queries.
inline DbState inspect(const QString& path, const QStringList& queries) {
    DbState s;
    const QString name = QStringLiteral("inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            s.integrity = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
                s.integrity = q.lastError().text();
            else
                while (q.next())
                    s.integrity += q.value(0).toString();
            for (const QString& sql : queries) {
                QVariantList values;
                if (q.exec(sql) && q.next()) {
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i);
                } else {
                    values << q.lastError().text();
                }
                s.rows << values;
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return s;
}

inline int cli(const QStringList& args, QByteArray* out = nullptr) {
    QByteArray err;
    const int rc = z6::test::runCli(args, out, &err);
    if (rc != 0)
        qWarning() << args << "failed:" << err;
    return rc;
}

// The data folder the kills are aimed at and the kill loop; a test class derives from it and
// calls start() from its initTestCase().
class KillFixture {
protected:
    QTemporaryDir m_dir;
    QString m_data; // data folder of the database the kills are aimed at
    QRandomGenerator m_random;

    QString db() const { return m_data + QStringLiteral("/formsdb.abs"); }

    // Runs the command once to its end and returns how long it took (ms).
    qint64 timeOneRun(const QStringList& args) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral(ZENTRIX6_CLI), args);
        p.waitForFinished(300000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            qWarning() << args << p.readAllStandardError();
        return t.elapsed();
    }

    // Starts the command `kills` times and kills it after a random time up to the length of
    // a whole run; after each kill check() judges the database. Returns how often the
    // operation had been committed when the kill came.
    int killLoop(const std::function<QStringList()>& args, qint64 runMs,
                 const std::function<bool(bool* committed)>& check) {
        int committed = 0;
        for (int i = 0; i < killCount(); ++i) {
            QProcess p;
            p.start(QStringLiteral(ZENTRIX6_CLI), args());
            if (!p.waitForStarted())
                qFatal("cannot start the command-line tool");
            QThread::usleep(m_random.bounded(quint32(runMs * 1000 + 1)));
            p.kill();
            p.waitForFinished(60000);
            bool done = false;
            if (!check(&done)) {
                qWarning() << "kill" << i + 1 << "left a bad database";
                return -1;
            }
            committed += done ? 1 : 0;
        }
        return committed;
    }

    // Seeds the kill times (ZENTRIX6_KILL_SEED repeats a run) and makes the database.
    void start() {
        QVERIFY(m_dir.isValid());
        const quint32 seed = qEnvironmentVariableIsSet("ZENTRIX6_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZENTRIX6_KILL_SEED"))
                                 : QRandomGenerator::system()->generate();
        qInfo() << "kill times from seed" << seed << "(ZENTRIX6_KILL_SEED)";
        m_random.seed(seed);
        m_data = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(m_data);
        QCOMPARE(cli({QStringLiteral("--data-dir"), m_data, QStringLiteral("init")}), 0);
    }
};

// Fifty kills take a while in a sanitizer build: each case may take up to the whole test's
// time, not QtTest's usual five minutes.
inline void allowLongCases() {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "590000");
}

} // namespace z6::test
