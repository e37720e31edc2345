#pragma once

#include "screens/WorkerRun.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace z6 {

class EchBatch;
class EchFileChooser;
class MainDB;

// The claims list's bulk runs over its selected claims, each on a worker with its own
// connection, progress and Cancel, ending in the status window with the count. A run stops at
// the first claim that fails; a claim's status changes only once its output really succeeded.
namespace ClaimRuns {

// How a run ended.
struct Outcome {
    WorkerRun::Result result = WorkerRun::Result::Done;
    int done = 0;     // claims that were output and had their status set
    int total = 0;    // claims of the run
    QString failedAt; // the key of the claim the run stopped at (empty when none)
    QString error;    // why it stopped
    bool ok() const { return result == WorkerRun::Result::Done && done == total; }
};

// Adds the claims to the open batch one at a time, in order, setting each one's Status to
// "ECH" as soon as its block is in the file. The batch must be open. Stops at the first claim
// that cannot be read or written, or when Cancel is pressed.
Outcome batchClaims(QWidget* parent, MainDB& db, EchBatch& batch, const QStringList& keys);

// Sets "FORM" on every printed claim in one transaction (after a print run that succeeded).
void markPrinted(MainDB& db, const QStringList& keys);

// The text shown when a run did not get through all its claims: what went wrong, the claim
// it stopped at (as `describe` names it) and how many were done. Empty for a finished run.
QString failureText(const Outcome& outcome, const QString& doneVerb,
                    const std::function<QString(const QString& key)>& describe);

// The question asked before Print and Create Batch when "Scrub Warning before Print" is on;
// `what` is "Print" or "ECH".
QString scrubQuestion(const QString& what);

} // namespace ClaimRuns
} // namespace z6
