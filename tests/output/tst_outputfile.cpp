// Output files: nothing overwritten unasked, nothing half-written left behind, and the
// system's reason in every failure.
#include "TestSupport.h"
#include "common/OutputFile.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;

namespace {

// A file that cannot be opened and an empty file both give an empty array. That lets the tests
// compare against an empty "before" for a missing file, but they need a separate existence check
// to tell the two apart.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checks in here return from this helper alone: on failure the test is marked failed, yet the
// caller carries on. The file is flushed and closed when f goes out of scope, so its contents can
// be read straight after the call.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives the message of a thrown Error, or an empty string when nothing was thrown. Other exception
// types pass through and are left to Qt Test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

} // namespace

// Each test works in its own temporary folder and takes an OutputFile through open, write and
// commit, or stops short of it. It then compares the bytes on disk, and several tests also list
// the folder, hidden files included, to catch leftovers.
class TestOutputFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targets_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("refusal"); // empty: allowed
        using E = OutputFile::Existing;
        QTest::newRow("new file") << false << int(E::Refuse) << QString();
        QTest::newRow("existing file unasked") << true << int(E::Refuse) << "already exists";
        QTest::newRow("existing file replaced") << true << int(E::Replace) << QString();
        QTest::newRow("existing file appended") << true << int(E::Append) << QString();
    }
    void targets() {
        QFETCH(bool, exists);
        QFETCH(int, existing);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        if (exists)
            put(path, "old\n");
        OutputFile out(path, OutputFile::Existing(existing));
        // The three steps share one guarded call, so a refusal in an earlier step skips the later
        // ones, and the old contents checked below show that nothing was written.
        const QString error = errorOf([&] {
            out.open();
            out.write("new\n");
            out.commit();
        });
        if (!refusal.isEmpty()) {
            QVERIFY2(error.contains(refusal), qPrintable(error));
            QVERIFY(error.contains(QDir::toNativeSeparators(path)));
            QCOMPARE(bytesOf(path), QByteArray("old\n"));
            return;
        }
        QCOMPARE(error, QString());
        // With "old\n" on disk, Append gives "old\nnew\n", while Replace and a new file give
        // "new\n".
        QCOMPARE(bytesOf(path), OutputFile::Existing(existing) == OutputFile::Existing::Append
                                    ? QByteArray("old\nnew\n")
                                    : QByteArray("new\n"));
        // Exactly one name may remain, so a temporary file left beside the target, even a hidden
        // one, fails the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
    }

    // The open database cannot be written over, under its own name or through a link, in
    // any mode; once closed it is an ordinary file again.
    void protectedFiles() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("formsdb.abs"));
        put(db, "database");
        const QString link = dir.filePath(QStringLiteral("other.abs"));
        QVERIFY(QFile::link(db, link));
        // Protection is set on the class and not on an object, so it applies to the OutputFile
        // objects built afterwards and lasts until unprotect is called with the path.
        OutputFile::protect(db);
        // Three spellings of one file: its own name, a link to it, and a path with a redundant
        // "/./". Comparing path strings alone would miss the last two.
        for (const QString& target : {db, link, dir.path() + QStringLiteral("/./formsdb.abs")}) {
            for (auto mode : {OutputFile::Existing::Replace, OutputFile::Existing::Append}) {
                OutputFile out(target, mode);
                // The refusal has to come from open(), before a single byte could reach the
                // database.
                const QString error = errorOf([&] { out.open(); });
                QVERIFY2(error.contains(QStringLiteral("open database")), qPrintable(error));
            }
        }
        QCOMPARE(bytesOf(db), QByteArray("database"));
        OutputFile::unprotect(db);
        OutputFile out(db, OutputFile::Existing::Replace);
        out.open();
        out.write("x");
        out.commit();
        QCOMPARE(bytesOf(db), QByteArray("x"));
    }

    // What is not committed is not kept: a new file does not appear, a replaced one stays as
    // it was, an appended one gets its old length back.
    void discarded_data() {
        // These rows also drive fullDisk and revertCommit, so a row added or changed here changes
        // three tests.
        QTest::addColumn<int>("existing");
        QTest::addColumn<QByteArray>("before"); // empty: no file before
        QTest::newRow("new") << int(OutputFile::Existing::Refuse) << QByteArray();
        QTest::newRow("replaced") << int(OutputFile::Existing::Replace) << QByteArray("old");
        QTest::newRow("appended") << int(OutputFile::Existing::Append) << QByteArray("old");
    }
    void discarded() {
        QFETCH(int, existing);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        if (!before.isEmpty())
            put(path, before);
        {
            // The block matters: the destructor does the discarding, and the checks must run after
            // it.
            OutputFile out(path, OutputFile::Existing(existing));
            out.open();
            // 100000 bytes against the 3 already there, so an append that was not cut back would
            // be plain to see.
            out.write(QByteArray(100000, 'x'));
            // Goes out of scope uncommitted.
        }
        QCOMPARE(QFileInfo::exists(path), !before.isEmpty());
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 before.isEmpty() ? 0 : 1);
    }

    // The disk fills part-way: the failure names the file and the system's reason, and the
    // file is as before.
    void fullDisk_data() { discarded_data(); }
    void fullDisk() {
        QFETCH(int, existing);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        if (!before.isEmpty())
            put(path, before);
        // Declared outside the block so that the message outlives both the file object and the
        // size limit.
        QString error;
        {
            OutputFile out(path, OutputFile::Existing(existing));
            // The limit is 65536 bytes and the loop offers 100000, so the output cannot fit in any
            // of the three modes. The limit is declared last and so is lifted first, before the
            // OutputFile is destroyed and cleans up.
            const test::FileSizeLimit limit(64 * 1024);
            // Buffering may delay the failure past the write that crosses the limit, so the commit
            // is inside the guarded call too.
            error = errorOf([&] {
                out.open();
                for (int i = 0; i < 100; ++i)
                    out.write(QByteArray(1000, 'x'));
                out.commit();
            });
        }
        // This is the system's own wording for exceeding a file size limit, which shows that the
        // reason is passed on and not replaced by a general message.
        QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 before.isEmpty() ? 0 : 1);
    }

    // A committed run that has to be taken back: appended data goes, a new file goes, a
    // replaced file cannot come back.
    void revertCommit_data() { discarded_data(); }
    // Appending "new" to "old" commits "oldnew", and reverting restores "old". A new file is
    // removed again. For a replaced file revertCommit returns false and "new" stays, because the
    // earlier contents are gone.
    void revertCommit() {
        QFETCH(int, existing);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        if (!before.isEmpty())
            put(path, before);
        OutputFile out(path, OutputFile::Existing(existing));
        out.open();
        out.write("new");
        out.commit();
        const bool replaced = OutputFile::Existing(existing) == OutputFile::Existing::Replace;
        QCOMPARE(out.revertCommit(), !replaced);
        QCOMPARE(QFileInfo::exists(path), !before.isEmpty());
        QCOMPARE(bytesOf(path), replaced ? QByteArray("new") : before);
    }

    // Replace mode is used so that the refusal cannot come from the rule against existing files;
    // it has to come from the target being a folder.
    void folderIsNoFile() {
        QTemporaryDir dir;
        OutputFile out(dir.path(), OutputFile::Existing::Replace);
        const QString error = errorOf([&] { out.open(); });
        QVERIFY2(error.contains(QStringLiteral("is a folder")), qPrintable(error));
    }
};

// No windows or fonts are involved, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
