/*
 * Collects the choices for printing claims and carries the print out, through a system printer or
 * into a PDF file. Accepting the dialog copies its controls into the shared settings and the
 * session, builds a print job from them and hands the reading and painting to a worker; failures
 * come back as an error shown over the still open dialog. The session object links separate
 * dialogs: it remembers the PDF folder and carries the alignment-test flag, which is set around
 * the same dialog to print a test page instead of claims. A smaller dialog prints the form's back
 * directly on the default printer.
 */
#include "print/ui/TdlgPrintCMS1500.h"

#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/SettingsRow.h"
#include "print/ClaimPrintRun.h"
#include "print/PrintSession.h"
#include "print/ui/TdlgHCFASettings.h"
#include "screens/WorkerRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace z6::print {

namespace {

// Compared as exact text with the installed printer names; run() uses its own PDF writer only when
// this name is not among them.
const QString PdfPrinterName = QStringLiteral("Microsoft Print to PDF");

QSpinBox* copiesSpin(QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    // The lower bound guarantees at least one copy for code that takes the number from this
    // control.
    spin->setRange(1, 999);
    spin->setValue(1);
    spin->setObjectName(QStringLiteral("seCopies"));
    return spin;
}

QButtonGroup* radioGroup(QGroupBox* box, const QStringList& captions) {
    auto* group = new QButtonGroup(box);
    auto* lay = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], box);
        // Ids start at 1, so checkedId() is directly the stored choice. The same number differs
        // between the dialogs: 1 is the red form for claims but colour paper for the back.
        group->addButton(r, i + 1);
        lay->addWidget(r);
    }
    return group;
}

// Prints pages through a system printer; returns false with a message when it cannot.
template <typename Paint>
void printOnPrinter(const QPrinterInfo& info, const QString& docName, int paperSource,
                    Paint paint) {
    // Sets up a Letter portrait page, lets the callback paint and closes the job. Failure to start
    // is reported by throwing Error, so callers need a handler.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(docName);
    // Puts the origin at the corner of the paper instead of the printable area, so positions
    // measured from the page edge do not shift with a printer's margins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A negative source means none was chosen and leaves the printer's own setting in force.
    if (paperSource >= 0)
        printer.setPaperSource(static_cast<QPrinter::PaperSource>(paperSource));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(
            QStringLiteral("The printer \"%1\" could not be started.").arg(info.printerName()));
    paint(painter, printer);
    painter.end();
}

} // namespace

TdlgPrintCMS1500::TdlgPrintCMS1500(MainDB& db, const QStringList& claimKeys, QWidget* parent)
    : QDialog(parent), m_db(db), m_keys(claimKeys) {
    setWindowTitle(QStringLiteral("Print CMS-1500"));
    setObjectName(QStringLiteral("TdlgPrintCMS1500"));
    const SettingsRow settingsRow(db);
    // Shared ownership, because run() also stores these settings in the session, where they
    // outlive the dialog. The form type decides which of the two INI files is opened.
    m_settings = std::make_shared<THCFAPrintSettings>(
        THCFAPrintSettings::dataFolderPath(settingsRow.formType()));

    auto* main = new QVBoxLayout(this);
    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerLay = new QVBoxLayout(printerBox);
    auto* printerRow = new QHBoxLayout;
    m_printers = new QComboBox(printerBox);
    m_printers->setObjectName(QStringLiteral("cbPrinters"));
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    printerRow->addWidget(m_printers, 1);
    auto* properties = new QPushButton(QStringLiteral("&Properties..."), printerBox);
    properties->setObjectName(QStringLiteral("btnProperties"));
    connect(properties, &QPushButton::clicked, this, [this] { showPrinterProperties(); });
    printerRow->addWidget(properties);
    printerLay->addLayout(printerRow);
    m_makeDefault = new QCheckBox(QStringLiteral("Make Default for CMS-1500 Printing"), printerBox);
    printerLay->addWidget(m_makeDefault);
    if (m_printers->count() == 0)
        printerLay->addWidget(new QLabel(QStringLiteral("No printer is installed."), printerBox));
    main->addWidget(printerBox);

    auto* middle = new QHBoxLayout;
    auto* copiesLay = new QHBoxLayout;
    copiesLay->addWidget(new QLabel(QStringLiteral("Number of copies:"), this));
    m_copies = copiesSpin(this);
    copiesLay->addWidget(m_copies);
    middle->addLayout(copiesLay);
    auto* punctBox = new QGroupBox(QStringLiteral("Currency Punctuation"), this);
    auto* punctLay = new QVBoxLayout(punctBox);
    m_punctuation = new QCheckBox(QStringLiteral("Show Punctuation"), punctBox);
    punctLay->addWidget(m_punctuation);
    middle->addWidget(punctBox);
    main->addLayout(middle);

    auto* printOnBox = new QGroupBox(QStringLiteral("Print On"), this);
    m_printOn = radioGroup(printOnBox, {QStringLiteral("Red CMS-1500 Form"),
                                        QStringLiteral("Blank 8.5 x 11 Paper (Color)"),
                                        QStringLiteral("Blank 8.5 x 11 Paper (Black)")});
    main->addWidget(printOnBox);

    auto* bottom = new QHBoxLayout;
    auto* formSettings = new QPushButton(QStringLiteral("&Form / Printer Settings"), this);
    formSettings->setObjectName(QStringLiteral("btnFormSettings"));
    bottom->addWidget(formSettings);
    m_asPdf = new QCheckBox(QStringLiteral("as PDF"), this);
    bottom->addWidget(m_asPdf);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    main->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &TdlgPrintCMS1500::accept);
    connect(cancel, &QPushButton::clicked, this, &TdlgPrintCMS1500::reject);
    connect(formSettings, &QPushButton::clicked, this, [this, ok] {
        // Works on this dialog's own settings object, so positions accepted there apply to the
        // next print without a reload.
        TdlgHCFASettings dlg(m_settings.get(), this);
        dlg.exec();
        // Focus would otherwise stay on the settings button, and Enter would open it again instead
        // of printing.
        ok->setFocus();
    });
    connect(properties, &QPushButton::clicked, this, [this] {
        const QPrinterInfo info = QPrinterInfo::printerInfo(m_printers->currentText());
        if (info.isNull())
            return;
        QPrinter printer(info);
        QPrintDialog dlg(&printer, this);
        dlg.exec();
        choosePrinter(QPrinterInfo::defaultPrinterName());
    });

    // The saved default printer, else the system's.
    choosePrinter(m_printers->findText(m_settings->defaultPrinterName) >= 0
                      ? m_settings->defaultPrinterName
                      : QPrinterInfo::defaultPrinterName());
    const int printType = settingsRow.integer("PrintType");
    // Only 2 and 3 are taken over; 0, 5 or anything else selects the red form.
    setPrintOn(printType >= 2 && printType <= 3 ? printType : 1);

    // The questions and messages of run() and accept() go through these callables, so replacing
    // one changes the interaction without touching the print logic. An empty result from either
    // PDF question stands for Cancel.
    askPdfFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Select PDF Folder Output"));
    };
    askPdfFile = [this](const QString& start) {
        QFileDialog dlg(this, QString(), start, QStringLiteral("PDF File (*.pdf)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("pdf"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    showError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    showCutValues = [this](const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
    };
}

TdlgPrintCMS1500::~TdlgPrintCMS1500() = default;

void TdlgPrintCMS1500::showPrinterProperties() {
    const QString name = m_printers->currentText();
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) {
        showError(QStringLiteral("No printer is installed."));
        return;
    }
    QPrinter printer;
    printer.setPrinterName(name);
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

// Shows the dialog modally and returns true only when it closed through a completed print.
// Cancelling the dialog gives false.
bool TdlgPrintCMS1500::printClaims(MainDB& db, const QStringList& claimKeys, QWidget* parent) {
    TdlgPrintCMS1500 dlg(db, claimKeys, parent);
    return dlg.exec() == QDialog::Accepted;
}

int TdlgPrintCMS1500::printOn() const {
    return m_printOn->checkedId();
}

void TdlgPrintCMS1500::setPrintOn(int value) {
    // An id without a button gives null, and the current choice stays.
    if (QAbstractButton* b = m_printOn->button(value))
        b->setChecked(true);
}

void TdlgPrintCMS1500::choosePrinter(const QString& name) {
    const int i = m_printers->findText(name);
    // A printer that is no longer installed is not found, and the current selection stays. An
    // empty name from a system without a default printer ends the same way.
    if (i >= 0)
        m_printers->setCurrentIndex(i);
}

void TdlgPrintCMS1500::accept() {
    try {
        // False means the user backed out, by cancelling the folder question or the running print.
        // The dialog then stays open with its choices, as it does after an error.
        if (run()) {
            if (!m_lastResult.cut.empty() && showCutValues)
                showCutValues(m_lastResult.cutSummary());
            QDialog::accept();
        }
    } catch (const Error& e) {
        showError(e.message());
    }
}

bool TdlgPrintCMS1500::run() {
    // Cleared first, so that a run that stops early cannot report the cut values of the one
    // before.
    m_lastResult = {};
    PrintSession& session = PrintSession::instance();
    THCFAPrintSettings& s = *m_settings;
    s.printerName = m_printers->currentText();
    s.printerIndex = m_printers->currentIndex();
    s.copies = m_copies->value();
    s.showPunctuation = m_punctuation->isChecked();
    s.printOn = printOn();
    // Done before any printing, so the new default holds even if this print is cancelled or fails.
    if (m_makeDefault->isChecked() && !s.printerName.isEmpty()) {
        s.defaultPrinterName = s.printerName;
        s.saveDefaultPrinter();
    }
    // Shares the object instead of copying it: later edits through this dialog show up in the
    // session too.
    session.currentSettings = m_settings;
    const QPrinterInfo chosen = QPrinterInfo::printerInfo(s.printerName);
    // Reads the source currently set for the chosen printer; -1 stands for a printer that cannot
    // be found.
    session.paperSource = chosen.isNull() ? -1 : int(QPrinter(chosen).paperSource());

    PrintJob job = ClaimPrintRun::jobFromSettings(m_db);
    // The job starts from the stored settings, and the choices made in this dialog then override
    // them. The cast relies on the radio ids having the same numbers as PrintOn.
    job.printOn = static_cast<PrintOn>(s.printOn);
    job.copies = s.copies;
    job.showPunctuation = s.showPunctuation;
    job.alignTest = session.alignTest;
    // A plain pointer, valid because the dialog holds m_settings for the whole run.
    job.settings = m_settings.get();
    // The picture renders ahead on its own thread; the handle waits for it when it goes.
    const auto picture = ClaimPrintRun::preparePicture(job);
    // "as PDF" has two routes. If the system's PDF printer is installed, the job goes to it like
    // to any other printer, whatever is selected in the list; otherwise the program writes the
    // file itself.
    const bool toPdf = m_asPdf->isChecked() && m_printers->findText(PdfPrinterName) < 0;
    const QString printerName = m_asPdf->isChecked() ? PdfPrinterName : s.printerName;
    QPrinterInfo printer;
    // The PDF route skips this check and so works on a computer without a printer.
    if (!toPdf) {
        printer = QPrinterInfo::printerInfo(printerName);
        if (printer.isNull())
            throw Error(QStringLiteral("No printer is installed."));
    }
    QString file;
    PdfInfo info;
    if (toPdf) {
        // Our own PDF writer: the folder is asked once per run of the program.
        if (session.pdfFolder.isEmpty()) {
            const QString folder = askPdfFolder();
            // Returns before the folder is stored, so the next attempt asks again.
            if (folder.isEmpty())
                return false;
            session.pdfFolder = QDir::toNativeSeparators(QDir(folder).absolutePath());
            if (!session.pdfFolder.endsWith(QDir::separator()))
                session.pdfFolder += QDir::separator();
        }
        // The title "March/April" proposes "March_April.pdf" in the session folder, and an empty
        // title "Claim.pdf".
        const QString fallback = session.pdfFolder + pdfFileNameFromTitle(session.printTitle);
        file = askPdfFile(fallback);
        if (file.isEmpty())
            file = fallback; // a cancelled save still writes the file, under the print title
        info.title = session.printTitle;
    }

    // The claims are read and painted on a worker with its own connection, page by page with
    // progress and Cancel; the window stays responsive meanwhile.
    const QStringList keys = m_keys;
    // Copied before the work starts, so the worker does not read the session while it paints.
    const int paperSourceOfSession = session.paperSource;
    WorkerRun::Options options;
    options.operation = QStringLiteral("Printing claims...");
    options.databasePath = m_db.path();
    QString error;
    // The work captures local variables by reference, so they must stay alive until it ends; the
    // result is returned here and handled below before they go out of scope.
    const WorkerRun::Result result = WorkerRun::run(
        this, options,
        [&](JobContext& context) {
            // Read as their pages are painted: a run of any length in little memory.
            ClaimReader claims(context.db(), job.alignTest ? KeyList() : KeyList::fromList(keys));
            claims.checkAll();
            // An alignment test is given an empty key list on purpose, so having no claims is an
            // error only for a normal print.
            if (claims.size() == 0 && !job.alignTest)
                throw Error(QStringLiteral("There are no claims to print."));
            // 3 claims in 2 copies make 6 pages; an alignment test counts as one page per copy.
            // This is the maximum that the progress runs to.
            const int pages = (job.alignTest ? 1 : int(claims.size())) * qMax(1, job.copies);
            context.setMaximum(pages);
            if (toPdf) {
                // No progress callback is passed on this route, so the display goes to the full
                // count in one step at the end.
                m_lastResult = ClaimPrintRun::writePdf(file, claims, job, info);
                context.setProgress(pages);
                return;
            }
            FormLayout layout = ClaimPrintRun::makeLayout(job);
            // The remembered paper source applies to red forms only; blank paper leaves the
            // printer's setting alone.
            const int paperSource = layout.isRed() ? paperSourceOfSession : -1;
            QPrinter device(printer, QPrinter::HighResolution);
            device.setDocName(layout.jobTitle());
            device.setFullPage(true);
            device.setPageSize(QPageSize(QPageSize::Letter));
            device.setPageOrientation(QPageLayout::Portrait);
            if (paperSource >= 0)
                device.setPaperSource(static_cast<QPrinter::PaperSource>(paperSource));
            // Declared after the device so that it is destroyed first, also when an exception
            // leaves this block: a painter must not outlive the device it paints on.
            QPainter painter;
            if (!painter.begin(&device))
                throw Error(QStringLiteral("The printer \"%1\" could not be started.")
                                .arg(printer.printerName()));
            m_lastResult =
                ClaimPrintRun::paintClaims(painter, device, layout, claims, job, [&](int done) {
                    // Called with the number of pages done; returning false asks the painting to
                    // stop.
                    context.setProgress(done);
                    return !context.cancelRequested();
                });
            if (context.cancelRequested()) {
                // Nothing of a stopped run reaches the printer.
                device.abort();
                painter.end();
                // Ends the work as Cancelled instead of as a success or failure, which makes run()
                // return false without a message.
                throw Cancelled();
            }
            painter.end();
        },
        &error);
    if (result == WorkerRun::Result::Cancelled)
        return false;
    // The worker's failure arrives as text and is thrown again here, on the dialog's own thread,
    // where accept() shows it.
    if (result == WorkerRun::Result::Failed)
        throw Error(error);
    // Recorded only after success, so a failed or cancelled run leaves the earlier path in place.
    if (toPdf)
        m_lastPdf = file;
    return true;
}

// Needs no database or session: the back is the same for each claim, so copies and paper colour
// are the only choices.
TdlgPrintCMS1500Back::TdlgPrintCMS1500Back(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print CMS-1500 Back"));
    setObjectName(QStringLiteral("TdlgPrintCMS1500Back"));
    auto* main = new QVBoxLayout(this);
    auto* copiesLay = new QHBoxLayout;
    copiesLay->addWidget(new QLabel(QStringLiteral("Number of copies:"), this));
    m_copies = copiesSpin(this);
    copiesLay->addWidget(m_copies);
    main->addLayout(copiesLay);
    auto* printOnBox = new QGroupBox(QStringLiteral("Print On"), this);
    m_printOn = radioGroup(printOnBox, {QStringLiteral("Blank 8.5 x 11 Paper (Color)"),
                                        QStringLiteral("Blank 8.5 x 11 Paper (Black)")});
    main->addWidget(printOnBox);
    // Black is preselected, 2 being the second caption of this dialog.
    setPrintOn(2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    main->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TdlgPrintCMS1500Back::accept);
    connect(cancel, &QPushButton::clicked, this, &TdlgPrintCMS1500Back::reject);
    showError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
}

int TdlgPrintCMS1500Back::printOn() const {
    return m_printOn->checkedId();
}

void TdlgPrintCMS1500Back::setPrintOn(int value) {
    if (QAbstractButton* b = m_printOn->button(value))
        b->setChecked(true);
}

void TdlgPrintCMS1500Back::accept() {
    try {
        // There is no printer list here; the back always goes to the system's default printer.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw Error(QStringLiteral("No printer is installed."));
        const bool colour = printOn() == 1;
        const int copies = m_copies->value();
        // A layout is built just for its job title, and -1 keeps the printer's paper source.
        // Painting happens on the calling thread, so this returns when the pages are done.
        printOnPrinter(info, FormLayout::back(colour).jobTitle(), -1,
                       [&](QPainter& painter, QPagedPaintDevice& device) {
                           ClaimPrintRun::paintBack(painter, device, colour, copies);
                       });
        // Reached only if nothing was thrown; after an error the dialog stays open for another
        // try.
        QDialog::accept();
    } catch (const Error& e) {
        showError(e.message());
    }
}

// Prints the alignment test through the normal claims dialog. run() picks the flag up from the
// session, so it has to stay set for as long as the dialog is open.
bool alignPrinter(MainDB& db, QWidget* parent) {
    PrintSession& session = PrintSession::instance();
    session.alignTest = true;
    bool printed = false;
    try {
        // The key list is empty because a test page needs no claims; run() accepts that only while
        // the flag is set.
        printed = TdlgPrintCMS1500::printClaims(db, {}, parent);
    } catch (...) {
        // Cleared on this path too: a flag left set would turn the next ordinary print into a test
        // page.
        session.alignTest = false;
        throw;
    }
    session.alignTest = false;
    return printed;
}

} // namespace z6::print
