// The bulk commands take their claims from the command line, from a keys file or standard
// input (--keys-file), or all of them (--all), with the same result each way.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Run cli(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(ZENTRIX6_CLI), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList listIn(const QString& dbFile, const QString& sql) {
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("l"));
        db.setDatabaseName(dbFile);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    result << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("l"));
    return result;
}

} // namespace

class TestBulkKeys : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_base;
    QStringList m_keys; // every claim, in key order
    int m_folders = 0;

    QString freshFolder() {
        const QString dir = m_root.filePath(QStringLiteral("case%1").arg(++m_folders));
        QDir().mkpath(dir);
        for (const QString& f : QDir(m_base).entryList(QDir::Files))
            QFile::copy(m_base + QLatin1Char('/') + f, dir + QLatin1Char('/') + f);
        return dir;
    }

    enum class From { Arguments, File, StandardInput, All };

    // Runs the command on the keys, given the way asked, in a fresh copy of the practice.
    // OUT in the arguments stands for an output file; what the run wrote there is in *written.
    Run runOn(QStringList args, const QStringList& keys, From from, QByteArray* written = nullptr) {
        const QString folder = freshFolder();
        const QString out = folder + QStringLiteral("/out.file");
        args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
        QByteArray input;
        const QByteArray lines = keys.join(QLatin1Char('\n')).toUtf8() + "\n";
        switch (from) {
        case From::Arguments:
            args += keys;
            break;
        case From::File: {
            const QString file = folder + QStringLiteral("/keys.txt");
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly))
                return {};
            // Windows line ends and blank lines are allowed.
            f.write("\r\n" + QByteArray(lines).replace("\n", "\r\n\r\n"));
            f.close();
            args << QStringLiteral("--keys-file") << file;
            break;
        }
        case From::StandardInput:
            args << QStringLiteral("--keys-file") << QStringLiteral("-");
            input = lines;
            break;
        case From::All:
            args << QStringLiteral("--all");
            break;
        }
        Run r = cli(QStringList{QStringLiteral("--data-dir"), folder} + args, input);
        if (written)
            *written = fileBytes(out);
        // Where the output went differs from run to run.
        r.out.replace(QDir::toNativeSeparators(out).toUtf8(), "OUT");
        return r;
    }

private Q_SLOTS:
    void cleanupTestCase() { QSqlDatabase::removeDatabase(QStringLiteral("u")); }

    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_base = m_root.filePath(QStringLiteral("base"));
        QDir().mkpath(m_base);
        const QStringList dir{QStringLiteral("--data-dir"), m_base};
        QCOMPARE(cli(dir + QStringList{QStringLiteral("init")}).code, 0);
        QCOMPARE(cli(dir + QStringList{QStringLiteral("demo"), QStringLiteral("--claims"),
                                       QStringLiteral("40")})
                     .code,
                 0);
        m_keys = listIn(m_base + QStringLiteral("/formsdb.abs"),
                        QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim"));
        QCOMPARE(m_keys.size(), 40);
        // A few claims get findings, so that scrub has something to print.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("u"));
        db.setDatabaseName(m_base + QStringLiteral("/formsdb.abs"));
        QVERIFY(db.open());
        QVERIFY(
            QSqlQuery(db).exec(QStringLiteral("UPDATE Claim SET edt_24e_1 = '' WHERE ID_Claim IN "
                                              "('%1', '%2', '%3')")
                                   .arg(m_keys[3], m_keys[17], m_keys[39])));
        db.close();
    }

    void sameResultEachWay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("claim export") << QStringList{"claim", "export"};
        QTest::newRow("scrub") << QStringList{"scrub"};
        QTest::newRow("ech") << QStringList{"ech", "--out", "OUT"};
        QTest::newRow("pdf") << QStringList{"pdf", "--out", "OUT"};
    }
    void sameResultEachWay() {
        QFETCH(QStringList, args);
        const bool pdf = args.first() == QLatin1String("pdf");
        // Not in key order, and more than one.
        const QStringList some{m_keys[17], m_keys[3], m_keys[29], m_keys[0], m_keys[8]};
        QByteArray expectedFile;
        const Run expected = runOn(args, some, From::Arguments, &expectedFile);
        QVERIFY2(expected.code == 0, expected.err.constData());
        QVERIFY(!expected.out.isEmpty());
        for (const From from : {From::File, From::StandardInput}) {
            QByteArray file;
            const Run r = runOn(args, some, from, &file);
            QVERIFY2(r.code == 0, r.err.constData());
            QCOMPARE(r.out, expected.out);
            if (!pdf) // a PDF holds the time it was made
                QCOMPARE(file, expectedFile);
            else
                QVERIFY(file.startsWith("%PDF"));
        }
        // --all: every claim, in key order.
        QByteArray allFile, namedFile;
        const Run all = runOn(args, {}, From::All, &allFile);
        const Run named = runOn(args, m_keys, From::Arguments, &namedFile);
        QVERIFY2(all.code == 0, all.err.constData());
        QCOMPARE(all.out, named.out);
        if (!pdf)
            QCOMPARE(allFile, namedFile);
        else
            QVERIFY(all.out.startsWith("40 page(s)"));
    }

    // A key in the file that names no claim: an error, and nothing written.
    void unknownKeyInFileWritesNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("claim export") << QStringList{"claim", "export"} << "Claim not found";
        QTest::newRow("ech") << QStringList{"ech", "--out", "OUT"} << "does not exist";
        QTest::newRow("pdf") << QStringList{"pdf", "--out", "OUT"} << "There is no claim";
        QTest::newRow("scrub") << QStringList{"scrub"} << "No claim has the key";
    }
    void unknownKeyInFileWritesNothing() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QByteArray file;
        const QStringList keys{m_keys[1], QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}"),
                               m_keys[2]};
        const Run r = runOn(args, keys, From::File, &file);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QVERIFY(file.isEmpty());
    }

    void wrongCombinations_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export: --all and a key")
            << QStringList{"claim", "export", "--all", "{00000000-0000-0000-0000-000000000001}"};
        QTest::newRow("scrub: --all and a keys file")
            << QStringList{"scrub", "--all", "--keys-file", "-"};
        QTest::newRow("ech: --all and a key") << QStringList{
            "ech", "--out", "OUT", "--all", "{00000000-0000-0000-0000-000000000001}"};
        QTest::newRow("pdf: --keys-file without a file")
            << QStringList{"pdf", "--out", "OUT", "--keys-file"};
        QTest::newRow("ech: an empty keys file")
            << QStringList{"ech", "--out", "OUT", "--keys-file", "EMPTY"};
    }
    void wrongCombinations() {
        QFETCH(QStringList, args);
        const QString empty = m_root.filePath(QStringLiteral("empty.txt"));
        QFile(empty).open(QIODevice::WriteOnly);
        args.replaceInStrings(QRegularExpression(QStringLiteral("^EMPTY$")), empty);
        QByteArray file;
        const Run r = runOn(args, {}, From::Arguments, &file);
        QVERIFY(r.code != 0);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(file.isEmpty());
    }

    // A claim named twice in a keys file goes into the batch once.
    void echWritesRepeatedKeyOnce() {
        QByteArray twice, once;
        const Run r = runOn({"ech", "--out", "OUT"}, {m_keys[4], m_keys[5], m_keys[4]},
                            From::StandardInput, &twice);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(m_keys[4].toUtf8() + " was named more than once"),
                 r.err.constData());
        QCOMPARE(
            runOn({"ech", "--out", "OUT"}, {m_keys[4], m_keys[5]}, From::Arguments, &once).code, 0);
        QCOMPARE(twice, once);
    }
};

QTEST_GUILESS_MAIN(TestBulkKeys)
#include "tst_bulkkeys.moc"
