// The bulk commands take their claims from the command line, from a keys file or standard
// input (--keys-file), or all of them (--all, narrowed by the claims list's conditions), with
// the same result each way.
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
        // Archived claims, which --all --active leaves out.
        QVERIFY(QSqlQuery(db).exec(
            QStringLiteral("UPDATE Claim SET IsActive = 'N' WHERE ID_Claim IN ('%1', '%2')")
                .arg(m_keys[5], m_keys[22])));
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

    // --all narrowed by the claims list's conditions takes the claims the list would show
    // under them, in key order: the same output as naming exactly those claims.
    void allTakesListConditions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("where"); // the same rows, written independently
        const QStringList dates = listIn(
            m_base + QStringLiteral("/formsdb.abs"),
            QStringLiteral("SELECT substr(ServiceDate, 1, 10) FROM Claim ORDER BY ServiceDate"));
        const QString from = dates.value(10), to = dates.value(30);
        auto typed = [](const QString& iso) {
            return QDate::fromString(iso, Qt::ISODate).toString(QStringLiteral("MM/dd/yyyy"));
        };
        const QString name = listIn(m_base + QStringLiteral("/formsdb.abs"),
                                    QStringLiteral("SELECT substr(edt_2, 2, 3) FROM Claim "
                                                   "LIMIT 1 OFFSET 7"))
                                 .value(0);
        const QString inRange =
            QStringLiteral("substr(ServiceDate, 1, 10) BETWEEN '%1' AND '%2'").arg(from, to);
        const QStringList exportArgs{"claim", "export"};
        const QStringList echArgs{"ech", "--out", "OUT"};
        QTest::newRow("export: active claims")
            << exportArgs << QStringList{"--active"} << "IsActive = 'Y'";
        QTest::newRow("ech: active claims")
            << echArgs << QStringList{"--active"} << "IsActive = 'Y'";
        QTest::newRow("export: service dates")
            << exportArgs << QStringList{"--from", typed(from), "--to", typed(to)} << inRange;
        QTest::newRow("ech: service dates, active claims")
            << echArgs << QStringList{"--active", "--from", typed(from), "--to", typed(to)}
            << "IsActive = 'Y' AND " + inRange;
        QTest::newRow("scrub: from a date on")
            << QStringList{"scrub"} << QStringList{"--from", typed(from)}
            << QStringLiteral("substr(ServiceDate, 1, 10) >= '%1'").arg(from);
        QTest::newRow("export: find in a column, any case")
            << exportArgs << QStringList{"--find", name.toLower(), "--in", "Patient Name"}
            << QStringLiteral("instr(upper(edt_2), '%1') > 0").arg(name.toUpper());
    }
    void allTakesListConditions() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, conditions);
        QFETCH(QString, where);
        const QStringList expected = listIn(
            m_base + QStringLiteral("/formsdb.abs"),
            QStringLiteral("SELECT ID_Claim FROM Claim WHERE %1 ORDER BY ID_Claim").arg(where));
        // The conditions leave some claims out and take some in.
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected.size() < m_keys.size());
        QByteArray allFile, namedFile;
        const Run all =
            runOn(args + QStringList{"--all"} + conditions, {}, From::Arguments, &allFile);
        const Run named = runOn(args, expected, From::Arguments, &namedFile);
        QVERIFY2(all.code == 0, all.err.constData());
        QVERIFY2(named.code == 0, named.err.constData());
        QCOMPARE(all.out, named.out);
        QCOMPARE(allFile, namedFile);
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
        QTest::newRow("ech: a list condition without --all")
            << QStringList{"ech", "--out", "OUT", "--active", "--keys-file", "EMPTY"};
        QTest::newRow("export: a date range without --all") << QStringList{
            "claim", "export", "--from", "01/01/2025", "{00000000-0000-0000-0000-000000000001}"};
        QTest::newRow("ech: --all from a wrong date")
            << QStringList{"ech", "--out", "OUT", "--all", "--from", "02/30/2025"};
        QTest::newRow("pdf: --all find without a column")
            << QStringList{"pdf", "--out", "OUT", "--all", "--find", "Smith"};
        QTest::newRow("scrub: --all find in a column the list lacks")
            << QStringList{"scrub", "--all", "--find", "Smith", "--in", "Shoe Size"};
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
