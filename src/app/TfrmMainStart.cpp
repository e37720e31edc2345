// The main window's start-up sequence, the database opening and the closing sequence.
#include "app/TfrmGoodbye.h"
#include "app/TfrmMain.h"
#include "app/TfrmSplashSDI.h"
#include "common/Log.h"
#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/DatabaseSession.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "data/Upgrades.h"
#include "screens/AppHooks.h"
#include "screens/PermanentScreens.h"
#include "screens/Prompts.h"
#include "screens/TfrmBaseSDIPermanent.h"
#include "screens/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>

namespace z6 {

namespace {

// Name and "major.minor" of the operating system. On Windows the names of the releases the
// program knows; elsewhere the system's own name.
std::pair<QString, QString> operatingSystem() {
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    const QString joined = QStringLiteral("%1.%2").arg(v.majorVersion()).arg(v.minorVersion());
#ifdef Q_OS_WIN
    static const QHash<QString, QString> names = {
        {QStringLiteral("4.0"), QStringLiteral("Windows 95/Windows NT 4.0")},
        {QStringLiteral("4.10"), QStringLiteral("Windows 98")},
        {QStringLiteral("4.90"), QStringLiteral("Windows ME")},
        {QStringLiteral("5.0"), QStringLiteral("Windows 2000")},
        {QStringLiteral("5.1"), QStringLiteral("Windows XP")},
        {QStringLiteral("5.2"), QStringLiteral("Windows 2003 Server")},
        {QStringLiteral("6.0"), QStringLiteral("Windows Vista")},
        {QStringLiteral("6.1"), QStringLiteral("Windows 7")},
        {QStringLiteral("6.2"), QStringLiteral("Windows 8")},
    };
    QString name = names.value(joined);
    if (name.isEmpty())
        name = QSysInfo::prettyProductName();
    return {name, joined};
#else
    return {QSysInfo::prettyProductName(), joined};
#endif
}

const QString kMainClass = QStringLiteral("TfrmMain");
// Posted behind the paint of the started window (same low priority, so it comes after it),
// and then the building of the permanent screens, behind whatever that paint let through.
const QEvent::Type kStartPainted = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kBuildScreens = QEvent::Type(QEvent::registerEventType());
// Border and title bar of a window, before the window system has told us.
const QSize kFrameAllowance(16, 39);

} // namespace

QString TfrmMain::versionText() const {
    QStringList parts = QStringLiteral(ZENTRIX6_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(parts[0].toInt())
        .arg(parts[1].toInt())
        .arg(parts[2].toInt())
        .arg(parts[3].toInt());
}

void TfrmMain::restorePlacement() {
    const auto [name, version] = operatingSystem();
    m_osName = name;
    m_osVersion = version;
    // The first placement, and a stored one from a larger screen, are fitted to this screen:
    // a status bar below the screen's edge cannot be reached.
    const QRect stored = WindowPlacement::readPosSize(kMainClass);
    if (const QScreen* s = screen()) {
        const QRect fitted = WindowPlacement::fitInside(stored, QSize(1180, 780),
                                                        s->availableGeometry(), kFrameAllowance);
        move(fitted.topLeft());
        resize(fitted.size());
    } else if (stored.isValid()) {
        move(stored.topLeft());
        resize(stored.size());
    }
    const QString state = WindowPlacement::read(kMainClass, QStringLiteral("WindowState"));
    if (state == QLatin1String("1")) {
        setWindowState(Qt::WindowMinimized);
    } else if (state == QLatin1String("2")) {
        if (const QScreen* s = screen())
            resize(s->availableGeometry().size());
        setWindowState(Qt::WindowMaximized);
    }
}

void TfrmMain::writePlacement() {
    const Qt::WindowStates s = windowState();
    const QString state = (s & Qt::WindowMinimized)   ? QStringLiteral("1")
                          : (s & Qt::WindowMaximized) ? QStringLiteral("2")
                                                      : QStringLiteral("0");
    WindowPlacement::write(kMainClass, QStringLiteral("WindowState"), state);
    if (state == QLatin1String("0"))
        WindowPlacement::writePosSize(kMainClass, QRect(pos(), size()));
}

void TfrmMain::readAppSettings() {
    const QScreen* s = screen();
    m_dpi = s ? qRound(s->logicalDotsPerInch()) : 96;
    // The zoom of the claim screen only means something at 96 pixels per inch.
    if (m_dpi != 96)
        return;
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    bool ok = false;
    const int factor =
        ini.value(QStringLiteral("Sizing/Factor"), QStringLiteral("0")).toString().toInt(&ok);
    m_sizingFactor = ok ? qBound(-2, factor, 5) : 0;
    m_sizingEnabled = ini.value(QStringLiteral("Sizing/Enabled"), QStringLiteral("Y")).toString() !=
                      QLatin1String("N");
}

void TfrmMain::writeAppSettings() {
    try {
        DataFolder::ensureExists();
    } catch (const Error&) {
        return;
    }
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Sizing/Factor"), QString::number(m_sizingFactor));
    ini.setValue(QStringLiteral("Sizing/Enabled"),
                 m_sizingEnabled ? QStringLiteral("Y") : QStringLiteral("N"));
}

void TfrmMain::firstShow() {
    updateClock();
    clockTimer()->start();
    showHome();
    if (m_startOnShow)
        QTimer::singleShot(0, this, [this] { startUp(ScreenCreation::AfterFirstPaint); });
}

bool TfrmMain::openDatabase(const QString& startPath) {
    MainDB& db = MainDB::instance();
    if (db.isOpen()) {
        Prompts::info(this, QStringLiteral("this is already opened"));
        if (databaseState()->path != db.path()) {
            try {
                DatabaseSession::instance().open(db.path());
            } catch (const Error& e) {
                m_openError = e.message();
                return false;
            }
        }
        m_statePath = databaseState()->path;
        return true;
    }
    m_openError.clear();
    QString path = startPath;
    for (;;) {
        // A server database is not a file: connecting says whether it is there.
        if (QFileInfo::exists(path) || MainDB::isServerPath(path))
            break;
        // A first start makes the local database, as an installer would.
        if (path == DataFolder::defaultDatabasePath() && !usesOtherDatabase()) {
            try {
                DataFolder::ensureExists();
            } catch (const Error& e) {
                m_openError = e.message();
                return false;
            }
            break;
        }
        if (Prompts::current().ask(this, QString(),
                                   QStringLiteral("Database not found: ") + path +
                                       QStringLiteral(". Locate another Database?"),
                                   QMessageBox::Critical,
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
        const QString chosen = Prompts::current().openFileName(
            this, QStringLiteral("Locate Database"), QFileInfo(path).absolutePath(),
            QStringLiteral("TarselClaim CMS1500 Database (formsdb.abs)"));
        if (chosen.isEmpty())
            return false;
        try {
            DataFolder::writeRemoteDatabasePath(chosen);
        } catch (const Error& e) {
            Prompts::error(this, e.message());
            return false;
        }
        path = chosen;
    }
    try {
        // The one open-and-prepare path: creation, upgrades, the settings row, ScrubMaster.
        DatabaseSession::instance().open(path, path == DataFolder::defaultDatabasePath() &&
                                                   !usesOtherDatabase());
    } catch (const Error& e) {
        qCWarning(log::app) << "cannot open the database" << path << ":" << e.message();
        m_openError = e.message();
        return false;
    }
    m_statePath = databaseState()->path;
    updateBackupEntries();
    return true;
}

bool TfrmMain::startUp(ScreenCreation screens) {
    if (m_startupBegun)
        return !m_startFailed;
    m_startupBegun = true;
    statusPanel(0)->setText(QStringLiteral(" "));
    try {
        // Locate, open and prepare the database.
        statusPanel(0)->setText(QStringLiteral("Default"));
        const QString path = DataFolder::databaseToOpen();
        if (!openDatabase(path)) {
            QString text = QStringLiteral("Connection To Database Failed.");
            if (!m_openError.isEmpty())
                text += QLatin1Char('\n') + m_openError;
            Prompts::current().tell(this, QString(), text, QMessageBox::Warning);
            endProgram(1);
            return false;
        }
        // The program lock, before anything of the database is shown.
        m_lock->startupCheck();
        // A claim named on the command line.
        if (!m_claimArgument.isEmpty()) {
            if (!RecordTable(MainDB::instance(), QStringLiteral("Claim")).byKey(m_claimArgument))
                throw Error(QStringLiteral("Claim not found."));
            m_claimToOpen = m_claimArgument;
        }
        if (screens == ScreenCreation::Now)
            createPermanentScreens();
    } catch (const Error& e) {
        failStart(e.message());
        return false;
    }

    // Completion of the first show.
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - Version : ") +
                   versionText());
    if (m_home)
        m_home->showProductPicture(true);
    m_started = true;
    if (m_claimToOpen != QLatin1String("0"))
        openModule(0); // builds the claim screen it needs when that is still to come
    // The hidden screens take longer to build than all the rest of the start: the user sees
    // the window first. A module opened before they exist builds its own screen.
    m_screensAfterPaint = screens == ScreenCreation::AfterFirstPaint;
    update();
    QCoreApplication::postEvent(this, new QEvent(kStartPainted), Qt::LowEventPriority);
    return true;
}

void TfrmMain::customEvent(QEvent* event) {
    if (event->type() == kStartPainted) {
        Q_EMIT ready();
        if (m_screensAfterPaint)
            QCoreApplication::postEvent(this, new QEvent(kBuildScreens));
    } else if (event->type() == kBuildScreens) {
        if (m_shutDown || m_ending || m_startFailed)
            return;
        try {
            createPermanentScreens();
        } catch (const Error& e) {
            failStart(e.message());
        }
    } else {
        TfrmBaseMain::customEvent(event);
    }
}

void TfrmMain::createPermanentScreens() {
    for (const ModuleRegistry::Module& m : ModuleRegistry::all()) {
        if (!m.permanent || !m.create || permanentScreen(m.number, m.edition))
            continue;
        // The 08/05 claim screen is made on each opening; only the current edition's permanent
        // screens are built here.
        TfrmBaseSDI* s = m.create(this);
        s->prepare();
        s->setModuleNumber(m.number);
        s->setParent(this, Qt::Widget);
        if (s->isPermanent())
            PermanentScreens::hideAway(s);
        else
            s->hide();
        m_permanent.insert({m.number, int(m.edition)}, s);
    }
}

void TfrmMain::failStart(const QString& text) {
    qCWarning(log::app) << "start-up failed:" << text;
    m_startFailed = true;
    m_lock->timer()->stop();
    Prompts::current().tell(this, QString(),
                            text + QStringLiteral("\nProgram will now close.") +
                                AppConfig::supportContact(),
                            QMessageBox::Critical);
    endProgram(1);
}

void TfrmMain::endProgram(int code) {
    // Nothing of an interrupted run is saved: the window goes without the closing sequence.
    m_startFailed = true;
    m_ending = true;
    m_lock->timer()->stop();
    clockTimer()->stop();
    m_terminate(code);
}

void TfrmMain::closeUnasked() {
    m_ending = true;
    m_lock->timer()->stop();
    clockTimer()->stop();
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (m_ending || m_shutDown || !m_started) {
        event->accept();
        return;
    }
    // Every floating list may keep the program open, and so may the docked screen's edits.
    if (!closeFloatingWindows()) {
        event->ignore();
        return;
    }
    if (TfrmBaseSDI* s = dockedScreen(); s && !s->closeQuery()) {
        event->ignore();
        return;
    }
    MainDB& db = MainDB::instance();
    try {
        const SettingsRow settings(db);
        if (settings.exists() && settings.integer("ShowWindow1") == 0 && !usesOtherDatabase()) {
            if (auto& backup = AppHooks::instance().automaticBackup)
                backup(this);
        }
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
    runShutdown();
    event->accept();
}

void TfrmMain::runShutdown() {
    m_shutDown = true;
    writePlacement();
    clockTimer()->stop();
    m_lock->timer()->stop();

    closeDocked(false);
    for (const QPointer<TfrmBaseSDI>& s : std::as_const(m_permanent))
        if (s)
            s->destroyScreen();
    m_permanent.clear();

    if (m_goodbyeMs > 0) {
        TfrmGoodbye bye(this, m_goodbyeMs);
        bye.exec();
    }
    writeAppSettings();

    closeBatchFile();
    try {
        // Into the database the key came from, whichever is in use now.
        DatabaseSession::instance().storeDefaultTemplateKey();
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
}

} // namespace z6
