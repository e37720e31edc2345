// Power cuts and killed processes: the command-line tool is killed (SIGKILL, no chance to
// clean up) at random moments of a long write, many times over. After every kill the database
// must pass the engine's own integrity check and hold either all or none of the rows the
// killed operation was writing.
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

namespace {

// Kills per operation; ZENTRIX6_KILLS raises it for a longer run.
int killCount() {
    const int n = qEnvironmentVariableIntValue("ZENTRIX6_KILLS");
    return n > 50 ? n : 50;
}

struct DbState {
    QString integrity;
    QList<QVariantList> rows; // results of the operation's own look
};

// Opens the database on its own connection, as the next program start would (this also
// recovers what the killed process left), and runs the integrity check and the queries.
DbState inspect(const QString& path, const QStringList& queries) {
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

int cli(const QStringList& args, QByteArray* out = nullptr) {
    QByteArray err;
    const int rc = z6::test::runCli(args, out, &err);
    if (rc != 0)
        qWarning() << args << "failed:" << err;
    return rc;
}

class KillImport : public QObject {
    Q_OBJECT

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

private Q_SLOTS:
    void initTestCase() {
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

    // "import-codes" replaces the whole ICD-10 table in one transaction, dropping and making
    // its indexes again inside it: after a kill the table holds the old file's codes or the
    // new file's, never a mix, and its indexes are all there.
    void codeImport() {
        const int lines = 20000;
        QStringList files;
        for (const char letter : {'A', 'B'}) {
            const QString path = m_dir.filePath(QStringLiteral("codes%1.csv").arg(letter));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text;
            for (int i = 0; i < lines; ++i)
                text += QByteArray(1, letter) + QByteArray::number(i).rightJustified(5, '0') +
                        ",\"Description " + QByteArray(1, letter) + QByteArray::number(i) +
                        ", with a comma\"\r\n";
            QVERIFY(f.write(text) == text.size());
            files << path;
        }
        auto import = [&](int which) {
            return QStringList{QStringLiteral("--data-dir"), m_data, QStringLiteral("import-codes"),
                               QStringLiteral("icd10"), files[which]};
        };
        QCOMPARE(cli(import(0)), 0);
        const QStringList look = {
            QStringLiteral("SELECT count(*), sum(Code LIKE 'A%'), sum(Code LIKE 'B%') FROM "
                           "DiagnosisICD10"),
            QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                           "WHERE type = 'index' AND tbl_name = 'DiagnosisICD10' ORDER BY name)")};
        const DbState start = inspect(db(), look);
        QCOMPARE(start.integrity, QStringLiteral("ok"));
        QCOMPARE(start.rows[0], (QVariantList{lines, lines, 0}));
        const QVariant indexes = start.rows[1].value(0);

        const qint64 runMs = timeOneRun(import(1));
        QCOMPARE(cli(import(0)), 0); // back to A
        int current = 0;             // which file's codes the table holds
        const int committed =
            killLoop([&] { return import(1 - current); }, runMs,
                     [&](bool* done) {
                         const DbState s = inspect(db(), look);
                         if (s.integrity != QLatin1String("ok")) {
                             qWarning() << "integrity check:" << s.integrity;
                             return false;
                         }
                         const QVariantList a{lines, lines, 0}, b{lines, 0, lines};
                         const QVariantList& was = current == 0 ? a : b;
                         const QVariantList& next = current == 0 ? b : a;
                         if (s.rows[0] != was && s.rows[0] != next) {
                             qWarning() << "codes (all, A, B):" << s.rows[0];
                             return false;
                         }
                         if (s.rows[1].value(0) != indexes) {
                             qWarning() << "indexes:" << s.rows[1] << "expected" << indexes;
                             return false;
                         }
                         *done = s.rows[0] == next;
                         if (*done)
                             current = 1 - current;
                         return true;
                     });
        QVERIFY(committed >= 0);
        qInfo() << killCount() << "kills during a code import of" << lines << "lines (" << runMs
                << "ms a run):" << committed << "after the commit," << killCount() - committed
                << "before";
    }

    // "claim import" stores a file of many claims in one transaction: after a kill the Claim
    // table holds all of them or none.
    void claimImport() {
        const int claims = 120;
        const QString source = m_dir.filePath(QStringLiteral("source"));
        QDir().mkpath(source);
        QCOMPARE(cli({QStringLiteral("--data-dir"), source, QStringLiteral("demo"),
                      QStringLiteral("--claims"), QString::number(claims)}),
                 0);
        QByteArray exported;
        QCOMPARE(cli({QStringLiteral("--data-dir"), source, QStringLiteral("claim"),
                      QStringLiteral("export"), QStringLiteral("--all")},
                     &exported),
                 0);
        // Without their keys the claims get new ones: the same file imports again and again.
        QJsonArray list = QJsonDocument::fromJson(exported).array();
        QCOMPARE(list.size(), claims);
        for (auto it = list.begin(); it != list.end(); ++it) {
            QJsonObject o = it->toObject();
            o.remove(QStringLiteral("ID_Claim"));
            *it = o;
        }
        const QString file = m_dir.filePath(QStringLiteral("claims.json"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QJsonDocument(list).toJson()) > 0);
        }
        const QStringList args{QStringLiteral("--data-dir"), m_data, QStringLiteral("claim"),
                               QStringLiteral("import"), file};
        const QStringList look{QStringLiteral("SELECT count(*) FROM Claim")};
        const qint64 runMs = timeOneRun(args);
        DbState s = inspect(db(), look);
        QCOMPARE(s.integrity, QStringLiteral("ok"));
        qint64 stored = s.rows[0].value(0).toLongLong();
        QCOMPARE(stored, qint64(claims));

        const int committed = killLoop([&] { return args; }, runMs,
                                       [&](bool* done) {
                                           const DbState s = inspect(db(), look);
                                           if (s.integrity != QLatin1String("ok")) {
                                               qWarning() << "integrity check:" << s.integrity;
                                               return false;
                                           }
                                           const qint64 now = s.rows[0].value(0).toLongLong();
                                           if (now != stored && now != stored + claims) {
                                               qWarning() << "claims:" << now << "expected"
                                                          << stored << "or" << stored + claims;
                                               return false;
                                           }
                                           *done = now != stored;
                                           stored = now;
                                           return true;
                                       });
        QVERIFY(committed >= 0);
        qInfo() << killCount() << "kills during a claim import of" << claims << "claims (" << runMs
                << "ms a run):" << committed << "after the commit," << killCount() - committed
                << "before";
    }

    // "restore --mode replace" empties every table a backup holds and writes the file's rows,
    // all in one transaction: after a kill the tables hold the previous backup's rows or the
    // new one's, never a mix and never nothing.
    void restoreReplace() {
        // Two practices of different sizes; both data folders share the target's key, so
        // their backups restore there.
        QString key;
        {
            QSettings target(m_data + QStringLiteral("/zentrix6.conf"), QSettings::IniFormat);
            key = target.value(QStringLiteral("Cipher/Key")).toString();
            if (key.isEmpty()) {
                key = QStringLiteral("KillTestKey23456");
                target.setValue(QStringLiteral("Cipher/Key"), key);
            }
        }
        QStringList backups;
        const int claims[] = {300, 180};
        for (int i = 0; i < 2; ++i) {
            const QString source = m_dir.filePath(QStringLiteral("practice%1").arg(i));
            QDir().mkpath(source);
            QSettings(source + QStringLiteral("/zentrix6.conf"), QSettings::IniFormat)
                .setValue(QStringLiteral("Cipher/Key"), key);
            QCOMPARE(cli({QStringLiteral("--data-dir"), source, QStringLiteral("demo"),
                          QStringLiteral("--claims"), QString::number(claims[i]),
                          QStringLiteral("--seed"), QString::number(i + 1)}),
                     0);
            backups << m_dir.filePath(QStringLiteral("practice%1.tsd").arg(i));
            QCOMPARE(cli({QStringLiteral("--data-dir"), source, QStringLiteral("backup"),
                          backups.last()}),
                     0);
        }
        auto restore = [&](int which) {
            return QStringList{QStringLiteral("--data-dir"), m_data,
                               QStringLiteral("restore"),    backups[which],
                               QStringLiteral("--mode"),     QStringLiteral("replace")};
        };
        // What each backup leaves: the row count of every table it holds, and the claims'
        // keys (the practices differ in them even where counts agree).
        QString counts;
        for (const char* t :
             {"Claim", "Patient", "Facility", "Insurance", "Provider", "RefProvider", "Diagnosis",
              "DiagnosisICD10", "ProcedureCode", "RenProvider", "PlanProgram", "ClaimDefault",
              "Setting", "Events", "Physicians", "Scheduler", "CustomEventMessage"})
            counts += QStringLiteral("(SELECT count(*) FROM %1),").arg(QLatin1String(t));
        const QStringList look{
            QStringLiteral("SELECT ") + counts +
            QStringLiteral("(SELECT group_concat(ID_Claim) FROM (SELECT ID_Claim FROM Claim "
                           "ORDER BY ID_Claim))")};
        QList<QVariantList> expected;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(cli(restore(i)), 0);
            const DbState s = inspect(db(), look);
            QCOMPARE(s.integrity, QStringLiteral("ok"));
            QCOMPARE(s.rows[0].value(0).toInt(), claims[i]);
            expected << s.rows[0];
        }
        QVERIFY(expected[0] != expected[1]);

        const qint64 runMs = timeOneRun(restore(0));
        QCOMPARE(cli(restore(0)), 0);
        int current = 0; // which backup the tables hold
        const int committed =
            killLoop([&] { return restore(1 - current); }, runMs,
                     [&](bool* done) {
                         const DbState s = inspect(db(), look);
                         if (s.integrity != QLatin1String("ok")) {
                             qWarning() << "integrity check:" << s.integrity;
                             return false;
                         }
                         if (s.rows[0] != expected[current] && s.rows[0] != expected[1 - current]) {
                             qWarning() << "rows:" << s.rows[0].mid(0, 17);
                             return false;
                         }
                         *done = s.rows[0] == expected[1 - current];
                         if (*done)
                             current = 1 - current;
                         return true;
                     });
        QVERIFY(committed >= 0);
        qInfo() << killCount() << "kills during a restore of" << claims[0] << "or" << claims[1]
                << "claims (" << runMs << "ms a run):" << committed << "after the commit,"
                << killCount() - committed << "before";
    }
};

} // namespace

// Fifty kills take a while in a sanitizer build: each case may take up to the whole test's
// time, not QtTest's usual five minutes.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "590000");
    QCoreApplication app(argc, argv);
    KillImport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_killimport.moc"
