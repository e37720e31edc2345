#include "TestSupport.h"

#include "data/TextCipher.h"
#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/DbError.h"

#include <QtTest>

using namespace z6;

class TestDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void environmentVariableNamesTheFolder() {
        QTemporaryDir dir;
        qputenv("ZENTRIX6_DATA_DIR", dir.path().toLocal8Bit());
        QCOMPARE(DataFolder::path(), QDir(dir.path()).absolutePath());
        QCOMPARE(DataFolder::defaultDatabasePath(),
                 QDir(dir.path()).filePath(QStringLiteral("formsdb.abs")));
        qunsetenv("ZENTRIX6_DATA_DIR");
        QVERIFY(DataFolder::path().endsWith(QLatin1String("TarselSoft/VoviduDuzedav6")));
    }

    void dbPathCfgIsEncipheredAndRemovable() {
        QTemporaryDir dir;
        DataFolder::setPath(dir.path());
        QCOMPARE(DataFolder::remoteDatabasePath(), QString());
        QCOMPARE(DataFolder::databaseToOpen(), DataFolder::defaultDatabasePath());

        const QString remote = QStringLiteral("//server/share/O'Neil Practice/formsdb.abs");
        DataFolder::writeRemoteDatabasePath(remote);
        QFile f(DataFolder::dbPathCfg());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray line = f.readAll().trimmed();
        QVERIFY(!line.contains("share"));
        for (char c : line)
            QVERIFY(c >= 'a' && c <= 'p');
        QCOMPARE(TextCipher::decipher(QString::fromLatin1(line), AppConfig::cipherKey()), remote);
        QCOMPARE(DataFolder::databaseToOpen(), remote);

        DataFolder::removeRemoteDatabasePath();
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));
        QCOMPARE(DataFolder::databaseToOpen(), DataFolder::defaultDatabasePath());
        DataFolder::setPath({});
    }

    void cipherKeyIsMadeOnceAndKept() {
        QTemporaryDir dir;
        DataFolder::setPath(dir.path());
        const QString key = AppConfig::cipherKey();
        QCOMPARE(key.size(), 16);
        QCOMPARE(AppConfig::cipherKey(), key);
        QSettings conf(DataFolder::configFile(), QSettings::IniFormat);
        QCOMPARE(conf.value(QStringLiteral("Cipher/Key")).toString(), key);
        DataFolder::setPath({});
    }

    void corruptDbPathCfgIsAClearError() {
        QTemporaryDir dir;
        DataFolder::setPath(dir.path());
        QFile f(DataFolder::dbPathCfg());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not enciphered\n");
        f.close();
        try {
            DataFolder::databaseToOpen();
            QFAIL("a corrupt DBPath.cfg must not be taken as a path");
        } catch (const Error& e) {
            QVERIFY(!e.message().isEmpty());
        }
        DataFolder::setPath({});
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
