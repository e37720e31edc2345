#pragma once

#include "data/JobContext.h"
#include "legacy/SkippedValues.h"
#include "legacy/StagingDb.h"
#include "legacy/StagingLayout.h"

#include <QString>

namespace z6::legacy {

// Reads a previous-generation backup file, from its first line, into the staging database:
// rows by section and version (a claim row fills the four claim tables), old eight-digit
// dates made into MM/DD/YYYY, patients made from the claims of 3.03 backups. Every table of
// the staging database is emptied first; the rows go in as one transaction.
class Restore42 {
public:
    Restore42(StagingDb& staging, StagingLayout::Version version, SkippedValues& skipped);

    // Returns the count of data rows read. job (optional) gets progress in bytes of the file
    // and may cancel. Throws z6::Error naming the line (and Cancelled).
    int run(const QString& backupPath, JobContext* job = nullptr);

    // An old date: "MMDDYYYY" (spaces anywhere) becomes "MM/DD/YYYY"; "MM/DD/YYYY" stays;
    // blank gives an empty text. ok is false for anything else.
    static QString oldDate(const QString& value, bool& ok);

private:
    StagingDb& m_staging;
    StagingLayout::Version m_version;
    SkippedValues& m_skipped;
};

} // namespace z6::legacy
