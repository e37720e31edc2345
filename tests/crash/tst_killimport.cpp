// Power cuts and killed processes: the command-line tool is killed (SIGKILL, no chance to
// clean up) at random moments of a long write, many times over. After every kill the database
// must pass the engine's own integrity check and hold either all or none of the rows the
// killed operation was writing.
#include "KillSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace z6::test;

class KillImport : public QObject, protected KillFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start(); }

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
};

} // namespace

int main(int argc, char** argv) {
    allowLongCases();
    QCoreApplication app(argc, argv);
    KillImport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_killimport.moc"
