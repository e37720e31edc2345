// The main window: start-up, module switching, the close query, closing.
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/TfrmMain.h"
#include "app/TfrmSplashSDI.h"
#include "batch/EchBatch.h"
#include "claims/ClaimJson.h"
#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/PasswordHash.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/SettingsRow.h"
#include "data/TextCipher.h"
#include "screens/AppHooks.h"
#include "screens/HeaderBar.h"
#include "screens/ModuleRegistry.h"
#include "screens/NavigationBar.h"
#include "screens/WindowPlacement.h"

#include <QMenu>
#include <QSettings>
#include <QtTest>
#include <optional>

using namespace z6;
using namespace z6::test;
using Edition = ModuleRegistry::Edition;

namespace {

// Every test gets its own data folder and an empty placement store.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        // Set before a window is built. The tests declare their Folder ahead of their Main, so it
        // is also destroyed after it.
        DataFolder::setPath(dir.path());
        Session::setUserName(QStringLiteral("tester"));
    }
    ~Folder() {
        // The database must be closed here: dir is destroyed after this body and then deletes the
        // files, which some systems refuse while they are open.
        MainDB::instance().close();
        DataFolder::setPath({});
    }
    QString db() const { return dir.filePath(QStringLiteral("formsdb.abs")); }
};

// A main window that does not start by itself and records how the program would end.
struct Main {
    TfrmMain w;
    int endedWith = -1;
    explicit Main(const QString& claimKey = {}) : w(claimKey) {
        // These calls must come before show(), which would otherwise start the program by itself,
        // before the test has set up what it needs.
        w.setStartOnShow(false);
        w.setGoodbyeDelay(0);
        // Keeps the exit code instead of ending the test process; -1 means that the program was
        // not asked to end.
        w.setTerminator([this](int code) { endedWith = code; });
        w.show();
    }
};

// Objects given to deleteLater() are freed when their event is handled. This handles those events
// at once, so a QPointer checked right after it tells whether the screen was really let go.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The module registry, the floating lists, the hooks and the placement store are shared by the
// whole process. QtTest calls init and cleanup around each test and each data row, so a row starts
// with the same modules and takes its changes with it.
class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnNewDefaultDatabase();
    void screensBuiltAfterFirstPaint_data();
    void screensBuiltAfterFirstPaint();
    void startFailures_data();
    void startFailures();
    void locatesAnotherDatabase();
    void claimKeyOnCommandLineOpensClaim();
    void lockAtStartup_data();
    void lockAtStartup();

    void navigationGroups();
    void moduleSwitching();
    void editionFollowsFormType();
    void menusFollowDockedScreen();
    void closeQueryOnSwitch_data();
    void closeQueryOnSwitch();
    void floatingListsOnePerClass();
    void wheelBecomesArrowKey_data();
    void wheelBecomesArrowKey();

    void closingSequence();
    void closingKeepsWindowOnCancel();
    void automaticBackupOnlyForLocalDatabase_data();
    void automaticBackupOnlyForLocalDatabase();
    void barsAndSplitterRemembered();

private:
    void registerTestModules();
};

void TstMainWindow::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
}

void TstMainWindow::init() {
    // The store belongs to the user and outlasts a run: bars hidden by barsAndSplitterRemembered
    // would otherwise still be hidden for the next window.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvaxcorp"),
              QStringLiteral("RIRAR"))
        .clear();
    registerTestModules();
}

void TstMainWindow::cleanup() {
    for (int n : {0, 1, 2, 9, 13})
        ModuleRegistry::remove(n);
    FloatingLists::remove(FloatingLists::Kind::Patient);
    // Puts back empty hooks. The backup test's hook refers to a local counter and must not outlive
    // that test.
    AppHooks::instance() = AppHooks();
}

void TstMainWindow::registerTestModules() {
    // The fourth value marks a permanent screen: it is built once, hidden on leaving and docked
    // again. With false the screen is made when its module opens and freed when it is left.
    ModuleRegistry::add({1, Edition::Any, [](QWidget*) { return new PermanentScreen; }, true, {}});
    // Module 0 is entered twice, once for each edition, and the two differ in kind as well:
    // permanent for Form0212, made on opening for Form0805. A test can thus tell which of them was
    // chosen.
    ModuleRegistry::add(
        {0, Edition::Form0212, [](QWidget*) { return new PermanentScreen; }, true, {}});
    ModuleRegistry::add(
        {0, Edition::Form0805, [](QWidget*) { return new EditableScreen; }, false, {}});
    ModuleRegistry::add({2, Edition::Any, [](QWidget*) { return new EditableScreen; }, false, {}});
    ModuleRegistry::add({9, Edition::Any, [](QWidget*) { return new EditableScreen; }, false, {}});
}

void TstMainWindow::startsOnNewDefaultDatabase() {
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.homeScreen());
    // -1 is the module number while the home screen is docked.
    QCOMPARE(m.w.moduleNumber(), -1);
    QVERIFY(m.w.startUp());
    QCOMPARE(m.endedWith, -1);
    // On failure this prints the messages that were shown, which usually name the cause.
    QVERIFY2(prompts.told.isEmpty(), qPrintable(prompts.told.join(QLatin1Char('|'))));
    QVERIFY(QFileInfo::exists(f.db()));
    QCOMPARE(m.w.statusPanel(0)->text(), QStringLiteral("Default"));
    QCOMPARE(m.w.windowTitle(), QStringLiteral("Tarsel Claims - Version : ") + m.w.versionText());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                .match(m.w.versionText())
                .hasMatch());
    MainDB& db = MainDB::instance();
    QVERIFY(SettingsRow(db).exists());
    QCOMPARE(SettingsRow(db).integer("ICDDecimalPrint"), 1);
    QVERIFY(db.tableExists(QStringLiteral("ScrubMaster")));
    // The table must exist from the start, but a new database has no rows in it.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from ScrubMaster")).toInt(), 0);
    QVERIFY(!m.w.databaseVersion().isEmpty());
    // The codes held in memory are compared by count with their table, so the test does not depend
    // on how many a new database brings.
    QCOMPARE(m.w.procedureCodes().size(),
             db.scalar(QStringLiteral("select count(*) from ProcedureCode")).toInt());
    // "0" stands for no particular claim.
    QCOMPARE(m.w.claimToOpen(), QStringLiteral("0"));
    // The permanent screens exist from the start and stay hidden.
    TfrmBaseSDI* list = m.w.permanentScreen(1, Edition::Any);
    QVERIFY(list);
    QVERIFY(!list->isVisible());
    QVERIFY(m.w.permanentScreen(0, Edition::Form0212));
    // The Form0805 entry is not permanent, so nothing has been built for it.
    QVERIFY(!m.w.permanentScreen(0, Edition::Form0805));
    // A second call does not start again.
    QVERIFY(m.w.startUp());
}

void TstMainWindow::screensBuiltAfterFirstPaint_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << QString();
    QTest::newRow("the list opened") << QStringLiteral("open");
    QTest::newRow("the window closed") << QStringLiteral("close");
}

void TstMainWindow::screensBuiltAfterFirstPaint() {
    QFETCH(QString, meanwhile);
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QSignalSpy ready(&m.w, &TfrmMain::ready);
    // In this mode startUp returns before the permanent screens are built; ready reports when that
    // work is over. The three rows differ in what happens in between.
    QVERIFY(m.w.startUp(TfrmMain::ScreenCreation::AfterFirstPaint));
    QVERIFY(m.w.isStarted());
    QVERIFY(!m.w.permanentScreen(0, Edition::Form0212));
    QCOMPARE(ready.count(), 0);
    TfrmBaseSDI* opened = nullptr;
    if (meanwhile == QLatin1String("open")) {
        // Opening the module early must build its screen on the spot; the later work then has to
        // find it and not make a second one.
        QVERIFY(m.w.openModule(1));
        opened = m.w.dockedScreen();
        QVERIFY(opened);
        QCOMPARE(m.w.permanentScreen(1, Edition::Any), opened);
    } else if (meanwhile == QLatin1String("close")) {
        QVERIFY(m.w.close());
    }
    // The signal comes once in each of the three rows, also for the window that was closed.
    QTRY_COMPARE(ready.count(), 1);
    // Two more rounds of events give screens still under way the chance to appear, so their
    // absence below means something.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (meanwhile == QLatin1String("close")) {
        // Nothing is built for a window on its way out.
        QVERIFY(!m.w.permanentScreen(1, Edition::Any));
        QVERIFY(!m.w.permanentScreen(0, Edition::Form0212));
        return;
    }
    QVERIFY(m.w.permanentScreen(0, Edition::Form0212));
    QVERIFY(!m.w.permanentScreen(0, Edition::Form0212)->isVisible());
    TfrmBaseSDI* list = m.w.permanentScreen(1, Edition::Any);
    QVERIFY(list);
    if (opened) {
        // The screen the user opened stays the one and only list, still docked.
        QCOMPARE(list, opened);
        QCOMPARE(m.w.dockedScreen(), list);
        QVERIFY(list->isVisible());
    } else {
        QVERIFY(!list->isVisible());
    }
    // Counted again after the extra rounds: ready must not be sent a second time.
    QCOMPARE(ready.count(), 1);
}

void TstMainWindow::startFailures_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("claimKey");
    QTest::addColumn<QStringList>("expectedAsked");
    QTest::addColumn<QString>("expectedTold");

    // Taken from the program's own configuration, so the expected texts follow it when the contact
    // changes.
    const QString support = AppConfig::supportContact();
    QTest::newRow("DBPath.cfg names a missing file, No")
        << "cfg-missing" << QString()
        << QStringList{QStringLiteral(
               "Database not found: /nowhere/formsdb.abs. Locate another Database?")}
        << "Connection To Database Failed.";
    // The engine's reason comes with the message.
    QTest::newRow("not a database") << "garbage" << QString() << QStringList()
                                    << "Connection To Database Failed.\nfile is not a database";
    // The key has a valid form, but no claim carries it.
    QTest::newRow("claim key names no claim")
        << ""
        << "{00000000-0000-0000-0000-000000000000}" << QStringList()
        << "Claim not found.\nProgram will now close." + support;
    // Read as part of an SQL condition, this key would match the claim that startFailures puts
    // into the database. The message shows that it is compared as plain text.
    QTest::newRow("claim key with a quote")
        << ""
        << "x' or '1'='1" << QStringList() << "Claim not found.\nProgram will now close." + support;
}

void TstMainWindow::startFailures() {
    QFETCH(QString, setup);
    QFETCH(QString, claimKey);
    QFETCH(QStringList, expectedAsked);
    QFETCH(QString, expectedTold);
    Folder f;
    if (setup == QLatin1String("cfg-missing")) {
        DataFolder::writeRemoteDatabasePath(QStringLiteral("/nowhere/formsdb.abs"));
    } else if (setup == QLatin1String("garbage")) {
        QFile g(f.db());
        QVERIFY(g.open(QIODevice::WriteOnly));
        // The file exists but holds no database, so the start fails on opening it and not on
        // finding it, and no question is asked.
        g.write(QByteArray(4096, 'x'));
    } else {
        // A database with a claim that is not the one asked for.
        Schema::openAndPrepare(MainDB::instance(), f.db(), true);
        // With a claim in the table, "not found" must come from the key and not from an empty
        // table.
        ClaimJson::import(MainDB::instance(), R"({"edt_2":"DOE, JANE"})");
        MainDB::instance().close();
    }
    ScriptedPrompts prompts;
    // Used by the row with the missing file; in the others no question takes it, as their empty
    // expectedAsked shows.
    prompts.answers = {QMessageBox::No};
    Main m(claimKey);
    QVERIFY(!m.w.startUp());
    // A failed start ends the program with code 1.
    QCOMPARE(m.endedWith, 1);
    QVERIFY(m.w.startFailed());
    QCOMPARE(prompts.asked, expectedAsked);
    QCOMPARE(prompts.told, QStringList{expectedTold});
    // Nothing of the interrupted start is saved, and closing runs no closing sequence.
    m.w.close();
    // The closing sequence writes this file, so its absence shows that the sequence did not run.
    QVERIFY(!QFileInfo::exists(DataFolder::appSettingsIni()));
}

void TstMainWindow::locatesAnotherDatabase() {
    Folder f;
    QTemporaryDir other;
    const QString otherDb = other.filePath(QStringLiteral("formsdb.abs"));
    Schema::openAndPrepare(MainDB::instance(), otherDb, true);
    MainDB::instance().close();
    // Neither the file nor its folder exists, which brings up the question.
    DataFolder::writeRemoteDatabasePath(f.dir.filePath(QStringLiteral("gone/formsdb.abs")));

    ScriptedPrompts prompts;
    prompts.answers = {QMessageBox::Yes};
    // The path the file dialog will return after the Yes.
    prompts.files = {otherDb};
    Main m;
    QVERIFY(m.w.startUp());
    QCOMPARE(prompts.asked.size(), 1);
    QVERIFY(prompts.asked.first().startsWith(QStringLiteral("Database not found: ")));
    QCOMPARE(prompts.filters,
             QStringList{QStringLiteral("TarselClaim CMS1500 Database (formsdb.abs)")});
    QCOMPARE(MainDB::instance().path(), otherDb);
    // The chosen path must also be remembered, or the next start would ask again.
    QCOMPARE(DataFolder::remoteDatabasePath(), otherDb);
    QVERIFY(m.w.usesOtherDatabase());
    // The backup command belongs to the local database, so it is hidden while another one is in
    // use.
    QVERIFY(!m.w.mainAction(QStringLiteral("actFileBackup"))->isVisible());
    // Asked to open again: said so, and still a success.
    QVERIFY(m.w.openDatabase(otherDb));
    QCOMPARE(prompts.told.last(), QStringLiteral("this is already opened"));
}

void TstMainWindow::claimKeyOnCommandLineOpensClaim() {
    Folder f;
    Schema::openAndPrepare(MainDB::instance(), f.db(), true);
    // The import returns the keys of the new claims; there is one here.
    const QString key = ClaimJson::import(MainDB::instance(), R"({"edt_2":"DOE, JANE"})").first();
    MainDB::instance().close();
    ScriptedPrompts prompts;
    Main m(key);
    QVERIFY(m.w.startUp());
    QCOMPARE(m.w.claimToOpen(), key);
    // No module was opened by the test: the key alone leads to claim entry, in the edition a new
    // database uses.
    QCOMPARE(m.w.moduleNumber(), 0);
    QCOMPARE(m.w.dockedScreen(), m.w.permanentScreen(0, Edition::Form0212));
}

void TstMainWindow::lockAtStartup_data() {
    QTest::addColumn<QStringList>("typed"); // "<cancel>" cancels
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("told");
    const QString end = QStringLiteral("\nProgram will now close.") + AppConfig::supportContact();
    const QString again = QStringLiteral("Incorrect Password - Try Again.");
    QTest::newRow("right") << QStringList{"s3cret"} << true << QStringList();
    // Each wrong entry but a third is followed by the same message and a new prompt, so two wrong
    // ones give two messages and the third entry can still succeed.
    QTest::newRow("two wrong, then right")
        << QStringList{"a", "b", "s3cret"} << true << QStringList{again, again};
    // The third wrong entry gets the closing message and no further try.
    QTest::newRow("three wrong") << QStringList{"a", "b", "c"} << false
                                 << QStringList{again, again, "Incorrect Password." + end};
    QTest::newRow("cancel") << QStringList{"<cancel>"} << false
                            << QStringList{"Password Canceled." + end};
}

void TstMainWindow::lockAtStartup() {
    QFETCH(QStringList, typed);
    QFETCH(bool, starts);
    QFETCH(QStringList, told);
    Folder f;
    Schema::openAndPrepare(MainDB::instance(), f.db(), true);
    SettingsRow(MainDB::instance()).ensureExists();
    // The settings row holds the hash; the typed text is checked against that.
    SettingsRow(MainDB::instance())
        .set(Row{{QStringLiteral("ProgPassword"), PasswordHash::hash(QStringLiteral("s3cret"))}});
    MainDB::instance().close();

    ScriptedPrompts prompts;
    Main m;
    int asked = 0;
    m.w.programLock()->setPrompt([&]() -> std::optional<QString> {
        // value() gives an empty string past the end of the list, so one prompt too many does not
        // stop the test here but shows in the count of asked below.
        const QString t = typed.value(asked++);
        // No value at all means cancelled, which the lock must tell apart from a wrong password.
        if (t == QLatin1String("<cancel>"))
            return std::nullopt;
        return t;
    });
    QCOMPARE(m.w.startUp(), starts);
    QCOMPARE(asked, typed.size());
    QCOMPARE(prompts.told, told);
    // The lock's timer runs after a successful start and stays off when the start was refused.
    QCOMPARE(m.w.programLock()->timer()->isActive(), starts);
    QCOMPARE(m.endedWith, starts ? -1 : 1);
}

void TstMainWindow::navigationGroups() {
    Folder f;
    Main m;
    NavigationBar* nav = m.w.navigationBar();
    QCOMPARE(nav->groupCount(), 4);
    const QStringList groups{"Claims", "Tables", "Codes", "Setup"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(nav->groupCaption(i), groups.at(i));
        // Just the first group is open to begin with.
        QCOMPARE(nav->isGroupExpanded(i), i == 0);
    }
    // Items are found by module number, which is neither their position in the bar nor in rising
    // order: number 16 stands between 1 and 2.
    const QList<QPair<int, QString>> items = {
        {0, "CMS 1500 Form"},     {1, "Claims List"},        {16, "Scheduler"},
        {2, "Patient"},           {6, "Referring Provider"}, {11, "Rendering Provider"},
        {12, "Plan/Program"},     {7, "ICD9 Diagnosis"},     {20, "ICD10 Diagnosis"},
        {10, "Place Of Service"}, {9, "Settings"},           {13, "Create Template"}};
    for (const auto& [module, caption] : items)
        QCOMPARE(nav->itemCaption(module), caption);
    // These modules have no item in the bar, though moduleSwitching shows that 17 can still be
    // opened by number.
    QVERIFY(!nav->item(15) && !nav->item(17));
}

void TstMainWindow::moduleSwitching() {
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.startUp());
    // A QPointer turns null when its object is destroyed, which is how this test sees that a
    // screen was freed.
    QPointer<TfrmSplashSDI> home = m.w.homeScreen();
    QVERIFY(home);

    // Created screen: docked with its caption; the home screen is freed.
    QSignalSpy changed(&m.w, &TfrmMain::moduleChanged);
    QTest::mouseClick(m.w.navigationBar()->item(2), Qt::LeftButton);
    // The screen that was left is freed through a posted event, so that must be handled before the
    // check.
    flushDeletes();
    QVERIFY(!home);
    QCOMPARE(m.w.moduleNumber(), 2);
    QCOMPARE(m.w.header()->caption(), QStringLiteral("Patient List"));
    QPointer<TfrmBaseSDI> patient = m.w.dockedScreen();
    QVERIFY(patient && patient->isDocked() && patient->isVisible());
    // The docked screen's commands appear in the main window's toolbar, so its own one is hidden.
    QVERIFY(!patient->ownToolbar()->isVisible());
    QCOMPARE(patient->parentWidget(), m.w.workArea());

    // The same item again does nothing.
    QTest::mouseClick(m.w.navigationBar()->item(2), Qt::LeftButton);
    QCOMPARE(m.w.dockedScreen(), patient.data());
    // One signal for two clicks: the second click did not switch.
    QCOMPARE(changed.size(), 1);

    // Permanent screen: docked, then only hidden, and the same object docks again.
    QVERIFY(m.w.openModule(1));
    flushDeletes();
    QVERIFY(!patient);
    TfrmBaseSDI* list = m.w.dockedScreen();
    QCOMPARE(list, m.w.permanentScreen(1, Edition::Any));
    QCOMPARE(m.w.header()->caption(), QStringLiteral("Claims List"));
    // The text is a mark: if the screen were built anew on the way back, it would be gone.
    static_cast<PermanentScreen*>(list)->edit->setText(QStringLiteral("kept"));
    QVERIFY(m.w.openModule(2));
    flushDeletes();
    QCOMPARE(m.w.permanentScreen(1, Edition::Any), list);
    QVERIFY(!list->isVisible());
    QVERIFY(m.w.openModule(1));
    QCOMPARE(m.w.dockedScreen(), list);
    QCOMPARE(static_cast<PermanentScreen*>(list)->edit->text(), QStringLiteral("kept"));

    // A module with no screen docks nothing and the header takes its number.
    QVERIFY(m.w.openModule(17));
    QVERIFY(!m.w.dockedScreen());
    QCOMPARE(m.w.moduleNumber(), 17);
    QVERIFY(!list->isVisible());

    // Leaving claim entry puts the claim-to-open value back to "0".
    m.w.setClaimToOpen(QStringLiteral("{X}"));
    QVERIFY(m.w.openModule(0));
    QVERIFY(m.w.openModule(2));
    QCOMPARE(m.w.claimToOpen(), QStringLiteral("0"));

    // The home screen comes back on request.
    QVERIFY(m.w.showHome());
    QCOMPARE(m.w.moduleNumber(), -1);
    QVERIFY(m.w.homeScreen());
    QCOMPARE(m.w.dockedScreen(), m.w.homeScreen());
}

void TstMainWindow::editionFollowsFormType() {
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.startUp());
    // FormType is changed while the program runs and must be read again when module 0 opens: 1
    // gives the 08/05 form, 2 the 02/12 form.
    SettingsRow(MainDB::instance()).set(Row{{QStringLiteral("FormType"), 1}});
    QVERIFY(m.w.openModule(0));
    QCOMPARE(m.w.header()->caption(), QStringLiteral("CMS 1500 - 08/05  (With NPI)"));
    // The Form0805 screen was made for this opening, so it cannot be the permanent one.
    QVERIFY(m.w.dockedScreen() != m.w.permanentScreen(0, Edition::Form0212));
    // Module 0 has to be left first, because opening the module that is already docked does
    // nothing.
    QVERIFY(m.w.openModule(2));
    SettingsRow(MainDB::instance()).set(Row{{QStringLiteral("FormType"), 2}});
    QVERIFY(m.w.openModule(0));
    QCOMPARE(m.w.header()->caption(), QStringLiteral("CMS 1500 - 02/12  (With NPI)"));
    QCOMPARE(m.w.dockedScreen(), m.w.permanentScreen(0, Edition::Form0212));
}

void TstMainWindow::menusFollowDockedScreen() {
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.startUp());
    QVERIFY(m.w.openModule(2));
    TfrmBaseSDI* s = m.w.dockedScreen();
    const QList<QAction*> file = m.w.fileMenu()->actions();
    QVERIFY(file.contains(s->action(Act::FileNew)));
    QVERIFY(file.contains(s->action(Act::FileImportCodes)));
    // The screen's commands are put in ahead of the main window's own ones, and the exit command
    // stays last.
    QVERIFY(file.indexOf(s->action(Act::FilePrint)) < file.indexOf(m.w.mainAction("actFilePurge")));
    QCOMPARE(file.last(), m.w.mainAction(QStringLiteral("actFileExitMain")));
    QVERIFY(!m.w.mainAction(QStringLiteral("actFilePurge"))->isVisible());
    QVERIFY(m.w.editMenu()->actions().contains(s->action(Act::EditCancel)));
    QVERIFY(m.w.mainToolbar()->actions().contains(s->action(Act::EditPaste)));
    auto* paste =
        qobject_cast<QToolButton*>(m.w.mainToolbar()->widgetForAction(s->action(Act::EditPaste)));
    // widgetForAction gives null for an action that is not in the toolbar, so this is checked
    // before the text is read.
    QVERIFY(paste);
    QCOMPARE(paste->text(), QStringLiteral("  Paste  "));
    // Executing from the main window's toolbar runs the docked screen's command.
    QVERIFY(!s->isEditing());
    s->action(Act::FileNew)->trigger();
    QVERIFY(s->isEditing());
    QVERIFY(s->action(Act::EditCommit)->isEnabled());
    // After a switch the old screen's actions are gone from the menus.
    s->action(Act::EditCommit)->trigger();
    QVERIFY(m.w.openModule(9));
    // flushDeletes is not called before this line, because s is still used in it.
    QVERIFY(!m.w.fileMenu()->actions().contains(s->action(Act::FileNew)));
}

void TstMainWindow::closeQueryOnSwitch_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failCommit");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<int>("commits");
    QTest::addColumn<int>("discards");
    QTest::newRow("Yes saves") << int(QMessageBox::Yes) << false << true << 1 << 0;
    // The save is tried once and throws; the user stays on the screen with the edits, and they are
    // not discarded either.
    QTest::newRow("Yes, save fails") << int(QMessageBox::Yes) << true << false << 1 << 0;
    QTest::newRow("No discards") << int(QMessageBox::No) << false << true << 0 << 1;
    QTest::newRow("Cancel keeps the screen")
        << int(QMessageBox::Cancel) << false << false << 0 << 0;
}

void TstMainWindow::closeQueryOnSwitch() {
    QFETCH(int, answer);
    QFETCH(bool, failCommit);
    QFETCH(bool, switched);
    QFETCH(int, commits);
    QFETCH(int, discards);
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.startUp());
    // The permanent claim screen: No must leave it alive but hidden.
    QVERIFY(m.w.openModule(0));
    // The cast holds because a new database uses the Form0212 edition, whose test module makes a
    // PermanentScreen.
    auto* s = static_cast<PermanentScreen*>(m.w.dockedScreen());
    // The question box takes the screen's window title as its own, which the titles check below
    // relies on.
    s->setWindowTitle(QStringLiteral("CMS 1500 - 02/12  (With NPI)"));
    s->failCommit = failCommit;
    s->EditStateChanged(true);
    prompts.answers = {QMessageBox::StandardButton(answer)};
    QCOMPARE(m.w.openModule(2), switched);
    QCOMPARE(prompts.asked, QStringList{QStringLiteral("Save Changes?")});
    QCOMPARE(prompts.titles.first(), QStringLiteral("CMS 1500 - 02/12  (With NPI)"));
    // s can still be read after the switch because a permanent screen is hidden and not freed.
    QCOMPARE(s->commits, commits);
    QCOMPARE(s->discards, discards);
    QCOMPARE(m.w.moduleNumber(), switched ? 2 : 0);
    QCOMPARE(m.w.header()->caption(), switched ? QStringLiteral("Patient List")
                                               : QStringLiteral("CMS 1500 - 02/12  (With NPI)"));
    // A refused switch must leave the screen in view, with its module number and caption
    // unchanged.
    QCOMPARE(s->isVisible(), !switched);
    // The text is the one the test screen throws on saving: the error is shown to the user as a
    // message and does not leave openModule.
    if (failCommit)
        QCOMPARE(prompts.told,
                 QStringList{QStringLiteral("Date must be in the format MM/DD/YYYY.")});
    // Without pending edits nothing is asked.
    if (!switched) {
        // Ends the edit by hand after a refused switch, so the same switch must now go through
        // without a question.
        s->failCommit = false;
        s->EditStateChanged(false);
        prompts.asked.clear();
        QVERIFY(m.w.openModule(2));
        QVERIFY(prompts.asked.isEmpty());
    }
}

void TstMainWindow::floatingListsOnePerClass() {
    Folder f;
    ScriptedPrompts prompts;
    int made = 0;
    // Registers a list that counts how often it is made, so the test can tell a reused window from
    // a new one.
    FloatingLists::add({FloatingLists::Kind::Patient, QStringLiteral("TfrmBaseSDI"),
                        [&made](QWidget* owner, QObject*) -> TfrmBase* {
                            ++made;
                            auto* s = new EditableScreen;
                            s->setObjectName(QStringLiteral("EditableScreen"));
                            s->showAsWindow(owner, QSize(600, 400));
                            return s;
                        }});
    Main m;
    QVERIFY(m.w.startUp());
    QVERIFY(m.w.popupAction(FloatingLists::Kind::Procedure));
    TfrmBase* first = m.w.openFloatingList(FloatingLists::Kind::Patient);
    QVERIFY(first && first->isWindow() && !first->isDocked());
    // A second request returns the window that is already open; made stays at 1.
    QCOMPARE(m.w.openFloatingList(FloatingLists::Kind::Patient), first);
    QCOMPARE(made, 1);
    // Nothing registered: nothing opens (the program's own facility list is set aside).
    const FloatingLists::List* facility = FloatingLists::find(FloatingLists::Kind::Facility);
    // The entry is copied, because the pointer is no longer valid once remove() has taken the
    // entry out. The copy is put back after the check for the tests that follow.
    const std::optional<FloatingLists::List> kept =
        facility ? std::optional<FloatingLists::List>(*facility) : std::nullopt;
    FloatingLists::remove(FloatingLists::Kind::Facility);
    QVERIFY(!m.w.openFloatingList(FloatingLists::Kind::Facility));
    if (kept)
        FloatingLists::add(*kept);

    // Leaving claim entry closes the floating lists; one with pending edits can refuse.
    QVERIFY(m.w.openModule(0));
    // The pending edit is in the floating list and not in the claim screen, so the question on
    // leaving comes from that list.
    static_cast<EditableScreen*>(first)->EditStateChanged(true);
    prompts.answers = {QMessageBox::Cancel};
    QVERIFY(!m.w.openModule(2));
    QCOMPARE(m.w.moduleNumber(), 0);
    // After Cancel the switch is off and the floating window is still open.
    QCOMPARE(m.w.floatingWindows().size(), 1);
    prompts.answers = {QMessageBox::No};
    // No discards the edits, so the list closes and the switch goes through.
    QVERIFY(m.w.openModule(2));
    flushDeletes();
    QVERIFY(m.w.floatingWindows().isEmpty());

    // The context menu of the claim screens.
    QMenu menu;
    m.w.addRecordListsToMenu(&menu);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Into an empty menu the lists go without a separator in front; the one in the middle divides
    // the records from the codes.
    QCOMPARE(texts, (QStringList{"Patient", "Facility", "Insurance", "Provider", "Ref Provider",
                                 "-", "ICD9 Diagnosis", "Procedure"}));
    menu.clear();
    menu.addAction(QStringLiteral("Own"));
    m.w.addRecordListsToMenu(&menu);
    // In a menu with an entry of its own, a separator sets the lists apart from it.
    QVERIFY(menu.actions().at(1)->isSeparator());
}

void TstMainWindow::wheelBecomesArrowKey_data() {
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("sideways");
    // One notch of the wheel is 120, and negative is down. The list starts on row 5, so a turned
    // notch ends on 6 or 4, and where the wheel is not turned into a key the row stays 5.
    QTest::newRow("list, wheel down") << 2 << -120 << 6 << false;
    QTest::newRow("list, wheel up") << 2 << 120 << 4 << false;
    QTest::newRow("settings keep the wheel") << 9 << -120 << 5 << false;
    QTest::newRow("sideways scroll stays a scroll") << 2 << -120 << 5 << true;
}

void TstMainWindow::wheelBecomesArrowKey() {
    QFETCH(int, module);
    QFETCH(int, delta);
    QFETCH(int, row);
    QFETCH(bool, sideways);
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.startUp());
    QVERIFY(m.w.openModule(module));
    auto* s = static_cast<EditableScreen*>(m.w.dockedScreen());
    s->list->setFocus();
    QApplication::setActiveWindow(&m.w);
    QVERIFY(QTest::qWaitForWindowActive(&m.w));
    // The focus may arrive late, so the test waits for it; a key press goes to the widget that has
    // the focus.
    QTRY_COMPARE(QApplication::focusWidget(), s->list);
    QWidget* vp = s->list->viewport();
    const QPoint pos = vp->rect().center();
    // The fourth argument is the angle: a sideways scroll has its delta in x and nothing in y.
    QWheelEvent wheel(pos, vp->mapToGlobal(pos), QPoint(),
                      sideways ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the viewport, since that is the widget under the mouse in a list view.
    QApplication::sendEvent(vp, &wheel);
    QCoreApplication::processEvents();
    QCOMPARE(s->list->currentRow(), row);

    // A window of its own (a dialog, a floating list) keeps its wheel.
    QListWidget other;
    for (int i = 0; i < 10; ++i)
        other.addItem(QString::number(i));
    other.setCurrentRow(5);
    other.show();
    QWheelEvent elsewhere(pos, other.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(other.viewport(), &elsewhere);
    QCoreApplication::processEvents();
    QCOMPARE(other.currentRow(), 5);
    // The docked list still has the focus, so it would have moved if the wheel over the other
    // window had been turned into a key.
    QCOMPARE(s->list->currentRow(), row);
}

void TstMainWindow::closingSequence() {
    Folder f;
    ScriptedPrompts prompts;
    QDateTime before = QDateTime::currentDateTime();
    {
        Main m;
        QVERIFY(m.w.startUp());
        m.w.setDefaultTemplateKey(QStringLiteral("{TEMPLATE}"));
        m.w.setSizingFactor(3);
        m.w.setSizingEnabled(false);
        m.w.resize(900, 650);
        m.w.move(40, 30);
        // A batch left open, to see that closing the window also closes it.
        m.w.echBatch()->open(f.dir.filePath(QStringLiteral("claims.ech")),
                             EchBatch::OpenMode::Create);
        QVERIFY(m.w.echBatch()->isOpen());
        QVERIFY(m.w.close());
        QVERIFY(!m.w.echBatch()->isOpen());
        // Closing frees the permanent screens too, and not only hides them.
        QVERIFY(!m.w.permanentScreen(1, Edition::Any));
    }
    QVERIFY(prompts.told.isEmpty());
    // Read after the block, when the window is gone and its values are written.
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Sizing/Factor")).toString(), QStringLiteral("3"));
    QCOMPARE(ini.value(QStringLiteral("Sizing/Enabled")).toString(), QStringLiteral("N"));
    // "0" is stored for a window that is neither minimized nor maximized. State and position are
    // in the placement store, not in the ini file.
    QCOMPARE(WindowPlacement::read(QStringLiteral("TfrmMain"), QStringLiteral("WindowState")),
             QStringLiteral("0"));
    const QRect stored = WindowPlacement::readPosSize(QStringLiteral("TfrmMain"));
    QCOMPARE(stored.size(), QSize(900, 650));
    // The default template is kept in the settings row of the database, which is still open after
    // the window has closed.
    const auto row = SettingsRow(MainDB::instance()).read();
    QVERIFY(row);
    QCOMPARE(row->text(QStringLiteral("ID_ClaimDefault")), QStringLiteral("{TEMPLATE}"));

    // The next start reads them back.
    MainDB::instance().close();
    Main again;
    // Brought back as stored, as far as the (small, offscreen) screen holds it.
    const QSize room = again.w.screen()->availableGeometry().size() - QSize(16, 39);
    // Checked before startUp: size and sizing come back with the window, while the template key
    // further down needs the database. The size is limited to what the screen can hold, so a small
    // one does not fail the test.
    QCOMPARE(again.w.size(), QSize(900, 650).boundedTo(room));
    // The stored sizing is compared at 96 pixels per inch alone, as the window need not take it
    // over at another scale.
    if (again.w.pixelsPerInch() == 96) {
        QCOMPARE(again.w.sizingFactor(), 3);
        QCOMPARE(again.w.sizingEnabled(), false);
    }
    QVERIFY(again.w.startUp());
    QCOMPARE(again.w.defaultTemplateKey(), QStringLiteral("{TEMPLATE}"));
    Q_UNUSED(before);
}

void TstMainWindow::closingKeepsWindowOnCancel() {
    Folder f;
    ScriptedPrompts prompts;
    Main m;
    QVERIFY(m.w.startUp());
    QVERIFY(m.w.openModule(2));
    auto* s = static_cast<EditableScreen*>(m.w.dockedScreen());
    s->EditStateChanged(true);
    prompts.answers = {QMessageBox::Cancel};
    // close() returns false when the question is cancelled.
    QVERIFY(!m.w.close());
    QVERIFY(m.w.isVisible());
    QCOMPARE(m.w.dockedScreen(), s);
    // No settings file yet: the question comes before anything of the closing sequence is written.
    QVERIFY(!QFileInfo::exists(DataFolder::appSettingsIni()));
    prompts.answers = {QMessageBox::Yes};
    QVERIFY(m.w.close());
    // One save in all: the cancelled attempt did not commit.
    QCOMPARE(s->commits, 1);
}

void TstMainWindow::automaticBackupOnlyForLocalDatabase_data() {
    QTest::addColumn<int>("showWindow1");
    QTest::addColumn<bool>("otherDatabase");
    QTest::addColumn<bool>("runs");
    // The column works the other way round from what one might expect: 0 turns the backup on and 1
    // turns it off.
    QTest::newRow("on, local") << 0 << false << true;
    QTest::newRow("off, local") << 1 << false << false;
    // The setting is on here, so it is the other database alone that keeps the backup from
    // running.
    QTest::newRow("on, other database") << 0 << true << false;
}

void TstMainWindow::automaticBackupOnlyForLocalDatabase() {
    QFETCH(int, showWindow1);
    QFETCH(bool, otherDatabase);
    QFETCH(bool, runs);
    Folder f;
    QTemporaryDir other;
    QString path = f.db();
    if (otherDatabase) {
        path = other.filePath(QStringLiteral("formsdb.abs"));
        // Naming the path this way makes the start treat the database as another one and not as
        // the local one.
        DataFolder::writeRemoteDatabasePath(path);
    }
    Schema::openAndPrepare(MainDB::instance(), path, true);
    SettingsRow(MainDB::instance()).ensureExists();
    SettingsRow(MainDB::instance()).set(Row{{QStringLiteral("ShowWindow1"), showWindow1}});
    MainDB::instance().close();
    ScriptedPrompts prompts;
    int backups = 0;
    // Counts the calls in place of a real backup.
    AppHooks::instance().automaticBackup = [&backups](QWidget*) { ++backups; };
    Main m;
    QVERIFY(m.w.startUp());
    QVERIFY(m.w.close());
    QCOMPARE(backups, runs ? 1 : 0);
}

void TstMainWindow::barsAndSplitterRemembered() {
    Folder f;
    {
        Main m;
        QVERIFY(m.w.mainToolbar()->isVisible());
        // createPopupMenu hands the menu over to its caller, so the test has to delete it.
        std::unique_ptr<QMenu> menu(m.w.createPopupMenu());
        QStringList texts;
        for (QAction* a : menu->actions()) {
            texts << a->text();
            QVERIFY(a->isCheckable() && a->isChecked());
        }
        QCOMPARE(texts, (QStringList{"Main Toolbar", "Option Bar", "Status Bar"}));
        // Hides two of the three bars and leaves the toolbar as it is, to show that each is
        // remembered by itself.
        m.w.optionBarToggle()->trigger();
        m.w.statusBarToggle()->trigger();
        // The bar disappears at once, not just at the next start.
        QVERIFY(!m.w.navigationBar()->isVisible());
    }
    // The window was destroyed without close() or startUp(), so remembering the bars depends on
    // neither the closing sequence nor a database.
    QCOMPARE(WindowPlacement::read(QStringLiteral("TfrmMain"), QStringLiteral("ShowOptionBar")),
             QStringLiteral("False"));
    Main again;
    QVERIFY(!again.w.navigationBar()->isVisible());
    QVERIFY(!again.w.statusBar()->isVisible());
    QVERIFY(again.w.mainToolbar()->isVisible());
    // The menu entry must follow the restored state, or the first click on it would do nothing
    // visible.
    QVERIFY(!again.w.optionBarToggle()->isChecked());
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
