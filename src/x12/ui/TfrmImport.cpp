#include "x12/ui/TfrmImport.h"

#include "data/DbError.h"
#include "screens/AppHooks.h"
#include "screens/Prompts.h"
#include "screens/WorkerRun.h"
#include "x12/Import837.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

TfrmImport::TfrmImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import 837"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Data Importation"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #27436a;"));
    layout->addWidget(heading);
    auto* note = new QLabel(QStringLiteral("Every claim of the chosen ANSI X12 837P file becomes "
                                           "a new claim. A file with any error imports "
                                           "nothing."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_browse = new QPushButton(QStringLiteral("Browse 837p File..."), this);
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_loadChanges = new QPushButton(QStringLiteral("Load Changes"), this);
    m_loadChanges->setObjectName(QStringLiteral("btnLoadChanges"));
    // Browsing imports the whole file at once; there are no changes left to load.
    m_loadChanges->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_browse);
    buttons->addWidget(m_loadChanges);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 190);

    connect(m_browse, &QPushButton::clicked, this, [this] { browseAndImport(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

int TfrmImport::browseAndImport() {
    const QString path = Prompts::current().openFileName(
        this, QStringLiteral("Open"), QStringLiteral("*.CLM"),
        QStringLiteral("837 Health Care Claim File (*.CLM *.clm);;All Files (*)"));
    if (path.isEmpty())
        return 0;
    return importFile(path);
}

int TfrmImport::importFile(const QString& path) {
    int stored = 0;
    QString error;
    WorkerRun::Options options;
    options.caption = QStringLiteral("Import 837");
    options.operation = QStringLiteral("Importing claims...");
    const WorkerRun::Result result = WorkerRun::run(
        this, options,
        [path, &stored](JobContext& job) {
            stored = int(Import837::importFile(job.db(), path, &job).size());
        },
        &error);
    if (result == WorkerRun::Result::Cancelled) {
        Prompts::info(this, QStringLiteral("The import was cancelled; nothing was imported."));
        return 0;
    }
    if (result == WorkerRun::Result::Failed) {
        Prompts::error(this, QStringLiteral("%1\n\nNothing was imported from %2.")
                                 .arg(error, QDir::toNativeSeparators(path)));
        return 0;
    }
    if (AppHooks::instance().reloadClaimsList)
        AppHooks::instance().reloadClaimsList();
    Prompts::info(this, QStringLiteral("Data Successfully Imported\n\n%1 %2 imported.")
                            .arg(stored)
                            .arg(stored == 1 ? QStringLiteral("claim") : QStringLiteral("claims")));
    return stored;
}

namespace {
// The home screen's administrator command opens this screen, modally.
const bool importHook = [] {
    AppHooks::instance().import837 = [](QWidget* mainWindow) {
        TfrmImport screen(mainWindow);
        screen.exec();
    };
    return true;
}();
} // namespace

} // namespace z6
