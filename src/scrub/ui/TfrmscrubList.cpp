#include "scrub/ui/TfrmscrubList.h"

#include "data/DbError.h"
#include "screens/AppHooks.h"
#include "screens/WorkerRun.h"
#include "scrub/ScrubListModel.h"
#include "scrub/Scrubber.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace z6 {

TfrmscrubList::TfrmscrubList(MainDB& db, QWidget* parent) : QWidget(parent, Qt::Window), m_db(db) {
    setObjectName(QStringLiteral("frmscrubList"));
    setWindowTitle(QStringLiteral("Scrub List"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_rescrub = new QPushButton(QStringLiteral("Rescrub"), this);
    m_rescrub->setObjectName(QStringLiteral("btnScrub"));
    m_rescrub->setToolTip(QStringLiteral("Check the listed claims again"));

    m_model = new ScrubListModel(this);
    m_grid = new QTreeView(this);
    m_grid->setObjectName(QStringLiteral("grdScrub"));
    m_grid->setModel(m_model);
    m_grid->setUniformRowHeights(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setExpandsOnDoubleClick(false);
    // Descriptions are fitted, not cut at the window's edge: long ones scroll sideways.
    m_grid->header()->setStretchLastSection(false);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* top = new QHBoxLayout;
    top->addWidget(m_rescrub);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    resize(1000, 420);

    connect(m_rescrub, &QPushButton::clicked, this, &TfrmscrubList::rescrub);
    connect(m_grid, &QTreeView::doubleClicked, this, &TfrmscrubList::openFinding);
}

void TfrmscrubList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void TfrmscrubList::refresh() {
    m_model->reload(m_db);
    for (int g = 0; g < m_model->rowCount(); ++g)
        m_grid->setFirstColumnSpanned(g, QModelIndex(), true);
    m_grid->expandAll();
    fitColumns();
}

void TfrmscrubList::fitColumns() {
    for (int c = 0; c < ScrubListModel::ColumnCount; ++c)
        m_grid->resizeColumnToContents(c);
}

void TfrmscrubList::openFinding(const QModelIndex& index) {
    const auto finding = m_model->finding(index);
    if (!finding)
        return;
    m_claimKey = finding->finding.claimKey;
    m_field = finding->finding.field;
    Q_EMIT openClaimRequested(m_claimKey, m_field);
    if (auto& review = AppHooks::instance().openScrubReview)
        review(this, m_claimKey, m_field);
}

void TfrmscrubList::rescrub() {
    // On a worker with its own connection, with progress and Cancel.
    WorkerRun::Options options;
    options.caption = QStringLiteral("Claim Scrubbing Status :");
    options.operation = QStringLiteral("Please wait...");
    options.databasePath = m_db.path();
    QString error;
    const WorkerRun::Result result = WorkerRun::run(
        this, options,
        [](JobContext& job) {
            Scrubber scrubber(job.db());
            scrubber.rescrub([&job](int done, int total) {
                job.setProgress(done, total);
                job.throwIfCancelled();
            });
        },
        &error);
    refresh();
    if (result == WorkerRun::Result::Failed)
        QMessageBox::critical(this, windowTitle(), error);
}

} // namespace z6
