#pragma once

#include "data/JobContext.h"
#include "data/MainDB.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace z6::backup {

enum class RestoreMode {
    Append,  // new rows only; rows whose key is there already are left alone
    Restore, // rows whose key is there are overwritten with the file's values, new rows added
    Replace, // every backup table is emptied first
};
// "append", "restore", "replace"; nullopt for anything else.
std::optional<RestoreMode> restoreModeFromName(const QString& name);

// What the first lines of a backup file say.
struct BackupInfo {
    QString version;     // the stamp; "3.03" for files without one
    bool legacy = false; // a previous-generation backup: the legacy restore reads it
};

// Reads the first lines of a backup file before a restore. Throws z6::Error with the reason
// (and that nothing was restored) for an empty file, a file that is not a backup of this
// program, or one made with another key ("This backup was made with another key").
BackupInfo inspectBackup(const QString& path);

struct RestoreResult {
    int records = 0;        // data lines read: written, skipped or ignored
    QString version;        // the file's stamp
    bool corrected = false; // the corrections for older versions ran
    // Previous-generation backups only: values the conversion could not store, the report
    // that lists them (empty when none or when it could not be written, see reportError) and
    // a line per table of what was converted.
    int skippedValues = 0;
    QString reportPath;
    QString reportError;
    QStringList converted;
};

// Restores a current-format backup into the database in one transaction: either every row
// is written, or (a refused row, a damaged or cut-off file, a cancel) nothing is and the
// error names the line of the file and the reason. The Version table is never touched.
// job (optional) gets progress in bytes of the file and may cancel. Throws z6::Error (and
// Cancelled).
RestoreResult restoreBackup(MainDB& db, const QString& path, RestoreMode mode,
                            JobContext* job = nullptr);

// The corrections for data of versions before 6: patients without the active flag become
// active, and the 02/12 form becomes the form type.
void applyOlderVersionCorrections(MainDB& db);

// --- previous-generation backups -----------------------------------------------------------
// The legacy restore reads those files into the staging database and converts them. It is
// linked in separately and sets this hook; the request carries what the user chose.
struct LegacyRequest {
    QString path;           // the backup file, to be read again from its first line
    QString version;        // the stamp that marked it
    bool overwrite = false; // empty the current tables first ("Overwrite"), else append
};
struct LegacyOutcome {
    int records = 0; // data rows read
    int skippedValues = 0;
    QStringList converted; // "Claims: 1000", one line per table
    // Runs once the caller's transaction is committed (writes the report of skipped values);
    // fills reportPath or reportError.
    std::function<void(RestoreResult&)> afterCommit;
};
// Runs inside the caller's transaction on db. Throws z6::Error (Cancelled); the caller's
// transaction then changes nothing.
using LegacyRestoreFn =
    std::function<LegacyOutcome(MainDB& db, const LegacyRequest&, JobContext* job)>;
LegacyRestoreFn& legacyRestore();
// Hands a previous-generation backup to the legacy restore, then runs the corrections for
// older versions, all in one transaction. Throws z6::Error (legacyNotAvailableMessage while
// none is linked in); nothing is changed then.
RestoreResult restoreLegacy(MainDB& db, const LegacyRequest& request, JobContext* job = nullptr);
// The text shown while no legacy restore is linked in.
QString legacyNotAvailableMessage(const QString& version);

} // namespace z6::backup
