#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace z6;

// Claims in and out through the command-line tool, as scripts use it.
class TestClaimJson : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    int cli(const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr,
            const QByteArray& input = {}) {
        return test::runCli(QStringList{QStringLiteral("--data-dir"), m_dir.path()} + args, out,
                            err, input);
    }
    QString writeFile(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    int claimCount() {
        QByteArray out;
        cli({QStringLiteral("claim"), QStringLiteral("export"), QStringLiteral("--all")}, &out);
        return int(QJsonDocument::fromJson(out).array().size());
    }

    // Claim i of the generated files: every kind of column, texts that need escaping, keys
    // given to every other claim.
    static QString givenKey(int i) {
        return QStringLiteral("{5CA1E000-0000-4000-8000-%1}").arg(i, 12, 10, QLatin1Char('0'));
    }
    static QString storedKey() { return QStringLiteral("{5CA1E000-1111-4000-8000-000000000001}"); }
    static QJsonObject claim(int i) {
        QJsonObject o;
        if (i % 2 == 0)
            o.insert("ID_Claim", givenKey(i));
        o.insert("edt_2", QStringLiteral("O'NEIL-%1, \"KATE\" \u00c9L").arg(i));
        o.insert("edt_26", QStringLiteral("ACCT%1").arg(i));
        o.insert("edtD_3", QStringLiteral("%1/%2/19%3")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(40 + i % 60));
        o.insert("chk_3", 1 + i % 2);
        o.insert("edt_28", QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QLatin1Char('0')));
        o.insert("edt_notes", QStringLiteral("line one\nline\ttwo \\ %1").arg(i));
        if (i % 3 == 0)
            o.insert("CreateDate",
                     QStringLiteral("01/02/2025 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
        return o;
    }
    // Writes the claims as one array, with fault in place of claim at (none when at < 0).
    static void writeClaims(const QString& path, int count, int at, const QByteArray& fault) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[\n");
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                f.write(i % 7 == 0 ? "," : ",\n  ");
            f.write(i == at ? fault
                            : QJsonDocument(claim(i)).toJson(i % 2 ? QJsonDocument::Compact
                                                                   : QJsonDocument::Indented));
        }
        f.write("\n]\n");
    }
    static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the tool with standard output going to a file.
    static int cliToFile(const QString& dataDir, const QStringList& args, const QString& path) {
        QProcess p;
        p.setStandardOutputFile(path);
        p.start(QStringLiteral(ZENTRIX6_CLI),
                QStringList{QStringLiteral("--data-dir"), dataDir} + args);
        p.waitForFinished(600000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // The export's lines but the audit stamps, which an import sets anew.
    static QByteArrayList withoutStamps(const QByteArray& json) {
        QByteArrayList lines;
        for (const QByteArray& line : json.split('\n'))
            if (!line.startsWith("    \"ChangeDate\"") && !line.startsWith("    \"ChangeUser\""))
                lines << (line.endsWith(',') ? line.chopped(1) : line);
        return lines;
    }
    static bool isStored(const QString& dir, const QString& key) {
        return test::runCli({QStringLiteral("--data-dir"), dir, QStringLiteral("claim"),
                             QStringLiteral("export"), key}) == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        QByteArray out;
        QCOMPARE(cli({QStringLiteral("init")}, &out), 0);
        QCOMPARE(out.trimmed(), QByteArray("6.8_20261217"));
    }

    void roundTripKeepsDatesMoneyAndCodes() {
        const QByteArray json =
            "[\n"
            "          {\"ID_Claim\": \"{0A1B2C3D-0000-4000-8000-000000000001}\", \"edt_2\": "
            "\"O'NEIL, KATE, R\",\n"
            "           \"edtD_3\": \"02/29/1980\", \"chk_1\": 5, \"chk_3\": 2, \"edt_24f_1\": "
            "\"125.50\",\n"
            "           \"edt_24f_2\": \"0.00\", \"edtD_24a_1\": \"11/02/2026\", \"edtD_24a_TO1\": "
            "\"11/02/2026\",\n"
            "           \"edt_28\": \"125.5\", \"edt_notes\": \"line one\\nline \\\"two\\\"\", "
            "\"edt_5_PHONE\": \"2175550101\",\n"
            "           \"edt_24_epsdt_1\": \"NU\", \"edt_9b\": \"WC-7\"},\n"
            "          {\"edt_2\": \"DOE, JOHN\", \"chk_27\": 0, \"edt_5_city\": \"SALEM\"}\n"
            "        ]";
        QByteArray out, err;
        QCOMPARE(cli({QStringLiteral("claim"), QStringLiteral("import"),
                      writeFile(QStringLiteral("two.json"), json)},
                     &out, &err),
                 0);
        const QList<QByteArray> keys = out.trimmed().split('\n');
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys[0], QByteArray("{0A1B2C3D-0000-4000-8000-000000000001}"));
        QVERIFY(keys[1].startsWith('{') && keys[1].size() == 38);

        QCOMPARE(
            cli({QStringLiteral("claim"), QStringLiteral("export"), QString::fromLatin1(keys[0])},
                &out),
            0);
        const QJsonObject c = QJsonDocument::fromJson(out).object();
        QCOMPARE(c.value("edt_2").toString(), QStringLiteral("O'NEIL, KATE, R"));
        QCOMPARE(c.value("edtD_3").toString(), QStringLiteral("02/29/1980"));
        QCOMPARE(c.value("chk_1").toInt(-1), 5);
        QVERIFY(c.value("chk_1").isDouble());
        QCOMPARE(c.value("edt_24f_1").toString(), QStringLiteral("125.50"));
        QCOMPARE(c.value("edt_24f_2").toString(), QStringLiteral("0.00"));
        QCOMPARE(c.value("edt_28").toString(), QStringLiteral("125.5")); // imported as given
        QCOMPARE(c.value("edtD_24a_TO1").toString(), QStringLiteral("11/02/2026"));
        QCOMPARE(c.value("edt_notes").toString(), QStringLiteral("line one\nline \"two\""));
        QCOMPARE(c.value("edt_24_epsdt_1").toString(), QStringLiteral("NU"));
        QCOMPARE(c.value("edt_9b").toString(), QStringLiteral("WC-7"));
        QVERIFY(!c.contains("edt_4")); // not given, stays empty
        QVERIFY(c.contains("ChangeDate"));

        QCOMPARE(
            cli({QStringLiteral("claim"), QStringLiteral("export"), QString::fromLatin1(keys[1])},
                &out),
            0);
        const QJsonObject d = QJsonDocument::fromJson(out).object();
        QCOMPARE(d.value("chk_27").toInt(-1), 0);
        QCOMPARE(d.value("edt_5_CITY").toString(), QStringLiteral("SALEM"));
        QVERIFY(!d.contains("edt_5_city"));

        // Export, import elsewhere, export again: the same claims.
        QCOMPARE(cli({QStringLiteral("claim"), QStringLiteral("export"),
                      QString::fromLatin1(keys[0]), QString::fromLatin1(keys[1])},
                     &out),
                 0);
        QTemporaryDir other;
        QByteArray out2;
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), other.path(), QStringLiteral("claim"),
                               QStringLiteral("import"), QStringLiteral("-")},
                              nullptr, nullptr, out),
                 0);
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), other.path(), QStringLiteral("claim"),
                               QStringLiteral("export"), QString::fromLatin1(keys[0]),
                               QString::fromLatin1(keys[1])},
                              &out2),
                 0);
        // Audit stamps are the importer's own; everything else must be the same.
        auto withoutStamps = [](const QByteArray& json) {
            QJsonArray arr = QJsonDocument::fromJson(json).array();
            for (auto v : arr) {
                QJsonObject o = v.toObject();
                o.remove(QStringLiteral("ChangeDate"));
                o.remove(QStringLiteral("ChangeUser"));
                v = o;
            }
            return arr;
        };
        QCOMPARE(withoutStamps(out2), withoutStamps(out));
        QCOMPARE(withoutStamps(out2).size(), 2);
    }

    void badInputWritesNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown column") << QByteArray("[{\"edt_2\":\"A\"},{\"edt_999\":\"x\"}]")
                                        << "unknown column \"edt_999\"";
        QTest::newRow("bad date") << QByteArray("[{\"edt_2\":\"A\"},{\"edtD_3\":\"13/01/2012\"}]")
                                  << "is not a date";
        QTest::newRow("iso date") << QByteArray("{\"edtD_3\":\"2012-01-13\"}") << "is not a date";
        QTest::newRow("code as text") << QByteArray("{\"chk_1\":\"5\"}") << "whole number";
        QTest::newRow("money as number") << QByteArray("{\"edt_28\":12.5}") << "must be a text";
        QTest::newRow("broken json") << QByteArray("[{\"edt_2\":\"A\"},") << "not valid JSON";
        QTest::newRow("bad key") << QByteArray("{\"ID_Claim\":\"1; DROP TABLE Claim\"}")
                                 << "is not a key";
        QTest::newRow("existing key")
            << QByteArray(
                   "[{\"edt_2\":\"A\"},{\"ID_Claim\":\"{0A1B2C3D-0000-4000-8000-000000000001}\"}]")
            << "already exists";
    }
    void badInputWritesNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const int before = claimCount();
        QByteArray err;
        QCOMPARE(cli({QStringLiteral("claim"), QStringLiteral("import"), QStringLiteral("-")},
                     nullptr, &err, json),
                 1);
        QVERIFY2(QString::fromUtf8(err).contains(message), err.constData());
        QCOMPARE(claimCount(), before);
    }

    // A large file goes through the streaming reader and writer: every claim comes back as it
    // was given, and the export of the copy holds the same rows as the export it was read from.
    void manyClaimsRoundTrip() {
        constexpr int Claims = 20000;
        QTemporaryDir from, to;
        QVERIFY(from.isValid() && to.isValid());
        const QString file = from.filePath(QStringLiteral("many.json"));
        writeClaims(file, Claims, -1, {});

        QByteArray out, err;
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), from.path(), QStringLiteral("claim"),
                               QStringLiteral("import"), file},
                              &out, &err),
                 0);
        const QList<QByteArray> keys = out.trimmed().split('\n');
        QCOMPARE(keys.size(), Claims);
        for (int i = 0; i < Claims; i += 2) // the claims that were given a key keep it
            QCOMPARE(keys[i], givenKey(i).toLatin1());

        const QString first = from.filePath(QStringLiteral("first.json"));
        QCOMPARE(
            cliToFile(from.path(),
                      {QStringLiteral("claim"), QStringLiteral("export"), QStringLiteral("--all")},
                      first),
            0);
        // Every claim as it was written into the file.
        const QJsonArray exported = QJsonDocument::fromJson(fileBytes(first)).array();
        QCOMPARE(exported.size(), Claims);
        QHash<QString, QJsonObject> byAccount;
        for (const QJsonValue& v : exported)
            byAccount.insert(v.toObject().value("edt_26").toString(), v.toObject());
        for (int i = 0; i < Claims; ++i) {
            const QJsonObject given = claim(i);
            const QJsonObject stored = byAccount.value(given.value("edt_26").toString());
            for (auto it = given.constBegin(); it != given.constEnd(); ++it)
                QVERIFY2(stored.value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("claim %1, %2").arg(i).arg(it.key())));
        }

        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), to.path(), QStringLiteral("claim"),
                               QStringLiteral("import"), first},
                              nullptr, &err),
                 0);
        const QString second = to.filePath(QStringLiteral("second.json"));
        QCOMPARE(
            cliToFile(to.path(),
                      {QStringLiteral("claim"), QStringLiteral("export"), QStringLiteral("--all")},
                      second),
            0);
        // The same rows but for the importer's own audit stamps.
        QCOMPARE(withoutStamps(fileBytes(second)), withoutStamps(fileBytes(first)));
    }

    // A fault far into a large file still stores nothing, and names the claim it is in.
    void faultInLargeFileImportsNothing_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("broken JSON")
            << 12000 << QByteArray(R"({"edt_2": "A",})") << "not valid JSON";
        QTest::newRow("missing comma")
            << 12000 << QByteArray(R"({"edt_2": "A"} {"edt_2": "B"})") << "not valid JSON";
        QTest::newRow("bad date") << 15000 << QByteArray(R"({"edtD_3": "02/30/1980"})")
                                  << "Claim 15001: edtD_3: \"02/30/1980\" is not a date";
        QTest::newRow("not an object")
            << 15000 << QByteArray("42") << "Claim 15001: not a JSON object";
        QTest::newRow("key given twice")
            << 19998 << QByteArray(R"({"ID_Claim": ")" + givenKey(2).toLatin1() + R"("})")
            << "Claim 19999: ID_Claim " + givenKey(2) + " appears twice";
        QTest::newRow("column given twice")
            << 17000 << QByteArray(R"({"edt_2": "A", "EDT_2": "B"})")
            << "Claim 17001: the column \"EDT_2\"";
        QTest::newRow("stored key")
            << 16000 << QByteArray(R"({"ID_Claim": ")" + storedKey().toLatin1() + R"("})")
            << "Claim 16001: claim " + storedKey() + " already exists";
    }
    void faultInLargeFileImportsNothing() {
        QFETCH(int, at);
        QFETCH(QByteArray, fault);
        QFETCH(QString, message);
        QByteArray out, err;
        // One claim is stored already under the key the "stored key" case repeats.
        if (!isStored(m_dir.path(), storedKey()))
            QCOMPARE(cli({QStringLiteral("claim"), QStringLiteral("import"), QStringLiteral("-")},
                         nullptr, &err, R"({"ID_Claim": ")" + storedKey().toLatin1() + R"("})"),
                     0);
        const int before = claimCount();
        const QString file = m_dir.filePath(QStringLiteral("faulty.json"));
        writeClaims(file, 20000, at, fault);
        QCOMPARE(cli({QStringLiteral("claim"), QStringLiteral("import"), file}, &out, &err), 1);
        QVERIFY2(QString::fromUtf8(err).contains(message), err.constData());
        QVERIFY(err.contains("Nothing was imported"));
        QVERIFY(out.isEmpty());
        QCOMPARE(claimCount(), before);
    }

    void exportOfUnknownKeyFails() {
        QByteArray err;
        QCOMPARE(cli({QStringLiteral("claim"), QStringLiteral("export"),
                      QStringLiteral("{00000000-0000-0000-0000-000000000000}")},
                     nullptr, &err),
                 1);
        QVERIFY(err.contains("Claim not found"));
    }
};

QTEST_GUILESS_MAIN(TestClaimJson)
#include "tst_claimjson.moc"
