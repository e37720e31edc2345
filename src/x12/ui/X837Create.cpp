#include "x12/ui/X837Create.h"

#include "claims/ui/TdlgStatus.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "screens/Prompts.h"
#include "screens/WorkerRun.h"
#include "x12/X837Settings.h"

#include <QBoxLayout>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace z6::x12 {

namespace {

X837Create::PathChooser& chooserSlot() {
    static X837Create::PathChooser chooser;
    return chooser;
}

QString askPath(QWidget* parent, const QString& suggested) {
    if (chooserSlot())
        return chooserSlot()(parent, suggested);
    // The dialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Create 837P"), suggested,
                                        QStringLiteral("837P Files (*.837);;All Files (*)"));
}

} // namespace

void X837Create::setPathChooser(PathChooser chooser) {
    chooserSlot() = std::move(chooser);
}

X837Outcome X837Create::run(QWidget* parent, MainDB& db, const QStringList& claimKeys,
                            const std::function<void()>& afterRun) {
    if (claimKeys.isEmpty()) {
        Prompts::info(parent, QStringLiteral("Select the claims to write to the 837P file."));
        return {};
    }
    if (const QStringList problems = X837Settings::read(db).problems(); !problems.isEmpty()) {
        Prompts::error(parent, QStringLiteral("%1\n\nFill in the Electronic Claims group on the "
                                              "Settings screen first.")
                                   .arg(problems.join(QLatin1Char('\n'))));
        return {};
    }
    const QString suggested =
        QDir(DataFolder::path())
            .filePath(QStringLiteral("claims-%1.837")
                          .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QString path = askPath(parent, suggested);
    if (path.isEmpty())
        return {};
    bool replace = QFileInfo::exists(path); // the dialog asked already
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".837");
        if (QFileInfo::exists(path)) {
            if (Prompts::current().ask(parent, QStringLiteral("Create 837P"),
                                       QStringLiteral("%1 already exists.\nDo you want to "
                                                      "replace it?")
                                           .arg(QDir::toNativeSeparators(path)),
                                       QMessageBox::Question,
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return {};
            replace = true;
        }
    }

    WorkerRun::Options options;
    options.caption = QStringLiteral("837P File Status :");
    options.operation = QStringLiteral("Please wait...");
    options.databasePath = db.path();
    X837Outcome outcome;
    QString error;
    const KeyList keys = KeyList::fromList(claimKeys, true);
    const WorkerRun::Result result = WorkerRun::run(
        parent, options,
        [&](JobContext& job) {
            outcome = writeFile(
                job.db(), keys, path,
                replace ? OutputFile::Existing::Replace : OutputFile::Existing::Refuse, &job);
        },
        &error);
    if (afterRun)
        afterRun();
    if (result == WorkerRun::Result::Cancelled)
        return {};
    if (result == WorkerRun::Result::Failed) {
        Prompts::error(parent, error);
        return {};
    }
    TdlgStatus status(parent);
    status.start(QStringLiteral("837P File Status :"), int(claimKeys.size()));
    status.setProgress(int(claimKeys.size()), int(claimKeys.size()));
    status.finish(int(outcome.written.size()));
    status.exec();
    if (!outcome.leftOut.empty()) {
        TdlgX837Findings findings(outcome.leftOut, int(outcome.written.size()), parent);
        findings.exec();
    }
    return outcome;
}

QPushButton* X837Create::addButton(QWidget* parent, QBoxLayout* layout,
                                   const std::function<QStringList()>& selectedKeys,
                                   const std::function<void(const QStringList&)>& afterRun) {
    auto* button = new QPushButton(QStringLiteral("Create 837P"), parent);
    button->setObjectName(QStringLiteral("btnCreate837"));
    button->setToolTip(QStringLiteral("Write the selected claims to an 837P file for the "
                                      "clearinghouse"));
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, parent, [parent, selectedKeys, afterRun] {
        const QStringList keys = selectedKeys();
        run(parent, MainDB::instance(), keys, [&] {
            if (afterRun)
                afterRun(keys);
        });
    });
    return button;
}

TdlgX837Findings::TdlgX837Findings(const std::vector<ClaimFindings>& leftOut, int written,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgX837Findings"));
    setWindowTitle(QStringLiteral("Claims Left Out of the 837P File"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        written > 0
            ? QStringLiteral("%1 claim(s) were written. These %2 claim(s) were left out; correct "
                             "them and create another file for them.")
                  .arg(written)
                  .arg(leftOut.size())
            : QStringLiteral("No claim could be written; no file was created. Correct these "
                             "claims and try again."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tblFindings"));
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Patient"), QStringLiteral("Account No."),
                                        QStringLiteral("Box"), QStringLiteral("Problem")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    int row = 0;
    for (const ClaimFindings& c : leftOut)
        for (const auto& f : c.findings) {
            m_table->insertRow(row);
            const QStringList cells{c.patientName, c.accountNumber, f.code, f.description};
            for (int col = 0; col < cells.size(); ++col) {
                auto* item = new QTableWidgetItem(cells.at(col));
                item->setToolTip(cells.at(col));
                item->setData(Qt::UserRole, c.claimKey);
                m_table->setItem(row, col, item);
            }
            ++row;
        }
    m_table->resizeColumnsToContents();
    // Long problems wrap in their column rather than running off to the right.
    m_table->setWordWrap(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table,
            [this] { m_table->resizeRowsToContents(); });
    layout->addWidget(m_table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 360);
}

} // namespace z6::x12
