#pragma once

#include "common/OutputFile.h"
#include "data/KeyList.h"
#include "scrub/ScrubRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace z6 {
class JobContext;
class MainDB;
} // namespace z6

namespace z6::x12 {

// A claim left out of the file and why.
struct ClaimFindings {
    QString claimKey;
    QString patientName;
    QString accountNumber;
    std::vector<ScrubRules::Finding> findings;
};

struct X837Outcome {
    QStringList written;                // keys of the claims in the file, in file order
    std::vector<ClaimFindings> leftOut; // claims that failed a check, in the order named
    qint64 controlNumber = 0;           // ISA13 of the file (0 when none was written)
    QString path;                       // the file as the user writes it
};

// Writes the named claims (in order; a key named twice is written once) to one 837P file at
// path: every claim is checked first, those that fail are left out and reported, the rest are
// written. The file is put in place before anything is recorded; then, in one transaction,
// the claims written get Status "ECH" and the settings' next control number moves on.
// When no claim passes, no file is written. Throws Error for incomplete Electronic Claims
// settings, a key that names no claim, a target that may not be written (an existing file
// without Replace) or a write that fails; Cancelled when the job is cancelled (nothing kept).
X837Outcome writeFile(MainDB& db, const KeyList& keys, const QString& path,
                      OutputFile::Existing existing, JobContext* job = nullptr,
                      const QDateTime& when = QDateTime::currentDateTime());

// The findings as lines of text, one finding a line ("KEY  CODE  MESSAGE").
QStringList findingLines(const std::vector<ClaimFindings>& leftOut);

} // namespace z6::x12
