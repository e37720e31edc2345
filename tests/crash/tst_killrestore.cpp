// Power cuts and killed processes during a restore: the command-line tool is killed (SIGKILL,
// no chance to clean up) at random moments of a restore, many times over. After every kill
// the database must pass the engine's own integrity check and hold either all or none of the
// rows the killed restore was writing.
#include "KillSupport.h"

#include <QSettings>

namespace {

using namespace z6::test;

class KillRestore : public QObject, protected KillFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start(); }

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

int main(int argc, char** argv) {
    allowLongCases();
    QCoreApplication app(argc, argv);
    KillRestore test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_killrestore.moc"
