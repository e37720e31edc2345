#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

private Q_SLOTS:
    void initTestCase() {
        QByteArray out;
        QCOMPARE(cli({QStringLiteral("init")}, &out), 0);
        QCOMPARE(out.trimmed(), QByteArray("6.8_20220613"));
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
