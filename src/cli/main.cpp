#include "cli/CliCommand.h"
#include "common/Allocator.h"
#include "common/OutputFile.h"
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace z6;

int main(int argc, char** argv) {
    keepFreedMemory();
#if defined(__GLIBC__)
    // Without TZ the C library looks at /etc/localtime again (a file-system call) on every
    // conversion to local time, two for each claim a bulk run reads. Naming the system's own
    // zone file has it read once; Qt takes this value as the system's zone too.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    // The program's own log lines are for its developers: the tool reports what went wrong in
    // its messages, once. QT_LOGGING_RULES switches them on again.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("z6.*=false"));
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
        if (qstrcmp(argv[i], "--data-dir") == 0 || qstrcmp(argv[i], "--password-file") == 0)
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
    // Standard output is written straight to its descriptor so that a failed write (a full
    // disk, /dev/full, a closed pipe) is seen and reported instead of lost.
    QFile outFile;
    outFile.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered,
                 QFileDevice::DontCloseHandle);
    QTextStream out(&outFile);
    QTextStream err(stderr);
    auto finish = [&](int rc) {
        out.flush();
        if (out.status() != QTextStream::Ok || outFile.error() != QFileDevice::NoError) {
            QString reason = outFile.errorString();
            if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
                reason = QStringLiteral("the output was not accepted");
            err << "Cannot write to standard output: " << reason << "\n";
            return rc == 0 ? 1 : rc;
        }
        return rc;
    };

    QStringList args = app.arguments().mid(1);
    QString dataDir;
    bool dataDirGiven = false;
    try {
        dataDirGiven = args.contains(QStringLiteral("--data-dir")) ||
                       std::any_of(args.cbegin(), args.cend(), [](const QString& a) {
                           return a.startsWith(QLatin1String("--data-dir="));
                       });
        dataDir = cli::takeOption(args, QStringLiteral("--data-dir"));
        cli::setPasswordFile(cli::takeOption(args, QStringLiteral("--password-file")));
        if (dataDirGiven && dataDir.trimmed().isEmpty())
            throw Error(QStringLiteral("--data-dir needs a folder; an empty name was given."));
    } catch (const Error& e) {
        err << e.message()
            << "\nusage: zentrix6-cli [--data-dir DIR] [--password-file FILE] COMMAND [ARGS]\n";
        return 2;
    }
    if (dataDirGiven)
        DataFolder::setPath(dataDir);

    if (args.isEmpty() || args.first() == QLatin1String("help") ||
        args.first() == QLatin1String("--help")) {
        out << "usage: zentrix6-cli [--data-dir DIR] [--password-file FILE] COMMAND "
               "[ARGS]\n\ncommands:\n";
        for (const auto& c : cli::commands())
            out << "  " << c.usage << "\n";
        return finish(args.isEmpty() ? 2 : 0);
    }
    const QString name = args.takeFirst();
    for (const auto& c : cli::commands()) {
        if (c.name != name)
            continue;
        // Only init makes a data folder: any other command on a mistyped folder would start
        // an empty database there and report it as the practice's.
        if (dataDirGiven && name != QLatin1String("init") && !QFileInfo(dataDir).isDir()) {
            err << "The data folder " << QDir::toNativeSeparators(dataDir)
                << " does not exist. Create it with: zentrix6-cli --data-dir DIR init\n";
            return 2;
        }
        // Output never goes onto the practice's database, even from commands that do not
        // open it.
        OutputFile::protect(DataFolder::defaultDatabasePath());
        try {
            OutputFile::protect(DataFolder::remoteDatabasePath());
        } catch (const Error&) {
            // An unreadable DBPath.cfg is reported by the commands that open the database.
        }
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
        rc = finish(rc);
        // Close before the application object goes, while the SQL driver is still loaded.
        MainDB::instance().close();
        return rc;
    }
    err << "Unknown command \"" << name << "\". Try zentrix6-cli help.\n";
    return 2;
}
