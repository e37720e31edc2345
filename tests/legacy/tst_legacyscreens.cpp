// The legacy restore's screens: its question, its closing screen, and the way to both from the
// main window's "Data Restore".

#include "../app/AppTestSupport.h"
#include "LegacyFixture.h"
#include "TestSupport.h"
#include "app/TfrmMain.h"
#include "backup/ui/BackupCommands.h"
#include "backup/ui/BackupPrompts.h"
#include "data/DataFolder.h"
#include "data/Session.h"
#include "legacy/ui/TfrmMainDBConv.h"
#include "legacy/ui/TfrmRestore42.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace z6;
using namespace z6::legacy;

namespace {

// -1 Cancel, 0 Append, 1 Overwrite.
std::optional<bool> answerOf(int code) {
    // A negative code becomes an empty optional, while 0 and 1 become an optional holding false or
    // true. The Append answer is therefore present but false, so callers must tell Cancel by
    // emptiness and not by the value. The explicit optional on the right is needed because nullopt
    // and a plain bool have no common type.
    return code < 0 ? std::nullopt : std::optional<bool>(code == 1);
}

// Answers the restore's questions from preset fields and counts how often two of them are asked.
// An instance installs itself while it lives, so it must outlive the action under test. Two must
// not overlap, since the destructor of either clears the installation.
class ScriptedBackupPrompts : public backup::BackupPrompts {
public:
    ScriptedBackupPrompts() { BackupPrompts::install(this); }
    ~ScriptedBackupPrompts() override { BackupPrompts::install(nullptr); }
    QString openFile(QWidget*, const QString&) override { return openAnswer; }
    std::optional<backup::RestoreMode> askMode(QWidget*) override {
        // Counted so that a test can show this question was not put for a legacy backup; the empty
        // answer means no mode was chosen.
        ++modeAsks;
        return std::nullopt;
    }
    std::optional<bool> askLegacyOverwrite(QWidget*) override {
        ++legacyAsks;
        return legacyAnswer;
    }
    QString openAnswer;
    // Empty until a test sets it, which stands for Cancel.
    std::optional<bool> legacyAnswer;
    int modeAsks = 0;
    int legacyAsks = 0;
};

// Where screenshots go: ZENTRIX6_SHOTS when set, else the working folder.
QString shot(const QString& name) {
    // An unset and an empty variable both give an empty string here, so both fall back to the bare
    // name. The folder is not created, and callers ignore the result of save, so a missing folder
    // costs the picture but does not fail the test.
    const QString dir = qEnvironmentVariable("ZENTRIX6_SHOTS");
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

// Writes one patient and one claim, which the main window test later sees as 2 records. The
// claim's edtD_14 is 13/13/2008, no date in either day or month order, and supplies the one value
// that is reported as skipped.
void writeSmallBackup(const QString& path) {
    test::LegacyBackup b(QStringLiteral("4.2_20070401"));
    b.line("tblPatient");
    b.row(QStringLiteral("Patient"), {{"Pt_Name", "SMITH, JOHN"}, {"Pt_DOB", "01/02/1960"}});
    b.claimSection();
    b.claim({{"edt_2", "SMITH, JOHN"}, {"edtD_3", "01/02/1960"}, {"edtD_14", "13/13/2008"}});
    b.write(path);
}

} // namespace

class TestLegacyScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void question_data() {
        // The expected answer travels as an int code, which a Qt Test column holds without a
        // metatype declaration; answerOf turns it into the optional.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("append") << "btnAppend" << 0;
        QTest::newRow("overwrite") << "btnOverwrite" << 1;
        QTest::newRow("cancel") << "btnCancel" << -1;
    }
    void question() {
        QFETCH(QString, button);
        QFETCH(int, code);
        const std::optional<bool> choice = answerOf(code);
        TfrmRestore42 dialog(QStringLiteral("/data/Backup_03072008.tsd"),
                             QStringLiteral("4.2_20080620"));
        dialog.show();
        // Button positions are compared below, so the dialog has to be on screen with its layout
        // applied first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Data Restore"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblText"))->text(),
                 QStringLiteral("You are about to Restore Data to the application's database.  "
                                "The Append option will append data to the existing database.  "
                                "The Overwrite option will delete the existing data and restore "
                                "it with the data from the backup file that you have selected."));
        QVERIFY(
            dialog.findChild<QLabel*>(QStringLiteral("lblFile"))->text().contains("4.2_20080620"));
        // Starting at -1 lets a first button at x = 0 pass; the strict comparison then proves the
        // left-to-right order and rules out two buttons at the same place.
        int lastX = -1;
        for (const char* name : {"btnAppend", "btnOverwrite", "btnCancel"}) {
            auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY(b);
            QVERIFY(b->x() > lastX);
            lastX = b->x();
        }
        // The dialog looks the same for the three rows, so one of them saves the picture.
        if (button == QLatin1String("btnAppend"))
            dialog.grab().save(shot(QStringLiteral("legacy-restore-question.png")));
        // click() runs the connected slots before it returns, so the choice and the result can be
        // read at once without an event loop.
        dialog.findChild<QPushButton*>(button)->click();
        QCOMPARE(dialog.choice(), choice);
        // This tests whether an answer is present, not its value: Append holds false and still has
        // to give Accepted.
        QCOMPARE(dialog.result(), int(choice ? QDialog::Accepted : QDialog::Rejected));
    }

    void closingScreen() {
        backup::RestoreResult r;
        r.records = 1012;
        r.skippedValues = 3;
        r.reportPath = QStringLiteral("/data/Legacy Conversion Skipped Values.txt");
        // These lines add up to 2001, not 1012, so the count label is shown to come from the
        // records field and not from a sum of the list. Each line is split at the colon into two
        // columns, which the checks on the third item rely on.
        r.converted = {QStringLiteral("Patients: 1000"), QStringLiteral("Facilities: 1"),
                       QStringLiteral("Claims: 1000")};
        TfrmMainDBConv screen(r);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral("Tarsel Claims v6.80"));
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblCount"))->text(),
                 QStringLiteral("1012 Records Restored."));
        auto* list = screen.findChild<QTreeWidget*>(QStringLiteral("lstConverted"));
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("Claims"));
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("1000"));
        const QString skipped = screen.findChild<QLabel*>(QStringLiteral("lblSkipped"))->text();
        // The screen shows the path with the platform's separators, so the expected path is
        // converted the same way.
        QVERIFY2(skipped.contains("3 value(s)") &&
                     skipped.contains(QDir::toNativeSeparators(r.reportPath)),
                 qPrintable(skipped));
        QVERIFY(screen.findChild<QPushButton*>(QStringLiteral("btnOpenReport")));
        screen.grab().save(shot(QStringLiteral("legacy-conversion-done.png")));

        // The same result is reused with nothing skipped and no report. The button must then be
        // absent, not merely hidden, since findChild would also find a hidden one. The screen need
        // not be shown for its children to be found.
        r.skippedValues = 0;
        r.reportPath.clear();
        TfrmMainDBConv clean(r);
        QCOMPARE(clean.findChild<QLabel*>(QStringLiteral("lblSkipped"))->text(),
                 QStringLiteral("Every value was converted."));
        QVERIFY(!clean.findChild<QPushButton*>(QStringLiteral("btnOpenReport")));
    }

    // File -> "Data Restore" with a previous-generation backup: the question, the conversion
    // off the window thread, the closing message, the home screen.
    void fromTheMainWindow_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("append") << 0;
        QTest::newRow("cancel") << -1;
    }
    void fromTheMainWindow() {
        QFETCH(int, code);
        const std::optional<bool> answer = answerOf(code);
        QTemporaryDir dir;
        // Points the standard paths at Qt's test locations, away from the user's own settings and
        // data, before the main window is built.
        QStandardPaths::setTestModeEnabled(true);
        DataFolder::setPath(dir.path());
        Session::setUserName(QStringLiteral("tester"));
        {
            // The inner block destroys the window and the prompts before the database is closed
            // and the folder is reset below.
            TfrmMain w{QString()};
            w.setStartOnShow(false);
            w.setGoodbyeDelay(0);
            // A terminator that does nothing replaces the window's own, and the goodbye delay is
            // zero, so closing neither waits nor ends the test process through it.
            w.setTerminator([](int) {});
            w.show();
            QVERIFY(w.startUp());
            const QString file = dir.filePath(QStringLiteral("old.tsd"));
            writeSmallBackup(file);
            test::ScriptedPrompts prompts;
            ScriptedBackupPrompts backupPrompts;
            // Both answers must be in place before the action is triggered, because they are read
            // while it runs.
            backupPrompts.openAnswer = file;
            backupPrompts.legacyAnswer = answer;
            QVERIFY(w.openModule(9));
            // The checks follow without waiting, so they rely on trigger() returning after the
            // conversion is complete, even though that runs on another thread.
            w.mainAction(QStringLiteral("actFileRestore"))->trigger();
            QCOMPARE(backupPrompts.legacyAsks, 1);
            QCOMPARE(backupPrompts.modeAsks, 0);
            MainDB& db = MainDB::instance();
            // True for Cancel alone; Append's optional holds false but is not empty, so it takes
            // the other branch.
            if (!answer) {
                QCOMPARE(prompts.told.size(), 0);
                QCOMPARE(db.scalar("SELECT count(*) FROM Claim").toInt(), 0);
                QCOMPARE(w.moduleNumber(), 9);
            } else {
                QCOMPARE(prompts.told.size(), 1);
                QVERIFY2(prompts.told.first().startsWith(QStringLiteral("2 Records Restored.")),
                         qPrintable(prompts.told.first()));
                QVERIFY2(prompts.told.first().contains(QStringLiteral("1 value(s)")),
                         qPrintable(prompts.told.first()));
                QCOMPARE(db.scalar("SELECT count(*) FROM Claim").toInt(), 1);
                // The backup's 01/02/1960 is read month first and stored in ISO form.
                QCOMPARE(db.scalar("SELECT edtD_3 FROM Claim").toString(),
                         QStringLiteral("1960-01-02"));
                QCOMPARE(w.moduleNumber(), -1);
            }
            w.close();
        }
        // The database is closed while the temporary folder still exists; the folder is removed
        // when the function returns. The path is static state, so it is cleared for whatever runs
        // next.
        MainDB::instance().close();
        DataFolder::setPath({});
    }
};

QTEST_MAIN(TestLegacyScreens)
#include "tst_legacyscreens.moc"
