/*
 * Runs a legacy restore in two stages that share one list of skipped values: Restore42 fills the
 * staging database, then MainDBConv carries its rows into db. The counts go back in the outcome,
 * and the report is left to a callback for after the commit. A static initializer at the end plugs
 * this into the backup module.
 */
#include "legacy/LegacyRestore.h"

#include "backup/BackupFormat.h"
#include "data/DataFolder.h"
#include "legacy/MainDBConv.h"
#include "legacy/Restore42.h"

#include <QDir>

namespace z6::legacy {

backup::LegacyOutcome restoreLegacyBackup(MainDB& db, const backup::LegacyRequest& request,
                                          JobContext* job, const QString& stagingPath,
                                          const QString& reportFolder) {
    StagingLayout::Version version;
    if (!StagingLayout::versionFromStamp(request.version, version))
        throw Error(
            QStringLiteral("%1 is not a version of the previous generation.").arg(request.version));
    // Shared ownership, because the afterCommit callback still needs the list after this function
    // has returned.
    auto skipped = std::make_shared<SkippedValues>();
    backup::LegacyOutcome outcome;
    {
        StagingDb staging(stagingPath);
        if (job)
            job->setText(QStringLiteral("Restoring Database"));
        outcome.records = Restore42(staging, version, *skipped).run(request.path, job);
        if (job)
            job->setText(QStringLiteral("Final Data Transfer"));
        // Deleting waits until the file is in staging, so an exception from Restore42 leaves
        // before any row of db is removed.
        if (request.overwrite)
            for (const QString& t : backup::backupTables())
                if (db.tableExists(t))
                    db.exec(QStringLiteral("Delete from \"%1\"").arg(t));
        MainDBConv conversion(staging.db(), db, *skipped);
        conversion.run(job);
        outcome.converted = conversion.converted();
    }
    outcome.skippedValues = skipped->count();
    if (!skipped->isEmpty()) {
        const QString source = request.path;
        // By the time this runs the data is committed, so a report that cannot be written is noted
        // in reportError instead of making the restore look failed.
        outcome.afterCommit = [skipped, reportFolder, source](backup::RestoreResult& r) {
            try {
                r.reportPath = skipped->writeReport(reportFolder, source);
            } catch (const Error& e) {
                r.reportError = e.message();
            }
        };
    }
    return outcome;
}

QString closingMessage(const backup::RestoreResult& result) {
    QString text = QStringLiteral("%1 Records Restored.").arg(result.records);
    if (result.skippedValues > 0) {
        text += QStringLiteral("\n\n%1 value(s) could not be stored and were left out.")
                    .arg(result.skippedValues);
        if (!result.reportPath.isEmpty())
            text += QStringLiteral(" They are listed in %1")
                        .arg(QDir::toNativeSeparators(result.reportPath));
        else if (!result.reportError.isEmpty())
            text += QStringLiteral(" Their list could not be written: %1").arg(result.reportError);
    }
    return text;
}

namespace {

// Exists for its side effect: initializing it sets the hook during static initialization, so this
// object file has to be linked into the program.
const bool linked = [] {
    backup::legacyRestore() = [](MainDB& db, const backup::LegacyRequest& request,
                                 JobContext* job) {
        return restoreLegacyBackup(db, request, job, StagingDb::defaultPath(), DataFolder::path());
    };
    return true;
}();

} // namespace
} // namespace z6::legacy
