#include "backup/ui/BackupCommands.h"

#include "backup/BackupPaths.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "backup/ui/BackupPrompts.h"
#include "screens/AppHooks.h"
#include "screens/Prompts.h"
#include "screens/WorkerRun.h"
#include "screens/Workspace.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace z6::backup {

namespace {

const QString MessageTitle = QStringLiteral("Tarsel Claims v6.80");

void tellCount(QWidget* parent, const QString& text) {
    Prompts::current().tell(parent, MessageTitle, text, QMessageBox::Information);
}

void runBackup(QWidget* main, bool automatic) {
    BackupPrompts& prompts = BackupPrompts::current();
    const QString proposed = proposedPath(QDate::currentDate());
    QString path;
    // A folder that is gone (a drive taken away) gets the dialog rather than a failure.
    if (automatic && !lastPath().isEmpty() && QFileInfo(lastPath()).isDir() &&
        !QFileInfo::exists(proposed))
        path = proposed;
    else
        path = prompts.saveFile(main, proposed);
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir(folder) != QDir(lastPath()) || lastPath().isEmpty())
        setLastPath(QDir::toNativeSeparators(folder));

    WorkerRun::Options options;
    options.operation = QStringLiteral("Backing Up Database");
    BackupResult result;
    QString error;
    // The save dialog asked before an existing file is replaced.
    const WorkerRun::Result r = WorkerRun::run(
        main, options, [&](JobContext& job) { result = writeBackup(job.db(), path, true, &job); },
        &error);
    if (r == WorkerRun::Result::Failed)
        Prompts::error(main, error);
    else if (r == WorkerRun::Result::Done && !automatic)
        tellCount(main, QStringLiteral("%1 Records Backed Up.").arg(result.records));
}

} // namespace

namespace BackupCommands {

LegacyFinished& legacyFinished() {
    static LegacyFinished finished;
    return finished;
}

void dataBackup(QWidget* main) {
    runBackup(main, false);
}

void automaticBackup(QWidget* main) {
    runBackup(main, true);
}

void dataRestore(QWidget* main) {
    BackupPrompts& prompts = BackupPrompts::current();
    const QString path = prompts.openFile(main, lastPath());
    if (path.isEmpty())
        return;
    BackupInfo info;
    try {
        info = inspectBackup(path);
    } catch (const Error& e) {
        Prompts::error(main, e.message());
        return;
    }

    std::optional<RestoreMode> mode;
    std::optional<bool> overwrite;
    if (info.legacy) {
        if (!legacyRestore()) {
            Prompts::error(main, legacyNotAvailableMessage(info.version));
            return;
        }
        overwrite = prompts.askLegacy(main, path, info.version);
        if (!overwrite)
            return;
    } else {
        mode = prompts.askMode(main);
        if (!mode)
            return;
    }
    // Screens holding rows are closed first (asking about their edits), so that none writes
    // an old row over restored data afterwards.
    Workspace* workspace = Workspace::current();
    if (workspace && !workspace->closeScreensForRestore())
        return;

    WorkerRun::Options options;
    options.operation = QStringLiteral("Restoring Database");
    RestoreResult result;
    QString error;
    const WorkerRun::Result r = WorkerRun::run(
        main, options,
        [&](JobContext& job) {
            if (info.legacy)
                result = restoreLegacy(job.db(), {path, info.version, *overwrite}, &job);
            else
                result = restoreBackup(job.db(), path, *mode, &job);
        },
        &error);
    if (r == WorkerRun::Result::Failed) {
        Prompts::error(main, error);
        return;
    }
    if (r == WorkerRun::Result::Cancelled) {
        Prompts::info(main, QStringLiteral("The restore was cancelled; nothing was restored."));
        return;
    }
    if (info.legacy && legacyFinished())
        legacyFinished()(main, result);
    else
        tellCount(main, QStringLiteral("%1 Records Restored.").arg(result.records));
    if (workspace)
        workspace->dataRestored();
}

} // namespace BackupCommands

namespace {

const bool hooks = [] {
    AppHooks& h = AppHooks::instance();
    h.dataBackup = &BackupCommands::dataBackup;
    h.dataRestore = &BackupCommands::dataRestore;
    h.automaticBackup = &BackupCommands::automaticBackup;
    return true;
}();

} // namespace
} // namespace z6::backup
