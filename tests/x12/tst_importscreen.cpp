// The home screen's administrator command and the "Import 837" screen.
#include "../app/AppTestSupport.h"
#include "TestSupport.h"
#include "X12Fixtures.h"
#include "app/TfrmSplashSDI.h"
#include "data/AppConfig.h"
#include "data/PasswordHash.h"
#include "screens/AppHooks.h"
#include "x12/ui/TfrmImport.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;
using namespace z6::test;

namespace {

// Reads through the MainDB singleton rather than m_db, so the figure covers all imports of the
// running test: importScreen sees 1 after its first file and 4 after its second, not 3.
int claimCount() {
    return MainDB::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM Claim")).toInt();
}

// Replaces the import hook for the scope and counts its calls.
struct HookSpy {
    // Member initialisers run before the constructor body, so this keeps the hook that was in
    // place before the spy puts in its own.
    std::function<void(QWidget*)> saved = AppHooks::instance().import837;
    int calls = 0;
    HookSpy() {
        // The hook holds a pointer to this spy, so it must not outlive it; the destructor puts the
        // saved hook back for that reason.
        AppHooks::instance().import837 = [this](QWidget*) { ++calls; };
    }
    ~HookSpy() { AppHooks::instance().import837 = saved; }
};

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row, so a test
// starts from its own TempDatabase. Only m_files lasts for the whole run.
class TstImportScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void adminWithoutPassword();
    void adminPassword_data();
    void adminPassword();
    void adminOpensTheImportScreen();
    void importScreen();
    void importScreenRefusesBadFile();

private:
    std::unique_ptr<TempDatabase> m_db;
    // Shared by all tests of the run, so files written here need names of their own, such as
    // three.CLM and bad.CLM.
    QTemporaryDir m_files;
};

void TstImportScreen::initTestCase() {
    // Sends QStandardPaths to Qt's test locations, so that the run does not touch the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void TstImportScreen::init() {
    m_db = std::make_unique<TempDatabase>();
}

// Runs after a failed test too, so the old database is gone before init() builds the next one.
void TstImportScreen::cleanup() {
    m_db.reset();
}

void TstImportScreen::adminWithoutPassword() {
    ScriptedPrompts prompts;
    HookSpy hook;
    TfrmSplashSDI home(nullptr, QString());
    home.action(Act::FileImport)->trigger();
    // The refusal must come before the question: with no hash stored there is nothing to compare
    // an answer with.
    QCOMPARE(prompts.passwordPrompts.size(), 0);
    QCOMPARE(hook.calls, 0);
    QCOMPARE(prompts.told.size(), 1);
    QVERIFY(prompts.told[0].startsWith(QStringLiteral("No administrator password is set.")));
    QVERIFY(prompts.told[0].contains(QStringLiteral("zentrix6-cli admin-password")));

    // A clear text where the hash belongs is no password either.
    AppConfig::setValue(QStringLiteral("Admin/PasswordHash"), QStringLiteral("letmein"));
    // The queued answer equals the stored text, so a plain comparison would let it in. The command
    // has to stop before it asks, which the unchanged prompt count below shows.
    prompts.passwords.push_back(QStringLiteral("letmein"));
    home.action(Act::FileImport)->trigger();
    QCOMPARE(hook.calls, 0);
    QCOMPARE(prompts.passwordPrompts.size(), 0);
    // value(1) gives an empty string when there is no second message, so the check fails instead
    // of reading past the end of the list.
    QVERIFY(prompts.told.value(1).contains(QStringLiteral("not a password hash")));
}

// "opened" is the number of hook calls expected, and an empty "told" means that no message may
// appear. "wrong" differs from the password only in the case of its first letter. "empty" and
// "cancelled" carry the same answer and differ in "answered" alone: an empty entry is a wrong
// password, while a cancelled prompt ends silently.
void TstImportScreen::adminPassword_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("told");
    QTest::newRow("right") << true << "Adm1n pass" << 1 << "";
    QTest::newRow("wrong") << true << "adm1n pass" << 0 << "Wrong Password";
    QTest::newRow("empty") << true << "" << 0 << "Wrong Password";
    QTest::newRow("cancelled") << false << "" << 0 << "";
}

void TstImportScreen::adminPassword() {
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QFETCH(int, opened);
    QFETCH(QString, told);
    AppConfig::setValue(QStringLiteral("Admin/PasswordHash"),
                        PasswordHash::hash(QStringLiteral("Adm1n pass")));
    ScriptedPrompts prompts;
    // With nothing queued, the scripted prompt acts as one the user cancelled.
    if (answered)
        prompts.passwords.push_back(answer);
    HookSpy hook;
    TfrmSplashSDI home(nullptr, QString());
    home.action(Act::FileImport)->trigger();
    QCOMPARE(prompts.passwordPrompts, QStringList{QStringLiteral("Password|Enter password...")});
    QCOMPARE(hook.calls, opened);
    // An empty text must become an empty list, because a list holding one empty string would not
    // compare equal to it.
    QCOMPARE(prompts.told, told.isEmpty() ? QStringList() : QStringList{told});
}

void TstImportScreen::adminOpensTheImportScreen() {
    // The screen comes up modally over the main window; closing it ends the command.
    AppConfig::setValue(QStringLiteral("Admin/PasswordHash"),
                        PasswordHash::hash(QStringLiteral("pw")));
    ScriptedPrompts prompts;
    prompts.passwords.push_back(QStringLiteral("pw"));
    TfrmSplashSDI home(nullptr, QString());
    QString seen;
    // Has to be set before trigger(), which does not return while the modal screen is open. The
    // timer fires inside that screen's event loop, and the click on Close is what lets trigger()
    // return. No HookSpy is used here, so the real hook runs.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* screen = qobject_cast<TfrmImport*>(w); screen && screen->isVisible()) {
                seen = screen->windowTitle() + (screen->isModal() ? " modal" : "");
                screen->closeButton()->click();
            }
    });
    home.action(Act::FileImport)->trigger();
    QCOMPARE(seen, QStringLiteral("Import 837 modal"));
}

void TstImportScreen::importScreen() {
    ScriptedPrompts prompts;
    TfrmImport screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("Import 837"));
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("heading"))->text(),
             QStringLiteral("Data Importation"));
    QCOMPARE(screen.browseButton()->text(), QStringLiteral("Browse 837p File..."));
    QCOMPARE(screen.loadChangesButton()->text(), QStringLiteral("Load Changes"));
    QCOMPARE(screen.closeButton()->text(), QStringLiteral("Close"));

    const QString shots = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR", m_db->dataDir());
    QVERIFY(screen.grab().save(QDir(shots).filePath(QStringLiteral("import837.png"))));

    // Cancelling the file dialog imports nothing and says nothing.
    QTest::mouseClick(screen.browseButton(), Qt::LeftButton);
    // The filter is recorded even though no file was queued, which proves that the dialog was
    // reached before it was cancelled.
    QCOMPARE(prompts.filters.size(), 1);
    QVERIFY(prompts.filters[0].startsWith(QStringLiteral("837 Health Care Claim File (*.CLM")));
    QVERIFY(prompts.told.isEmpty());

    prompts.files.push_back(x12Sample(QStringLiteral("commercial-health-insurance.edi")));
    QTest::mouseClick(screen.browseButton(), Qt::LeftButton);
    QCOMPARE(prompts.told,
             QStringList{QStringLiteral("Data Successfully Imported\n\n1 claim imported.")});
    QCOMPARE(claimCount(), 1);

    QFile out(m_files.filePath(QStringLiteral("three.CLM")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Two claims, with 1 and 9 service lines. The nine-line claim is stored as two, so the message
    // says 3 and the table grows from 1 to 4.
    out.write(claimsFile({1, 9}));
    // Closing writes out the buffered bytes; the screen opens the file by name and must find it
    // complete.
    out.close();
    prompts.files.push_back(out.fileName());
    QTest::mouseClick(screen.browseButton(), Qt::LeftButton);
    QCOMPARE(prompts.told.value(1),
             QStringLiteral("Data Successfully Imported\n\n3 claims imported."));
    QCOMPARE(claimCount(), 4);
}

void TstImportScreen::importScreenRefusesBadFile() {
    ScriptedPrompts prompts;
    TfrmImport screen;
    QByteArray file = claimsFile({1, 1});
    // Read as CCYYMMDD, 20241301 has month 13. The length and the digits stay valid, so only a
    // real calendar check can refuse it.
    file.replace("DTP*472*D8*20240101", "DTP*472*D8*20241301");
    QFile out(m_files.filePath(QStringLiteral("bad.CLM")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    // Calls the import directly, without the file dialog, so no file name has to be queued.
    QCOMPARE(screen.importFile(out.fileName()), 0);
    QCOMPARE(prompts.told.size(), 1);
    QVERIFY2(prompts.told[0].contains(QStringLiteral("(DTP): DTP03 \"20241301\" is not a date")),
             qPrintable(prompts.told[0]));
    QVERIFY(prompts.told[0].contains(QStringLiteral("Nothing was imported from")));
    // The file holds two claims, and a fault in it must leave no row behind, not even for a claim
    // that could be read.
    QCOMPARE(claimCount(), 0);
}

// Widgets need a full QApplication, which this macro sets up when Qt Widgets is in use.
QTEST_MAIN(TstImportScreen)
#include "tst_importscreen.moc"
