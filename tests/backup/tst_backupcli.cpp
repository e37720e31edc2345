// zentrix6-cli backup and restore: the same runs as the menu entries, answers on the terminal.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;

namespace {

// The folder option goes ahead of the command words, so in(src, {"init"}) gives --data-dir, src,
// init and each run works on the folder named in its own call.
QStringList in(const QString& dir, const QStringList& args) {
    return QStringList{QStringLiteral("--data-dir"), dir} + args;
}

} // namespace

class TestBackupCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backupThenRestoreElsewhere() {
        QTemporaryDir tmp;
        const QString src = tmp.filePath(QStringLiteral("src")),
                      dst = tmp.filePath(QStringLiteral("dst"));
        QDir().mkpath(src);
        QDir().mkpath(dst);
        // Both folders need the same cipher key before init, because dst has to decipher lines
        // that src enciphered. The QFile lives inside the loop body, so each conf file is flushed
        // and closed before the first command reads it.
        for (const QString& d : {src, dst}) {
            QFile conf(d + QStringLiteral("/zentrix6.conf"));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[Cipher]\nKey=SameKey-0123456x\n");
        }
        QCOMPARE(test::runCli(in(src, {QStringLiteral("init")})), 0);
        QCOMPARE(test::runCli(in(dst, {QStringLiteral("init")})), 0);
        QCOMPARE(test::runCli(in(src, {QStringLiteral("demo"), QStringLiteral("--claims"),
                                       QStringLiteral("40")})),
                 0);
        const QString file = tmp.filePath(QStringLiteral("b.tsd"));
        QByteArray out, err;
        QCOMPARE(test::runCli(in(src, {QStringLiteral("backup"), file}), &out, &err), 0);
        QVERIFY2(out.endsWith(" Records Backed Up.\n"), out.constData());
        // A finished backup is left without the owner's write permission, which the --overwrite
        // run below has to get past.
        QVERIFY(!(QFile::permissions(file) & QFileDevice::WriteOwner));

        // An existing file is kept unless --overwrite.
        QVERIFY(test::runCli(in(src, {QStringLiteral("backup"), file}), &out, &err) != 0);
        QVERIFY2(err.contains("already exists"), err.constData());
        // Same path and same read-only file as in the refused run; the option alone makes the
        // difference.
        QCOMPARE(
            test::runCli(in(src, {QStringLiteral("backup"), file, QStringLiteral("--overwrite")})),
            0);

        QCOMPARE(test::runCli(in(dst, {QStringLiteral("restore"), file, QStringLiteral("--mode"),
                                       QStringLiteral("replace")}),
                              &out, &err),
                 0);
        QVERIFY2(out.endsWith(" Records Restored.\n"), out.constData());
        // An unknown mode name must fail the command. The test accepts any exit code but 0, so it
        // does not fix which one is used.
        QCOMPARE(test::runCli(in(dst, {QStringLiteral("restore"), file, QStringLiteral("--mode"),
                                       QStringLiteral("sideways")}),
                              &out, &err) != 0,
                 true);
    }

    void nothingRestoredSaysWhy() {
        QTemporaryDir tmp;
        QCOMPARE(test::runCli(in(tmp.path(), {QStringLiteral("init")})), 0);
        const QString file = tmp.filePath(QStringLiteral("other.tsd"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text that was never enciphered, standing for a file from some other program.
        f.write("Name,Street\nSmith,Main St\n");
        // Closed here so that the bytes are on disk before the command opens the file by its path.
        f.close();
        QByteArray out, err;
        QVERIFY(test::runCli(in(tmp.path(), {QStringLiteral("restore"), file,
                                             QStringLiteral("--mode"), QStringLiteral("append")}),
                             &out, &err) != 0);
        QVERIFY2(err.contains("not a backup file") && err.contains("Nothing was restored."),
                 err.constData());
        // The reason goes to the error stream alone; a script that reads standard output gets no
        // text it could take for a result.
        QVERIFY(out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackupCli)
#include "tst_backupcli.moc"
