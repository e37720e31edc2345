/*
 * Runs the main window: it docks one module screen at a time, tracks the floating windows, builds
 * the navigation bar and menus, and offers keys to the docked screen before the menus get them.
 * Navigation clicks, menu commands and requests to open a claim meet in openModule, which first
 * asks the open windows for leave, then undocks the old screen and docks the new one. The header
 * holds the number of the open module, -1 when there is none, and the other methods read it from
 * there. Features from elsewhere are called through AppHooks, where an empty hook is skipped.
 */
#include "app/TfrmMain.h"

#include "app/DesktopLauncher.h"
#include "app/TdlgAbout.h"
#include "app/TfrmSplashSDI.h"
#include "batch/EchBatch.h"
#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/DatabaseSession.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"
#include "print/ui/TdlgPrintCMS1500.h"
#include "screens/AppHooks.h"
#include "screens/HeaderBar.h"
#include "screens/LazyIcon.h"
#include "screens/NavigationBar.h"
#include "screens/PermanentScreens.h"
#include "screens/Prompts.h"
#include "screens/TfrmBaseSDIPermanent.h"
#include "screens/TfrmNotAvailable.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace z6 {

namespace {

// Returns the pointer by reference, so the constructor and destructor can assign through the call.
// A local static is set up on first use and so does not depend on the order in which globals are
// initialised.
TfrmMain*& currentMain() {
    static TfrmMain* m = nullptr;
    return m;
}

QIcon moduleIcon(int number) {
    return lazyIcon(QStringLiteral(":/ui/icons/module%1.svg").arg(number));
}

// Hourglass and frozen drawing for as long as a module switch runs, however it ends.
class SwitchGuard {
public:
    // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to an
    // object's lifetime covers the early return in openModule as well as an exception that is not
    // a z6::Error.
    explicit SwitchGuard(QWidget* w) : m_w(w) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_w->setUpdatesEnabled(false);
    }
    ~SwitchGuard() {
        m_w->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }

private:
    QWidget* m_w;
};

// One row ties a list kind to its action's object name and menu caption. buildMenus makes one
// action from each row, so a kind without a row here gets null from popupAction.
struct PopupInfo {
    FloatingLists::Kind kind;
    const char* name;
    const char* caption;
};

const std::vector<PopupInfo>& popupActions() {
    using K = FloatingLists::Kind;
    static const std::vector<PopupInfo> list = {
        {K::Patient, "actPopupPatient", "Patient"},
        {K::Facility, "actPopupFacility", "Facility"},
        {K::Insurance, "actPopupInsurance", "Insurance"},
        {K::Provider, "actPopupProvider", "Provider"},
        {K::RefProvider, "actPopupRefProvider", "Ref Provider"},
        {K::Diagnosis, "actPopupDiagnosis", "ICD9 Diagnosis"},
        {K::DiagnosisICD10, "actPopupDiagnosisICD10", "ICD10 Diagnosis"},
        {K::Procedure, "actPopupProcedure", "Procedure"},
        {K::PlaceOfService, "actPopupPlaceofService", "Place of Service"},
        {K::RenProvider, "actPopupRenProvider", "Rendering Provider"},
        {K::PlanProgram, "actPopupPlanProgram", "Plan/Program"},
        {K::Scrubber, "actPopupScrubber", "Scrub List"},
        {K::Physicians, "actPopupPhysicians", "Physicians"},
        {K::QuickEvent, "actPopupQuickEvent", "Quick Event"},
        {K::CustomEventMessage, "actPopupCustomEventMessage", "Custom Event Message List"},
        {K::Form, "actPopupForm", "CMS 1500 Form"},
    };
    return list;
}

} // namespace

TfrmMain::TfrmMain(const QString& claimKeyArgument, QWidget* parent)
    : TfrmBaseMain(parent), m_claimArgument(claimKeyArgument) {
    currentMain() = this;
    Workspace::setCurrent(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QApplication::applicationName());
    setWindowIcon(lazyIcon(QStringLiteral(":/ui/icons/app.svg")));
    resize(1180, 780);
    // QCoreApplication::exit has no effect while no event loop is running. The zero timer puts the
    // call off until the loop turns, so a start that fails within this constructor can still end
    // the program with its code.
    m_terminate = [](int code) {
        QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
    };

    m_batch = new EchBatch(this);
    m_lock = new ProgramLock(MainDB::instance(), this);
    m_lock->setMessageParent(this);
    connect(m_lock, &ProgramLock::failed, this,
            [this](const QString& reason) { failStart(reason); });

    // Creation: placement, the first navigation group, shared values, AppSettings.ini, hooks.
    restorePlacement();
    buildNavigation();
    buildMenus();
    header()->setSupportPhone(AppConfig::supportPhone());
    header()->setPicture(windowIcon());
    readAppSettings();
    // From here on the program's events pass through eventFilter, which uses m_lock without a
    // check. The lock must therefore exist before the filter is installed.
    qApp->installEventFilter(this);
    m_lock->noteActivity();
    // A new database in use: what the screens show of the old one goes.
    connect(&DatabaseSession::instance(), &DatabaseSession::stateReplaced, this,
            [this](std::shared_ptr<const DatabaseState> state) {
                // A new state for the same path, or one that comes before the start is complete,
                // changes nothing here. The path is stored before the reload, and this window
                // refreshes itself before databaseSwitched tells the listeners.
                if (!m_started || state->path == m_statePath)
                    return;
                m_statePath = state->path;
                reloadAfterDatabaseSwitch();
                Q_EMIT databaseSwitched(state);
            });
    prepare();
}

TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(this);
    // Windows owned by this one go first, while the lists that track them still exist.
    const QList<QPointer<TfrmBase>> floating = m_floating;
    // The loop works on a copy, as deleting a window would otherwise run the handlers that edit
    // m_floating during the walk. Disconnecting each window first keeps those handlers quiet, and
    // the QPointers turn null if deleting one window takes another with it.
    m_floating.clear();
    for (const QPointer<TfrmBase>& w : floating) {
        if (w) {
            w->disconnect(this);
            delete w.data();
        }
    }
    for (const QPointer<TfrmBaseSDI>& s : std::as_const(m_permanent))
        delete s.data();
    m_permanent.clear();
    // Cleared only if it still points here: a main window created later has registered itself in
    // the meantime and must stay registered.
    if (currentMain() == this)
        currentMain() = nullptr;
    if (Workspace::current() == this)
        Workspace::setCurrent(nullptr);
}

TfrmMain* TfrmMain::instance() {
    return currentMain();
}

// The tables set the order on screen, while the numbers are the keys for moduleIcon and
// openModule. They need not run in sequence: Rendering Provider is 11 and follows 6. Only the
// first group starts expanded.
void TfrmMain::buildNavigation() {
    NavigationBar* nav = navigationBar();
    struct Item {
        int module;
        const char* caption;
    };
    struct Group {
        const char* caption;
        QColor color;
        std::vector<Item> items;
    };
    const std::vector<Group> groups = {
        {"Claims",
         QColor(0xb0, 0x30, 0x2c),
         {{0, "CMS 1500 Form"}, {1, "Claims List"}, {16, "Scheduler"}}},
        {"Tables",
         QColor(0x7a, 0x78, 0x1c),
         {{2, "Patient"},
          {3, "Facility"},
          {4, "Insurance"},
          {5, "Provider"},
          {6, "Referring Provider"},
          {11, "Rendering Provider"},
          {12, "Plan/Program"}}},
        {"Codes",
         QColor(0x2b, 0x5c, 0xa6),
         {{7, "ICD9 Diagnosis"},
          {20, "ICD10 Diagnosis"},
          {8, "Procedure"},
          {10, "Place Of Service"}}},
        {"Setup", QColor(0x2e, 0x7b, 0x38), {{9, "Settings"}, {13, "Create Template"}}},
    };
    for (const Group& g : groups) {
        const int index = nav->addGroup(QString::fromLatin1(g.caption), g.color);
        for (const Item& i : g.items)
            nav->addItem(index, i.module, QString::fromLatin1(i.caption), moduleIcon(i.module));
        nav->setGroupExpanded(index, index == 0);
    }
    connect(nav, &NavigationBar::moduleClicked, this, [this](int n) { openModule(n); });
}

// Each command runs inside this handler, so a z6::Error becomes a message instead of an exception
// passing through Qt's signal code; other exception types are not caught. Adding the action to the
// window itself lets its key work without a menu entry. The name is the lookup key for mainAction,
// so it must be unique.
QAction* TfrmMain::addMainAction(const QString& name, const QString& text,
                                 std::function<void()> run, const QKeySequence& key) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, run] {
        try {
            run();
        } catch (const Error& e) {
            Prompts::error(this, e.message());
        }
    });
    addAction(a);
    m_mainActions.insert(name, a);
    return a;
}

QAction* TfrmMain::mainAction(const QString& objectName) const {
    return m_mainActions.value(objectName);
}

void TfrmMain::buildMenus() {
    // The hook is given as a pointer to a member and read again on every trigger, so a replaced
    // function is picked up. The enabled state is read only once, here, so hooks must be set
    // before the main window is built.
    auto hookAction = [this](const QString& name, const QString& text,
                             std::function<void(QWidget*)> AppHooks::*hook) {
        QAction* a = addMainAction(name, text, [this, hook] {
            if (auto& f = AppHooks::instance().*hook)
                f(this);
        });
        a->setEnabled(bool(AppHooks::instance().*hook));
        return a;
    };

    QAction* purge =
        addMainAction(QStringLiteral("actFilePurge"), QStringLiteral("Purge Records"), [] {});
    purge->setVisible(false);
    QAction* backup = hookAction(QStringLiteral("actFileBackup"), QStringLiteral("Data Backup"),
                                 &AppHooks::dataBackup);
    QAction* restore = hookAction(QStringLiteral("actFileRestore"), QStringLiteral("Data Restore"),
                                  &AppHooks::dataRestore);
    auto* sep = new QAction(this);
    sep->setSeparator(true);
    QAction* exitAct = addMainAction(QStringLiteral("actFileExitMain"), QStringLiteral("E&xit"),
                                     [this] { close(); });
    setFileMenuEntries({purge}, {backup, restore, sep, exitAct});

    // Backup and restore stay reachable by keys while another database hides them.
    m_backupKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), this);
    m_restoreKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11), this);
    connect(m_backupKey, &QShortcut::activated, backup, &QAction::trigger);
    connect(m_restoreKey, &QShortcut::activated, restore, &QAction::trigger);
    updateBackupEntries();

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(addMainAction(QStringLiteral("actToolsCalculator"),
                                   QStringLiteral("Calculator"),
                                   [this] { DesktopLauncher::startCalculator(this); }));
    tools->addAction(addMainAction(QStringLiteral("actToolsAlignPrinter"),
                                   QStringLiteral("Align Printer"), [this] {
                                       // The flag must not stay set after the alignment. The local
                                       // object's destructor clears it even when alignPrinter
                                       // throws, and the error then travels on to the handler in
                                       // addMainAction.
                                       m_alignPrinter = true;
                                       struct Clear {
                                           bool& flag;
                                           ~Clear() { flag = false; }
                                       } clear{m_alignPrinter};
                                       print::alignPrinter(MainDB::instance(), this);
                                   }));
    tools->addAction(addMainAction(QStringLiteral("actToolsPrintFormBack"),
                                   QStringLiteral("Print Form Back"), [this] {
                                       print::TdlgPrintCMS1500Back dialog(this);
                                       dialog.exec();
                                   }));
    tools->addAction(addMainAction(QStringLiteral("actToolsCreateTemplate"),
                                   QStringLiteral("Create Template"), [this] { openModule(13); }));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    const struct {
        const char* name;
        const char* text;
        const char* file;
    } docs[] = {
        {"actHelpQuickStart", "Quick Start Guide", "Quick Start Guide.pdf"},
        {"actHelpNucc", "NUCC Claim Form Instructions", "nucc.pdf"},
        {"actHelpMedicare", "Medicare Claim Form Manual", "medicare.pdf"},
    };
    for (const auto& d : docs) {
        const QString file = QString::fromLatin1(d.file);
        help->addAction(addMainAction(QString::fromLatin1(d.name), QString::fromLatin1(d.text),
                                      [this, file] { DesktopLauncher::openDocument(this, file); }));
    }
    help->addSeparator();
    help->addAction(addMainAction(QStringLiteral("actHelpAbout"), QStringLiteral("About"),
                                  [this] { showAbout(); }));
    // The user guide has a key and no menu entry.
    addMainAction(
        QStringLiteral("actHelpUserGuide"), QStringLiteral("User Guide"),
        [this] { DesktopLauncher::openDocument(this, QStringLiteral("voviduduzeda.chm")); },
        QKeySequence(Qt::Key_F1));

    // The floating-list commands that claim screens and context menus use.
    for (const PopupInfo& p : popupActions()) {
        const FloatingLists::Kind kind = p.kind;
        QAction* a = addMainAction(QString::fromLatin1(p.name), QString::fromLatin1(p.caption),
                                   [this, kind] { openFloatingList(kind, nullptr); });
        a->setEnabled(FloatingLists::find(kind) != nullptr);
        m_popupActions.insert(int(kind), a);
    }
}

bool TfrmMain::usesOtherDatabase() const {
    return QFile::exists(DataFolder::dbPathCfg());
}

// Menu entry and key are opposites: while the file at dbPathCfg exists the entries are hidden and
// the keys work, otherwise the reverse. Both actions and both shortcuts are used without a null
// check, so buildMenus calls this only after creating them.
void TfrmMain::updateBackupEntries() {
    const bool other = usesOtherDatabase();
    mainAction(QStringLiteral("actFileBackup"))->setVisible(!other);
    mainAction(QStringLiteral("actFileRestore"))->setVisible(!other);
    m_backupKey->setEnabled(other);
    m_restoreKey->setEnabled(other);
}

QAction* TfrmMain::popupAction(FloatingLists::Kind kind) const {
    return m_popupActions.value(int(kind));
}

// The menu receives the shared action objects, not copies, so an entry is enabled or disabled
// alike wherever it appears. The leading separator is left out when the menu is still empty.
void TfrmMain::addRecordListsToMenu(QMenu* menu) {
    using K = FloatingLists::Kind;
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    for (K k : {K::Patient, K::Facility, K::Insurance, K::Provider, K::RefProvider})
        menu->addAction(popupAction(k));
    menu->addSeparator();
    menu->addAction(popupAction(K::Diagnosis));
    menu->addAction(popupAction(K::Procedure));
}

// --- modules -------------------------------------------------------------------------------

int TfrmMain::moduleNumber() const {
    return header()->moduleNumber();
}

// Falls back to form type 2 when the database is closed or has no Setting table. Only the value 1
// selects Form0805; any other value gives Form0212. The row is read on each call, so a changed
// setting counts at the next opening.
ModuleRegistry::Edition TfrmMain::currentEdition() const {
    int formType = 2;
    MainDB& db = MainDB::instance();
    if (db.isOpen() && db.tableExists(QStringLiteral("Setting")))
        formType = SettingsRow(db).formType();
    return formType == 1 ? ModuleRegistry::Edition::Form0805 : ModuleRegistry::Edition::Form0212;
}

TfrmBaseSDI* TfrmMain::permanentScreen(int number, ModuleRegistry::Edition edition) const {
    return m_permanent.value({number, int(edition)});
}

// A negative number means no module, and the header then shows the window's own icon, since
// moduleIcon would build a file name from the number.
void TfrmMain::setHeaderModule(int number, const QString& caption) {
    header()->setModuleNumber(number);
    header()->setCaption(caption);
    header()->setPicture(number < 0 ? windowIcon() : moduleIcon(number));
}

// A false result can mean two things. If a window refused to close, the docked screen is still in
// place; if creating or docking the new screen failed, the old one is already gone and the header
// is back at -1.
bool TfrmMain::openModule(int number) {
    using ModuleRegistry::Edition;
    if (number == moduleNumber())
        return true;
    const int old = moduleNumber();
    // Floating windows are closed only on leaving module 0 or 13; a switch between two other
    // modules, say from 2 to 3, leaves them open.
    const bool leavingClaim = old == 0 || old == 13;
    if (leavingClaim && !closeFloatingWindows())
        return false;
    if (TfrmBaseSDI* s = dockedScreen(); s && !s->closeQuery())
        return false;

    // Created after the questions above, so that anything a closing window or closeQuery shows
    // appears with a normal cursor over a window that still repaints.
    SwitchGuard guard(this);
    closeDocked(false);
    if (leavingClaim)
        m_claimToOpen = QStringLiteral("0");

    // Only modules 0 and 13 are looked up by form edition. With form type 1, module 0 is searched
    // as Form0805, while module 2 is searched as Any whatever the setting.
    const Edition edition = (number == 0 || number == 13) ? currentEdition() : Edition::Any;
    const ModuleRegistry::Module* m = ModuleRegistry::find(number, edition);
    const QString caption =
        m && !m->caption.isEmpty() ? m->caption : ModuleRegistry::caption(number, edition);
    if (!(m && m->create) && navigationBar()->item(number)) {
        // A module of the navigation bar whose screen is not built yet says so.
        dock(new TfrmNotAvailable(this), caption);
    } else if (m && m->create) {
        try {
            // A permanent screen is created once for each pair of number and edition and then
            // reused, so the two editions of a module never share a screen. Other modules get a
            // new screen at each opening.
            TfrmBaseSDI* s = m->permanent ? permanentScreen(number, m->edition) : nullptr;
            if (!s) {
                s = m->create(this);
                if (m->permanent)
                    m_permanent.insert({number, int(m->edition)}, s);
            }
            s->setModuleNumber(number);
            if (s->isPermanent())
                PermanentScreens::dock(s, this, caption);
            else
                dock(s, caption);
        } catch (const Error& e) {
            Prompts::error(this, e.message());
            // The old screen has been undocked, so its number must not stay in the header: the
            // next click on that module would count as already open and do nothing.
            // dockedScreenGone resets the header for the same reason.
            setHeaderModule(-1, QString());
            return false;
        }
    }
    // The header changes only after docking, so moduleNumber() does not yet give the new number
    // while the screen is being created. Listeners of moduleChanged do find it in place.
    setHeaderModule(number, caption);
    Q_EMIT moduleChanged(number);
    return true;
}

// Floating windows are asked first, and a refusal by them or by the docked screen returns false
// without showing the home screen. The module number becomes -1, so every module can be opened
// from here. The product picture waits until the start is complete.
bool TfrmMain::showHome() {
    if (!closeFloatingWindows() || !closeDocked())
        return false;
    auto* home = new TfrmSplashSDI(this);
    home->setModuleOpener([this](int n) { openModule(n); });
    m_home = home;
    dock(home, QApplication::applicationName());
    setHeaderModule(-1, QApplication::applicationName());
    if (m_started)
        home->showProductPicture(true);
    return true;
}

TfrmSplashSDI* TfrmMain::homeScreen() const {
    return m_home;
}

void TfrmMain::dockedScreenGone() {
    setHeaderModule(-1, QString());
}

void TfrmMain::openClaimForEditing(const QString& claimKey) {
    m_claimToOpen = claimKey;
    openModule(0);
}

// The tilde tells a copy from an edit: key 125 is stored as "~125" here and as "125" by
// openClaimForEditing. Both store it before openModule, so that it is in place while the claim
// screen is created.
void TfrmMain::openClaimAsNewCopy(const QString& claimKey) {
    m_claimToOpen = QStringLiteral("~") + claimKey;
    openModule(0);
}

void TfrmMain::openClaim(const QString& key, ClaimOpening how) {
    switch (how) {
    case ClaimOpening::Edit:
        openClaimForEditing(key);
        break;
    case ClaimOpening::NewCopy:
        openClaimAsNewCopy(key);
        break;
    case ClaimOpening::MakeSecondary:
        openClaimAndMakeSecondary(key);
        break;
    }
}

void TfrmMain::openClaimAndMakeSecondary(const QString& claimKey) {
    m_claimToOpen = claimKey;
    // The command goes out only when the switch succeeded and module 0 is still the open one, so a
    // refused switch never sends it to another module's screen.
    if (openModule(0) && moduleNumber() == 0) {
        if (TfrmBaseSDI* s = dockedScreen())
            s->runAction(Act::FileSecondaryClaim);
    }
}

// --- floating lists -----------------------------------------------------------------------

TfrmBase* TfrmMain::openFloatingList(FloatingLists::Kind kind, QObject* opener) {
    // Gives null for a kind that is not registered or has no create function. Each class has at
    // most one open window: a second request restores it if minimised, brings it forward and
    // returns it.
    const FloatingLists::List* list = FloatingLists::find(kind);
    if (!list || !list->create)
        return nullptr;
    for (const QPointer<TfrmBase>& w : std::as_const(m_floating)) {
        if (w && w->className() == list->className) {
            if (w->isMinimized())
                w->showNormal();
            w->raise();
            w->activateWindow();
            return w;
        }
    }
    TfrmBase* w = list->create(this, opener);
    if (!w)
        return nullptr;
    m_floating << w;
    auto forget = [this, w] {
        m_floating.removeIf([w](const QPointer<TfrmBase>& p) { return !p || p == w; });
    };
    // Two signals keep the list right. screenClosed removes a window that was closed but may still
    // exist; destroyed covers one deleted without closing, whose QPointer is already null by then,
    // so dropping the null entries is enough.
    connect(w, &TfrmBase::screenClosed, this, forget);
    connect(w, &QObject::destroyed, this,
            [this] { m_floating.removeIf([](const QPointer<TfrmBase>& p) { return !p; }); });
    return w;
}

QList<TfrmBase*> TfrmMain::floatingWindows() const {
    QList<TfrmBase*> out;
    for (const QPointer<TfrmBase>& w : m_floating)
        if (w)
            out << w;
    return out;
}

// Closes the newest window first and stops at the first refusal; those already closed stay closed.
// With A, B and C opened in that order and B refusing, C is gone while A and B remain. It walks a
// copy because closing a window changes m_floating.
bool TfrmMain::closeFloatingWindows() {
    const QList<TfrmBase*> open = floatingWindows();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (!(*it)->close())
            return false;
    }
    return true;
}

// --- shared values ------------------------------------------------------------------------

void TfrmMain::loadCodeLists(const QString& which) {
    DatabaseSession::instance().reloadCodeLists(which);
}

std::shared_ptr<const DatabaseState> TfrmMain::databaseState() const {
    return DatabaseSession::instance().state();
}

void TfrmMain::setDefaultTemplateKey(const QString& v) {
    DatabaseSession::instance().setDefaultTemplateKey(v);
}

// Names are compared with case: "ICD9" gives the codes, while "icd9" gives an empty list like any
// unknown name.
QStringList TfrmMain::codeList(const QString& which) const {
    if (which == QLatin1String("ICD9"))
        return icd9Codes();
    if (which == QLatin1String("ICD10"))
        return icd10Codes();
    if (which == QLatin1String("Procs"))
        return procedureCodes();
    return {};
}

void TfrmMain::claimSaved(const QString& key) {
    // Stored before the hook runs, so the key of the saved claim is already current while the list
    // reloads.
    m_lastClaimInList = key;
    if (auto& f = AppHooks::instance().reloadClaimsList)
        f();
}

bool TfrmMain::closeScreensForRestore() {
    return showHome();
}

// The remembered claim key belongs to the data that was replaced, so it goes first. If the code
// lists fail to load, the form type hook is skipped too, but after the message the claims list is
// still reloaded and the home screen shown.
void TfrmMain::dataRestored() {
    m_lastClaimInList.clear();
    MainDB& db = MainDB::instance();
    try {
        DatabaseSession::instance().reloadCodeLists(QStringLiteral("ALL"));
        if (auto& f = AppHooks::instance().formTypeChanged)
            f(SettingsRow(db).formType());
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
    if (auto& f = AppHooks::instance().reloadClaimsList)
        f();
    showHome();
}

// Called when the database path changes. The backup entries are set again because the file they
// depend on may have appeared or gone with the switch.
void TfrmMain::reloadAfterDatabaseSwitch() {
    m_lastClaimInList.clear();
    if (auto& f = AppHooks::instance().reloadClaimsList)
        f();
    updateBackupEntries();
}

void TfrmMain::closeBatchFile() {
    m_batch->close();
}

void TfrmMain::showAbout() {
    AboutInfo info;
    info.fileVersion = versionText();
    info.databaseVersion = databaseVersion();
    info.databasePath = MainDB::instance().path();
    info.operatingSystem = m_osName;
    info.pixelsPerInch = m_dpi;
    info.supportEmail = AppConfig::supportEmail();
    TdlgAbout about(info, this);
    about.exec();
}

// --- keys and the mouse -------------------------------------------------------------------

bool TfrmMain::routeKey(QKeyEvent* event) {
    const int module = moduleNumber();
    // The modifier is tested as a bit, so Ctrl+Shift+Q counts as well. The purpose is stored
    // before the list is created, and the key counts as taken whether or not a window opened.
    if (module == 16 && event->key() == Qt::Key_Q && (event->modifiers() & Qt::ControlModifier)) {
        m_floatingPurpose = QStringLiteral("QuickEvent");
        openFloatingList(FloatingLists::Kind::QuickEvent, nullptr);
        return true;
    }
    if (TfrmBaseSDI* s = dockedScreen())
        return s->handleMainKey(event);
    return false;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The docked screen's keys come before the menus and shortcuts (Alt+T would open the
        // Tools menu): a key it takes here is claimed, and its key press then swallowed.
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
            routeKey(key)) {
            // Qt asks with ShortcutOverride first and sends the KeyPress after it is accepted.
            // Remembering the combination lets the KeyPress branch swallow that press, so the
            // screen does not act twice on one Alt+T.
            m_routedKey = key->keyCombination();
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_lock->noteActivity();
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_routedKey && *m_routedKey == key->keyCombination()) {
                m_routedKey.reset();
                event->accept();
                return true;
            }
            // A different key ends the wait, so an old entry cannot swallow a later press. A key
            // refused at the shortcut check is offered again below, so handleMainKey must change
            // nothing when it returns false.
            m_routedKey.reset();
            // Keys that came without a shortcut check (posted ones) are routed here.
            if (routeKey(key)) {
                event->accept();
                return true;
            }
        }
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_lock->noteActivity();
        break;
    case QEvent::Wheel: {
        m_lock->noteActivity();
        const int module = moduleNumber();
        if (!watched->isWidgetType() || module == 0 || module == 13 || module == 9)
            break;
        // The navigation bar scrolls as a bar does when its groups do not fit.
        if (auto* w = static_cast<QWidget*>(watched);
            w == navigationBar() || navigationBar()->isAncestorOf(w))
            break;
        // Only this window's own controls, and only the vertical wheel: dialogs and floating
        // windows scroll as usual, and so does a sideways scroll.
        auto* wheel = static_cast<QWheelEvent*>(event);
        // An angle delta of (0, 120) passes and becomes Up, and (0, -120) becomes Down; (120, 30)
        // is mainly sideways and scrolls as usual.
        if (static_cast<QWidget*>(watched)->window() != this || wheel->angleDelta().y() == 0 ||
            qAbs(wheel->angleDelta().x()) > qAbs(wheel->angleDelta().y()))
            break;
        // Lists move one row per notch: the wheel becomes an arrow key for the focused control.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = static_cast<QWidget*>(watched);
        const int key = wheel->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
        // The event must be on the heap because postEvent takes ownership of it. It returns
        // through this filter as a KeyPress without a shortcut check, so the docked screen may
        // take the arrow before the target does.
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        return true;
    }
    default:
        break;
    }
    return TfrmBaseMain::eventFilter(watched, event);
}

void TfrmMain::bringToFront() {
    // Clears only the minimised bit, so a window that was maximised before comes back maximised;
    // showNormal would lose that.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// --- screen menus -------------------------------------------------------------------------

bool TfrmMain::setScreenMenus(const QList<QMenu*>& menus) {
    // The last screen's menus come off first in either case. An empty list then brings back the
    // window's own menus. The menus stay the caller's property: only their actions are held, in
    // QPointers that turn null when a screen deletes its menus.
    for (const QPointer<QAction>& a : std::as_const(m_screenMenus))
        if (a)
            menuBar()->removeAction(a);
    m_screenMenus.clear();
    if (menus.isEmpty()) {
        for (const QPointer<QAction>& a : std::as_const(m_ownMenus))
            if (a)
                a->setVisible(true);
        m_ownMenus.clear();
        return true;
    }
    // Filled only on the first change from own menus to screen menus. When one screen's menus
    // replace another's, the own ones are already hidden and remembered. Recording just the
    // visible ones keeps a menu that was hidden before from appearing on return.
    if (m_ownMenus.isEmpty()) {
        for (QAction* a : menuBar()->actions()) {
            if (a->isVisible()) {
                a->setVisible(false);
                m_ownMenus << a;
            }
        }
    }
    for (QMenu* m : menus) {
        menuBar()->addMenu(m);
        m_screenMenus << m->menuAction();
    }
    return true;
}

} // namespace z6
