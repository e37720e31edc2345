/*
 * Runs a list screen over one record table, with a grid and a form whose boxes the record editor
 * ties to table columns. The constructor opens the records, and a subclass then adds its form
 * rows; each add method creates a box, binds it to its column and passes it to addRow, which
 * indexes and places it. An open group takes new rows until it is ended. In pick mode the screen
 * starts with a find built from the claim and hands the chosen stored row back through the
 * subclass's pickInto.
 */
#include "records/ui/TfrmPartyList.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "screens/FindPanel.h"
#include "screens/PickOpener.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace z6 {

namespace {

// The field name fills both name slots of a list column, and the key column is derived from the
// table: a table called Payer would be read by ID_Payer.
ListQuery partyQuery(const QString& table, std::initializer_list<PartyColumn> columns) {
    std::vector<ListColumn> cols;
    for (const PartyColumn& c : columns)
        cols.push_back({QString::fromLatin1(c.field), QString::fromLatin1(c.field),
                        QString::fromLatin1(c.caption), ColumnKind::Text, c.width, true});
    return ListQuery(table, QStringLiteral("ID_") + table, std::move(cols));
}

} // namespace

TfrmPartyList::TfrmPartyList(const QString& screenName, const QString& title, const QString& table,
                             std::initializer_list<PartyColumn> columns, QWidget* parent)
    : TfrmBaseSDIGridDetail(screenName, parent) {
    setWindowTitle(title);
    // Room for a whole name in the boxes beside the grid.
    detailPane()->setMinimumWidth(290);
    auto* outer = new QVBoxLayout(detailPane());
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addLayout(m_form);
    outer->addStretch(1);
    // Runs before the subclass's constructor body, so form rows are added to a screen whose
    // records are already open.
    openRecords(MainDB::instance(), table, partyQuery(table, columns));
}

QWidget* TfrmPartyList::box(const QString& column) const {
    return m_boxes.value(column.toLower());
}

// Keys are lower-cased here and in box(), so lookup ignores case. A second box for the same column
// would replace the first in the map, though both stay on the form.
void TfrmPartyList::addRow(const QString& label, QWidget* box, const QString& column) {
    m_boxes.insert(column.toLower(), box);
    // The first box added stays the first for good; firstDetailBox() returns it.
    if (!m_first)
        m_first = box;
    QFormLayout* form = m_groupForm ? m_groupForm : m_form;
    // Without a label the box spans both form columns, which suits check boxes that carry their
    // own text.
    if (label.isEmpty())
        form->addRow(box);
    else
        form->addRow(label, box);
}

QLineEdit* TfrmPartyList::addText(const QString& label, const QString& column, int maxLength) {
    auto* e = new QLineEdit(detailPane());
    e->setObjectName(QStringLiteral("edt") + column);
    editor()->bindText(e, column, maxLength);
    addRow(label, e, column);
    return e;
}

QLineEdit* TfrmPartyList::addPhone(const QString& label, const QString& column) {
    auto* e = new QLineEdit(detailPane());
    e->setObjectName(QStringLiteral("edt") + column);
    editor()->bindPhone(e, column);
    // Wide enough for the mask, no wider.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("(000)000-00000")) + 16);
    addRow(label, e, column);
    return e;
}

QComboBox* TfrmPartyList::addState(const QString& label, const QString& column) {
    // A flag, not an empty-list test, guards the read, so a table without states is not queried
    // again for the next box.
    if (!m_statesRead) {
        m_states = Choices::states(editor()->db());
        m_statesRead = true;
    }
    auto* c = new QComboBox(detailPane());
    c->setObjectName(QStringLiteral("cbo") + column);
    editor()->bindState(c, column, m_states);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addRow(label, c, column);
    return c;
}

QComboBox* TfrmPartyList::addChoice(const QString& label, const QString& column,
                                    const std::vector<Choice>& choices) {
    auto* c = new QComboBox(detailPane());
    c->setObjectName(QStringLiteral("cbo") + column);
    editor()->bindChoice(c, column, choices);
    addRow(label, c, column);
    return c;
}

QCheckBox* TfrmPartyList::addCheck(const QString& text, const QString& column,
                                   const QString& ticked, const QString& unticked) {
    auto* c = new QCheckBox(text, detailPane());
    c->setObjectName(QStringLiteral("chk") + column);
    editor()->bindCheck(c, column, ticked, unticked);
    addRow(QString(), c, column);
    return c;
}

// The group goes straight into the main form, bypassing addRow, so box() does not find it. Groups
// do not nest: a second call adds a sibling and moves new rows there.
QGroupBox* TfrmPartyList::beginGroup(const QString& title, const QString& objectName) {
    auto* g = new QGroupBox(title, detailPane());
    g->setObjectName(objectName);
    m_groupForm = new QFormLayout(g);
    m_groupForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_groupForm->setLabelAlignment(m_form->labelAlignment());
    m_form->addRow(g);
    return g;
}

void TfrmPartyList::endGroup() {
    // Only the redirection ends; the group box keeps its layout and rows.
    m_groupForm = nullptr;
}

void TfrmPartyList::addAudit() {
    // Closes any open group first, so later rows cannot land in it.
    endGroup();
    m_changedBy = new QLineEdit(detailPane());
    m_changedBy->setObjectName(QStringLiteral("edtChangeUser"));
    m_changeDate = new QLineEdit(detailPane());
    m_changeDate->setObjectName(QStringLiteral("edtChangeDate"));
    // Shown, never typed in: out of the tab order.
    for (QLineEdit* e : {m_changedBy, m_changeDate})
        e->setFocusPolicy(Qt::ClickFocus);
    m_form->addRow(QStringLiteral("Changed By"), m_changedBy);
    m_form->addRow(QStringLiteral("Date"), m_changeDate);
    editor()->bindAudit(m_changedBy, m_changeDate);
}

QWidget* TfrmPartyList::firstDetailBox() const {
    return m_first ? m_first : TfrmBaseSDIGridDetail::firstDetailBox();
}

// The find needs both a claim and an opener, but the focus is placed in either case.
void TfrmPartyList::FloatingShown(QObject* opener) {
    if (PickOpener* claim = pickOpener(); claim && opener)
        findOpenerText(pickFindText(*claim));
    focusListOrFind();
}

void TfrmPartyList::PickRecord(QObject*) {
    PickOpener* claim = pickOpener();
    if (!claim)
        return;
    // The claim gets the whole stored row, not only the columns the grid shows.
    if (const std::optional<Row> stored = currentStoredRow())
        pickInto(*claim, *stored);
}

TfrmBase* TfrmPartyList::showFloating(TfrmPartyList* list, QWidget* mainWindow, QObject* opener) {
    // Without a current workspace the list opens with an empty purpose.
    const Workspace* m = Workspace::current();
    list->showFloatingList(mainWindow, opener, m ? m->floatingPurpose() : QString());
    return list;
}

} // namespace z6
