#include "export/ui/TdlgExport.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "screens/Prompts.h"
#include "screens/WorkerRun.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QVBoxLayout>

namespace z6 {

namespace {
TdlgExport::Chooser& chooserSlot() {
    static TdlgExport::Chooser c;
    return c;
}
} // namespace

TdlgExport::TdlgExport(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Exporting DataSet"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Export the listed rows as:"), this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    layout->addWidget(prompt);
    m_group = new QButtonGroup(this);
    for (Exporter::Format f : Exporter::formats()) {
        auto* b = new QRadioButton(Exporter::formatName(f), this);
        m_group->addButton(b, int(f));
        layout->addWidget(b);
    }
    setFormat(Exporter::preselected());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for the caption in the title bar.
    setMinimumWidth(qMax(340, fontMetrics().horizontalAdvance(windowTitle()) + 160));
}

Exporter::Format TdlgExport::format() const {
    return Exporter::Format(m_group->checkedId());
}

void TdlgExport::setFormat(Exporter::Format f) {
    if (auto* b = m_group->button(int(f)))
        b->setChecked(true);
}

void TdlgExport::setChooser(Chooser chooser) {
    chooserSlot() = std::move(chooser);
}

bool TdlgExport::askUser(QWidget* parent, Exporter::Format* format, QString* path) {
    if (chooserSlot())
        return chooserSlot()(parent, format, path);
    TdlgExport dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *format = dlg.format();
    if (*format == Exporter::Format::Clipboard)
        return true;
    const QString ext = Exporter::extension(*format);
    QFileDialog files(parent, QStringLiteral("Export To"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setNameFilter(Exporter::fileFilter(*format));
    files.setDefaultSuffix(ext);
    files.selectFile(QStringLiteral("export.") + ext);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return false;
    *path = files.selectedFiles().first();
    return true;
}

int TdlgExport::run(QWidget* parent, MainDB& db, const ListQuery& list) {
    Exporter::Format format = Exporter::preselected();
    QString path;
    if (!askUser(parent, &format, &path))
        return -1;

    QVariantMap countParams;
    const int total = db.scalar(list.countSql(&countParams), countParams).toInt();
    std::vector<ColumnKind> kinds;
    for (const ListColumn& c : list.columns())
        kinds.push_back(c.kind);
    // On a worker with its own connection; the file is only put in place once it is whole,
    // so a Cancel leaves whatever was there before.
    WorkerRun::Options options;
    options.caption = QStringLiteral("Exporting DataSet");
    options.operation = QStringLiteral("Processing...");
    options.databasePath = db.path();
    int rows = 0;
    QString text;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WorkerRun::Result result = WorkerRun::run(
        parent, options,
        [&](JobContext& job) {
            job.setMaximum(qMax(1, total));
            const auto step = [&job](int done) {
                job.setProgress(done);
                if (done % 64 == 0)
                    job.throwIfCancelled();
            };
            Exporter exporter(kinds);
            QVariantMap params;
            QSqlQuery q = job.db().exec(list.exportSql(&params), params);
            if (format == Exporter::Format::Clipboard)
                text = exporter.clipboardText(q, &rows, step);
            else
                rows = exporter.writeFile(q, format, path, step);
        },
        &error);
    QApplication::restoreOverrideCursor();
    if (result == WorkerRun::Result::Cancelled)
        return -1;
    if (result == WorkerRun::Result::Failed) {
        Prompts::error(parent, error);
        return -1;
    }
    if (format == Exporter::Format::Clipboard) {
        QApplication::clipboard()->setText(text);
        Prompts::info(parent, QStringLiteral("Data was copied to clipboard!"));
    }
    return rows;
}

} // namespace z6
