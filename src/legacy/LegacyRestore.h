#pragma once

#include "backup/Restore.h"

namespace z6::legacy {

// The whole legacy restore of a previous-generation backup: the file into the staging
// database, then (after emptying the current tables for "Overwrite") the conversion into db.
// Runs inside the caller's transaction on db (restoreLegacy opens it); values that could not
// be stored are counted and, once the caller committed, written to a report in reportFolder.
// This is what backup::legacyRestore() is set to.
backup::LegacyOutcome restoreLegacyBackup(MainDB& db, const backup::LegacyRequest& request,
                                          JobContext* job, const QString& stagingPath,
                                          const QString& reportFolder);

// The closing message: the count, then the skipped values and where their report is.
QString closingMessage(const backup::RestoreResult& result);

} // namespace z6::legacy
