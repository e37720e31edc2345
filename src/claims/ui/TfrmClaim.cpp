#include "claims/ui/TfrmClaim.h"

#include "batch/EchBatch.h"
#include "batch/ui/EchFileDialogs.h"
#include "claims/ui/TdlgStatus.h"
#include "claims/ui/TfrmClaimRuns.h"
#include "claims/ui/TfrmColorCode.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "data/SettingsRow.h"
#include "export/ui/TdlgExport.h"
#include "print/PrintSession.h"
#include "print/ui/TdlgPrintCMS1500.h"
#include "screens/AppHooks.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "screens/Workspace.h"
#include "scrub/ui/ScrubRunner.h"
#include "scrub/ui/TfrmScrubListWindow.h"
#include "scrub/ui/TfrmscrubList.h"
#include "x12/ui/X837Create.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace z6 {

// --- the model ------------------------------------------------------------------------------

ClaimsListModel::ClaimsListModel(MainDB& db, ListQuery query, QObject* parent, FirstRead first)
    : SqlListModel(db, std::move(query), parent, first), m_database(db) {
    m_statusColumn = this->query().columnByField(QString::fromLatin1(ClaimsList::kStatus));
    m_paidColumn = this->query().columnByField(QString::fromLatin1(ClaimsList::kIsPaid));
    m_activeColumn = this->query().columnByField(QString::fromLatin1(ClaimsList::kIsActive));
    setRowBackground(m_activeColumn, QStringLiteral("N"), TfrmColorCode::inactiveBackground());
}

QColor ClaimsListModel::statusColour(int row) const {
    if (row < 0 || row >= rowCount() || isGroupRow(row))
        return {};
    if (index(row, m_paidColumn).data().toString() == QLatin1String("Y"))
        return TfrmColorCode::paidText();
    const QString status = index(row, m_statusColumn).data().toString();
    if (status == QLatin1String("FORM"))
        return TfrmColorCode::printedText();
    if (status == QLatin1String("ECH"))
        return TfrmColorCode::sentText();
    return {};
}

QVariant ClaimsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || isGroupRow(index.row()))
        return SqlListModel::data(index, role);
    // An inactive row is grey all over; otherwise the status cell tells the state.
    if (role == Qt::ForegroundRole && index.column() == m_statusColumn &&
        this->index(index.row(), m_activeColumn).data().toString() != QLatin1String("N")) {
        const QColor c = statusColour(index.row());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::CheckStateRole && index.column() == m_paidColumn)
        return SqlListModel::data(index, Qt::DisplayRole).toString() == QLatin1String("Y")
                   ? Qt::Checked
                   : Qt::Unchecked;
    return SqlListModel::data(index, role);
}

Qt::ItemFlags ClaimsListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = SqlListModel::flags(index);
    if (!index.isValid() || isGroupRow(index.row()))
        return f;
    const QString field = query().columns()[index.column()].field;
    if (index.column() == m_paidColumn)
        f |= Qt::ItemIsUserCheckable;
    else if (ClaimsList::isEditableField(field) &&
             (m_balanceEditable || field.compare(QLatin1String("edt_30"), Qt::CaseInsensitive)))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ClaimsListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || isGroupRow(index.row()))
        return false;
    const QString key = keyOf(index.row());
    if (index.column() == m_paidColumn && role == Qt::CheckStateRole) {
        const bool paid = value.toInt() == Qt::Checked;
        try {
            ClaimsList::setPaid(m_database, key, paid);
        } catch (const Error& e) {
            Q_EMIT postFailed(e.message());
            return false;
        }
        setLoadedValue(index.row(), index.column(),
                       paid ? QStringLiteral("Y") : QStringLiteral("N"));
        return true;
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = query().columns()[index.column()].field;
    QVariant v = value;
    if (field.compare(QLatin1String("edt_Notes"), Qt::CaseInsensitive) == 0)
        v = value.toString().left(100);
    m_edits[key][field] = v;
    setLoadedValue(index.row(), index.column(), v);
    Q_EMIT editsChanged(true);
    return true;
}

void ClaimsListModel::postEdits() {
    if (m_edits.isEmpty())
        return;
    ClaimsList::postCellEdits(m_database, m_edits);
    m_edits.clear();
    reload();
    Q_EMIT editsChanged(false);
}

void ClaimsListModel::dropEdits() {
    m_edits.clear();
    reload();
    Q_EMIT editsChanged(false);
}

// --- the screen -----------------------------------------------------------------------------

TfrmClaim::TfrmClaim(QWidget* parent)
    : TfrmBaseSDIGridDetailPermanent(QStringLiteral("frmClaim"), parent) {
    setWindowTitle(QStringLiteral("Claims List"));
    // No detail pane: the list shows its rows whenever it has any, so keep the pane at no width.
    detailPane()->hide();
    detailPane()->setMaximumWidth(0);

    // The filter strip under the find panel.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnlFilter"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("Show Previous :"), strip));
    m_range = new QComboBox(strip);
    m_range->setObjectName(QStringLiteral("cboRange"));
    m_range->addItems(ClaimsList::rangeCaptions());
    row->addWidget(m_range);
    row->addSpacing(16);
    m_inactive = new QCheckBox(QStringLiteral("Include Inactive Claims"), strip);
    m_inactive->setObjectName(QStringLiteral("chkInactive"));
    m_inactive->setToolTip(QStringLiteral("Check to Show both Active and Inactive Claims"));
    if (Workspace* w = Workspace::current())
        m_inactive->setChecked(w->includeInactiveClaims());
    row->addWidget(m_inactive);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("Group By :"), strip));
    m_group = new QComboBox(strip);
    m_group->setObjectName(QStringLiteral("cboGroup"));
    row->addWidget(m_group);
    row->addStretch(1);
    m_colorCode = new QPushButton(QStringLiteral("Color Code"), strip);
    m_colorCode->setObjectName(QStringLiteral("btnColorCode"));
    row->addWidget(m_colorCode);
    x12::X837Create::addButton(
        strip, row, [this] { return actedKeys(); },
        [this](const QStringList& keys) { reloadKeeping(keys); });
    if (auto* layout = qobject_cast<QVBoxLayout*>(centralWidget()->layout()))
        layout->insertWidget(1, strip);

    // The claims list has its own find rules (dates as typed, ranges).
    disconnect(findPanel(), &FindPanel::findRequested, this, nullptr);
    disconnect(findPanel(), &FindPanel::clearRequested, this, nullptr);
    connect(findPanel(), &FindPanel::findRequested, this, [this] { runFind(); });
    connect(findPanel(), &FindPanel::clearRequested, this, [this] { clearClaimFind(); });
    connect(m_range, &QComboBox::currentIndexChanged, this, [this] { applyConditions(); });
    connect(m_inactive, &QCheckBox::toggled, this, [this](bool on) {
        if (Workspace* w = Workspace::current())
            w->setIncludeInactiveClaims(on);
        applyConditions();
    });
    connect(m_colorCode, &QPushButton::clicked, this, [this] {
        TfrmColorCode dlg(this);
        dlg.exec();
    });

    MainDB& db = MainDB::instance();
    ListQuery query = ClaimsList::baseQuery();
    ClaimsList::Conditions c;
    c.includeInactive = m_inactive->isChecked();
    ClaimsList::apply(query, c, QDate::currentDate());
    openList(db, std::move(query));

    m_group->addItem(QStringLiteral("(none)"));
    for (const ListColumn& c : model()->query().columns())
        if (c.visible)
            m_group->addItem(c.caption);
    connect(m_group, &QComboBox::currentIndexChanged, this,
            [this](int i) { groupBy(i <= 0 ? QString() : m_group->itemText(i)); });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { spanGroupRows(first, last); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        grid()->clearSpans();
        const int sums = model()->query().columnByField(QStringLiteral("edt_28"));
        for (int r : model()->groupRows())
            grid()->setSpan(r, 0, 1, sums);
    });

    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { openByDoubleClick(); });
    connect(grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SetBtnState(); });
    connect(claimsModel(), &ClaimsListModel::editsChanged, this,
            [this](bool any) { EditStateChanged(any); });
    connect(claimsModel(), &ClaimsListModel::postFailed, this,
            [this](const QString& m) { Prompts::error(this, m); });

    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    f7->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f7, &QShortcut::activated, this,
            [this] { quickCopy(ClaimsList::CopyDates::WeekLater); });
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f9, &QShortcut::activated, this, [this] { quickCopy(ClaimsList::CopyDates::Today); });

    int formType = 2;
    try {
        formType = SettingsRow(db).formType();
    } catch (const Error&) {
    }
    setFormType(formType);

    AppHooks::instance().reloadClaimsList = [this] {
        refreshList();
        selectRemembered();
    };
    AppHooks::instance().formTypeChanged = [this](int type) { setFormType(type); };

    setHandler(Act::FileNew, [this] { newCopy(); });
    setHandler(Act::FileOpen, [this] { editClaim(); });
    setHandler(Act::FileSecondaryClaim, [this] { secondaryClaim(); });
    setHandler(Act::EditDelete, [this] { deleteSelected(); });
    setHandler(Act::EditDuplicate, [this] { archiveSelected(false); });
    setHandler(Act::EditReactivate, [this] { archiveSelected(true); });
    setHandler(Act::ViewRefresh, [this] {
        const QStringList keys = actedKeys();
        reloadKeeping(keys);
    });
    setHandler(Act::FileScrub, [this] { scrubSelected(); });
    setHandler(Act::FilePrint, [this] { printSelected(); });
    setHandler(Act::FileSave, [this] { batchSelected(); });
    setHandler(Act::FileClose, [this] { closeBatch(); });
    setHandler(Act::EditEdit, [this] { exportClaims(); });
    printClaims = [](QWidget* parent, const QStringList& keys) {
        return print::TdlgPrintCMS1500::printClaims(MainDB::instance(), keys, parent);
    };
    setHandler(Act::EditCommit, [this] { saveEdits(); });
    setHandler(Act::EditCancel, [this] { cancelEdits(); });
    selectRemembered();
}

TfrmClaim::~TfrmClaim() {
    AppHooks::instance().reloadClaimsList = nullptr;
    AppHooks::instance().formTypeChanged = nullptr;
}

SqlListModel* TfrmClaim::createListModel(MainDB& db, ListQuery query) {
    return new ClaimsListModel(db, std::move(query), this, SqlListModel::FirstRead::AtOpen);
}

ClaimsListModel* TfrmClaim::claimsModel() const {
    return static_cast<ClaimsListModel*>(model());
}

void TfrmClaim::setFormType(int formType) {
    const int balance = model()->query().columnByField(QStringLiteral("edt_30"));
    grid()->setColumnHidden(balance, formType != 1);
    claimsModel()->setBalanceEditable(formType == 1);
    // A hidden column is no column to find in.
    fillFindColumns();
}

namespace {
// The runs over the selected rows, in toolbar and context-menu order. Another bulk output
// (a new action) is listed here and gets its handler beside the others in the constructor.
const std::vector<Act>& bulkActions() {
    static const std::vector<Act> acts{Act::FilePrint, Act::FileSave, Act::FileScrub};
    return acts;
}
} // namespace

void TfrmClaim::SetToolbarActions() {
    ActionBits bits =
        actBits(Act::FileNew, Act::FileOpen, Act::FileSecondaryClaim, Act::FileExit,
                Act::EditDelete, Act::EditDuplicate, Act::EditReactivate, Act::EditEdit,
                Act::EditCommit, Act::EditCancel, Act::ViewRefresh, Act::FileClose);
    for (Act a : bulkActions())
        bits |= actBits(a);
    applyToolbarActions(bits);
    setActionCaption(Act::FileSave, QStringLiteral("Create Batch"));
    setActionCaption(Act::FileNew, QStringLiteral("New Copy"));
    setActionCaption(Act::FileOpen, QStringLiteral("Edit"));
    setActionCaption(Act::FileSecondaryClaim, QStringLiteral("Secondary Claim"));
    setActionCaption(Act::EditEdit, QStringLiteral("Export"));
    setActionCaption(Act::EditCommit, QStringLiteral("Save"));
    SetBtnState();
}

bool TfrmClaim::oneRow() const {
    return !isEditing() && model() && actedKeys().size() == 1;
}

bool TfrmClaim::someRows() const {
    return !isEditing() && model() && !actedKeys().isEmpty();
}

bool TfrmClaim::secondaryAllowed() const {
    if (!oneRow())
        return false;
    Row r;
    for (int row : grid()->actedRows())
        if (!model()->isGroupRow(row)) {
            r = model()->rowValues(row);
            break;
        }
    return ClaimsList::canMakeSecondary(r.text(QString::fromLatin1(ClaimsList::kPrimary)),
                                        r.text(QString::fromLatin1(ClaimsList::kSecondary)),
                                        r.value(QString::fromLatin1(ClaimsList::kOtherPlan)));
}

void TfrmClaim::SetBtnState() {
    TfrmBaseSDIGridDetailPermanent::SetBtnState();
    setActionAllowed(Act::FileNew, oneRow());
    setActionAllowed(Act::FileOpen, oneRow());
    setActionAllowed(Act::FileSecondaryClaim, secondaryAllowed());
    setActionAllowed(Act::EditDelete, someRows());
    setActionAllowed(Act::EditDuplicate, someRows());
    setActionAllowed(Act::EditReactivate, someRows());
    for (Act a : bulkActions())
        setActionAllowed(a, someRows());
    const Workspace* w = Workspace::current();
    const EchBatch* batch = w ? w->echBatch() : nullptr;
    setActionAllowed(Act::FileClose, batch && batch->isOpen());
}

QMenu* TfrmClaim::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("popupMenu"));
    std::vector<Act> acts{Act::FileNew,       Act::FileOpen,       Act::EditDelete,
                          Act::EditDuplicate, Act::EditReactivate, Act::FileSecondaryClaim};
    acts.insert(acts.end(), bulkActions().begin(), bulkActions().end());
    for (Act a : acts)
        if (QAction* act = action(a); act && act->isVisible())
            menu->addAction(act);
    if (model() && model()->groupColumn() >= 0) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Expand All"), this,
                        [this] { grid()->setAllGroupsExpanded(true); });
        menu->addAction(QStringLiteral("Collapse All"), this,
                        [this] { grid()->setAllGroupsExpanded(false); });
    }
    return menu;
}

QStringList TfrmClaim::actedKeys() const {
    QStringList keys;
    if (!model())
        return keys;
    for (int r : grid()->actedRows())
        if (!model()->isGroupRow(r)) // group rows are passed by
            keys << model()->keyOf(r);
    return keys;
}

void TfrmClaim::selectKeys(const QStringList& keys) {
    if (keys.isEmpty())
        return;
    if (!moveToKey(keys.first()))
        return;
    QItemSelection selection;
    for (const QString& k : keys) {
        const int r = model()->rowOfKey(k);
        if (r >= 0)
            selection.select(model()->index(r, 0), model()->index(r, model()->columnCount() - 1));
    }
    grid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    SetBtnState();
}

void TfrmClaim::selectRemembered() {
    Workspace* w = Workspace::current();
    const QString key = w ? w->rememberedClaim() : QString();
    if (key.isEmpty() || !moveToKey(key)) {
        if (model() && model()->rowCount() > 0) {
            grid()->setCurrentIndex(model()->index(0, 0));
            grid()->selectRow(0);
        }
    } else {
        grid()->selectRow(grid()->currentIndex().row());
    }
    SetBtnState();
}

void TfrmClaim::groupBy(const QString& caption) {
    const ListQuery& q = model()->query();
    const int column = caption.isEmpty() ? -1 : q.columnByCaption(caption);
    const int entry = caption.isEmpty() ? 0 : m_group->findText(caption);
    if (entry < 0)
        return;
    if (m_group->currentIndex() != entry) {
        m_group->setCurrentIndex(entry); // the box's signal comes back here
        return;
    }
    if (column == model()->groupColumn())
        return;
    QList<int> sums;
    for (const char* f : {"edt_28", "edt_29", "edt_30"})
        sums << q.columnByField(QString::fromLatin1(f));
    const QStringList keep = actedKeys();
    model()->setGrouping(column, sums);
    if (!keep.isEmpty())
        selectKeys(keep);
    SetBtnState();
}

void TfrmClaim::spanGroupRows(int first, int last) {
    if (model()->groupColumn() < 0)
        return;
    const int sums = model()->query().columnByField(QStringLiteral("edt_28"));
    for (int r = first; r <= last; ++r)
        if (model()->isGroupRow(r))
            grid()->setSpan(r, 0, 1, sums);
}

void TfrmClaim::rememberCurrent() {
    Workspace* w = Workspace::current();
    if (!w || currentRow() < 0)
        return;
    QString key = model()->keyOf(currentRow());
    // On a collapsed group's row: the claim that was current in it.
    if (key.isEmpty() && model()->isGroupRow(currentRow()))
        key = model()->hiddenSelection(currentRow()).current;
    if (!key.isEmpty())
        w->setRememberedClaim(key);
}

void TfrmClaim::reloadKeeping(const QStringList& keys) {
    refreshList();
    if (!keys.isEmpty())
        selectKeys(keys);
    SetBtnState();
}

void TfrmClaim::showEvent(QShowEvent* event) {
    TfrmBaseSDIGridDetailPermanent::showEvent(event);
    selectRemembered();
    grid()->setFocus(Qt::OtherFocusReason);
}

void TfrmClaim::hideEvent(QHideEvent* event) {
    rememberCurrent();
    TfrmBaseSDIGridDetailPermanent::hideEvent(event);
}

// --- find -----------------------------------------------------------------------------------

bool TfrmClaim::applyConditions() {
    if (!model())
        return false;
    ClaimsList::Conditions c;
    c.range = m_range->currentIndex() == 1 ? ClaimsList::Range::AllClaims
                                           : ClaimsList::Range::TwelveMonths;
    c.includeInactive = m_inactive->isChecked();
    c.findCaption = m_findCaption;
    c.findText = m_findText;
    ListQuery q = model()->query();
    try {
        ClaimsList::apply(q, c, QDate::currentDate());
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        findPanel()->lookFor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QStringList keep = actedKeys();
    model()->changeQuery([&q](ListQuery& query) { query = q; });
    if (!keep.isEmpty())
        selectKeys(keep);
    if (currentRow() < 0 && model()->rowCount() > 0) {
        grid()->setCurrentIndex(model()->index(0, 0));
        grid()->selectRow(0);
    }
    SetBtnState();
    return true;
}

void TfrmClaim::runFind() {
    const QString text = findPanel()->lookFor()->text().trimmed();
    if (text.isEmpty())
        return;
    const QString oldCaption = m_findCaption, oldText = m_findText;
    m_findCaption = findPanel()->column();
    m_findText = text;
    if (!applyConditions()) {
        // The list keeps the find it had.
        m_findCaption = oldCaption;
        m_findText = oldText;
        return;
    }
    findPanel()->clearButton()->setEnabled(true);
}

void TfrmClaim::clearClaimFind() {
    m_findCaption.clear();
    m_findText.clear();
    applyConditions();
    findPanel()->clearButton()->setEnabled(false);
    findPanel()->lookFor()->clear();
    findPanel()->lookFor()->setFocus(Qt::OtherFocusReason);
}

// --- actions --------------------------------------------------------------------------------

namespace {
void openClaim(const QString& key, Workspace::ClaimOpening how) {
    if (Workspace* w = Workspace::current()) {
        w->setRememberedClaim(key);
        w->openClaim(key, how);
    }
}
} // namespace

void TfrmClaim::newCopy() {
    if (oneRow())
        openClaim(actedKeys().first(), Workspace::ClaimOpening::NewCopy);
}

void TfrmClaim::editClaim() {
    if (oneRow())
        openClaim(actedKeys().first(), Workspace::ClaimOpening::Edit);
}

void TfrmClaim::secondaryClaim() {
    if (secondaryAllowed())
        openClaim(actedKeys().first(), Workspace::ClaimOpening::MakeSecondary);
}

void TfrmClaim::openByDoubleClick() {
    if (!oneRow())
        return;
    int showWindow5 = 0;
    try {
        showWindow5 = SettingsRow(MainDB::instance()).integer("ShowWindow5");
    } catch (const Error&) {
    }
    if (showWindow5 == 1)
        editClaim();
    else
        newCopy();
}

void TfrmClaim::deleteSelected() {
    const QStringList keys = actedKeys();
    if (keys.isEmpty() || isEditing())
        return;
    const QString question =
        keys.size() == 1 ? QStringLiteral("Are you sure that you want to delete this record?")
                         : QStringLiteral("Are you sure that you want to delete these %1 records?")
                               .arg(keys.size());
    if (Prompts::current().ask(this, windowTitle(), question, QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int row = grid()->actedRows().first();
    ClaimsList::deleteClaims(MainDB::instance(), keys);
    refreshList();
    while (model()->rowCount() <= row && model()->canFetchMore())
        model()->fetchMore();
    if (model()->rowCount() > 0) {
        const int next = qMin(row, model()->rowCount() - 1);
        grid()->setCurrentIndex(model()->index(next, 0));
        grid()->selectRow(next);
    }
    SetBtnState();
}

void TfrmClaim::archiveSelected(bool restore) {
    const QStringList keys = actedKeys();
    if (keys.isEmpty() || isEditing())
        return;
    ClaimsList::setActive(MainDB::instance(), keys, restore);
    reloadKeeping(keys);
}

void TfrmClaim::quickCopy(ClaimsList::CopyDates dates) {
    const QStringList keys = actedKeys();
    if (keys.isEmpty() || isEditing())
        return;
    TdlgStatus status(this);
    status.start(QStringLiteral("Claim Copy"), int(keys.size()));
    QStringList copies;
    QString failure;
    for (const QString& k : keys) {
        try {
            copies << ClaimsList::quickCopy(MainDB::instance(), k, dates, QDate::currentDate());
        } catch (const Error& e) {
            failure = e.message();
            break;
        }
        status.advance();
    }
    if (copies.isEmpty()) {
        status.abandon();
    } else {
        if (Workspace* w = Workspace::current())
            w->setRememberedClaim(copies.last());
        reloadKeeping(copies);
        if (failure.isEmpty())
            status.finish(int(copies.size()));
        else
            status.abandon();
    }
    if (!failure.isEmpty())
        Prompts::error(this, QStringLiteral("%1\n%2 of %3 claims were copied.")
                                 .arg(failure)
                                 .arg(copies.size())
                                 .arg(keys.size()));
    else if (status.isVisible())
        status.exec();
}

void TfrmClaim::scrubSelected() {
    const QStringList keys = actedKeys();
    if (keys.isEmpty() || isEditing())
        return;
    if (Workspace* w = Workspace::current())
        w->setRememberedClaim(keys.first());
    const ScrubRunner::End end =
        ScrubRunner::run(this, MainDB::instance(), keys, [this, keys] { reloadKeeping(keys); });
    if (end == ScrubRunner::End::Results)
        showScrubResults();
}

bool TfrmClaim::scrubInstead(const QString& what) {
    int warn = 0;
    try {
        warn = SettingsRow(MainDB::instance()).integer("ShowWindow9");
    } catch (const Error&) {
    }
    if (warn != 1)
        return false;
    if (Prompts::current().ask(this, windowTitle(), ClaimRuns::scrubQuestion(what),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    scrubSelected();
    return true;
}

QString TfrmClaim::describeClaim(const QString& key) const {
    for (int r = 0; r < model()->rowCount(); ++r) {
        if (model()->keyOf(r) != key)
            continue;
        const Row row = model()->rowValues(r);
        const QString patient = row.text(QStringLiteral("edt_2")).trimmed();
        const QString dos =
            model()
                ->index(r, model()->query().columnByField(QStringLiteral("ServiceDate")))
                .data()
                .toString();
        QString name = patient.isEmpty() ? QStringLiteral("(no patient name)") : patient;
        if (!dos.isEmpty())
            name += QStringLiteral(", date of service ") + dos;
        return name;
    }
    return key;
}

void TfrmClaim::printSelected() {
    const QStringList keys = actedKeys();
    if (keys.isEmpty() || isEditing())
        return;
    if (Workspace* w = Workspace::current())
        w->setRememberedClaim(keys.first());
    if (scrubInstead(QStringLiteral("Print")))
        return;
    TdlgStatus status(this);
    status.start(QStringLiteral("Printing"), int(keys.size()));
    // The PDF of the run is named after the account number of the last row.
    QString title;
    for (int r : grid()->actedRows()) {
        if (model()->isGroupRow(r))
            continue;
        const QString account = model()->rowValues(r).text(QStringLiteral("edt_26")).trimmed();
        title = account.isEmpty() ? QStringLiteral("Claim") : account;
        status.advance();
    }
    print::PrintSession::instance().printTitle = title;
    bool printed = false;
    try {
        printed = printClaims && printClaims(&status, keys);
        if (printed)
            ClaimRuns::markPrinted(MainDB::instance(), keys);
    } catch (const Error& e) {
        status.abandon();
        reloadKeeping(keys);
        Prompts::error(this, e.message());
        return;
    }
    if (!printed) {
        // Cancelled or failed: no claim changes its status.
        status.abandon();
        return;
    }
    reloadKeeping(keys);
    status.finish(int(keys.size()));
    status.exec();
}

void TfrmClaim::batchSelected() {
    const QStringList keys = actedKeys();
    if (keys.isEmpty() || isEditing())
        return;
    if (Workspace* w = Workspace::current())
        w->setRememberedClaim(keys.first());
    if (scrubInstead(QStringLiteral("ECH")))
        return;
    Workspace* w = Workspace::current();
    EchBatch* batch = w ? w->echBatch() : nullptr;
    if (!batch)
        return;
    EchFileDialogs dialogs(this);
    EchFileChooser& chooser = m_batchChooser ? *m_batchChooser : dialogs;
    try {
        if (!batch->ensureOpen(chooser))
            return;
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return;
    }
    // Named as the list shows them now: a claim that is gone is still named after the run.
    QHash<QString, QString> names;
    for (const QString& k : keys)
        names.insert(k, describeClaim(k));
    const ClaimRuns::Outcome out = ClaimRuns::batchClaims(this, MainDB::instance(), *batch, keys);
    reloadKeeping(keys);
    if (!out.ok()) {
        Prompts::error(
            this, ClaimRuns::failureText(out, QStringLiteral("added to the batch"),
                                         [&names](const QString& k) { return names.value(k, k); }));
        return;
    }
    TdlgStatus status(this);
    status.start(QStringLiteral("ECH Generation"), out.total);
    status.finish(out.done);
    status.exec();
}

void TfrmClaim::closeBatch() {
    if (Workspace* w = Workspace::current(); w && w->echBatch())
        w->echBatch()->close();
    SetBtnState();
}

QWidget* TfrmClaim::showScrubResults() {
    // The main window keeps the findings list with its other floating lists.
    if (Workspace* w = Workspace::current()) {
        if (auto* window = qobject_cast<TfrmScrubListWindow*>(
                w->openFloatingList(FloatingLists::Kind::Scrubber, nullptr))) {
            window->list()->refresh();
            return window;
        }
    }
    if (!m_scrubList) {
        auto* list = new TfrmscrubList(MainDB::instance(), window());
        list->setWindowFlag(Qt::Window);
        list->setAttribute(Qt::WA_DeleteOnClose);
        m_scrubList = list;
    } else {
        static_cast<TfrmscrubList*>(m_scrubList.data())->refresh();
    }
    m_scrubList->show();
    m_scrubList->raise();
    m_scrubList->activateWindow();
    return m_scrubList;
}

void TfrmClaim::exportClaims() {
    if (!model() || model()->isEmpty() || isEditing())
        return;
    Prompts& p = Prompts::current();
    if (p.ask(this, windowTitle(), QStringLiteral("Do you really want to Export data?"),
              QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const bool full =
        p.ask(this, windowTitle(), QStringLiteral("Would you like Export all of the Claim data?"),
              QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    TdlgExport::run(this, MainDB::instance(), ClaimsList::exportQuery(model()->query(), full));
}

void TfrmClaim::saveEdits() {
    // An open cell editor hands its text over as it loses the focus.
    grid()->setFocus(Qt::OtherFocusReason);
    const QStringList keys = actedKeys();
    claimsModel()->postEdits();
    reloadKeeping(keys);
}

void TfrmClaim::cancelEdits() {
    const QStringList keys = actedKeys();
    claimsModel()->dropEdits();
    reloadKeeping(keys);
}

void TfrmClaim::DiscardEdits() {
    if (claimsModel() && claimsModel()->hasEdits())
        cancelEdits();
}

namespace {
const ModuleRegistry::Registrar
    moduleRegistration({1,
                        ModuleRegistry::Edition::Any,
                        [](QWidget* main) -> TfrmBaseSDI* { return new TfrmClaim(main); },
                        true,
                        {}});
} // namespace

} // namespace z6
