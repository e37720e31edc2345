// The File menu's backup and restore as the user meets them: dialogs answered from a script,
// the messages shown, and the restore options dialog itself.
#include "../app/AppTestSupport.h"
#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "app/TfrmMain.h"
#include "backup/BackupPaths.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "backup/ui/BackupCommands.h"
#include "backup/ui/BackupPrompts.h"
#include "backup/ui/TdlgRestoreOptions.h"
#include "data/DataFolder.h"
#include "data/RecordTable.h"
#include "data/Session.h"
#include "demo/DemoPractice.h"
#include "screens/AppHooks.h"

#include <QPushButton>
#include <QtTest>

using namespace z6;
using namespace z6::backup;

namespace {

// The constructor installs the object as the prompts in use and the destructor installs none, so a
// test keeps one as a local and has one alive at a time. The answers are plain fields to be set
// before the command runs: an empty file name or an unset mode stands for a cancelled dialog.
class ScriptedBackupPrompts : public BackupPrompts {
public:
    ScriptedBackupPrompts() { BackupPrompts::install(this); }
    ~ScriptedBackupPrompts() override { BackupPrompts::install(nullptr); }

    // The proposal is noted before the answer is given, so a cancelled dialog leaves its trace too
    // and an empty proposedSeen proves that no save dialog came up.
    QString saveFile(QWidget*, const QString& proposed) override {
        proposedSeen << proposed;
        return saveAnswer;
    }
    QString openFile(QWidget*, const QString&) override { return openAnswer; }
    std::optional<RestoreMode> askMode(QWidget*) override {
        ++modeAsks;
        return mode;
    }
    // Has no scripted answer: it counts the question and cancels it.
    std::optional<bool> askLegacyOverwrite(QWidget*) override {
        ++legacyAsks;
        return std::nullopt;
    }

    QString saveAnswer;
    QString openAnswer;
    std::optional<RestoreMode> mode;
    QStringList proposedSeen;
    int modeAsks = 0;
    int legacyAsks = 0;
};

} // namespace

class TestBackupCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks that the hooks are set without calling them; the commands behind them are run by the
    // tests below.
    void theMenuEntriesAreSet() {
        QVERIFY(bool(AppHooks::instance().dataBackup));
        QVERIFY(bool(AppHooks::instance().dataRestore));
        QVERIFY(bool(AppHooks::instance().automaticBackup));
    }

    void manualBackupCountsAndRemembersTheFolder() {
        test::TempDatabase temp;
        DemoPractice::Options options;
        options.claims = 25;
        DemoPractice::fill(temp.db(), options);
        test::ScriptedPrompts prompts;
        ScriptedBackupPrompts backupPrompts;
        // The folder is made first, and it differs from the data folder, so that finding it in
        // lastPath() can come only from the file name answered.
        QDir(temp.dataDir()).mkdir(QStringLiteral("saved"));
        const QString folder = temp.dataDir() + QStringLiteral("/saved");
        backupPrompts.saveAnswer = folder + QStringLiteral("/mine.tsd");

        BackupCommands::dataBackup(nullptr);
        const QString today = proposedFileName(QDate::currentDate());
        // With no folder remembered yet, the proposal is the bare file name of the day, without a
        // path.
        QCOMPARE(backupPrompts.proposedSeen, QStringList{today});
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY2(prompts.told.first().endsWith(QStringLiteral(" Records Backed Up.")),
                 qPrintable(prompts.told.first()));
        // The number is the first word of the message: "312 Records Backed Up." gives 312. Text
        // that is no number gives 0 and fails the next check, which expects more rows than the 25
        // claims since other tables are saved as well.
        const int count = prompts.told.first().section(QLatin1Char(' '), 0, 0).toInt();
        QVERIFY(count > 25);
        QVERIFY(QFileInfo::exists(backupPrompts.saveAnswer));
        // Compared as QDir and not as text, so a different spelling of the same folder does not
        // fail the test.
        QCOMPARE(QDir(lastPath()), QDir(folder));

        // The next backup starts in that folder.
        backupPrompts.saveAnswer.clear(); // cancel
        BackupCommands::dataBackup(nullptr);
        QCOMPARE(backupPrompts.proposedSeen.last(), QDir(folder).filePath(today));
        // Still the one message of the first backup: a cancelled dialog ends the command silently.
        QCOMPARE(prompts.told.size(), 1);
    }

    void automaticBackupAsksOnlyForASecondFileOfTheDay() {
        test::TempDatabase temp;
        test::ScriptedPrompts prompts;
        ScriptedBackupPrompts backupPrompts;
        // The automatic backup takes its folder from the remembered path, so this has to be set
        // before the target can be foretold.
        setLastPath(temp.dataDir());
        const QString target =
            QDir(temp.dataDir()).filePath(proposedFileName(QDate::currentDate()));

        BackupCommands::automaticBackup(nullptr);
        // The day's file does not exist yet, so the target is used without a question.
        QVERIFY(backupPrompts.proposedSeen.isEmpty());
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(prompts.told.isEmpty()); // no closing message at exit

        BackupCommands::automaticBackup(nullptr); // exists: the dialog, cancelled
        // The dialog starts from the full path of the file that is in the way. saveAnswer was
        // never set, so the empty answer cancels and no second file is written.
        QCOMPARE(backupPrompts.proposedSeen, QStringList{target});
        QVERIFY(!(QFile::permissions(target) & QFileDevice::WriteOwner));
    }

    void restoreFollowsTheChosenOption() {
        test::TempDatabase temp;
        MainDB& db = temp.db();
        DemoPractice::Options options;
        options.claims = 25;
        DemoPractice::fill(db, options);
        const QString file = temp.dataDir() + QStringLiteral("/b.tsd");
        // Written by the engine directly, so neither the prompts nor the remembered folder play a
        // part before the restore under test.
        writeBackup(db, file, false);
        db.exec(QStringLiteral("DELETE FROM Claim WHERE ID_Claim IN (SELECT ID_Claim FROM Claim "
                               "LIMIT 5)"));
        // Taken after the deletion: a cancelled restore must leave the five claims missing, not
        // bring them back.
        const QMap<QString, QStringList> changed = test::dumpAll(db);

        test::ScriptedPrompts prompts;
        ScriptedBackupPrompts backupPrompts;
        backupPrompts.openAnswer = file;
        // Cancel: nothing changes and nothing is said.
        BackupCommands::dataRestore(nullptr);
        // The file was chosen and found readable, so the question about the mode was reached; the
        // unset mode is what cancels.
        QCOMPARE(backupPrompts.modeAsks, 1);
        QVERIFY(prompts.told.isEmpty());
        QVERIFY(test::dumpAll(db) == changed);

        backupPrompts.mode = RestoreMode::Append;
        BackupCommands::dataRestore(nullptr);
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY2(prompts.told.first().endsWith(QStringLiteral(" Records Restored.")),
                 qPrintable(prompts.told.first()));
        // 20 claims were left and the backup holds 25. Append puts back the 5 missing ones and
        // does not double the others, or the count would be 45.
        QCOMPARE(RecordTable(db, QStringLiteral("Claim")).count(), 25);
    }

    void unreadableFilesSayWhy_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QString>("reason");
        // Each pair of entries is a table name and its content; the first two lines mark the older
        // layout that has to be recognised.
        QTest::newRow("earlier generation")
            << QByteArrayList{"tblVersion", "4.0_20061001", "tblPatient", "1,A"}
            << QStringLiteral("cannot be read yet");
        // No lines at all: writeLines opens and truncates the file but writes nothing, which
        // leaves a file of zero bytes.
        QTest::newRow("empty") << QByteArrayList{} << QStringLiteral("is empty");
    }
    void unreadableFilesSayWhy() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QString, reason);
        // As without the legacy restore linked in: an earlier generation's file is refused.
        const LegacyRestoreFn linked = std::exchange(legacyRestore(), nullptr);
        // A failing QVERIFY or QCOMPARE returns from the test at once, so the function pointer is
        // put back by a guard. Otherwise it would stay null for the tests that run afterwards in
        // this process.
        const auto relink = qScopeGuard([&] { legacyRestore() = linked; });
        test::TempDatabase temp;
        const QString file = temp.dataDir() + QStringLiteral("/x.tsd");
        test::writeLines(file, lines);
        test::ScriptedPrompts prompts;
        ScriptedBackupPrompts backupPrompts;
        backupPrompts.openAnswer = file;
        // A mode is ready although it must not be asked for: if the file were wrongly accepted,
        // Replace would empty tables and the comparison at the end would show it.
        backupPrompts.mode = RestoreMode::Replace;
        const QMap<QString, QStringList> before = test::dumpAll(temp.db());
        BackupCommands::dataRestore(nullptr);
        // The file is judged before any question is put, so neither the mode dialog nor the legacy
        // one may have appeared.
        QCOMPARE(backupPrompts.modeAsks, 0);
        QCOMPARE(backupPrompts.legacyAsks, 0);
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY2(prompts.told.first().contains(reason), qPrintable(prompts.told.first()));
        QVERIFY(test::dumpAll(temp.db()) == before);
    }

    // Through the main window's File menu: the restore leaves the window on its home screen.
    void fromTheMainWindow() {
        QTemporaryDir dir;
        // Sends QStandardPaths to its test locations, so the window does not read or write the
        // files of the user who runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        DataFolder::setPath(dir.path());
        Session::setUserName(QStringLiteral("tester"));
        {
            // The inner block destroys the window before the database is closed below. The braces
            // around QString() matter as well: with parentheses the line would declare a function.
            TfrmMain w{QString()};
            // The test calls startUp() itself to check its result, so showing the window must not
            // start it as well. The empty terminator keeps closing the window from ending the test
            // process.
            w.setStartOnShow(false);
            w.setGoodbyeDelay(0);
            w.setTerminator([](int) {});
            w.show();
            QVERIFY(w.startUp());
            // Created after startUp(), so the counts below begin with the first menu entry.
            test::ScriptedPrompts prompts;
            ScriptedBackupPrompts backupPrompts;
            backupPrompts.saveAnswer = dir.filePath(QStringLiteral("menu.tsd"));
            w.mainAction(QStringLiteral("actFileBackup"))->trigger();
            QCOMPARE(prompts.told.size(), 1);
            QVERIFY(QFileInfo::exists(backupPrompts.saveAnswer));

            // Some module has to be open first; without it the -1 checked after the restore could
            // be the number the window had all along.
            QVERIFY(w.openModule(9));
            QCOMPARE(w.moduleNumber(), 9);
            // The file just saved is restored into the database it came from.
            backupPrompts.openAnswer = backupPrompts.saveAnswer;
            backupPrompts.mode = RestoreMode::Replace;
            w.mainAction(QStringLiteral("actFileRestore"))->trigger();
            // One message from the backup and one from the restore, so the total is 2 and the last
            // one belongs to the restore.
            QCOMPARE(prompts.told.size(), 2);
            QVERIFY2(prompts.told.last().endsWith(QStringLiteral(" Records Restored.")),
                     qPrintable(prompts.told.last()));
            QCOMPARE(w.moduleNumber(), -1);
            w.close();
        }
        // The database object and the data folder path are shared by the whole process. The
        // database is closed before the path is reset, and both happen before the temporary folder
        // is removed at the end of the test.
        MainDB::instance().close();
        DataFolder::setPath({});
    }

    void optionsDialog() {
        TdlgRestoreOptions dialog;
        dialog.show();
        // The positions read below are valid only after the layout has run, so the test waits
        // until the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Data Restore"));
        const QString text = dialog.findChild<QLabel*>(QStringLiteral("lblText"))->text();
        QVERIFY(text.startsWith(QStringLiteral("You are about to Restore Data to the "
                                               "application's database.  The Restore options "
                                               "are:")));
        QVERIFY(text.contains(QStringLiteral("Replace - deletes all existing records in database "
                                             "and replaces them with records in backup")));
        // Left to right: Append, Restore, Replace, Cancel.
        int lastX = -1;
        // Each button must lie strictly to the right of the one before. Starting from -1 lets the
        // first button stand at x = 0.
        for (const char* name : {"btnAppend", "btnRestore", "btnReplace", "btnCancel"}) {
            auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY(b);
            QVERIFY(b->x() > lastX);
            lastX = b->x();
        }
        // Leaves a picture in the working directory to look at; no check depends on it.
        dialog.grab().save(QStringLiteral("restore-options.png"));
        // click() runs the connected slots before it returns, so the result and the choice can be
        // read at once without an event loop.
        dialog.findChild<QPushButton*>(QStringLiteral("btnRestore"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.choice(), std::optional<RestoreMode>(RestoreMode::Restore));
    }
};

// Widgets need a QApplication, which this macro creates; the suites without windows use the
// guiless one.
QTEST_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"
