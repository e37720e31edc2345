#include "cli/CliCommand.h"
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <memory>

using namespace z6;

int main(int argc, char** argv) {
    // Rendering commands need fonts and a paint engine, but never a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/zentrix6-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    // Only the commands that paint pay for the GUI start-up (fonts, platform plugin).
    QString command;
    for (int i = 1; i < argc && command.isEmpty(); ++i) {
        if (qstrcmp(argv[i], "--data-dir") == 0)
            ++i;
        else if (qstrncmp(argv[i], "--", 2) != 0)
            command = QString::fromLocal8Bit(argv[i]);
    }
    bool gui = false;
    for (const auto& c : cli::commands())
        gui = gui || (c.name == command && c.needsGui);
    std::unique_ptr<QCoreApplication> appObject(gui ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    QCoreApplication& app = *appObject;
    QCoreApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    const QString dataDir = cli::takeOption(args, QStringLiteral("--data-dir"));
    if (!dataDir.isEmpty())
        DataFolder::setPath(dataDir);

    if (args.isEmpty() || args.first() == QLatin1String("help") ||
        args.first() == QLatin1String("--help")) {
        out << "usage: zentrix6-cli [--data-dir DIR] COMMAND [ARGS]\n\ncommands:\n";
        for (const auto& c : cli::commands())
            out << "  " << c.usage << "\n";
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : cli::commands()) {
        if (c.name != name)
            continue;
        cli::Context ctx{args, out, err};
        int rc = 1;
        try {
            rc = c.run(ctx);
        } catch (const Error& e) {
            out.flush();
            err << e.message() << "\n";
        } catch (const std::exception& e) {
            out.flush();
            err << e.what() << "\n";
        }
        out.flush();
        // Close before the application object goes, while the SQL driver is still loaded.
        MainDB::instance().close();
        return rc;
    }
    err << "Unknown command \"" << name << "\". Try zentrix6-cli help.\n";
    return 2;
}
