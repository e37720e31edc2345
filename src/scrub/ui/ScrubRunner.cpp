#include "scrub/ui/ScrubRunner.h"

#include "claims/ui/TdlgStatus.h"
#include "data/DbError.h"
#include "screens/WorkerRun.h"
#include "scrub/Scrubber.h"

#include <QMessageBox>

namespace z6::ScrubRunner {

End run(QWidget* parent, MainDB& db, const QStringList& claimKeys,
        const std::function<void()>& afterRun) {
    // The claims are scrubbed on a worker with its own connection; the status window follows
    // with the count once the run is over.
    WorkerRun::Options options;
    options.caption = QStringLiteral("Claim Scrubbing Status :");
    options.operation = QStringLiteral("Please wait...");
    options.databasePath = db.path();
    Scrubber::Outcome outcome;
    QString error;
    const WorkerRun::Result result = WorkerRun::run(
        parent, options,
        [&outcome, &claimKeys](JobContext& job) {
            job.setMaximum(int(claimKeys.size()));
            Scrubber scrubber(job.db());
            outcome = scrubber.scrubClaims(claimKeys, [&job](int done, int total) {
                job.setProgress(done, total);
                job.throwIfCancelled();
            });
        },
        &error);
    if (afterRun)
        afterRun();
    if (result == WorkerRun::Result::Cancelled)
        return End::Cancelled;
    if (result == WorkerRun::Result::Failed) {
        QMessageBox::critical(parent, QStringLiteral("Error"), error);
        return End::Failed;
    }
    if (!outcome.missing.isEmpty()) {
        // A selected claim was deleted meanwhile: the run counts as failed, as any failed claim.
        return End::Failed;
    }
    TdlgStatus status(parent);
    status.start(QStringLiteral("Claim Scrubbing Status :"), int(claimKeys.size()));
    status.setProgress(int(claimKeys.size()), int(claimKeys.size()));
    bool results = false;
    QObject::connect(&status, &TdlgStatus::resultsRequested, &status,
                     [&results] { results = true; });
    status.finish(outcome.scrubbed, TdlgStatus::Ending::Results);
    status.exec();
    return results ? End::Results : End::Closed;
}

} // namespace z6::ScrubRunner
