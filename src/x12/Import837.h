#pragma once

#include "data/JobContext.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "x12/Claim837.h"

#include <QStringList>
#include <vector>

namespace z6 {

// The claim import from 837P files: every claim of the file becomes a new row of Claim.
namespace Import837 {

// The claim rows of one claim of the file: one row, or, for more than six service lines, one
// row per six lines, each with the whole claim apart from its lines and totals. formType is
// the edition in use (1 = 08/05, 2 = 02/12); it decides how diagnosis pointers are written.
std::vector<Row> claimRows(const x12::ClaimRecord& record, int formType);

// Reads the file and stores its claims as new claims, all in one transaction: a file that is
// malformed anywhere stores nothing. Returns the new keys in file order. Throws Error
// (x12::ReadError for malformed input, "No claims found in FILE" for a file without claims).
// With a job, reports progress and stops (throwing Cancelled, nothing stored) when asked.
QStringList importFile(MainDB& db, const QString& path, JobContext* job = nullptr);
// The same for bytes already read; name is the file's name for messages.
QStringList importBytes(MainDB& db, const QByteArray& bytes, const QString& name,
                        JobContext* job = nullptr);

} // namespace Import837
} // namespace z6
