#include "FuzzSupport.h"

#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace z6::fuzz {

namespace {

void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

int g_argc = 1;
char g_arg0[] = "fuzz";
char* g_argv[] = {g_arg0, nullptr};

} // namespace

void startQt(bool gui) {
    // Never destroyed: libFuzzer ends the process with exit(), and an application object
    // destroyed among the other static objects would find Qt half gone.
    static QCoreApplication* app = nullptr;
    if (app)
        return;
    qInstallMessageHandler(quiet);
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QGuiApplication(g_argc, g_argv);
    } else {
        app = new QCoreApplication(g_argc, g_argv);
    }
    DataFolder::setPath(scratchFolder());
}

QString scratchFolder() {
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString f =
            base + QStringLiteral("/zentrix6-fuzz-%1").arg(QCoreApplication::applicationPid());
        QDir(f).removeRecursively();
        if (!QDir().mkpath(f))
            fail("cannot make the scratch folder");
        // The folder goes when the run ends, however it ends but a kill.
        static const QString removeAtExit = f;
        std::atexit([] { QDir(removeAtExit).removeRecursively(); });
        DataFolder::setPath(f);
        AppConfig::setValue(QStringLiteral("Cipher/Key"), cipherKey());
        return f;
    }();
    return folder;
}

QString cipherKey() {
    return QStringLiteral("FuzzKey234567890");
}

QString writeFile(const QString& name, const uint8_t* data, size_t size) {
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("cannot write the scratch file");
    return path;
}

MainDB& database() {
    static MainDB* db = [] {
        auto* d = new MainDB(QStringLiteral("FuzzDB"));
        Schema::openAndPrepare(*d, scratchFolder() + QStringLiteral("/formsdb.abs"), true);
        d->exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        d->exec(QStringLiteral("PRAGMA synchronous = OFF"));
        return d;
    }();
    return *db;
}

qint64 rowCount(MainDB& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace z6::fuzz
