#include "screens/TfrmBaseSDIGridDetail.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "export/ui/TdlgExport.h"
#include "screens/FindPanel.h"
#include "screens/GridLayoutFile.h"
#include "screens/PickOpener.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace z6 {

TfrmBaseSDIGridDetail::TfrmBaseSDIGridDetail(const QString& screenName, QWidget* parent)
    : TfrmBaseSDI(parent), m_screenName(screenName) {
    setObjectName(screenName);
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_find = new FindPanel(page);
    m_split = new QSplitter(Qt::Horizontal, page);
    m_grid = new RecordGrid(m_split);
    m_grid->setObjectName(QStringLiteral("grdData"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);
    m_detail = new QWidget(m_split);
    m_detail->setObjectName(QStringLiteral("pnlDetail"));
    m_split->addWidget(m_grid);
    m_split->addWidget(m_detail);
    // The grid takes the room the detail pane's boxes do not need.
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    layout->addWidget(m_find);
    layout->addWidget(m_split, 1);
    setCentralWidget(page);

    connect(m_find, &FindPanel::findRequested, this, [this] { findNow(); });
    connect(m_find, &FindPanel::clearRequested, this, [this] { clearFind(); });
    connect(m_find, &FindPanel::resetGridRequested, this, [this] { resetGrid(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { pickCurrentRow(); });

    setHandler(Act::EditEdit, [this] { exportRows(); });
}

TfrmBaseSDIGridDetail::~TfrmBaseSDIGridDetail() {
    // The layout the user leaves is the one the next opening shows.
    if (m_model && m_layoutLoaded)
        GridLayoutFile::saveUser(m_screenName, m_grid->horizontalHeader());
}

void TfrmBaseSDIGridDetail::SetToolbarActions() {
    applyToolbarActions(ToolbarActions::listSet());
    setActionCaption(Act::EditEdit, QStringLiteral("Export"));
    setActionCaption(Act::EditCommit, QStringLiteral("Save"));
    setActionCaption(Act::FileSave, QStringLiteral("ECH"));
    SetBtnState();
}

void TfrmBaseSDIGridDetail::openList(MainDB& db, ListQuery query) {
    m_db = &db;
    m_opener = nullptr;
    m_pickOpener = nullptr;
    query.setSort(0, true); // the list opens sorted on its first column
    m_model = createListModel(db, std::move(query));
    connect(m_model, &SqlListModel::loadFailed, this,
            [this](const QString& message) { Prompts::error(this, message); });
    // The list is sorted from the start (applyDesignedLayout): the header measures its captions
    // with room for the sort indicator once, instead of without it first.
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->setModel(m_model);
    connect(
        m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { rowChanged(current.isValid() ? current.row() : -1); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { listChanged(); });

    // The designed layout is stored at every creation, so "Reset Grid" never needs more.
    applyDesignedLayout();
    GridLayoutFile::saveClean(m_screenName, m_grid->horizontalHeader());
    if (!GridLayoutFile::loadUser(m_screenName, m_grid->horizontalHeader()))
        GridLayoutFile::loadClean(m_screenName, m_grid->horizontalHeader());
    m_layoutLoaded = true;
    // Read once, in the order the restored layout asks for.
    m_model->open();
    fillFindColumns();
    listChanged();
}

void TfrmBaseSDIGridDetail::applyDesignedLayout() {
    QHeaderView* header = m_grid->horizontalHeader();
    const auto& cols = m_model->query().columns();
    for (int i = 0; i < int(cols.size()); ++i) {
        const int visual = header->visualIndex(i);
        if (visual != i)
            header->moveSection(visual, i);
        header->resizeSection(i, cols[i].width);
        header->setSectionHidden(i, !cols[i].visible);
    }
    // Sorting is switched on after the indicator is set, so the list is not read twice.
    header->setSortIndicator(0, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
}

void TfrmBaseSDIGridDetail::fillFindColumns() {
    const QHeaderView* header = m_grid->horizontalHeader();
    QStringList captions;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << m_model->query().columns()[logical].caption;
    }
    m_find->setColumns(captions);
}

void TfrmBaseSDIGridDetail::listChanged() {
    const bool empty = m_model->isEmpty();
    // A row being typed keeps its pane even when the list it will join is empty.
    m_detail->setVisible(m_detailShown && (!empty || (m_editor && m_editor->isEditing())));
    if (m_moving)
        return;
    if (!empty && !m_grid->currentIndex().isValid()) {
        m_grid->setCurrentIndex(m_model->index(0, shownColumnFrom(0)));
    }
    rowChanged(currentRow());
    // A find that lets no row through leaves nothing to delete or export.
    SetBtnState();
}

void TfrmBaseSDIGridDetail::rowChanged(int row) {
    if (m_moving)
        return;
    if (m_editor) {
        // The grid is locked while a row is edited; a re-read list leaves the edit alone.
        if (m_editor->isEditing())
            return;
        const QString key = row >= 0 ? m_model->keyOf(row) : QString();
        if (key != m_editor->key() || key.isEmpty()) {
            bool found = false;
            try {
                found = m_editor->load(key);
            } catch (const Error& e) {
                Prompts::error(this, e.message());
                return;
            }
            if (!found) {
                Prompts::error(this, QStringLiteral("Record Not Found"));
                return;
            }
        }
    }
    ShowDetail(row);
}

// --- record editing --------------------------------------------------------------------------

RecordEditor* TfrmBaseSDIGridDetail::openRecords(MainDB& db, const QString& table,
                                                 ListQuery query) {
    m_editor = new RecordEditor(db, table, this);
    m_editor->beforePost = [this](Row& row, bool inserting) { BeforePost(row, inserting); };
    connect(m_editor, &RecordEditor::stateChanged, this, [this] {
        const bool editing = m_editor->isEditing();
        m_grid->setEnabled(!editing);
        m_find->setEnabled(!editing);
        EditStateChanged(editing);
    });
    setHandler(Act::FileNew, [this] { newRecord(); });
    setHandler(Act::EditCommit, [this] { saveRecord(); });
    setHandler(Act::EditCancel, [this] { cancelRecord(); });
    setHandler(Act::EditDelete, [this] { deleteRecord(); });
    openList(db, std::move(query));
    SetBtnState();
    return m_editor;
}

SqlListModel* TfrmBaseSDIGridDetail::createListModel(MainDB& db, ListQuery query) {
    return new SqlListModel(db, std::move(query), this, SqlListModel::FirstRead::AtOpen);
}

void TfrmBaseSDIGridDetail::NewRecordDefaults(Row&) {}

void TfrmBaseSDIGridDetail::BeforePost(Row&, bool) {}

QWidget* TfrmBaseSDIGridDetail::firstDetailBox() const {
    for (QWidget* w = m_detail->nextInFocusChain(); w && w != m_detail; w = w->nextInFocusChain()) {
        if (m_detail->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            !w->isHidden())
            return w;
    }
    return nullptr;
}

void TfrmBaseSDIGridDetail::newRecord() {
    if (!m_editor || m_editor->isEditing())
        return;
    m_detail->show();
    Row defaults;
    NewRecordDefaults(defaults);
    m_editor->insert(defaults);
    if (QWidget* first = firstDetailBox())
        first->setFocus(Qt::OtherFocusReason);
}

void TfrmBaseSDIGridDetail::saveRecord() {
    if (!m_editor || !m_editor->isEditing())
        return;
    const QString key = m_editor->post();
    m_moving = true;
    refreshList();
    m_moving = false;
    AfterListReload();
    if (!moveToKey(key)) {
        // The saved row is not among the rows the find lets through.
        m_grid->setCurrentIndex(QModelIndex());
        listChanged();
    }
    SetBtnState();
}

void TfrmBaseSDIGridDetail::cancelRecord() {
    if (!m_editor)
        return;
    m_editor->cancel();
    if (m_model && m_model->isEmpty())
        m_detail->hide();
    SetBtnState();
}

void TfrmBaseSDIGridDetail::deleteRecord() {
    if (!m_editor || m_editor->isEditing() || m_editor->key().isEmpty())
        return;
    if (Prompts::current().ask(this, windowTitle(),
                               QStringLiteral("Are you sure that you want to delete this record?"),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int row = currentRow();
    m_editor->remove();
    m_moving = true;
    refreshList();
    m_moving = false;
    AfterListReload();
    // The row that took the deleted one's place (or the new last one) becomes current.
    if (m_model->isEmpty()) {
        m_grid->setCurrentIndex(QModelIndex());
    } else {
        while (m_model->rowCount() <= row && m_model->canFetchMore())
            m_model->fetchMore();
        const int next = qMin(qMax(row, 0), m_model->rowCount() - 1);
        m_grid->setCurrentIndex(m_model->index(next, shownColumnFrom(0)));
    }
    listChanged();
    SetBtnState();
}

bool TfrmBaseSDIGridDetail::moveToKey(const QString& key) {
    if (!m_model || key.isEmpty())
        return false;
    const int row = m_model->rowOfKey(key);
    if (row < 0)
        return false;
    const QModelIndex index =
        m_model->index(row, shownColumnFrom(qMax(m_grid->currentIndex().column(), 0)));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
    // setCurrentIndex reports no change when the row was current already.
    rowChanged(row);
    return true;
}

void TfrmBaseSDIGridDetail::DiscardEdits() {
    if (m_editor)
        cancelRecord();
}

void TfrmBaseSDIGridDetail::SetBtnState() {
    setActionAllowed(Act::EditEdit, m_model && !m_model->isEmpty());
    if (m_editor) {
        const bool editing = m_editor->isEditing();
        setActionAllowed(Act::FileNew, !editing);
        setActionAllowed(Act::EditDelete,
                         !editing && !m_editor->key().isEmpty() && m_model && !m_model->isEmpty());
        setActionAllowed(Act::EditSaveNew, m_editor->state() == RecordEditor::State::Edit);
    }
    TfrmBaseSDI::SetBtnState();
}

int TfrmBaseSDIGridDetail::shownColumnFrom(int column) const {
    // The last column is taken when every one from here on is hidden.
    while (column < m_model->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    return column;
}

int TfrmBaseSDIGridDetail::currentRow() const {
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmBaseSDIGridDetail::findNow() {
    if (!m_model)
        return;
    const QString text = m_find->lookFor()->text().trimmed();
    if (text.isEmpty())
        return;
    const int column = m_model->query().columnByCaption(m_find->column());
    if (column < 0)
        return;
    m_model->setFind(column, text);
    m_find->clearButton()->setEnabled(true);
}

void TfrmBaseSDIGridDetail::clearFind() {
    if (m_model)
        m_model->clearFind();
    m_find->clearButton()->setEnabled(false);
    m_find->lookFor()->clear();
    m_find->lookFor()->setFocus(Qt::OtherFocusReason);
}

void TfrmBaseSDIGridDetail::refreshList() {
    if (m_model)
        m_model->reload();
}

void TfrmBaseSDIGridDetail::resetGrid() {
    if (!m_model)
        return;
    if (!GridLayoutFile::loadClean(m_screenName, m_grid->horizontalHeader()))
        applyDesignedLayout();
    fillFindColumns();
}

ListQuery TfrmBaseSDIGridDetail::exportQuery() const {
    return m_model ? m_model->query() : ListQuery();
}

void TfrmBaseSDIGridDetail::exportRows() {
    if (!m_model || m_model->isEmpty() || !m_db)
        return;
    TdlgExport::run(this, *m_db, exportQuery());
}

void TfrmBaseSDIGridDetail::showFloatingList(QWidget* owner, QObject* opener,
                                             const QString& purpose) {
    prepare();
    // Pick mode only for the claim and claim-template screens.
    m_pickOpener = dynamic_cast<PickOpener*>(opener);
    m_opener = m_pickOpener ? opener : nullptr;
    setDisplay(Display::Floating);
    const bool detail =
        purpose == QLatin1String("Physicians") || purpose == QLatin1String("QuickEvent");
    m_detailShown = detail;
    m_detail->hide();
    if (purpose == QLatin1String("ScrubList")) {
        showAsWindow(owner, QSize(600, 400));
        ownToolbar()->hide();
        FloatingShown(opener);
        showMaximized();
    } else if (detail) {
        showAsWindow(owner, QSize(600, 400));
        ownToolbar()->setVisible(purpose == QLatin1String("Physicians"));
        m_detail->show();
    } else {
        showAsWindow(owner, QSize(600, 400));
        ownToolbar()->hide();
        FloatingShown(opener);
        // The client area is 600 by 400 pixels.
        resize(QSize(600, 400));
    }
}

PickOpener* TfrmBaseSDIGridDetail::pickOpener() const {
    return m_opener ? m_pickOpener : nullptr;
}

void TfrmBaseSDIGridDetail::FloatingShown(QObject*) {
    m_find->lookFor()->setFocus(Qt::OtherFocusReason);
}

void TfrmBaseSDIGridDetail::PickRecord(QObject*) {}

void TfrmBaseSDIGridDetail::findOpenerText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The find runs on the column chosen now (on a fresh list, the first).
    m_find->lookFor()->setText(trimmed);
    findNow();
}

void TfrmBaseSDIGridDetail::focusListOrFind() {
    m_find->lookFor()->setFocus(Qt::OtherFocusReason);
    m_find->lookFor()->selectAll();
}

std::optional<Row> TfrmBaseSDIGridDetail::currentStoredRow() {
    const int row = currentRow();
    if (!m_editor || !m_model || row < 0)
        return std::nullopt;
    std::optional<Row> stored;
    try {
        stored = m_editor->table().byKey(m_model->keyOf(row));
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return std::nullopt;
    }
    if (!stored)
        Prompts::error(this, QStringLiteral("Record Not Found"));
    return stored;
}

void TfrmBaseSDIGridDetail::ShowDetail(int) {}

bool TfrmBaseSDIGridDetail::pickCurrentRow() {
    PickOpener* opener = pickOpener();
    if (!opener || currentRow() < 0)
        return false;
    if (!opener->isClaimEditing())
        opener->startClaimEdit(opener->claimToOpen() == QLatin1String("0"));
    PickRecord(m_opener);
    close();
    return true;
}

bool TfrmBaseSDIGridDetail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && pickOpener()) {
            pickCurrentRow();
            return true;
        }
    }
    return TfrmBaseSDI::eventFilter(watched, event);
}

} // namespace z6
