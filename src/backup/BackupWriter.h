#pragma once

#include "data/JobContext.h"
#include "data/MainDB.h"

#include <QString>

namespace z6::backup {

struct BackupResult {
    int records = 0; // the version lines count one, then every row
    qint64 bytes = 0;
};

// Writes every row of the backup tables to a backup file, enciphered with the installation's
// key, and marks the file read-only. The rows are read in one snapshot of the database. The
// file appears only when complete: a failure or a cancel leaves an existing file as it was.
// An existing file is replaced only with replaceExisting (its read-only mark is lifted for
// that); otherwise it is an error. job (optional) gets progress from 0 to 100 and may cancel.
// Throws z6::Error.
BackupResult writeBackup(MainDB& db, const QString& path, bool replaceExisting,
                         JobContext* job = nullptr);

// "Backup_" + the date as mmddyyyy + ".tsd".
QString proposedFileName(const QDate& date);

} // namespace z6::backup
