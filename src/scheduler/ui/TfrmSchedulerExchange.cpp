// The scheduler screen's calendar exchange and its export of the dates shown.
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/SchedulerExport.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/TfrmScheduler.h"
#include "screens/Prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

} // namespace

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
    try {
        CalendarExchange::Result r;
        try {
            r = CalendarExchange::exportTo(m_model->store(), path,
                                           CalendarExchange::foreignAllowed(path));
        } catch (const CalendarExchange::ForeignFile& f) {
            if (Prompts::current().ask(
                    this, windowTitle(),
                    f.message() + QStringLiteral("\n\nAdd them? Its own events stay "
                                                 "as they are."),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return false;
            CalendarExchange::allowForeign(path);
            r = CalendarExchange::exportTo(m_model->store(), path, true);
        }
        m_model->invalidate(); // pairing keys were recorded
        if (message)
            Prompts::info(this, CalendarExchange::exportMessage(r));
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return false;
    }
    return true;
}

bool TfrmScheduler::exchangeImport(bool message) {
    const QString path = exchangeFile();
    if (path.isEmpty())
        return false;
    try {
        const CalendarExchange::Result r = CalendarExchange::importFrom(m_model->store(), path);
        m_model->invalidate();
        if (message)
            Prompts::info(this, CalendarExchange::importMessage(r));
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return false;
    }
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
    Prompts::info(this, QStringLiteral("Export Successful"));
    return true;
}

} // namespace z6
