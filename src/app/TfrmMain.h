#pragma once

#include "app/ProgramLock.h"
#include "screens/ModuleRegistry.h"
#include "screens/TfrmBaseMain.h"
#include "screens/Workspace.h"

#include <QKeyCombination>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QShortcut;

namespace z6 {
class EchBatch;
}

namespace z6 {

class TfrmSplashSDI;

// The main window: navigation bar, docked module, menus, start-up, shutdown and the program
// lock. Other parts of the program reach it through TfrmMain::instance().
class TfrmMain : public TfrmBaseMain, public Workspace {
    Q_OBJECT
public:
    explicit TfrmMain(const QString& claimKeyArgument = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The running main window (nullptr when there is none).
    static TfrmMain* instance();

    // --- start-up and the end of the program ----------------------------------------------
    // When the permanent screens are built: at once, or once the started window has been
    // painted, so that the window is ready before the hidden screens are made.
    enum class ScreenCreation { Now, AfterFirstPaint };
    // Runs the start-up sequence once (first activation). False when the start failed; the
    // program is then being ended.
    bool startUp(ScreenCreation screens = ScreenCreation::Now);
    bool isStarted() const { return m_started; }
    bool startFailed() const { return m_startFailed; }
    // Opens the database at the path, asking for another when it does not exist.
    bool openDatabase(const QString& path);
    // How the program ends after a failure (exit code); replaceable for tests.
    void setTerminator(std::function<void(int)> terminate) { m_terminate = std::move(terminate); }
    // How long the good-bye screen stays (ms); 0 skips it.
    void setGoodbyeDelay(int ms) { m_goodbyeMs = ms; }
    // Runs the start-up when the window is first shown (the program does; tests call startUp).
    void setStartOnShow(bool on) { m_startOnShow = on; }
    // Brings the window forward (a second copy of the program asked for it).
    void bringToFront();
    // Closes without questions, backup or saved state: for tool runs (a screenshot) whose open
    // screen may hold an untouched new record that would otherwise ask to be saved.
    void closeUnasked();

    // --- modules --------------------------------------------------------------------------
    // The module switch; false when the docked screen refused to close.
    bool openModule(int number);
    int moduleNumber() const;
    // Closes the docked module and docks a fresh home screen.
    bool showHome();
    TfrmSplashSDI* homeScreen() const;
    // Permanent screen of a module, created at start-up (nullptr when none, or not yet).
    TfrmBaseSDI* permanentScreen(int number, ModuleRegistry::Edition edition) const;
    ModuleRegistry::Edition currentEdition() const;

    void openClaimForEditing(const QString& claimKey);
    void openClaimAsNewCopy(const QString& claimKey);
    void openClaimAndMakeSecondary(const QString& claimKey);

    // --- floating lists -------------------------------------------------------------------
    TfrmBase* openFloatingList(FloatingLists::Kind kind, QObject* opener = nullptr) override;
    QList<TfrmBase*> floatingWindows() const;
    // Closes every floating window, newest first; false when one stayed open.
    bool closeFloatingWindows();
    QAction* popupAction(FloatingLists::Kind kind) const;
    void addRecordListsToMenu(QMenu* menu) override;

    // --- values shared by the whole run ---------------------------------------------------
    QString claimToOpen() const override { return m_claimToOpen; }
    void setClaimToOpen(const QString& v) override { m_claimToOpen = v; }
    int currentModule() const override { return moduleNumber(); }
    QStringList codeList(const QString& which) const override;
    void claimSaved(const QString& key) override;
    bool closeScreensForRestore() override;
    void dataRestored() override;
    QString lastClaimInList() const { return m_lastClaimInList; }
    void setLastClaimInList(const QString& v) { m_lastClaimInList = v; }
    // "0" stands for no claim yet: nothing to look for in the claims list (a key it lacks
    // would have the list read to its end).
    QString rememberedClaim() const override {
        return m_lastClaimInList == QLatin1String("0") ? QString() : m_lastClaimInList;
    }
    void setRememberedClaim(const QString& v) override { m_lastClaimInList = v; }
    bool includeInactiveClaims() const override { return m_includeInactiveClaims; }
    void setIncludeInactiveClaims(bool v) override { m_includeInactiveClaims = v; }
    void openClaim(const QString& key, ClaimOpening how) override;
    bool includeInactive() const override { return m_includeInactive; }
    void setIncludeInactive(bool v) override { m_includeInactive = v; }
    // The template used last, kept with the database in use.
    QString defaultTemplateKey() const override { return databaseState()->defaultTemplateKey; }
    void setDefaultTemplateKey(const QString& v) override;
    bool alignPrinter() const { return m_alignPrinter; }
    QString floatingPurpose() const override { return m_floatingPurpose; }
    void setFloatingPurpose(const QString& v) override { m_floatingPurpose = v; }
    bool setScreenMenus(const QList<QMenu*>& menus) override;
    QString operatingSystemName() const { return m_osName; }
    QString operatingSystemVersion() const { return m_osVersion; }
    int pixelsPerInch() const override { return m_dpi; }
    QString databaseVersion() const { return databaseState()->version; }
    int sizingFactor() const override { return m_sizingFactor; }
    void setSizingFactor(int f) override { m_sizingFactor = f; }
    bool sizingEnabled() const override { return m_sizingEnabled; }
    void setSizingEnabled(bool on) override { m_sizingEnabled = on; }
    // The in-memory code lists: "ICD9", "ICD10", "Procs" or "ALL".
    void loadCodeLists(const QString& which);
    QStringList icd9Codes() const { return databaseState()->icd9; }
    QStringList icd10Codes() const { return databaseState()->icd10; }
    QStringList procedureCodes() const { return databaseState()->procedures; }
    // The state of the database in use (code lists, version, template key), replaced whole
    // when another database is connected.
    std::shared_ptr<const DatabaseState> databaseState() const override;
    // After another database was connected (the session announced a new path).
    void reloadAfterDatabaseSwitch();
    // The claim batch file kept open between claims.
    EchBatch* echBatch() const override { return m_batch; }
    void closeBatchFile();

    ProgramLock* programLock() const { return m_lock; }
    // True while a database other than the local default one is in use.
    bool usesOtherDatabase() const;
    // Shows/hides the backup entries of the File menu by the database in use.
    void updateBackupEntries();

    // The File, Tools and Help commands of the main window itself.
    QAction* mainAction(const QString& objectName) const;
    void showAbout();
    QString versionText() const;

Q_SIGNALS:
    void moduleChanged(int number);
    // The started window has been painted and takes input; the permanent screens of a
    // deferred start are built right after.
    void ready();
    // Another database is in use; its state replaced the old one.
    void databaseSwitched(std::shared_ptr<const z6::DatabaseState> state);

protected:
    void firstShow() override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dockedScreenGone() override;

private:
    void buildNavigation();
    void buildMenus();
    void createPermanentScreens();
    void failStart(const QString& text);
    void endProgram(int code);
    void runShutdown();
    void readAppSettings();
    void writeAppSettings();
    void restorePlacement();
    void writePlacement();
    bool routeKey(QKeyEvent* event);
    void setHeaderModule(int number, const QString& caption);
    QAction* addMainAction(const QString& name, const QString& text, std::function<void()> run,
                           const QKeySequence& key = {});

    QString m_claimArgument;
    bool m_startupBegun = false;
    bool m_started = false;
    bool m_startFailed = false;
    bool m_ending = false;
    bool m_shutDown = false;
    bool m_startOnShow = true;
    bool m_screensAfterPaint = false;
    int m_goodbyeMs = 2000;
    std::function<void(int)> m_terminate;

    ProgramLock* m_lock;
    EchBatch* m_batch;
    QPointer<TfrmSplashSDI> m_home;
    QMap<QPair<int, int>, QPointer<TfrmBaseSDI>> m_permanent;
    QList<QPointer<TfrmBase>> m_floating;
    // The main menus hidden while a docked screen shows its own, and the screen's in their place.
    QList<QPointer<QAction>> m_ownMenus;
    QList<QPointer<QAction>> m_screenMenus;
    QHash<int, QAction*> m_popupActions;
    QHash<QString, QAction*> m_mainActions;
    QShortcut* m_backupKey = nullptr;
    QShortcut* m_restoreKey = nullptr;

    // A key the docked screen took at its shortcut check; its key press goes no further.
    std::optional<QKeyCombination> m_routedKey;

    QString m_claimToOpen = QStringLiteral("0");
    QString m_lastClaimInList = QStringLiteral("0");
    bool m_includeInactive = false;
    bool m_includeInactiveClaims = false;
    bool m_alignPrinter = false;
    QString m_floatingPurpose;
    QString m_osName;
    QString m_osVersion;
    int m_dpi = 96;
    int m_sizingFactor = 0;
    bool m_sizingEnabled = true;
    QString m_statePath; // the database the screens were last filled from
    QString m_openError; // why the last open failed, shown with the start-up's message
};

} // namespace z6
