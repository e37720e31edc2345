// The scheduler screen's calendar exchange and its export of the dates shown.
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/EventStore.h"
#include "scheduler/SchedulerExport.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/SchedulerPrinting.h"
#include "scheduler/ui/TfrmScheduler.h"
#include "screens/Prompts.h"
#include "screens/WorkerRun.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>

namespace z6 {

namespace {

TfrmScheduler::FileChooser& fileChooser() {
    static TfrmScheduler::FileChooser chooser;
    return chooser;
}

// A name to write: the calendar file is added to rather than replaced, so the dialog does not
// ask about replacing it; an export's dialog does.
QString askFileName(QWidget* parent, const QString& caption, const QString& proposed,
                    const QString& filter, bool confirmReplace, const QString& suffix) {
    if (fileChooser())
        return fileChooser()(parent, caption, proposed, filter);
    QFileDialog dialog(parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (!confirmReplace)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

using ExchangeWork =
    std::function<CalendarExchange::Result(EventStore&, const CalendarExchange::Progress&)>;

// One exchange on a worker with a connection of its own: the window keeps drawing, the
// progress window counts the events and its Cancel undoes the whole run. Returns the run's
// result; a failure's text goes to `error`.
WorkerRun::Result runExchange(QWidget* parent, MainDB& db, const QString& operation,
                              const ExchangeWork& work, CalendarExchange::Result& result,
                              QString& error) {
    WorkerRun::Options options;
    options.caption = QStringLiteral("Calendar Exchange");
    options.operation = operation;
    options.databasePath = db.path();
    return WorkerRun::run(
        parent, options,
        [&](JobContext& job) {
            EventStore store(job.db());
            result = work(store, [&job, &operation](int done, int total) {
                job.setProgress(done, total);
                job.setText(
                    QStringLiteral("%1\n%2 of %3 events").arg(operation).arg(done).arg(total));
                job.throwIfCancelled();
            });
        },
        &error);
}

} // namespace

bool TfrmScheduler::printSchedule() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        m_printing->print(this);
        return true;
    }
    if (Prompts::current().ask(this, QStringLiteral("Print"),
                               QStringLiteral("No printer is installed. Save the schedule as a "
                                              "PDF file instead?"),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    const QString path =
        askFileName(this, QStringLiteral("Save as PDF"), QStringLiteral("Schedule.pdf"),
                    QStringLiteral("PDF files (*.pdf)"), true, QStringLiteral("pdf"));
    if (path.isEmpty())
        return false;
    try {
        m_printing->writePdf(path);
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return false;
    }
    return true;
}

void TfrmScheduler::setFileChooser(FileChooser chooser) {
    fileChooser() = std::move(chooser);
}

QString TfrmScheduler::chooseExchangeFile() {
    const QString before = CalendarExchange::chosenFile();
    const QString proposed =
        before.isEmpty() ? QDir(DataFolder::path()).filePath(QStringLiteral("Scheduler.ics"))
                         : before;
    QString path =
        askFileName(this, QStringLiteral("Calendar File"), proposed,
                    QStringLiteral("iCalendar files (*.ics)"), false, QStringLiteral("ics"));
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ics");
    CalendarExchange::setChosenFile(path);
    return path;
}

QString TfrmScheduler::exchangeFile() {
    const QString chosen = CalendarExchange::chosenFile();
    return chosen.isEmpty() ? chooseExchangeFile() : chosen;
}

bool TfrmScheduler::exchangeExport(bool message) {
    const QString path = exchangeFile();
    if (path.isEmpty())
        return false;
    bool foreign = CalendarExchange::foreignAllowed(path);
    CalendarExchange::Result r;
    QString error;
    QString foreignText; // the file is another program's and writing it was not allowed
    WorkerRun::Result run = WorkerRun::Result::Failed;
    try {
        for (;;) {
            foreignText.clear();
            run = runExchange(
                this, m_db, QStringLiteral("Writing the scheduler's events to the calendar file"),
                [&](EventStore& store, const CalendarExchange::Progress& progress) {
                    try {
                        return CalendarExchange::exportTo(store, path, foreign, progress);
                    } catch (const CalendarExchange::ForeignFile& f) {
                        foreignText = f.message();
                        return CalendarExchange::Result();
                    }
                },
                r, error);
            if (run != WorkerRun::Result::Done || foreignText.isEmpty() || foreign)
                break;
            if (Prompts::current().ask(
                    this, windowTitle(),
                    foreignText + QStringLiteral("\n\nAdd them? Its own events stay as they are."),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return false;
            CalendarExchange::allowForeign(path);
            foreign = true;
        }
    } catch (const Error& e) { // no run could start (the database is not open)
        run = WorkerRun::Result::Failed;
        error = e.message();
    }
    m_model->invalidate(); // pairing keys were recorded
    if (run == WorkerRun::Result::Failed)
        Prompts::error(this, error);
    if (run != WorkerRun::Result::Done)
        return false;
    if (message)
        Prompts::info(this, CalendarExchange::exportMessage(r));
    return true;
}

bool TfrmScheduler::exchangeImport(bool message) {
    const QString path = exchangeFile();
    if (path.isEmpty())
        return false;
    CalendarExchange::Result r;
    QString error;
    WorkerRun::Result run = WorkerRun::Result::Failed;
    try {
        run = runExchange(
            this, m_db, QStringLiteral("Reading the calendar file's events into the scheduler"),
            [&](EventStore& store, const CalendarExchange::Progress& progress) {
                return CalendarExchange::importFrom(store, path, progress);
            },
            r, error);
    } catch (const Error& e) {
        error = e.message();
    }
    m_model->invalidate(); // the views read the events the run stored
    if (run == WorkerRun::Result::Failed)
        Prompts::error(this, error);
    if (run != WorkerRun::Result::Done)
        return false;
    if (message)
        Prompts::info(this, CalendarExchange::importMessage(r));
    return true;
}

bool TfrmScheduler::exportShown(int format) {
    const auto f = SchedulerExport::Format(format);
    static const char* const filters[] = {"Excel files (*.xlsx)", "Text files (*.txt)",
                                          "HTML files (*.html)", "XML files (*.xml)"};
    const QString chosen =
        askFileName(this, QStringLiteral("Export"), SchedulerExport::proposedName(f),
                    QLatin1String(filters[format]), true, SchedulerExport::extension(f));
    if (chosen.isEmpty())
        return false;
    const QString target = SchedulerExport::targetPath(chosen, f);
    // The dialog asked about the name typed; a file under the name written is asked about here.
    if (target != chosen && QFileInfo::exists(target) &&
        Prompts::current().ask(this, QStringLiteral("Export"),
                               QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(QDir::toNativeSeparators(target)),
                               QMessageBox::Warning,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    try {
        SchedulerExport::write(m_model->events(m_view->rangeStart(), m_view->rangeEnd()),
                               m_model->physicians(), m_model->settings(), f, target);
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return false;
    }
    // A short title: the box is as narrow as its text, and a long one would be cut.
    Prompts::current().tell(this, QStringLiteral("Export"), QStringLiteral("Export Successful"),
                            QMessageBox::Information);
    return true;
}

} // namespace z6
