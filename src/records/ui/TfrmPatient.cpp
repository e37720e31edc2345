/*
 * Runs the patient screen: a grid above three tabbed detail pages, with its own find, a switch for
 * inactive patients, archiving and picking for a claim. The constructor opens the records, builds
 * and binds the pages, and then connects the editor's signals and the toolbar actions to them.
 * Find, Clear and the switch all change the list model's one query and set its active-only
 * condition from the same check box. Edits pass through the record editor, and BeforePost settles
 * the account number and the other insured in the row. Static registrations at the end offer the
 * screen as a module and as a floating pick list.
 */
#include "records/ui/TfrmPatient.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "data/Row.h"
#include "data/SettingsRow.h"
#include "records/Choices.h"
#include "records/PatientRules.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/PickOpener.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace z6 {

namespace {

// Compared with the caption chosen in the find panel. It must match the list column's caption
// exactly, or a birth date would be searched as plain text.
const QString kDateOfBirth = QStringLiteral("Date Of Birth");

// A caption and its box side by side on a row of a grid; the box spans `span` columns.
QLabel* addRow(QGridLayout* grid, int row, const QString& caption, QWidget* box, int span = 1) {
    QLabel* label = nullptr;
    // An empty caption gives no label and a null result, while the box still goes in column 1, in
    // line with the others.
    if (!caption.isEmpty()) {
        label = new QLabel(caption, box->parentWidget());
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
    }
    grid->addWidget(box, row, 1, 1, span);
    return label;
}

// A detail page: columns of caption-and-box rows side by side, each with rows of its own
// height, and room for a line below them.
class PageGrid {
public:
    // Makes one grid for each stretch value: {3, 2} gives two grids that share the width 3 to 2.
    PageGrid(QWidget* page, std::initializer_list<int> stretches) {
        m_outer = new QVBoxLayout(page);
        auto* columns = new QHBoxLayout;
        m_outer->addLayout(columns);
        for (int stretch : stretches) {
            // The gap goes before every grid but the first, so three grids get two gaps.
            if (!m_columns.empty())
                columns->addSpacing(18);
            auto* grid = new QGridLayout;
            // Column 1 holds the boxes and takes the spare width; the captions in column 0 keep
            // their natural size.
            grid->setColumnStretch(1, 1);
            columns->addLayout(grid, stretch);
            m_columns.push_back(grid);
        }
    }
    // The row counts within one grid only, so the same row number in two columns need not line up.
    // The column must be below the number of stretches given to the constructor.
    QLabel* add(int row, int column, const QString& caption, QWidget* box, int span = 1) {
        return addRow(m_columns[size_t(column)], row, caption, box, span);
    }
    QGridLayout* column(int i) const { return m_columns[size_t(i)]; }
    QVBoxLayout* outer() const { return m_outer; }
    // The rows stay at the top of the page.
    void finish() {
        for (QGridLayout* grid : m_columns)
            grid->setAlignment(Qt::AlignTop);
        // The stretch takes up the free height, so a layout added to outer() after finish() ends
        // up at the foot of the page.
        m_outer->addStretch(1);
    }

private:
    QVBoxLayout* m_outer;
    std::vector<QGridLayout*> m_columns;
};

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QComboBox* comboBox(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// A state drop-down and the ZIP code box on one line.
QWidget* stateAndZip(QWidget* parent, QComboBox* state, QLineEdit* zip) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // Both boxes move from the page into the line widget, so a page row can treat them as a single
    // box.
    state->setParent(line);
    zip->setParent(line);
    state->setMinimumContentsLength(3);
    // The row's own caption names only the state, so the ZIP box brings its label along.
    auto* zipLabel = new QLabel(QStringLiteral("Zip Code"), line);
    zipLabel->setBuddy(zip);
    row->addWidget(state);
    row->addWidget(zipLabel);
    row->addWidget(zip, 1);
    return line;
}

} // namespace

TfrmPatient::TfrmPatient(QWidget* parent)
    : TfrmBaseSDIGridDetail(QStringLiteral("frmPatient"), parent) {
    setWindowTitle(QStringLiteral("Patient List"));
    MainDB& db = MainDB::instance();
    const SettingsRow settings(db);
    // A missing settings row counts as not using the 08/05 form.
    const bool form0805 = settings.exists() && settings.is0805();

    // The grid sits above the detail pages here.
    if (auto* split = qobject_cast<QSplitter*>(detailPane()->parentWidget())) {
        split->setOrientation(Qt::Vertical);
        split->setStretchFactor(0, 2);
        split->setStretchFactor(1, 3);
    }
    // Lets Archive and Restore act on several patients at once.
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // "Include Inactive Patients" at the right of the find panel.
    m_includeInactive = new QCheckBox(QStringLiteral("Include Inactive Patients"), findPanel());
    m_includeInactive->setObjectName(QStringLiteral("chkIncludeInactive"));
    m_includeInactive->setToolTip(
        QStringLiteral("Check to Show both Active and Inactive Patients"));
    m_includeInactive->setFocusPolicy(Qt::ClickFocus);
    if (auto* row = qobject_cast<QBoxLayout*>(findPanel()->layout()))
        row->addWidget(m_includeInactive);
    // Set before the first query is built, which reads it, and before toggled is connected, so
    // restoring the choice does not cause a second read of the list.
    if (const Workspace* main = Workspace::current())
        m_includeInactive->setChecked(main->includeInactive());

    // The find and Clear of this screen replace the framework's.
    disconnect(findPanel(), &FindPanel::findRequested, this, nullptr);
    disconnect(findPanel(), &FindPanel::clearRequested, this, nullptr);
    // The handlers can throw, and runFromPanel turns an Error into a message before it can leave
    // the slot.
    connect(findPanel(), &FindPanel::findRequested, this,
            [this] { runFromPanel(&TfrmPatient::findNow); });
    connect(findPanel(), &FindPanel::clearRequested, this,
            [this] { runFromPanel(&TfrmPatient::clearFind); });

    auto* paneLayout = new QVBoxLayout(detailPane());
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(detailPane());
    m_pages->setObjectName(QStringLiteral("pgcDetail"));
    paneLayout->addWidget(m_pages);
    auto* patientPage = new QWidget(m_pages);
    auto* insuredPage = new QWidget(m_pages);
    auto* notesPage = new QWidget(m_pages);
    m_pages->addTab(patientPage, QStringLiteral("Patient"));
    m_pages->addTab(insuredPage, QStringLiteral("Insured"));
    m_pages->addTab(notesPage, QStringLiteral("Notes"));

    ListQuery query = PatientRules::listQuery();
    if (!m_includeInactive->isChecked())
        query.setCondition(PatientRules::activeOnlyCondition());
    openRecords(db, QStringLiteral("Patient"), std::move(query));
    // Inactive patients are drawn grey. The colour depends on the IsActive value held by the
    // model, which setSelectedActive changes in place.
    model()->setRowBackground(model()->query().columnByField(QStringLiteral("IsActive")),
                              QStringLiteral("N"), QColor(Qt::lightGray));

    // Each list is read once; the three sex boxes share theirs.
    const QStringList states = Choices::states(db);
    const std::vector<Choice> sexes = Choices::codeList(db, QStringLiteral("SEX"));
    buildPatientPage(patientPage, db, states, sexes);
    buildInsuredPage(insuredPage, db, states, sexes, form0805);
    buildNotesPage(notesPage);

    RecordEditor* ed = editor();
    // Two columns have consequences beyond their own box: the relation may fill in the insured,
    // and the other-plan tick shows or hides a group. Names are compared without regard to case.
    connect(ed, &RecordEditor::userChanged, this, [this](const QString& column) {
        if (column.compare(QLatin1String("Pt_Relation"), Qt::CaseInsensitive) == 0)
            relationChanged();
        else if (column.compare(QLatin1String("In_AnotherPlan"), Qt::CaseInsensitive) == 0)
            updateOtherPlan();
    });
    // Moving to another record can change the tick as well, so the group is also brought into line
    // whenever the editor shows a record.
    connect(ed, &RecordEditor::shown, this, [this] { updateOtherPlan(); });
    connect(m_includeInactive, &QCheckBox::toggled, this,
            [this](bool include) { includeInactiveToggled(include); });

    // Archive and Restore borrow the framework's duplicate and reactivate actions;
    // SetToolbarActions gives them their captions.
    setHandler(Act::EditDuplicate, [this] { archiveSelected(); });
    setHandler(Act::EditReactivate, [this] { restoreSelected(); });
    setHandler(Act::EditSaveNew, [this] { saveNew(); });
    // The account number is worked out from these three boxes, and eventFilter applies the rule
    // when the focus leaves one of them.
    for (QLineEdit* box : {m_name, m_birthDate, m_account})
        box->installEventFilter(this);

    // An empty list has no record to show, so the pane is hidden; saveNew shows it again before
    // inserting.
    if (model()->isEmpty())
        detailPane()->hide();
    else
        m_pages->setCurrentIndex(0);
    updateOtherPlan();
    SetBtnState();
}

// Creates and places the widgets first and binds them at the end. Qt's default tab order follows
// creation order, so moving a creation line can also move its box in the tab order.
void TfrmPatient::buildPatientPage(QWidget* page, MainDB& db, const QStringList& states,
                                   const std::vector<Choice>& sexes) {
    RecordEditor* ed = editor();
    PageGrid rows(page, {3, 2});

    m_name = lineEdit(page, "edtPtName");
    rows.add(0, 0, QStringLiteral("Name"), m_name);
    auto* hint = new QLabel(QStringLiteral("(Last Name, First Name, Middle Initial)"), page);
    hint->setObjectName(QStringLiteral("lblNameHint"));
    // The hint takes row 1 under the name box, which is why the address starts at row 2.
    rows.column(0)->addWidget(hint, 1, 1);
    auto* street = lineEdit(page, "edtPtStreet");
    rows.add(2, 0, QStringLiteral("Address"), street);
    auto* city = lineEdit(page, "edtPtCity");
    rows.add(3, 0, QStringLiteral("City"), city);
    auto* state = comboBox(page, "cboPtState");
    auto* zip = lineEdit(page, "edtPtZipCode");
    rows.add(4, 0, QStringLiteral("State"), stateAndZip(page, state, zip));
    auto* phone = lineEdit(page, "edtPtPhone");
    rows.add(5, 0, QStringLiteral("Phone #"), phone);
    auto* cell = lineEdit(page, "edtPtCell");
    rows.add(6, 0, QStringLiteral("Cell #"), cell);

    m_birthDate = lineEdit(page, "edtPtDOB");
    rows.add(0, 1, QStringLiteral("Birth Date"), m_birthDate);
    auto* sex = comboBox(page, "cboPtSex");
    rows.add(1, 1, QStringLiteral("Sex"), sex);
    auto* relation = comboBox(page, "cboPtRelation");
    rows.add(2, 1, QStringLiteral("Relation to Insured"), relation);
    m_account = lineEdit(page, "edtPtID");
    rows.add(3, 1, QStringLiteral("Account # (Box 26)"), m_account);

    auto* status = new QGroupBox(QStringLiteral("Patient Status"), page);
    status->setObjectName(QStringLiteral("grpStatus"));
    auto* statusGrid = new QGridLayout(status);
    auto* marital = comboBox(status, "cboPtStatusMar");
    // Uses the free addRow because the group's grid is not one of the PageGrid columns.
    addRow(statusGrid, 0, QStringLiteral("Marital Status"), marital);
    auto* education = comboBox(status, "cboPtStatusEdu");
    addRow(statusGrid, 1, QStringLiteral("Education Status"), education);
    auto* employed = new QCheckBox(QStringLiteral("Employed"), status);
    employed->setObjectName(QStringLiteral("chkPtStatusEmp"));
    statusGrid->addWidget(employed, 2, 1);
    statusGrid->setColumnStretch(1, 1);
    // Row 4 follows the four caption rows 0 to 3, and the group spans both the caption and the box
    // column.
    rows.column(1)->addWidget(status, 4, 0, 1, 2);
    rows.finish();

    // The audit stamp on a line of its own at the foot of the page.
    auto* audit = new QGridLayout;
    // Added after finish(), so the stretch above pushes this line to the bottom.
    rows.outer()->addLayout(audit);
    auto* changedBy = lineEdit(page, "edtChangeUser");
    addRow(audit, 0, QStringLiteral("Changed By"), changedBy);
    auto* changeDate = lineEdit(page, "edtChangeDate");
    audit->addWidget(new QLabel(QStringLiteral("Date"), page), 0, 2);
    audit->addWidget(changeDate, 0, 3);
    // Captions sit in columns 0 and 2, boxes in 1 and 3; the two boxes share the spare width 3 to
    // 2.
    audit->setColumnStretch(1, 3);
    audit->setColumnStretch(3, 2);

    ed->bindText(m_name, QStringLiteral("Pt_Name"));
    ed->bindText(street, QStringLiteral("Pt_Street"));
    ed->bindText(city, QStringLiteral("Pt_City"));
    ed->bindState(state, QStringLiteral("Pt_State"), states);
    ed->bindText(zip, QStringLiteral("Pt_ZipCode"));
    ed->bindPhone(phone, QStringLiteral("Pt_Phone"));
    ed->bindPhone(cell, QStringLiteral("Pt_Cell"));
    ed->bindDate(m_birthDate, QStringLiteral("Pt_DOB"));
    ed->bindChoice(sex, QStringLiteral("Pt_Sex"), sexes);
    ed->bindChoice(relation, QStringLiteral("Pt_Relation"),
                   Choices::codeList(db, QStringLiteral("RELATIONSHIP")));
    ed->bindText(m_account, QStringLiteral("Pt_ID"));
    ed->bindChoice(marital, QStringLiteral("Pt_StatusMar"),
                   Choices::codeList(db, QStringLiteral("STATUS_MARITAL")));
    ed->bindChoice(education, QStringLiteral("Pt_StatusEdu"),
                   Choices::codeList(db, QStringLiteral("STATUS_EMPLOYMENT")));
    // Ticked is stored as 1 and unticked as 0, unlike In_AnotherPlan, which uses 1 and 2.
    ed->bindCheck(employed, QStringLiteral("Pt_StatusEmp"), 1, 0);
    ed->bindAudit(changedBy, changeDate);
}

// Places the insured, the policy and the other insured in three columns of equal stretch. The
// sexes list is passed in so that both sex boxes here offer the same choices as the patient page.
void TfrmPatient::buildInsuredPage(QWidget* page, MainDB& db, const QStringList& states,
                                   const std::vector<Choice>& sexes, bool form0805) {
    RecordEditor* ed = editor();
    PageGrid rows(page, {3, 3, 3});

    auto* name = lineEdit(page, "edtInName");
    rows.add(0, 0, QStringLiteral("Name"), name);
    auto* street = lineEdit(page, "edtInStreet");
    rows.add(1, 0, QStringLiteral("Address"), street);
    auto* city = lineEdit(page, "edtInCity");
    rows.add(2, 0, QStringLiteral("City"), city);
    auto* state = comboBox(page, "cboInState");
    auto* zip = lineEdit(page, "edtInZipCode");
    rows.add(3, 0, QStringLiteral("State"), stateAndZip(page, state, zip));
    auto* phone = lineEdit(page, "edtInPhone");
    rows.add(4, 0, QStringLiteral("Phone #"), phone);
    auto* dob = lineEdit(page, "edtInDOB");
    rows.add(5, 0, QStringLiteral("Birth Date"), dob);
    auto* sex = comboBox(page, "cboInSex");
    rows.add(6, 0, QStringLiteral("Sex"), sex);

    auto* program = comboBox(page, "cboInProgram");
    rows.add(0, 1, QStringLiteral("Program"), program);
    auto* id = lineEdit(page, "edtInIDNumber");
    rows.add(1, 1, QStringLiteral("ID Number"), id);
    auto* policy = lineEdit(page, "edtInPolicyNum");
    rows.add(2, 1, QStringLiteral("Policy/Group Number"), policy);
    auto* qualifier = lineEdit(page, "edtInOtherClaimIDQualifier");
    rows.add(3, 1, QStringLiteral("Other Claim ID Qualifier"), qualifier);
    auto* otherClaim = lineEdit(page, "edtInOtherClaimID");
    rows.add(4, 1, QStringLiteral("Other Claim ID"), otherClaim);
    auto* plan = lineEdit(page, "edtInPlanName");
    rows.add(5, 1, QStringLiteral("Insurance/Program Name"), plan);
    m_employer = lineEdit(page, "edtInEmpName");
    m_employerLabel = rows.add(6, 1, QStringLiteral("Employer/School Name"), m_employer);
    // The insured's employer is a box of the 08/05 form only.
    m_employer->setVisible(form0805);
    m_employerLabel->setVisible(form0805);

    m_anotherPlan = new QCheckBox(QStringLiteral("Another Benefit Plan?"), page);
    m_anotherPlan->setObjectName(QStringLiteral("chkInAnotherPlan"));
    rows.column(2)->addWidget(m_anotherPlan, 0, 0, 1, 2);
    m_otherPlan = new QGroupBox(QStringLiteral("Other Insured"), page);
    m_otherPlan->setObjectName(QStringLiteral("grpOtherPlan"));
    auto* otherGrid = new QGridLayout(m_otherPlan);
    otherGrid->setColumnStretch(1, 1);
    auto* otName = lineEdit(m_otherPlan, "edtOtName");
    addRow(otherGrid, 0, QStringLiteral("Name"), otName);
    auto* otPolicy = lineEdit(m_otherPlan, "edtOtPolicyNum");
    addRow(otherGrid, 1, QStringLiteral("Policy Number"), otPolicy);
    auto* otPlan = lineEdit(m_otherPlan, "edtOtPlanName");
    addRow(otherGrid, 2, QStringLiteral("Insurance/Program Name"), otPlan);
    rows.column(2)->addWidget(m_otherPlan, 1, 0, 1, 2);
    // Kept in place while hidden, so the other insured's line below does not move.
    QSizePolicy keep = m_otherPlan->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_otherPlan->setSizePolicy(keep);
    // These three boxes belong to the page, not to the group, so they stay visible when the
    // other-plan tick is off.
    auto* otEmployer = lineEdit(page, "edtOtEmpName");
    rows.add(2, 2, QStringLiteral("Employer/School Name"), otEmployer);
    auto* otDob = lineEdit(page, "edtOtDOB");
    rows.add(3, 2, QStringLiteral("Birth Date"), otDob);
    auto* otSex = comboBox(page, "cboOtSex");
    rows.add(4, 2, QStringLiteral("Sex"), otSex);
    rows.finish();

    // The name and the claim ID qualifier get explicit length limits of 28 and 2; the other text
    // boxes leave the limit to bindText.
    ed->bindText(name, QStringLiteral("In_Name"), 28);
    ed->bindText(street, QStringLiteral("In_Street"));
    ed->bindText(city, QStringLiteral("In_City"));
    ed->bindState(state, QStringLiteral("In_State"), states);
    ed->bindText(zip, QStringLiteral("In_ZipCode"));
    ed->bindPhone(phone, QStringLiteral("In_Phone"));
    ed->bindDate(dob, QStringLiteral("In_DOB"));
    ed->bindChoice(sex, QStringLiteral("In_Sex"), sexes);
    ed->bindChoice(program, QStringLiteral("In_Program"),
                   Choices::codeList(db, QStringLiteral("INSURANCE_PROGRAM"), true));
    ed->bindText(id, QStringLiteral("In_IDNumber"));
    ed->bindText(policy, QStringLiteral("In_PolicyNum"));
    ed->bindText(qualifier, QStringLiteral("In_OtherClaimIDQualifier"), 2);
    ed->bindText(otherClaim, QStringLiteral("In_OtherClaimID"));
    ed->bindText(plan, QStringLiteral("In_PlanName"));
    ed->bindText(m_employer, QStringLiteral("In_EmpName"));
    // An unticked box is stored as 2, not 0, so code reading this column must not treat any
    // non-zero value as yes.
    ed->bindCheck(m_anotherPlan, QStringLiteral("In_AnotherPlan"), 1, 2);
    ed->bindText(otName, QStringLiteral("Ot_Name"));
    ed->bindText(otPolicy, QStringLiteral("Ot_PolicyNum"));
    ed->bindText(otPlan, QStringLiteral("Ot_PlanName"));
    ed->bindText(otEmployer, QStringLiteral("Ot_EmpName"));
    ed->bindDate(otDob, QStringLiteral("Ot_DOB"));
    ed->bindChoice(otSex, QStringLiteral("Ot_Sex"), sexes);
}

// The memo is the only widget in the page's layout, so it grows with the tab.
void TfrmPatient::buildNotesPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* notes = new QPlainTextEdit(page);
    notes->setObjectName(QStringLiteral("memPtNotes"));
    layout->addWidget(notes);
    editor()->bindMemo(notes, QStringLiteral("Pt_Notes"));
}

void TfrmPatient::SetToolbarActions() {
    applyToolbarActions(actBits(Act::FileNew, Act::EditDelete, Act::EditDuplicate,
                                Act::EditReactivate, Act::EditEdit, Act::EditSaveNew,
                                Act::EditCommit, Act::EditCancel, Act::EditCut, Act::EditCopy,
                                Act::EditPaste, Act::FileExit));
    // The action ids keep their framework names while the captions change: Export is EditEdit here
    // and Save is EditCommit. Code that handles these buttons has to use the ids.
    setActionCaption(Act::EditEdit, QStringLiteral("Export"));
    setActionCaption(Act::EditCommit, QStringLiteral("Save"));
    setActionCaption(Act::EditDuplicate, QStringLiteral("Archive"));
    setActionCaption(Act::EditReactivate, QStringLiteral("Restore"));
    SetBtnState();
}

void TfrmPatient::SetBtnState() {
    // There may be no editor yet; the two actions are then left alone and only the base class's
    // rules apply.
    if (RecordEditor* ed = editor()) {
        // Archive and Restore follow Delete.
        const bool rows =
            !ed->isEditing() && !ed->key().isEmpty() && model() && !model()->isEmpty();
        setActionAllowed(Act::EditDuplicate, rows);
        setActionAllowed(Act::EditReactivate, rows);
    }
    TfrmBaseSDIGridDetail::SetBtnState();
}

// Alt+T switches between the Patient and Insured pages, and from Notes it goes to Patient: index 0
// becomes 1, while 1 and 2 become 0. The keypad modifier is masked out before the comparison. The
// key counts as handled even while the pane is hidden.
bool TfrmPatient::handleMainKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_T &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        if (detailPane()->isVisible())
            m_pages->setCurrentIndex(m_pages->currentIndex() == 0 ? 1 : 0);
        return true;
    }
    return TfrmBaseSDIGridDetail::handleMainKey(event);
}

// Takes a member function so that Find, Clear and the floating start share one error path. Only
// Error is caught; other exceptions pass through.
void TfrmPatient::runFromPanel(void (TfrmPatient::*handler)()) {
    if (!handler)
        return;
    try {
        (this->*handler)();
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
}

// An empty condition stands for active and inactive patients together. Callers read it again for
// each query change, so the list follows the check box.
QString TfrmPatient::activeCondition() const {
    return m_includeInactive->isChecked() ? QString() : PatientRules::activeOnlyCondition();
}

void TfrmPatient::findNow() {
    if (!model())
        return;
    QLineEdit* box = findPanel()->lookFor();
    const QString text = box->text().trimmed();
    // Blank text is not a find: the focus moves to the grid and the current query stays as it is.
    if (text.isEmpty()) {
        grid()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString caption = findPanel()->column();
    // The panel knows columns by caption, the query by index; a caption the query lacks ends the
    // find without any change.
    const int column = model()->query().columnByCaption(caption);
    if (column < 0)
        return;
    std::optional<QDate> date;
    if (caption == kDateOfBirth) {
        date = PatientRules::parseBirthDateFind(text);
        // A birth date that cannot be parsed stops the find before the query is touched. The list
        // stays as it was, and the focus is back in the box when the message appears.
        if (!date) {
            box->setFocus(Qt::OtherFocusReason);
            throw Error(PatientRules::birthDateFindError());
        }
    }
    const QString condition = activeCondition();
    // Find and condition are set in a single changeQuery call, so the list never runs with the new
    // find and the old condition. Birth dates are matched by equality, other columns by the text
    // find.
    model()->changeQuery([&](ListQuery& q) {
        if (date)
            q.setFindEquals(column, *date);
        else
            q.setFind(column, text);
        q.setCondition(condition);
    });
    // Reached only when the query change did not throw, so a failed find does not enable Clear.
    findPanel()->clearButton()->setEnabled(true);
}

// Removes the find but sets the active-only condition again, so clearing does not bring inactive
// patients into view. The panel is reset even when there is no model.
void TfrmPatient::clearFind() {
    if (model()) {
        const QString condition = activeCondition();
        model()->changeQuery([&](ListQuery& q) {
            q.clearFind();
            q.setCondition(condition);
        });
    }
    findPanel()->clearButton()->setEnabled(false);
    findPanel()->lookFor()->clear();
    findPanel()->lookFor()->setFocus(Qt::OtherFocusReason);
}

void TfrmPatient::includeInactiveToggled(bool include) {
    if (!model())
        return;
    // With no find in force, switching inactive patients on goes through clearFind, which also
    // empties text typed but not yet searched and moves the focus to the find box. In all other
    // cases the find stays and only the condition changes.
    if (include && !model()->query().hasFind()) {
        clearFind();
        return;
    }
    // The toggled signal comes after the box has changed, so activeCondition() already sees the
    // new state.
    const QString condition = activeCondition();
    model()->changeQuery([&](ListQuery& q) { q.setCondition(condition); });
}

void TfrmPatient::archiveSelected() {
    setSelectedActive(false);
}

void TfrmPatient::restoreSelected() {
    setSelectedActive(true);
}

// Shared by Archive and Restore. It does nothing while a record is being edited, so the reload
// below cannot discard unsaved input.
void TfrmPatient::setSelectedActive(bool active) {
    if (!model() || !editor() || editor()->isEditing())
        return;
    QList<int> rows = grid()->actedRows();
    // From the last selected row to the first.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // The database works with keys, not row numbers, so the rows are translated first; the row
    // numbers are kept for updating the grid afterwards.
    QStringList keys;
    for (int r : rows)
        keys << model()->keyOf(r);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList changed;
    try {
        changed = PatientRules::setActive(MainDB::instance(), keys, active);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The rows stay where they are, drawn by their new state, until the list is read again.
    const int flag = model()->query().columnByField(QStringLiteral("IsActive"));
    // Only rows whose key was reported as changed are updated. If three patients are archived and
    // two keys come back, those two get N and turn grey while the third keeps its value.
    for (int r : rows)
        if (changed.contains(model()->keyOf(r)))
            model()->setLoadedValue(r, flag, active ? QStringLiteral("Y") : QStringLiteral("N"));
    // The editor holds its own copy of the record, so it is loaded again when its patient is among
    // those changed.
    if (changed.contains(editor()->key()))
        editor()->load(editor()->key());
    SetBtnState();
}

// Stores the edits to an existing patient as a new one and leaves the original as it was. It works
// only in the Edit state, so a record still being inserted is not affected.
void TfrmPatient::saveNew() {
    RecordEditor* ed = editor();
    if (!ed || ed->state() != RecordEditor::State::Edit)
        return;
    // The values must be taken before cancel(), which drops the edits. The key column is removed
    // so that the insert does not carry the original's key.
    Row values = ed->values();
    ed->cancel();
    values.remove(ed->table().keyColumn());
    detailPane()->show();
    ed->insert(values);
    saveRecord();
}

// Automatic numbering is on only when a settings row exists and its ShowWindow4 is 1. The row is
// read on each call, so a changed setting takes effect without reopening the screen.
bool TfrmPatient::autoAccountNumber() const {
    const SettingsRow settings(MainDB::instance());
    return settings.exists() && settings.integer("ShowWindow4") == 1;
}

// Works out the account number from the text now in the boxes, while a record is being edited and
// automatic numbering is on.
void TfrmPatient::applyAccountRule() {
    RecordEditor* ed = editor();
    if (!ed || !ed->isEditing() || !autoAccountNumber())
        return;
    const QString current = ed->shownText(QStringLiteral("Pt_ID"));
    const QString id = PatientRules::accountNumber(
        current, ed->shownText(QStringLiteral("Pt_Name")), ed->shownText(QStringLiteral("Pt_DOB")));
    // Writing only a different number keeps a mere pass through the boxes from setting the value
    // again.
    if (id != current)
        ed->setValue(QStringLiteral("Pt_ID"), id);
}

void TfrmPatient::relationChanged() {
    RecordEditor* ed = editor();
    // Only a new patient takes the insured from the patient; an existing one keeps its insured.
    if (!ed->isInserting() || ed->value(QStringLiteral("Pt_Relation")).isNull() ||
        ed->value(QStringLiteral("Pt_Relation")).toInt() != PatientRules::RelationSelf)
        return;
    // Each pair names a patient column and the insured column it fills, replacing what was there.
    // The copy is made when the relation changes; later edits to the patient's boxes are not
    // carried over here.
    for (const auto& [from, to] : PatientRules::selfCopyColumns())
        ed->setValue(to, ed->value(from));
}

// Changes visibility only. Values in the hidden boxes stay in the editor, and the row itself is
// dealt with in BeforePost.
void TfrmPatient::updateOtherPlan() {
    m_otherPlan->setVisible(m_anotherPlan->isChecked());
}

void TfrmPatient::NewRecordDefaults(Row& row) {
    PatientRules::newRecordDefaults(row);
    // The name box, where entry starts, is on the first page, so that page must be in front.
    m_pages->setCurrentIndex(0);
}

// Applies the account rule once more, because a save can come without the focus having left a
// watched box. The birth date is passed as shown text, the same form applyAccountRule uses.
void TfrmPatient::BeforePost(Row& row, bool) {
    PatientRules::clearOtherInsured(row);
    if (autoAccountNumber())
        row.set(QStringLiteral("Pt_ID"),
                PatientRules::accountNumber(row.text(QStringLiteral("Pt_ID")),
                                            row.text(QStringLiteral("Pt_Name")),
                                            editor()->shownText(QStringLiteral("Pt_DOB"))));
}

QWidget* TfrmPatient::firstDetailBox() const {
    return m_name;
}

ListQuery TfrmPatient::exportQuery() const {
    // Starts from the query on screen, so the export is based on the current list; without a model
    // it falls back to the plain list query.
    return PatientRules::exportQuery(model() ? model()->query() : PatientRules::listQuery());
}

void TfrmPatient::FloatingShown(QObject* opener) {
    if (PickOpener* claim = pickOpener(); claim && opener) {
        const QString name = claim->claimBox(QStringLiteral("edt_2")).trimmed();
        // An empty claim box leaves the find text alone, and findNow treats a blank box as no
        // find.
        if (!name.isEmpty())
            findPanel()->lookFor()->setText(name);
        const int columns = findPanel()->columnBox()->count();
        // Picking by insured ID searches the last column offered, otherwise the first: with five
        // columns that is index 4 or 0. The test on the count avoids index -1 when there are none.
        if (columns > 0)
            findPanel()->columnBox()->setCurrentIndex(claim->pickByInsuredId() ? columns - 1 : 0);
        runFromPanel(&TfrmPatient::findNow);
    }
    focusListOrFind();
}

// Does nothing without a claim to fill. The claim is given the stored row, so it does not depend
// on which columns the grid shows.
void TfrmPatient::PickRecord(QObject*) {
    PickOpener* claim = pickOpener();
    if (!claim || !model())
        return;
    if (const std::optional<Row> patient = currentStoredRow())
        claim->fillPatient(*patient);
}

// Applies the account rule as the focus leaves a watched box. Errors from reading the settings are
// shown here, since exceptions must not escape into Qt's event loop. The event still goes to the
// base class, so the box handles its focus loss as usual.
bool TfrmPatient::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == m_name || watched == m_birthDate || watched == m_account)) {
        try {
            applyAccountRule();
        } catch (const Error& e) {
            Prompts::error(this, e.message());
        }
    }
    return TfrmBaseSDIGridDetail::eventFilter(watched, event);
}

namespace {

// Built during static initialization, before main() runs. It only stores a factory; the screen,
// whose constructor needs the database, is created when the factory is called.
const ModuleRegistry::Registrar
    moduleRegistration({2,
                        ModuleRegistry::Edition::Any,
                        [](QWidget* main) -> TfrmBaseSDI* { return new TfrmPatient(main); },
                        false,
                        {}});

// Registers the same screen as a pick list. The factory also shows the window, with an empty
// purpose when there is no current workspace, and returns it to the caller.
const FloatingLists::Registrar
    floatingRegistration({FloatingLists::Kind::Patient, QStringLiteral("TfrmPatient"),
                          [](QWidget* main, QObject* opener) -> TfrmBase* {
                              auto* w = new TfrmPatient(main);
                              const Workspace* m = Workspace::current();
                              w->showFloatingList(main, opener,
                                                  m ? m->floatingPurpose() : QString());
                              return w;
                          }});

} // namespace
} // namespace z6
