// backup, restore: the File menu's "Data Backup" and "Data Restore" without a window.
#include "backup/BackupFormat.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "legacy/LegacyRestore.h"

#include <QDir>
#include <QFileInfo>

namespace z6::cli {
namespace {

const QString BackupUsage = QStringLiteral("usage: zentrix6-cli backup FILE [--overwrite]");
const QString RestoreUsage =
    QStringLiteral("usage: zentrix6-cli restore FILE --mode append|restore|replace|overwrite");

void refuseUnknownOptions(const QStringList& args, const QString& usage) {
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("Unknown option %1.\n%2").arg(a, usage));
}

int runBackup(Context& ctx) {
    QStringList args = ctx.args;
    const bool overwrite = takeFlag(args, QStringLiteral("--overwrite"));
    refuseUnknownOptions(args, BackupUsage);
    if (args.size() != 1)
        throw Error(BackupUsage);
    const QString path = args.first();
    if (QFileInfo::exists(path) && !overwrite)
        throw Error(QStringLiteral("%1 already exists. Give --overwrite to replace it.")
                        .arg(QDir::toNativeSeparators(path)));
    openDatabase();
    backup::BackupResult r;
    try {
        r = backup::writeBackup(MainDB::instance(), path, overwrite);
    } catch (const DbError& e) {
        // A locked or unreadable database: the file is left as it was.
        throw Error(QStringLiteral("%1\nNothing was written to %2.")
                        .arg(e.message(), QDir::toNativeSeparators(path)));
    }
    ctx.out << r.records << " Records Backed Up.\n";
    return 0;
}

int runRestore(Context& ctx) {
    QStringList args = ctx.args;
    const QString modeName = takeOption(args, QStringLiteral("--mode"));
    refuseUnknownOptions(args, RestoreUsage);
    if (args.size() != 1 || modeName.isEmpty())
        throw Error(RestoreUsage);
    // "overwrite" is how the previous generation's restore called "replace".
    const std::optional<backup::RestoreMode> mode =
        modeName.compare(QLatin1String("overwrite"), Qt::CaseInsensitive) == 0
            ? std::optional(backup::RestoreMode::Replace)
            : backup::restoreModeFromName(modeName);
    if (!mode)
        throw Error(QStringLiteral("Unknown restore mode \"%1\".\n%2").arg(modeName, RestoreUsage));
    const QString path = args.first();
    openDatabase();
    MainDB& db = MainDB::instance();
    const backup::BackupInfo info = backup::inspectBackup(path);
    backup::RestoreResult r;
    if (info.legacy) {
        // Backups of the previous generation know appending and overwriting only.
        if (*mode == backup::RestoreMode::Restore)
            throw Error(QStringLiteral("A backup of version %1 can be appended or can replace "
                                       "the data, not restore over it; nothing was changed.")
                            .arg(info.version));
        r = backup::restoreLegacy(db, {path, info.version, *mode == backup::RestoreMode::Replace},
                                  nullptr);
        ctx.out << legacy::closingMessage(r) << "\n";
        return 0;
    } else {
        r = backup::restoreBackup(db, path, *mode);
    }
    ctx.out << r.records << " Records Restored.\n";
    return 0;
}

const Registrar backupReg(
    QStringLiteral("backup"),
    QStringLiteral("backup FILE [--overwrite]     write every table to a backup file (.tsd)"),
    runBackup);
const Registrar restoreReg(
    QStringLiteral("restore"),
    QStringLiteral("restore FILE --mode append|restore|replace|overwrite   read a backup file "
                   "back (a previous generation's backup: append or overwrite)"),
    runRestore);

} // namespace
} // namespace z6::cli
