#include "scrub/ui/ScrubRunner.h"

#include "claims/ui/TdlgStatus.h"
#include "data/DbError.h"
#include "scrub/Scrubber.h"

#include <QMessageBox>

namespace z6::ScrubRunner {

End run(QWidget* parent, MainDB& db, const QStringList& claimKeys,
        const std::function<void()>& afterRun) {
    TdlgStatus status(parent);
    status.start(QStringLiteral("Claim Scrubbing Status :"), int(claimKeys.size()));
    Scrubber::Outcome outcome;
    try {
        Scrubber scrubber(db);
        outcome = scrubber.scrubClaims(
            claimKeys, [&status](int done, int total) { status.setProgress(done, total); });
    } catch (const Error& e) {
        status.abandon();
        if (afterRun)
            afterRun();
        QMessageBox::critical(parent, QStringLiteral("Error"), e.message());
        return End::Failed;
    }
    if (afterRun)
        afterRun();
    if (!outcome.missing.isEmpty()) {
        // A selected claim was deleted meanwhile: the run counts as failed, as any failed claim.
        status.abandon();
        return End::Failed;
    }
    bool results = false;
    QObject::connect(&status, &TdlgStatus::resultsRequested, &status,
                     [&results] { results = true; });
    status.finish(outcome.scrubbed, TdlgStatus::Ending::Results);
    status.exec();
    return results ? End::Results : End::Closed;
}

} // namespace z6::ScrubRunner
