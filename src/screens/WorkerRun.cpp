/*
 * Runs a job on a pool thread while the calling thread waits in a nested event loop behind a modal
 * progress window. Both sides share one JobContext: the job reports its progress there, a timer
 * copies it to the window, and Cancel leaves a request in it. An exception from the job is carried
 * back and turned into a result and a message. A count of active runs decides when runsEnded is
 * sent.
 */
#include "screens/WorkerRun.h"

#include "common/Log.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>

namespace z6 {

namespace {

int& activeRuns() {
    static int n = 0;
    return n;
}

// The QPointer turns null by itself if the dialog is destroyed, so progressWindow never returns a
// dangling pointer.
QPointer<QDialog>& currentWindow() {
    static QPointer<QDialog> w;
    return w;
}

// The progress window: operation text, bar, Cancel. Closing it asks to cancel as well.
class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget* parent, const WorkerRun::Options& options, JobContext& context)
        : QDialog(parent), m_context(context) {
        setObjectName(QStringLiteral("WorkerRunProgress"));
        setWindowTitle(options.caption);
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        m_text = new QLabel(options.operation, this);
        m_bar = new QProgressBar(this);
        m_bar->setRange(0, 0); // busy until the run tells its size
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("btnCancel"));
        m_cancel->setVisible(options.cancellable);
        layout->addWidget(m_text);
        layout->addWidget(m_bar);
        layout->addWidget(m_cancel, 0, Qt::AlignRight);
        setMinimumWidth(380);
        m_cancellable = options.cancellable;
        connect(m_cancel, &QPushButton::clicked, this, [this] { askCancel(); });
    }

    // Called by the poll timer on the window thread. Until the job gives a maximum above 0, the
    // bar stays in its busy state.
    void refresh() {
        const int maximum = m_context.maximum();
        if (maximum > 0) {
            if (m_bar->maximum() != maximum)
                m_bar->setRange(0, maximum);
            m_bar->setValue(qBound(0, m_context.done(), maximum));
        }
        const QString text = m_context.text();
        // Once cancelling was asked for, the job's texts no longer replace "Cancelling...".
        if (!text.isEmpty() && !m_context.cancelRequested())
            m_text->setText(text);
    }

protected:
    void reject() override { askCancel(); } // Esc and the close box
    // Ignoring the event keeps the window open until the job has really ended; run hides it then.
    void closeEvent(QCloseEvent* event) override {
        askCancel();
        event->ignore();
    }

private:
    // Only asks: the job goes on until it notices the request. If it returns normally instead of
    // throwing Cancelled, the run still counts as Done. Further presses do nothing.
    void askCancel() {
        if (!m_cancellable || m_context.cancelRequested())
            return;
        m_context.requestCancel();
        m_cancel->setEnabled(false);
        m_text->setText(QStringLiteral("Cancelling..."));
    }

    JobContext& m_context;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancellable = true;
};

// Gives each run a connection name of its own: WorkerRun1, WorkerRun2 and so on.
std::atomic<int> connectionNumber{0};

} // namespace

WorkerRun& WorkerRun::monitor() {
    static WorkerRun m;
    return m;
}

bool WorkerRun::isRunning() {
    return activeRuns() > 0;
}

QWidget* WorkerRun::progressWindow() {
    return currentWindow().data();
}

WorkerRun::Result WorkerRun::run(QWidget* parent, const QString& operation, const Job& job,
                                 QString* error) {
    Options options;
    options.operation = operation;
    return run(parent, options, job, error);
}

WorkerRun::Result WorkerRun::run(QWidget* parent, const Options& options, const Job& job,
                                 QString* error) {
    MainDB& main = MainDB::instance();
    // A path in the options wins over the open database; with neither, the path stays empty.
    const QString path = !options.databasePath.isEmpty() ? options.databasePath
                         : main.isOpen()                 ? main.path()
                                                         : QString();
    // Thrown straight to the caller before any thread or window exists, so this failure does not
    // arrive through the result or the error text.
    if (options.withDatabase && path.isEmpty())
        throw DbError(QStringLiteral("The database is not open."));

    JobContext context;
    std::exception_ptr failure;
    const QString connection = QStringLiteral("WorkerRun%1").arg(connectionNumber.fetch_add(1) + 1);
    // The captured references point at locals of this function, which is valid because it does not
    // return before the job has finished.
    auto work = [&context, &failure, &job, &path, &connection, &options] {
        // Created inside the job's function, so the connection is opened, used and closed on the
        // worker thread.
        MainDB own(connection);
        try {
            if (options.withDatabase) {
                own.open(path);
                context.setDb(&own);
            }
            job(context);
        } catch (...) {
            // Keeping the exception itself preserves its type for the handlers below. A failed
            // open lands here too, and the job is then not called.
            failure = std::current_exception();
        }
        // The context outlives the connection, so its pointer is cleared before the connection
        // goes away.
        context.setDb(nullptr);
        own.close();
    };

    ++activeRuns();
    qCInfo(log::worker) << "run started:" << options.operation;
    ProgressWindow window(parent, options, context);
    currentWindow() = &window;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    // Connected before the future is set, so the end of even a very short job is not missed.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &window, [&window] { window.refresh(); });
    watcher.setFuture(QtConcurrent::run(work));
    window.show();
    poll.start();
    if (!watcher.isFinished())
        loop.exec();
    poll.stop();
    currentWindow() = nullptr;
    window.hide();
    --activeRuns();

    // The worker has ended by now, so its failure can be read without a lock.
    Result result = Result::Done;
    QString message;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const Cancelled&) {
            // A cancelled run leaves the message empty.
            result = Result::Cancelled;
        } catch (const Error& e) {
            result = Result::Failed;
            message = e.message();
        } catch (const std::exception& e) {
            result = Result::Failed;
            message = QString::fromLocal8Bit(e.what());
        } catch (...) {
            result = Result::Failed;
            message = QStringLiteral("The run stopped on an unknown failure.");
        }
    }
    qCInfo(log::worker) << "run ended:" << options.operation << int(result) << message;
    // Written on success as well, so an old text in the caller's variable is cleared.
    if (error)
        *error = message;
    // With two runs on at once, the first to end lowers the count from 2 to 1 and stays silent;
    // the one that brings it to 0 sends the signal.
    if (!isRunning())
        Q_EMIT monitor().runsEnded();
    return result;
}

} // namespace z6
