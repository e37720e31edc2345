#pragma once

#include "data/MainDB.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace z6 {

// The bulk scrub of selected claims as the claims list runs it, on a worker with progress and
// Cancel: empties the findings, shows
// the status window "Claim Scrubbing Status :" advancing by one per claim, then the count
// with a "Results" button. Errors close the status window and are shown.
namespace ScrubRunner {

enum class End {
    Results,   // the user asked for the findings list
    Closed,    // the run finished and the status window was closed without asking
    Failed,    // an error or a claim that no longer exists stopped the run
    Cancelled, // the user stopped the run: the findings are as they were before it
};

// `afterRun` is called once the claims are scrubbed (or the run failed), before the count is
// shown: the caller refreshes its list there.
End run(QWidget* parent, MainDB& db, const QStringList& claimKeys,
        const std::function<void()>& afterRun = {});

} // namespace ScrubRunner
} // namespace z6
