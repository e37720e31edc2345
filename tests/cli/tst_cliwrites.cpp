// The command-line tool as a careless or unlucky user meets it: files that exist already, the
// open database named as output, full disks, locked databases, odd input files and arguments.
// Every case runs the real executable and checks what is left on disk afterwards.
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

struct RunOptions {
    QByteArray input;
    QString stdoutFile;   // e.g. /dev/full
    qint64 fileLimit = 0; // largest file the run may write (bytes), 0: no limit
};

QProcess* startCli(const QStringList& args, const RunOptions& o = {}) {
    auto* p = new QProcess;
    if (!o.stdoutFile.isEmpty())
        p->setStandardOutputFile(o.stdoutFile);
    if (o.fileLimit > 0) {
        const rlim_t limit = rlim_t(o.fileLimit);
        // A disk that fills part-way through: writes past the limit fail with EFBIG.
        p->setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit r {
                limit, limit
            };
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
    }
    p->start(QStringLiteral(ZENTRIX6_CLI), args);
    p->waitForStarted();
    if (!o.input.isEmpty())
        p->write(o.input);
    p->closeWriteChannel();
    return p;
}

Run finish(QProcess* p) {
    p->waitForFinished(120000);
    Run r;
    r.out = p->readAllStandardOutput();
    r.err = p->readAllStandardError();
    r.code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    delete p;
    return r;
}

Run cli(const QStringList& args, const RunOptions& o = {}) {
    return finish(startCli(args, o));
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray hashOf(const QString& path) {
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One value from a database file, read over a connection of its own.
QVariant scalarIn(const QString& dbFile, const QString& sql, const QVariantList& values = {}) {
    static int n = 0;
    const QString name = QStringLiteral("check%1").arg(++n);
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (q.exec() && q.next())
                result = q.value(0);
            else
                qWarning() << q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QStringList listIn(const QString& dbFile, const QString& sql) {
    static int n = 0;
    const QString name = QStringLiteral("list%1").arg(++n);
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    result << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

class TestCliWrites : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_base; // a data folder with the demo practice
    QStringList m_keys;
    int m_folders = 0;

    // A copy of the demo data folder for one case.
    QString freshFolder() {
        const QString dir = m_root.filePath(QStringLiteral("case%1").arg(++m_folders));
        QDir().mkpath(dir);
        for (const QString& f : QDir(m_base).entryList(QDir::Files))
            QFile::copy(m_base + QLatin1Char('/') + f, dir + QLatin1Char('/') + f);
        return dir;
    }
    static QString dbOf(const QString& folder) { return folder + QStringLiteral("/formsdb.abs"); }
    // "--key KEY" of a case becomes a key file: keys are not taken on the command line.
    static QStringList in(const QString& folder, const QStringList& args) {
        QStringList a = args;
        for (qsizetype i = 0; i + 1 < a.size(); ++i) {
            if (a[i] != QLatin1String("--key"))
                continue;
            const QString file = folder + QStringLiteral("/key%1.txt").arg(i);
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(a[i + 1].toUtf8() + "\n");
            a[i] = QStringLiteral("--key-file");
            a[i + 1] = file;
        }
        return QStringList{QStringLiteral("--data-dir"), folder} + a;
    }
    static int claimCount(const QString& folder) {
        return scalarIn(dbOf(folder), QStringLiteral("SELECT count(*) FROM Claim")).toInt();
    }
    static QStringList statuses(const QString& folder, const QStringList& keys) {
        QStringList s;
        for (const QString& k : keys)
            s << scalarIn(dbOf(folder), QStringLiteral("SELECT Status FROM Claim WHERE ID_Claim=?"),
                          {k})
                     .toString();
        return s;
    }
    // Files of a folder other than the data folder's own, e.g. left-over temporary files.
    static QStringList filesIn(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_base = m_root.filePath(QStringLiteral("base"));
        QDir().mkpath(m_base);
        Run r = cli(in(m_base, {QStringLiteral("init")}));
        QVERIFY2(r.code == 0, r.err.constData());
        r = cli(in(m_base,
                   {QStringLiteral("demo"), QStringLiteral("--claims"), QStringLiteral("200")}));
        QVERIFY2(r.code == 0, r.err.constData());
        m_keys = listIn(dbOf(m_base), QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY "
                                                     "ID_Claim"));
        QVERIFY(m_keys.size() >= 200);
    }

    // Output never replaces the open database, nor an existing file unasked.
    void refusedTargets_data() {
        QTest::addColumn<QStringList>("args"); // "DB" stands for the database, "OLD" for a file
        QTest::newRow("pdf onto the database") << QStringList{"pdf", "--out", "DB", "K"};
        QTest::newRow("pdf onto the database, overwrite")
            << QStringList{"pdf", "--overwrite", "--out", "DB", "K"};
        QTest::newRow("pdf back onto the database, overwrite")
            << QStringList{"pdf", "--overwrite", "--back-colour", "--out", "DB"};
        QTest::newRow("ech onto the database, overwrite")
            << QStringList{"ech", "--overwrite", "--out", "DB", "K"};
        QTest::newRow("ech appended to the database")
            << QStringList{"ech", "--append", "--out", "DB", "K"};
        QTest::newRow("pdf onto an existing file") << QStringList{"pdf", "--out", "OLD", "K"};
        QTest::newRow("pdf back onto an existing file")
            << QStringList{"pdf", "--back-black", "--out", "OLD"};
        QTest::newRow("ech onto an existing file") << QStringList{"ech", "--out", "OLD", "K"};
    }
    void refusedTargets() {
        QFETCH(QStringList, args);
        const QString folder = freshFolder();
        const QString db = dbOf(folder);
        const QString old = folder + QStringLiteral("/old.pdf");
        writeBytes(old, "precious");
        const QByteArray dbHash = hashOf(db);
        const QStringList before = filesIn(folder);
        for (QString& a : args) {
            if (a == QLatin1String("DB"))
                a = db;
            else if (a == QLatin1String("OLD"))
                a = old;
            else if (a == QLatin1String("K"))
                a = m_keys.first();
        }
        const Run r = cli(in(folder, args));
        QVERIFY2(r.code != 0, r.out.constData());
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(args.contains(db) ? db : old).toUtf8()),
                 r.err.constData());
        QCOMPARE(hashOf(db), dbHash);
        QCOMPARE(fileBytes(old), QByteArray("precious"));
        QCOMPARE(filesIn(folder), before);
        QCOMPARE(statuses(folder, {m_keys.first()}), statuses(m_base, {m_keys.first()}));
    }

    // Asked to, a PDF replaces the file, and the database named through a link is still
    // the database.
    void replacingAndLinks() {
        const QString folder = freshFolder();
        const QString old = folder + QStringLiteral("/old.pdf");
        writeBytes(old, "old");
        Run r = cli(in(folder, {"pdf", "--overwrite", "--out", old, m_keys.first()}));
        QVERIFY2(r.code == 0, r.err.constData());
        const QByteArray pdf = fileBytes(old);
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.endsWith("%%EOF\n"));
        QVERIFY(pdf.contains("/Producer"));

        const QString link = folder + QStringLiteral("/link.abs");
        QVERIFY(QFile::link(dbOf(folder), link));
        const QByteArray dbHash = hashOf(dbOf(folder));
        r = cli(in(folder, {"ech", "--overwrite", "--out", link, m_keys.first()}));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("open database"), r.err.constData());
        QCOMPARE(hashOf(dbOf(folder)), dbHash);
    }

    // Output to a full device is an error with the system's reason, not a silent success.
    void fullStandardOutput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("claim export --all") << QStringList{"claim", "export", "--all"};
        QTest::newRow("scrub") << QStringList{"scrub", "K"};
        QTest::newRow("encipher") << QStringList{"encipher", "--key", "0123456789ABCDEF", "hi"};
        QTest::newRow("help") << QStringList{"help"};
    }
    void fullStandardOutput() {
        QFETCH(QStringList, args);
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        const QString folder = freshFolder();
        // The claim gets a finding, so that scrub has something to print.
        QVERIFY(scalarIn(dbOf(folder),
                         QStringLiteral("UPDATE Claim SET edt_24e_1='' WHERE ID_Claim=? "
                                        "RETURNING 1"),
                         {m_keys.first()})
                    .isValid());
        args.replaceInStrings(QRegularExpression(QStringLiteral("^K$")), m_keys.first());
        const Run r = cli(in(folder, args), {{}, QStringLiteral("/dev/full"), 0});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("No space left on device"), r.err.constData());
    }

    // Standard output to a file on a disk that fills part-way: the system's reason, not
    // "Unknown error" (the disk takes part of a write before it refuses the rest).
    void standardOutputFillsPartWay() {
        const QString folder = freshFolder();
        const QString out = folder + QStringLiteral("/export.json");
        const Run r = cli(in(folder, {"claim", "export", "--all"}), {{}, out, 64 * 1024 + 100});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("File too large"), r.err.constData());
        QVERIFY2(!r.err.contains("Unknown error"), r.err.constData());
    }

    // A disk that fills while a PDF is written: an error, and no partial file, new or old.
    void pdfOnFullDisk_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file") << true;
    }
    void pdfOnFullDisk() {
        QFETCH(bool, existing);
        const QString folder = freshFolder();
        const QString outDir = m_root.filePath(QStringLiteral("pdfout%1").arg(m_folders));
        QDir().mkpath(outDir);
        const QString out = outDir + QStringLiteral("/claims.pdf");
        if (existing)
            writeBytes(out, "old pdf");
        QStringList args{"pdf", "--out", out};
        if (existing)
            args << QStringLiteral("--overwrite");
        args += m_keys.mid(0, 6);
        const Run r = cli(in(folder, args), {{}, {}, 8 * 1024});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("File too large"), r.err.constData());
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(out).toUtf8()), r.err.constData());
        QVERIFY(!r.out.contains("written"));
        QCOMPARE(filesIn(outDir), existing ? QStringList{"claims.pdf"} : QStringList{});
        if (existing)
            QCOMPARE(fileBytes(out), QByteArray("old pdf"));
    }

    // A disk that fills within the last buffer of a small PDF: the rest of the buffer is
    // refused when the file is finished, and that is an error too, not a cut file renamed
    // into place.
    void pdfCutInItsLastBuffer() {
        const QString folder = freshFolder();
        const QString outDir = m_root.filePath(QStringLiteral("pdfcut%1").arg(m_folders));
        QDir().mkpath(outDir);
        const QString out = outDir + QStringLiteral("/claims.pdf");
        const Run r =
            cli(in(folder, QStringList{"pdf", "--out", out} + m_keys.mid(0, 3)), {{}, {}, 4096});
        QVERIFY2(r.code != 0, r.out.constData());
        QVERIFY2(r.err.contains("File too large"), r.err.constData());
        QCOMPARE(filesIn(outDir), QStringList{});
    }

    // The print run's helper thread is waited for: a run that fails early ends cleanly,
    // every time.
    void printRunWithMissingKey() {
        const QString folder = freshFolder();
        const QString out = folder + QStringLiteral("/x.pdf");
        const QString missing = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
        for (int round = 0; round < 30; ++round) {
            QProcess* a = startCli(in(folder, {"pdf", "--print-type", "2", "--out", out, missing}));
            QProcess* b = startCli(in(folder, {"pdf", "--print-type", "1", "--out", out, missing}));
            for (const Run& r : {finish(a), finish(b)}) {
                QCOMPARE(r.code, 1);
                QVERIFY2(r.err.trimmed() ==
                             "There is no claim with the key " + missing.toUtf8() + ".",
                         r.err.constData());
            }
        }
        QVERIFY(!QFileInfo::exists(out));
    }

    void dataFolderArgument_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no value") << QStringList{"--data-dir"} << 2 << "needs";
        QTest::newRow("no value after a command")
            << QStringList{"init", "--data-dir"} << 2 << "needs";
        QTest::newRow("empty value") << QStringList{"--data-dir", "", "init"} << 2 << "empty";
        QTest::newRow("empty value with =") << QStringList{"--data-dir=", "init"} << 2 << "empty";
        QTest::newRow("missing folder, export")
            << QStringList{"--data-dir", "MISSING", "claim", "export", "--all"} << 2
            << "does not exist";
        QTest::newRow("missing folder, demo")
            << QStringList{"--data-dir", "MISSING", "demo", "--claims", "1"} << 2
            << "does not exist";
        QTest::newRow("missing folder, init")
            << QStringList{"--data-dir", "MISSING", "init"} << 0 << "";
    }
    void dataFolderArgument() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString missing = m_root.filePath(QStringLiteral("missing%1").arg(++m_folders));
        args.replaceInStrings(QRegularExpression(QStringLiteral("^MISSING$")), missing);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // Only init makes the folder.
        QCOMPARE(QFileInfo::exists(missing), args.contains(QStringLiteral("init")) && code == 0);
    }

    // Code files as spreadsheets save them; what cannot be read keeps the old codes.
    void codeFileEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description"); // of code A00; empty: the file is refused
        const QString text = QStringLiteral("A00,Caf\u00e9 \u2013 na\u00efve\r\nB01,Other\r\n");
        auto utf16 = [&](QSysInfo::Endian e) {
            QByteArray b =
                e == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (const QChar c : text) {
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
                b += e == QSysInfo::LittleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1}
                                                 : QByteArray{&hi, 1} + QByteArray{&lo, 1};
            }
            return b;
        };
        const QString want = QStringLiteral("Caf\u00e9 \u2013 na\u00efve");
        QTest::newRow("UTF-16 little end") << utf16(QSysInfo::LittleEndian) << want;
        QTest::newRow("UTF-16 big end") << utf16(QSysInfo::BigEndian) << want;
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8() << want;
        QTest::newRow("Windows-1252")
            << QByteArray("A00,Caf\xE9 \x96 na\xEFve\r\nB01,Other\r\n") << want;
        QTest::newRow("UTF-16 without mark") << utf16(QSysInfo::LittleEndian).mid(2) << QString();
        QTest::newRow("byte Windows-1252 lacks")
            << QByteArray("A00,Bad \x81 byte\r\nB01,Other\r\n") << QString();
    }
    void codeFileEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        const QString folder = freshFolder();
        const QString file = folder + QStringLiteral("/codes.csv");
        writeBytes(file, bytes);
        const QString db = dbOf(folder);
        const QString count = QStringLiteral("SELECT count(*) FROM DiagnosisICD10");
        const int before = scalarIn(db, count).toInt();
        QVERIFY(before > 2);
        const Run r = cli(in(folder, {"import-codes", "icd10", file}));
        if (description.isEmpty()) {
            QVERIFY(r.code != 0);
            QVERIFY2(r.err.contains(file.toUtf8()), r.err.constData());
            QCOMPARE(scalarIn(db, count).toInt(), before);
            return;
        }
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(scalarIn(db, count).toInt(), 2);
        QCOMPARE(scalarIn(db, QStringLiteral("SELECT Description FROM DiagnosisICD10 WHERE "
                                             "Code='A00'"))
                     .toString(),
                 description);
    }

    // A disk that fills part-way through a batch: the file is as before the run (a new one is
    // not left behind), the claims keep their status, and the reason is named.
    void echOnFullDisk_data() {
        QTest::addColumn<bool>("append");
        QTest::newRow("new batch") << false;
        QTest::newRow("appended to a good batch") << true;
    }
    void echOnFullDisk() {
        QFETCH(bool, append);
        const QString folder = freshFolder();
        const QString outDir = m_root.filePath(QStringLiteral("echout%1").arg(m_folders));
        QDir().mkpath(outDir);
        const QString out = outDir + QStringLiteral("/batch.ech");
        // The limit holds for every file of the run, the database's too: it records the run
        // before the batch is touched. An appended batch larger than the database lets the
        // records through and stops the batch; a new batch stops at the database already.
        QByteArray good;
        if (append) {
            for (int i = 0; i < 2; ++i) {
                const Run r = cli(in(folder, {"ech", "--append", "--out", out, "--all"}));
                QVERIFY2(r.code == 0, r.err.constData());
            }
            good = fileBytes(out);
            QVERIFY(good.size() > QFileInfo(dbOf(folder)).size() + 64 * 1024);
        }
        const QStringList keys = m_keys.mid(0, 60);
        const QStringList statusBefore = statuses(folder, keys);
        QStringList args{"ech", "--out", out};
        if (append)
            args << QStringLiteral("--append");
        const Run r = cli(in(folder, args + keys), {{}, {}, good.size() + 8 * 1024});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(append ? "File too large" : "disk I/O error"), r.err.constData());
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(out).toUtf8()), r.err.constData());
        QVERIFY2(r.err.contains("Nothing was written"), r.err.constData());
        QCOMPARE(filesIn(outDir), append ? QStringList{"batch.ech"} : QStringList{});
        QCOMPARE(fileBytes(out), good);
        QCOMPARE(statuses(folder, keys), statusBefore);
    }

    // Another program holds the database's write lock: the batch fails before its file is
    // touched, so a retry cannot send claims twice.
    void echWhileDatabaseLocked() {
        const QString folder = freshFolder();
        const QString appended = folder + QStringLiteral("/appended.ech");
        const QString created = folder + QStringLiteral("/created.ech");
        Run r = cli(in(folder, {"ech", "--out", appended, m_keys.at(100)}));
        QVERIFY2(r.code == 0, r.err.constData());
        const QByteArray good = fileBytes(appended);
        const QStringList keys = m_keys.mid(0, 5);
        const QStringList statusBefore = statuses(folder, keys);
        {
            QSqlDatabase holder =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(dbOf(folder));
            QVERIFY(holder.open());
            QSqlQuery q(holder);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            // Both runs wait out the busy time together.
            QProcess* a =
                startCli(in(folder, QStringList{"ech", "--append", "--out", appended} + keys));
            QProcess* b = startCli(in(folder, QStringList{"ech", "--out", created} + keys));
            for (const Run& run : {finish(a), finish(b)}) {
                QVERIFY(run.code != 0);
                QVERIFY2(run.err.contains("locked"), run.err.constData());
                QVERIFY2(run.err.contains("Nothing was written"), run.err.constData());
            }
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QCOMPARE(fileBytes(appended), good);
        QVERIFY(!QFileInfo::exists(created));
        QCOMPARE(statuses(folder, keys), statusBefore);
    }

    // Other commands refused by a locked database say that nothing was changed.
    void lockedDatabaseChangesNothing() {
        const QString folder = freshFolder();
        const QString backup = folder + QStringLiteral("/locked.tsd");
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder2"));
        holder.setDatabaseName(dbOf(folder));
        QVERIFY(holder.open());
        {
            QSqlQuery q(holder);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            // Both wait out the busy time together.
            QProcess* a = startCli(in(folder, {"scrub", m_keys.first()}));
            QProcess* b = startCli(in(folder, {"backup", backup}));
            const Run scrub = finish(a), written = finish(b);
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            QVERIFY(scrub.code != 0 && written.code != 0);
            QVERIFY2(scrub.err.contains("locked") && scrub.err.contains("Nothing was checked"),
                     scrub.err.constData());
            QVERIFY2(written.err.contains("locked") && written.err.contains("Nothing was written"),
                     written.err.constData());
        }
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder2"));
        QVERIFY(!QFileInfo::exists(backup));
    }

    // One encoding for both ways of giving the text, and it deciphers back.
    void encipherRoutesAgree() {
        const QString folder = freshFolder();
        const QStringList command{"encipher", "--key", "0123456789ABCDEF"};
        const Run byArgument = cli(in(folder, command + QStringList{"h\u00e9llo"}));
        const Run byInput = cli(in(folder, command), {"h\xC3\xA9llo\n", {}, 0});
        QVERIFY2(byArgument.code == 0, byArgument.err.constData());
        QVERIFY2(byInput.code == 0, byInput.err.constData());
        QCOMPARE(byInput.out, byArgument.out);
        // "é" is one Latin-1 byte: five bytes, ten letters.
        QCOMPARE(byArgument.out.trimmed().size(), 10);
        const Run back = cli(in(folder, {"decipher", "--key", "0123456789ABCDEF",
                                         QString::fromUtf8(byArgument.out.trimmed())}));
        QCOMPARE(back.code, 0);
        QCOMPARE(QString::fromUtf8(back.out.trimmed()), QStringLiteral("h\u00e9llo"));
    }

    // What the cipher cannot carry is refused, and noise from a wrong key is not shown.
    void encipherRefusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("refusal");
        const QString key = QStringLiteral("0123456789ABCDEF");
        QTest::newRow("Japanese path")
            << QStringList{"encipher", "--key", key, "/srv/\u30c7\u30fc\u30bf/x"} << QByteArray()
            << "cannot carry";
        QTest::newRow("key too long")
            << QStringList{"encipher", "--key", key + "X", "hello"} << QByteArray() << "16";
        QTest::newRow("key too short")
            << QStringList{"encipher", "--key", key.left(15), "hello"} << QByteArray() << "16";
        QTest::newRow("key outside Latin-1")
            << QStringList{"encipher", "--key", key.left(15) + QChar(0x30c7), "hello"}
            << QByteArray() << "cannot carry";
        QTest::newRow("not UTF-8 on standard input")
            << QStringList{"encipher", "--key", key} << QByteArray("h\xE9llo\n") << "UTF-8";
        QTest::newRow("deciphered with another key")
            << QStringList{"decipher", "--key", "FEDCBA9876543210", "LETTERS"} << QByteArray()
            << "does not decipher";
    }
    void encipherRefusals() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, refusal);
        const QString folder = freshFolder();
        if (args.contains(QStringLiteral("LETTERS"))) {
            const Run r = cli(in(folder, {"encipher", "--key", "0123456789ABCDEF",
                                          "C:\\Practice\\Shared\\formsdb.abs"}));
            QCOMPARE(r.code, 0);
            args.replaceInStrings(QRegularExpression(QStringLiteral("^LETTERS$")),
                                  QString::fromUtf8(r.out.trimmed()));
        }
        const Run r = cli(in(folder, args), {input, {}, 0});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(refusal.toUtf8()), r.err.constData());
        QCOMPARE(r.out, QByteArray());
    }

    // A key on the command line, where every user sees it, is refused.
    void keyNotOnTheCommandLine() {
        const QString folder = freshFolder();
        for (const QStringList& args :
             {QStringList{"encipher", "--key=0123456789ABCDEF", "hi"},
              QStringList{"--data-dir", folder, "decipher", "--key", "0123456789ABCDEF", "X"}}) {
            const Run r = cli(args.first().startsWith(QLatin1String("--data-dir"))
                                  ? args
                                  : QStringList{QStringLiteral("--data-dir"), folder} + args);
            QVERIFY(r.code != 0);
            QVERIFY2(r.err.contains("--key-file"), r.err.constData());
            QCOMPARE(r.out, QByteArray());
        }
    }

    // With a program password set, the tool asks for it as the window does: a wrong or
    // missing one shows nothing.
    void programPasswordIsAsked() {
        const QString folder = freshFolder();
        QVERIFY(cli(in(folder, {"claim", "export", m_keys.first()})).code == 0);
        // The clear text of an earlier release stands for the password here.
        scalarIn(dbOf(folder), QStringLiteral("UPDATE Setting SET ProgPassword = 'open sesame'"));
        const QString good = folder + QStringLiteral("/good.txt");
        const QString bad = folder + QStringLiteral("/bad.txt");
        writeBytes(good, "open sesame\n");
        writeBytes(bad, "open says me\n");
        const QStringList exportAll{"claim", "export", "--all"};
        Run r = cli(in(folder, exportAll));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("password"), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        r = cli(QStringList{"--password-file", bad} + in(folder, exportAll));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("Incorrect Password"), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        r = cli(QStringList{"--password-file", good} + in(folder, exportAll));
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(r.out.contains(m_keys.first().toUtf8()));
        // On standard input: the first line, the rest left for the command.
        r = cli(in(folder, {"claim", "export", "--keys-file", "-"}),
                {"open sesame\n" + m_keys.first().toUtf8() + "\n", {}, 0});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(r.out.contains(m_keys.first().toUtf8()));
    }

    // Files holding patients' data or the cipher key are their owner's alone, whatever the
    // umask: the database, the configuration file, backups and batches.
    void filesOfPatientsAndKeysAreOwnersOnly() {
        const mode_t oldMask = ::umask(022);
        const QString folder = m_root.filePath(QStringLiteral("modes"));
        QDir().mkpath(folder);
        QCOMPARE(cli(in(folder, {"init"})).code, 0);
        QCOMPARE(cli(in(folder, {"encipher", "hello"})).code, 0);
        QCOMPARE(cli(in(folder, {"demo", "--claims", "3"})).code, 0);
        const QString backup = folder + QStringLiteral("/practice.tsd");
        QCOMPARE(cli(in(folder, {"backup", backup})).code, 0);
        const QString batch = folder + QStringLiteral("/claims.ech");
        QCOMPARE(cli(in(folder, {"ech", "--out", batch, "--all"})).code, 0);
        const QString pdf = folder + QStringLiteral("/claims.pdf");
        QCOMPARE(cli(in(folder, {"pdf", "--out", pdf, "--all"})).code, 0);
        ::umask(oldMask);
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (const QString& f :
             {dbOf(folder), folder + QStringLiteral("/zentrix6.conf"), batch, pdf}) {
            QVERIFY2((QFile::permissions(f) & owner) == owner, qPrintable(f));
            QVERIFY2(!(QFile::permissions(f) & others), qPrintable(f));
        }
        QVERIFY(QFile::permissions(backup) & QFileDevice::ReadOwner);
        QVERIFY(!(QFile::permissions(backup) & (others | QFileDevice::WriteOwner)));
    }

    // A key that cannot be stored is an error, not a new random key each run.
    void encipherWithoutSavableKey() {
        const QString folder = m_root.filePath(QStringLiteral("nokey"));
        QDir().mkpath(folder);
        // The configuration file cannot be written: in its place stands a folder.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/zentrix6.conf")));
        for (const char* command : {"encipher", "decipher"}) {
            const Run r = cli(in(folder, {command, "hello"}));
            QVERIFY(r.code != 0);
            QVERIFY2(r.err.contains("Cannot save Cipher/Key"), r.err.constData());
            QVERIFY2(r.err.contains("zentrix6.conf"), r.err.constData());
            QCOMPARE(r.out, QByteArray());
        }
    }

    // A claim named twice goes into the batch once, and the user hears of it.
    void echNamesClaimOnce() {
        const QString folder = freshFolder();
        const QString twice = folder + QStringLiteral("/twice.ech");
        const QString once = folder + QStringLiteral("/once.ech");
        const QString k1 = m_keys.at(1), k2 = m_keys.at(2);
        Run r = cli(in(folder, {"ech", "--out", twice, k1, k2, k1, k1}));
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.err.contains(k1.toUtf8() + " was named more than once"), r.err.constData());
        QVERIFY2(r.out.startsWith("2 claim(s)"), r.out.constData());
        r = cli(in(folder, {"ech", "--out", once, k1, k2}));
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(fileBytes(twice), fileBytes(once));
    }

    // Each finding line names its claim and patient.
    void scrubLinesNameTheirClaim() {
        const QString folder = freshFolder();
        // Claims with findings: their first line's pointer emptied.
        const QStringList keys = m_keys.mid(10, 3);
        for (const QString& k : keys)
            QVERIFY(scalarIn(dbOf(folder),
                             QStringLiteral("UPDATE Claim SET edt_24e_1='' WHERE ID_Claim=? "
                                            "RETURNING 1"),
                             {k})
                        .isValid());
        const Run r = cli(in(folder, QStringList{"scrub"} + keys));
        QVERIFY2(r.code == 0, r.err.constData());
        const QStringList lines =
            QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QSet<QString> named;
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            QCOMPARE(f.size(), 4);
            QVERIFY2(keys.contains(f[0]), qPrintable(line));
            const QString patient =
                scalarIn(dbOf(folder), QStringLiteral("SELECT edt_2 FROM Claim WHERE ID_Claim=?"),
                         {f[0]})
                    .toString();
            QCOMPARE(f[1], patient);
            named.insert(f[0]);
        }
        QCOMPARE(named.size(), 3);
    }

    // Claims whose values do not fit their columns, or name one twice, are refused whole.
    void claimImportChecks_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("status too wide") << "[{\"Status\": \"" + QByteArray(300, 'S') + "\"}]"
                                         << "Status";
        QTest::newRow("state too wide") << QByteArray("{\"edt_st_1\": \"TOOLONG\"}") << "edt_st_1";
        QTest::newRow("flag not Y or N") << QByteArray("{\"IsActive\": \"MAYBE\"}") << "IsActive";
        QTest::newRow("flag one letter, not Y or N")
            << QByteArray("{\"isPaid\": \"Q\"}") << "isPaid";
        QTest::newRow("box code below the group") << QByteArray("{\"chk_3\": -7}") << "chk_3";
        QTest::newRow("box code above the group") << QByteArray("{\"chk_6\": 12}") << "chk_6";
        QTest::newRow("column given twice")
            << QByteArray("[{\"edt_2\": \"A\"}, {\"edt_2\": \"B\", \"edt_4\": \"C\", \"edt_2\": "
                          "\"D\"}]")
            << "Claim 2: the column \"edt_2\" is given more than once";
        QTest::newRow("column given twice in two cases")
            << QByteArray("{\"Status\": \"SAVE\", \"status\": \"ECH\"}") << "status";
        QTest::newRow("escaped column name given twice")
            << QByteArray("{\"edt_2\": \"A\", \"edt\\u005f2\": \"B\"}") << "edt_2";
    }
    void claimImportChecks() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const QString folder = freshFolder();
        const int before = claimCount(folder);
        const QString file = folder + QStringLiteral("/claims.json");
        writeBytes(file, json);
        const Run r = cli(in(folder, {"claim", "import", file}));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(file).toUtf8()), r.err.constData());
        QCOMPARE(claimCount(folder), before);
    }

    // Words in an amount box are refused by both import modes, naming the box and the
    // value; nothing is stored (the batch would print "abc.00" in box 28).
    void claimImportAmounts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("writeBack");
        const struct {
            const char *name, *json, *message;
        } cases[] = {
            {"word in box 28", R"({"edt_28": "abc"})", R"(edt_28: "abc" is not an amount)"},
            {"commas out of place", R"({"edt_28": "1,0,0"})",
             R"(edt_28: "1,0,0" is not an amount)"},
            {"amount in words", R"({"edt_24f_1": "ten dollars"})",
             R"(edt_24f_1: "ten dollars" is not an amount)"},
            {"three decimals", R"({"edt_29": "1.005"})", R"(edt_29: "1.005" is not an amount)"},
        };
        for (const auto& c : cases)
            for (const bool writeBack : {false, true})
                QTest::addRow("%s%s", c.name, writeBack ? ", write-back" : "")
                    << QByteArray(c.json) << QString::fromUtf8(c.message) << writeBack;
    }
    void claimImportAmounts() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QFETCH(bool, writeBack);
        const QString folder = freshFolder();
        const int before = claimCount(folder);
        const QString file = folder + QStringLiteral("/claims.json");
        writeBytes(file, json);
        const Run r =
            cli(in(folder, writeBack ? QStringList{"claim", "import", "--write-back", file}
                                     : QStringList{"claim", "import", file}));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QCOMPARE(claimCount(folder), before);
    }

    // The write-back import is one transaction: a claim that cannot be saved leaves none of
    // the file's claims nor the patients their write-back made.
    void writeBackImportIsAllOrNothing() {
        const QString folder = freshFolder();
        const int claims = claimCount(folder);
        const int patients =
            scalarIn(dbOf(folder), QStringLiteral("SELECT count(*) FROM Patient")).toInt();
        // The database refuses the third claim when it is saved (after the file's checks).
        scalarIn(dbOf(folder),
                 QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON Claim WHEN "
                                "NEW.edt_2 = 'THIRD NEWPATIENT' BEGIN SELECT RAISE(ABORT, "
                                "'refused by the test'); END"));
        const QString file = folder + QStringLiteral("/claims.json");
        writeBytes(file, R"([{"edt_2": "FIRST NEWPATIENT", "edt_28": "10.00"},
                             {"edt_2": "SECOND NEWPATIENT", "edt_28": "20.00"},
                             {"edt_2": "THIRD NEWPATIENT", "edt_28": "30.00"}])");
        const Run r = cli(in(folder, {"claim", "import", "--write-back", file}));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("refused by the test"), r.err.constData());
        QVERIFY2(r.err.contains("Nothing was imported."), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(claimCount(folder), claims);
        QCOMPARE(scalarIn(dbOf(folder), QStringLiteral("SELECT count(*) FROM Patient")).toInt(),
                 patients);
    }

    // Amounts as the boxes take them are imported.
    void claimImportGoodAmounts() {
        const QString folder = freshFolder();
        const int before = claimCount(folder);
        const QString file = folder + QStringLiteral("/claims.json");
        writeBytes(file,
                   R"({"edt_28": "1,234.50", "edt_29": "-5", "edt_30": ".5", "edt_24f_1": ""})");
        const Run r = cli(in(folder, {"claim", "import", file}));
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(claimCount(folder), before + 1);
    }

    // Readers take regular files only (a device never ends, a pipe without a writer never
    // starts) and refuse a line beyond a sane length, naming it; nothing is read or changed.
    void inputOnlyFromRegularFiles_data() {
        QTest::addColumn<QStringList>("args"); // "IN" stands for the input
        QTest::addColumn<QString>("input");    // "zero", "pipe" or "long line"
        QTest::addColumn<QString>("refusal");
        const struct {
            const char* name;
            QStringList args;
        } readers[] = {
            {"claim import", {"claim", "import", "IN"}},
            {"claim import, write-back", {"claim", "import", "--write-back", "IN"}},
            {"import-codes", {"import-codes", "icd10", "IN"}},
            {"calendar import", {"calendar", "import", "IN"}},
            {"keys file", {"claim", "export", "--keys-file", "IN"}},
            {"import-837", {"import-837", "IN"}},
        };
        for (const auto& r : readers) {
            QTest::addRow("%s, /dev/zero", r.name)
                << r.args << QStringLiteral("zero") << QStringLiteral("is not a regular file");
            QTest::addRow("%s, pipe", r.name)
                << r.args << QStringLiteral("pipe") << QStringLiteral("is not a regular file");
        }
        QTest::newRow("import-codes, long line")
            << QStringList{"import-codes", "icd10", "IN"} << QStringLiteral("long line")
            << QStringLiteral("Line 2 of");
        QTest::newRow("calendar import, long line")
            << QStringList{"calendar", "import", "IN"} << QStringLiteral("long line")
            << QStringLiteral("Line 2 of");
    }
    void inputOnlyFromRegularFiles() {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        QFETCH(QString, refusal);
        const QString folder = freshFolder();
        QString path = QStringLiteral("/dev/zero");
        if (input == QLatin1String("pipe")) {
            path = folder + QStringLiteral("/pipe");
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (input == QLatin1String("long line")) {
            path = folder + QStringLiteral("/long.txt");
            writeBytes(path, "A00,short\n" + QByteArray(200 * 1024, 'x') + "\n");
        }
        args.replaceInStrings(QRegularExpression(QStringLiteral("^IN$")), path);
        const QByteArray dbHash = hashOf(dbOf(folder));
        const Run r = cli(in(folder, args));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(refusal.toUtf8()), r.err.constData());
        QVERIFY2(r.err.contains("nothing was read"), r.err.constData());
        QCOMPARE(hashOf(dbOf(folder)), dbHash);
    }

    // Output goes to regular files only: a pipe (or a device) named as the output is refused,
    // with leave to replace it or not, and stays what it was.
    void outputOnlyToRegularFiles_data() {
        QTest::addColumn<QStringList>("args"); // "FIFO" stands for the pipe, "K" for a claim
        QTest::newRow("backup") << QStringList{"backup", "FIFO", "--overwrite"};
        QTest::newRow("ech, overwrite") << QStringList{"ech", "--overwrite", "--out", "FIFO", "K"};
        QTest::newRow("ech, append") << QStringList{"ech", "--append", "--out", "FIFO", "K"};
        QTest::newRow("pdf, overwrite") << QStringList{"pdf", "--overwrite", "--out", "FIFO", "K"};
    }
    void outputOnlyToRegularFiles() {
        QFETCH(QStringList, args);
        const QString folder = freshFolder();
        const QString fifo = folder + QStringLiteral("/pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (QString& a : args) {
            if (a == QLatin1String("FIFO"))
                a = fifo;
            else if (a == QLatin1String("K"))
                a = m_keys.first();
        }
        const Run r = cli(in(folder, args));
        QVERIFY2(r.code != 0, r.out.constData());
        QVERIFY2(r.err.contains("is not a regular file"), r.err.constData());
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        QCOMPARE(statuses(folder, {m_keys.first()}), statuses(m_base, {m_keys.first()}));
    }

    void demoNumbers_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("claims not a number") << QStringList{"--claims", "12abc"};
        QTest::newRow("claims negative") << QStringList{"--claims", "-1"};
        QTest::newRow("patients negative") << QStringList{"--patients", "-5"};
        QTest::newRow("patients zero") << QStringList{"--patients", "0"};
        QTest::newRow("patients not a number") << QStringList{"--patients", "many"};
        QTest::newRow("seed not a number") << QStringList{"--seed", "x"};
        QTest::newRow("seed too large") << QStringList{"--seed", "99999999999"};
    }
    void demoNumbers() {
        QFETCH(QStringList, args);
        const QString folder = freshFolder();
        const int before = claimCount(folder);
        const Run r = cli(in(folder, QStringList{"demo", "--claims", "3"} + args));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(args.first().toUtf8()), r.err.constData());
        QCOMPARE(claimCount(folder), before);
    }

    // The demo practice's claims pass the program's own checks of their pointers.
    void demoClaimsPassTheirPointerCheck() {
        const QString folder = freshFolder();
        const Run r = cli(in(folder, QStringList{"scrub"} + m_keys));
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(!r.out.contains("Diagnosis Pointer Invalid Value"), r.out.left(2000).constData());
    }

    // Messages name their file and show values as given, never a raw place-holder.
    void messagesNameTheirFile() {
        const QString folder = freshFolder();
        const QString file = folder + QStringLiteral("/odd %1 codes.csv");
        writeBytes(file, "A00,Cholera\nAB%4%1XXXXXXXXXXX,Too wide\n");
        const Run r = cli(in(folder, {"import-codes", "icd10", file}));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("\"AB%4%1XXXXXXXXXXX\""), r.err.constData());
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(file).toUtf8()), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliWrites)
#include "tst_cliwrites.moc"
