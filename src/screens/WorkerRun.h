#pragma once

#include "data/JobContext.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace z6 {

// Long work (print, scrub, code import, export, batch, backup, restore, claim import) runs on a
// worker thread with its own connection to the database in use, never on the window thread:
// the window keeps drawing and its timers keep firing, nothing re-enters an open transaction,
// and the user sees progress with a Cancel button. While a run is on, the rest of the program
// takes no input (the progress window is modal) and the idle lock waits for the run to end.
class WorkerRun : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void(JobContext&)>;

    enum class Result {
        Done,      // the job returned
        Cancelled, // the user stopped it (the job threw Cancelled)
        Failed,    // the job threw; error() holds the message
    };

    struct Options {
        QString caption = QStringLiteral("Progress");
        QString operation;        // the line above the bar
        bool withDatabase = true; // open a connection of the run's own on the database in use
        QString databasePath;     // the database to open; empty: the one the program uses
        bool cancellable = true;  // show Cancel
    };

    // Runs the job and returns once it has ended; the window thread serves its events
    // meanwhile. Exceptions other than z6::Error end the run as Failed with their text.
    static Result run(QWidget* parent, const Options& options, const Job& job,
                      QString* error = nullptr);
    // The same with the default options and an operation text.
    static Result run(QWidget* parent, const QString& operation, const Job& job,
                      QString* error = nullptr);

    // True while a run is on.
    static bool isRunning();
    // Announces the end of runs (runsEnded) to whoever waits for them.
    static WorkerRun& monitor();

    // The progress window of the run that is on (tests press its Cancel), or nullptr.
    static QWidget* progressWindow();

Q_SIGNALS:
    // The last run that was on has ended.
    void runsEnded();

private:
    WorkerRun() = default;
};

} // namespace z6
