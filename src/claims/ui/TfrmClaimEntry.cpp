#include "claims/ui/TfrmClaimEntry.h"

#include "batch/EchBatch.h"
#include "batch/ui/EchFileDialogs.h"
#include "claims/ClaimEntry.h"
#include "claims/ui/ClaimFormView.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "print/ui/TdlgPrintCMS1500.h"
#include "screens/FlowLayout.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"
#include "screens/TdlgUpdateTableInfo.h"
#include "screens/TfrmBaseMain.h"
#include "screens/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

using ClaimFormBoxes::Kind;
using ClaimFormBoxes::Lookup;

namespace {

const QString kCarrierName = QStringLiteral("edt_Title_1");

std::optional<NameBox> nameBoxOf(const QString& column) {
    for (NameBox b : {NameBox::Patient, NameBox::Payer, NameBox::Facility, NameBox::Provider,
                      NameBox::RefProvider})
        if (ClaimEdition::nameColumn(b).compare(column, Qt::CaseInsensitive) == 0)
            return b;
    return std::nullopt;
}

// The service line of a line box ("edt_24f_3" -> 3), 0 for other boxes.
int lineOf(const ClaimFormView* form, const QString& column) {
    const ClaimFormBoxes::Box* b = form->form().box(column);
    return b ? b->line : 0;
}

bool startsWith(const QString& column, const char* prefix) {
    return column.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

RecordEditor::State binderState(ClaimEntry::State s) {
    switch (s) {
    case ClaimEntry::State::Editing:
        return RecordEditor::State::Edit;
    case ClaimEntry::State::Inserting:
        return RecordEditor::State::Insert;
    case ClaimEntry::State::Empty:
    case ClaimEntry::State::Shown:
        break;
    }
    return RecordEditor::State::Browse;
}

} // namespace

TfrmClaimEntry::TfrmClaimEntry(MainDB& db, const ClaimEdition& edition, bool permanent,
                               QWidget* parent, Use use, ClaimEntry::Target target)
    : TfrmBaseSDIPermanent(parent), m_db(db), m_use(use), m_permanent(permanent),
      m_entry(std::make_unique<ClaimEntry>(db, edition, target)) {

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_form = new ClaimFormView(edition.id == ClaimEdition::Id::Form0805
                                   ? ClaimFormBoxes::Edition::Form0805
                                   : ClaimFormBoxes::Edition::Form0212,
                               central);
    layout->addWidget(m_form, 1);
    m_panel = new QWidget(central);
    buildPanel(m_panel);
    layout->addWidget(m_panel);
    setCentralWidget(central);

    m_editor = new RecordEditor(
        db, m_entry->isTemplate() ? QStringLiteral("ClaimDefault") : QStringLiteral("Claim"), this);
    bindBoxes();
    // The claim is the controller's: the binder only shows it and reports typing.
    m_editor->startEditing = [](const QString&) { return true; };
    connect(m_editor, &RecordEditor::userChanged, this, &TfrmClaimEntry::userChanged);
    for (const ClaimFormBoxes::Box& b : m_form->form().boxes) {
        if (b.kind != Kind::Check)
            continue;
        auto* button = static_cast<QAbstractButton*>(m_form->editor(b.column, b.code));
        const QString group = b.column;
        const int code = b.code;
        connect(button, &QAbstractButton::clicked, this, [this, group, code](bool checked) {
            m_entry->clickCheckBox(group, code, checked);
        });
    }

    connect(m_form, &ClaimFormView::boxEntered, this, &TfrmClaimEntry::boxEntered);
    connect(m_form, &ClaimFormView::boxLeft, this, &TfrmClaimEntry::boxLeft);
    connect(m_form, &ClaimFormView::boxReturn, this, &TfrmClaimEntry::boxReturn);
    connect(m_form, &ClaimFormView::boxDoubleClicked, this,
            [this](const QString& column) { openPickList(column, false); });
    connect(m_form, &ClaimFormView::boxPickKey, this, &TfrmClaimEntry::openPickList);
    connect(m_form, &ClaimFormView::lineClearClicked, this,
            [this](int line) { m_entry->clearLine(line); });
    connect(m_secondary, &QPushButton::clicked, this, &TfrmClaimEntry::secondaryClaim);
    connect(m_applyTemplate, &QPushButton::clicked, this, &TfrmClaimEntry::applyTemplate);
    connect(m_templates, &QComboBox::currentIndexChanged, this, &TfrmClaimEntry::chooseTemplate);
    connectEntry();

    // Zoom: only at 96 pixels per inch; the step and the switch are the main
    // window's.
    const Workspace* w = Workspace::current();
    const bool zoomable =
        edition.id == ClaimEdition::Id::Form0212 && (!w || w->pixelsPerInch() == 96);
    m_zoomControls->setVisible(zoomable);
    {
        const QSignalBlocker block(m_resizing);
        m_resizing->setChecked(zoomable && (!w || w->sizingEnabled()));
    }
    setZoomStep(zoomable && w ? w->sizingFactor() : 0);

    // F4, F7 and F8 where no main window routes them (a window of its own).
    // Docked, the main window hands them to handleMainKey first and they never
    // get here.
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_F4, [this] { copyLine(); }},
        {Qt::Key_F7, [this] { jump(false); }},
        {Qt::Key_F8, [this] { jump(true); }},
    };
    for (const auto& [key, run] : keys) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
    }

    if (edition.id == ClaimEdition::Id::Form0805) {
        // The older form's screen starts claims from the picked template without a button.
        m_templateLabel->setText(QStringLiteral("Template:"));
        m_applyTemplate->hide();
    }
    if (m_entry->isTemplate())
        m_applyTemplate->hide();
    if (m_use == Use::ScrubReview)
        m_panel->hide();
    EditStateChanged(false);
}

TfrmClaimEntry::~TfrmClaimEntry() {
    // The form goes with the window's children, after this part of the screen is gone: a
    // box that loses the focus then must not call back into it.
    if (m_form)
        m_form->disconnect(this);
}

void TfrmClaimEntry::SetToolbarActions() {
    if (m_entry->isTemplate()) {
        // Templates are edited, never printed or batched: Print and Create Batch stay without
        // a handler.
        applyToolbarActions(actBits(Act::FileNew, Act::FileSave, Act::FilePrint, Act::EditCut,
                                    Act::EditCopy, Act::EditPaste, Act::EditDelete,
                                    Act::EditSaveNew, Act::EditCommit, Act::EditCancel,
                                    Act::ViewRefresh));
        setActionCaption(Act::EditCommit, QStringLiteral("Save"));
        setActionCaption(Act::FileSave, QStringLiteral("Create Batch"));
        setHandler(Act::FileNew, [this] { newClaim(); });
        setHandler(Act::EditCommit, [this] { save(QStringLiteral("SAVE")); });
        setHandler(Act::EditSaveNew, [this] {
            m_templates->setFocus();
            saveNew();
        });
        setHandler(Act::EditCancel, [this] { cancel(); });
        setHandler(Act::EditDelete, [this] { deleteTemplate(); });
        setHandler(Act::ViewRefresh, [this] { refresh(); });
        SetBtnState();
        return;
    }
    // Save is Commit (the "Save Changes?" prompt runs it); Create Batch is the
    // File Save action with the hint "ECH".
    ActionBits bits = actBits(Act::FileNew, Act::FileClose, Act::FileSave, Act::FilePrint,
                              Act::EditCut, Act::EditCopy, Act::EditPaste, Act::EditSaveNew,
                              Act::EditCommit, Act::EditCancel, Act::ViewRefresh);
    if (m_use == Use::Docked)
        bits |= actBit(Act::FileScrub);
    applyToolbarActions(bits);
    setActionCaption(Act::EditCommit, QStringLiteral("Save"));
    setActionCaption(Act::FileSave, QStringLiteral("Create Batch"));
    action(Act::FileSave)->setToolTip(QStringLiteral("ECH"));
    setHandler(Act::FileNew, [this] { newClaim(); });
    setHandler(Act::EditCommit, [this] { save(QStringLiteral("SAVE")); });
    setHandler(Act::EditSaveNew, [this] { saveNew(); });
    setHandler(Act::EditCancel, [this] { cancel(); });
    setHandler(Act::FilePrint, [this] { print(); });
    setHandler(Act::FileSave, [this] { createBatch(); });
    setHandler(Act::FileClose, [this] { closeBatch(); });
    setHandler(Act::FileScrub, [this] { scrub(); });
    setHandler(Act::ViewRefresh, [this] { refresh(); });
    setHandler(Act::FileSecondaryClaim, [this] { secondaryClaim(); });
    SetBtnState();
}

void TfrmClaimEntry::connectEntry() {
    ClaimEntry* e = m_entry.get();
    e->setConfirm([this](const QString& question) {
        return Prompts::current().ask(this, windowTitle(), question, QMessageBox::Question,
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    e->setNotice([this](const QString& text) { Prompts::info(this, text); });
    e->setWriteBackAsk([this](const QString& table) {
        TdlgUpdateTableInfo dialog(this);
        switch (dialog.ask(table)) {
        case TdlgUpdateTableInfo::Answer::Update:
            return ReferenceWriteBack::Answer::Update;
        case TdlgUpdateTableInfo::Answer::Create:
            return ReferenceWriteBack::Answer::Create;
        case TdlgUpdateTableInfo::Answer::Leave:
            break;
        }
        return ReferenceWriteBack::Answer::Leave;
    });
    connect(e, &ClaimEntry::columnChanged, this,
            [this](const QString& column) { showColumns({column}); });
    connect(e, &ClaimEntry::rowReplaced, this, &TfrmClaimEntry::showRow);
    connect(e, &ClaimEntry::stateChanged, this, [this](ClaimEntry::State s) {
        m_editor->setPresentedState(binderState(s));
        EditStateChanged(m_entry->isEditing());
        showPanel();
    });
    connect(e, &ClaimEntry::modeChanged, this, &TfrmClaimEntry::setMode);
    connect(e, &ClaimEntry::claimToOpenChanged, this, [this](const QString& v) {
        if (m_use != Use::Docked)
            return;
        if (Workspace* w = Workspace::current())
            w->setClaimToOpen(v);
        else
            m_standaloneToOpen = v;
    });
    connect(e, &ClaimEntry::claimSaved, this, [this](const QString& key) {
        if (Workspace* w = Workspace::current())
            w->claimSaved(key);
    });
    connect(e, &ClaimEntry::marksChanged, this, [this] {
        m_form->clearMarks();
        for (const CheckMark& m : m_entry->marks())
            m_form->addMark(m.anchor, m.columns, m.groups, m.hint);
        setActionCaption(Act::FileScrub, m_entry->scrubCaption());
    });
    connect(e, &ClaimEntry::secondaryButtonChanged, this, [this] {
        m_secondary->setText(m_entry->secondaryCaption());
        SetBtnState();
    });
    connect(e, &ClaimEntry::diagnosisListChanged, this, [this](bool icd10) {
        const Workspace* w = Workspace::current();
        m_form->setCompletionList(Lookup::Diagnosis, w ? w->codeList(icd10 ? QStringLiteral("ICD10")
                                                                           : QStringLiteral("ICD9"))
                                                       : QStringList());
    });
    connect(e, &ClaimEntry::poBoxVisibilityChanged, m_form, &ClaimFormView::setPoBoxVisible);
    connect(e, &ClaimEntry::templatesChanged, this, &TfrmClaimEntry::readLists);
    connect(e, &ClaimEntry::focusRequested, this,
            [this](const QString& box) { m_form->focusBox(box); });
}

// --- showing the claim
// --------------------------------------------------------------------

void TfrmClaimEntry::showRow() {
    m_editor->present(m_entry->row(), binderState(m_entry->state()),
                      m_entry->row().text(QStringLiteral("ID_Claim")));
    m_form->setPoBoxVisible(m_entry->poBoxVisible());
    showPanel();
}

void TfrmClaimEntry::showColumns(const QStringList& columns) {
    m_editor->presentColumns(m_entry->row(), columns);
    for (const QString& c : columns)
        if (c.compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0 ||
            c.startsWith(QLatin1String("Change"), Qt::CaseInsensitive))
            showPanel();
}

void TfrmClaimEntry::showPanel() {
    const Row& row = m_entry->row();
    m_status->setText(row.text(QStringLiteral("Status")));
    m_changedBy->setText(row.text(QStringLiteral("ChangeUser")));
    const QDateTime changed = row.timestamp(QStringLiteral("ChangeDate"));
    m_changedDate->setText(
        changed.isValid() ? changed.toString(QStringLiteral("MM/dd/yyyy hh:mm AP")) : QString());
    m_mode->setText(m_entry->modeText());
    m_secondary->setText(m_entry->secondaryCaption());
    if (m_templateHeading)
        m_templateHeading->setText(QStringLiteral("Template Field Values - ") +
                                   m_entry->recordStateText());
}

void TfrmClaimEntry::setMode(const QString& text) {
    m_mode->setText(text);
}

void TfrmClaimEntry::readLists() {
    const QSignalBlocker block(m_templates);
    m_templates->clear();
    for (const auto& [key, name] : m_entry->templates())
        m_templates->addItem(name, key);
    const int selected = m_templates->findData(m_entry->selectedTemplate());
    m_templates->setCurrentIndex(selected >= 0 ? selected : (m_templates->count() ? 0 : -1));
    if (m_templates->currentIndex() >= 0)
        m_entry->selectTemplate(m_templates->currentData().toString());
}

void TfrmClaimEntry::openClaim() {
    const Workspace* w = Workspace::current();
    openClaim(w && m_use == Use::Docked ? w->claimToOpen() : m_standaloneToOpen);
}

void TfrmClaimEntry::openClaim(const QString& claimToOpenValue) {
    if (m_use == Use::Docked)
        m_standaloneToOpen = claimToOpenValue;
    if (const Workspace* w = Workspace::current()) {
        if (m_entry->lastTemplate().isEmpty())
            m_entry->setLastTemplate(w->defaultTemplateKey());
        m_form->setCompletionList(Lookup::Procedure, w->codeList(QStringLiteral("Procs")));
    }
    m_entry->reloadSettings();
    m_form->clearMarks();
    m_entry->open(claimToOpenValue);
    afterOpen();
}

void TfrmClaimEntry::afterOpen() {
    auto names = [this](NameBox b) { return m_entry->nameList(b).names; };
    m_form->setCompletionList(Lookup::Patient, names(NameBox::Patient));
    m_form->setCompletionList(Lookup::Insurance, names(NameBox::Payer));
    m_form->setCompletionList(Lookup::Facility, names(NameBox::Facility));
    m_form->setCompletionList(Lookup::Provider, names(NameBox::Provider));
    m_form->setCompletionList(Lookup::RefProvider, names(NameBox::RefProvider));
    const Workspace* w = Workspace::current();
    m_form->setCompletionList(Lookup::Diagnosis,
                              w ? w->codeList(m_entry->diagnosisIcd10() ? QStringLiteral("ICD10")
                                                                        : QStringLiteral("ICD9"))
                                : QStringList());
    readLists();
    // The template a new claim started from is the main window's to keep at exit.
    if (Workspace* ws = Workspace::current(); ws && !m_entry->lastTemplate().isEmpty())
        ws->setDefaultTemplateKey(m_entry->lastTemplate());
    showRow();
    m_form->scrollToTop();
    m_findingFocused = false;
    if (m_entry->state() != ClaimEntry::State::Empty || m_entry->modeText() != QLatin1String("New"))
        m_form->focusBox(kCarrierName);
    SetBtnState();
}

void TfrmClaimEntry::DockPermanent(TfrmBaseMain* host, const QString& caption) {
    TfrmBaseSDIPermanent::DockPermanent(host, caption);
    openClaim();
}

void TfrmClaimEntry::focusFirst() {
    m_form->focusBox(kCarrierName);
}

void TfrmClaimEntry::hideEvent(QHideEvent* event) {
    TfrmBaseSDIPermanent::hideEvent(event);
    // Check marks go with the screen; the next check starts as "Scrub" again.
    m_entry->clearMarks();
    m_form->clearMarks();
    setActionCaption(Act::FileScrub, QStringLiteral("Scrub"));
}

void TfrmClaimEntry::changeEvent(QEvent* event) {
    TfrmBaseSDIPermanent::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_use == Use::ScrubReview)
        focusFinding();
}

void TfrmClaimEntry::focusFinding() {
    const QString box = m_entry->findingFocus();
    if (!box.isEmpty())
        m_form->focusBox(box);
    m_findingFocused = true;
}

// --- state and actions
// --------------------------------------------------------------------

void TfrmClaimEntry::EditStateChanged(bool editing) {
    TfrmBaseSDIPermanent::EditStateChanged(editing);
}

void TfrmClaimEntry::DiscardEdits() {
    if (m_entry->isEditing())
        m_entry->cancel();
}

void TfrmClaimEntry::SetBtnState() {
    TfrmBaseSDIPermanent::SetBtnState();
    if (!m_entry)
        return;
    const ClaimEntry& e = *m_entry;
    setActionAllowed(Act::EditCommit, e.canSave());
    setActionAllowed(Act::EditCancel, e.canCancel());
    setActionAllowed(Act::EditSaveNew, e.canSaveNew());
    setActionAllowed(Act::FileNew, e.canNew());
    setActionAllowed(Act::ViewRefresh, e.canRefresh());
    setActionAllowed(Act::FilePrint, e.canPrint());
    setActionAllowed(Act::FileSave, e.canPrint());
    setActionAllowed(Act::FileSecondaryClaim, e.canSecondary());
    const Workspace* w = Workspace::current();
    const EchBatch* batch = w ? w->echBatch() : nullptr;
    setActionAllowed(Act::FileClose, batch && batch->isOpen());
    setActionAllowed(Act::FileScrub, m_use == Use::Docked && !e.isTemplate());
    setActionAllowed(Act::EditDelete, e.canDelete());
    if (m_secondary) {
        m_secondary->setEnabled(e.canSecondary());
        m_applyTemplate->setEnabled(e.canApplyTemplate());
        m_templates->setEnabled(e.canApplyTemplate());
    }
}

void TfrmClaimEntry::newClaim() {
    m_form->clearMarks();
    m_entry->newClaim();
    afterOpen();
}

void TfrmClaimEntry::applyTemplate() {
    if (m_templates->currentIndex() >= 0)
        m_entry->selectTemplate(m_templates->currentData().toString());
    m_entry->applyTemplate();
    afterOpen();
}

void TfrmClaimEntry::cancel() {
    m_entry->cancel();
    showRow();
}

void TfrmClaimEntry::refresh() {
    m_entry->refresh();
    showRow();
}

void TfrmClaimEntry::secondaryClaim() {
    m_entry->secondaryClaim();
    afterOpen();
}

void TfrmClaimEntry::chooseTemplate(int index) {
    if (index < 0)
        return;
    const QString key = m_templates->itemData(index).toString();
    m_entry->selectTemplate(key);
    // On the template screens the picker shows the template chosen.
    if (m_entry->isTemplate() && !m_entry->isEditing()) {
        m_form->clearMarks();
        m_entry->showTemplate(key);
        SetBtnState();
    }
}

void TfrmClaimEntry::deleteTemplate() {
    if (!m_entry->canDelete())
        return;
    if (Prompts::current().ask(this, windowTitle(),
                               QStringLiteral("Are you sure that you want to delete this record?"),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_entry->deleteTemplate();
    showRow();
    SetBtnState();
}

void TfrmClaimEntry::save(const QString& label) {
    // A box being typed in reaches the claim first; a date that is no date stops
    // the save with every typed value kept.
    m_form->clearMarks();
    m_form->focusBox(kCarrierName);
    takeDates();
    if (const Workspace* w = Workspace::current())
        m_entry->setCurrentModule(m_use != Use::Docked || w->currentModule() == 0);
    const ClaimEntry::SaveFor reason = label == QLatin1String("FORM")  ? ClaimEntry::SaveFor::Print
                                       : label == QLatin1String("ECH") ? ClaimEntry::SaveFor::Batch
                                                                       : ClaimEntry::SaveFor::Save;
    afterSave(m_entry->save(reason));
    if (m_use == Use::ScrubReview && reason == ClaimEntry::SaveFor::Save) {
        Prompts::info(this, QStringLiteral("Claim Successfully Saved."));
        close();
    }
}

void TfrmClaimEntry::saveNew() {
    m_form->clearMarks();
    m_form->focusBox(kCarrierName);
    takeDates();
    if (const Workspace* w = Workspace::current())
        m_entry->setCurrentModule(w->currentModule() == 0);
    afterSave(m_entry->saveNew());
}

void TfrmClaimEntry::takeDates() {
    try {
        m_editor->takeDates();
    } catch (const Error& e) {
        // The message names the box and the cursor waits in it.
        const ClaimFormBoxes::Box* b = m_form->boxOf(m_editor->refusedBox());
        if (!b)
            throw;
        m_form->focusBox(b->column);
        throw Error(QStringLiteral("%1: %2").arg(ClaimFormBoxes::boxName(*b), e.message()));
    }
}

void TfrmClaimEntry::afterSave(const ClaimEntry::SaveResult& r) {
    if (!r.saved)
        throw Error(r.error);
    m_lastSaved = r.key;
    if (!r.writeBackError.isEmpty())
        Prompts::error(this, r.writeBackError);
    m_form->scrollToTop();
    m_form->focusBox(kCarrierName);
}

void TfrmClaimEntry::print() {
    save(QStringLiteral("FORM"));
    print::TdlgPrintCMS1500::printClaims(m_db, {m_lastSaved}, this);
}

void TfrmClaimEntry::createBatch() {
    save(QStringLiteral("ECH"));
    Workspace* w = Workspace::current();
    EchBatch* batch = w ? w->echBatch() : nullptr;
    if (!batch)
        return;
    EchFileDialogs chooser(this);
    batch->addClaim(m_db, m_lastSaved, chooser);
    SetBtnState();
}

void TfrmClaimEntry::closeBatch() {
    if (Workspace* w = Workspace::current(); w && w->echBatch())
        w->echBatch()->close();
    SetBtnState();
}

void TfrmClaimEntry::scrub() {
    runCheck(true);
}

void TfrmClaimEntry::runCheck(bool finalStep) {
    m_entry->runCheck();
    if (!finalStep || m_use == Use::ScrubReview)
        return;
    if (m_form->hasMarks()) {
        m_form->focusBox(m_form->topMarkColumn());
        return;
    }
    if (!m_entry->isEditing()) {
        Prompts::info(this, ClaimCheck::noErrorsText());
        return;
    }
    if (Prompts::current().ask(this, windowTitle(), ClaimCheck::noErrorsSaveQuestion(),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        save(QStringLiteral("SAVE"));
}

void TfrmClaimEntry::buildPanel(QWidget* panel) {
    panel->setObjectName(QStringLiteral("pnlBottom"));
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(3);

    // The controls wrap onto further rows where the work area is narrow: the panel must never
    // make the main window wider than the screen.
    auto unit = [panel](std::initializer_list<QWidget*> widgets) {
        auto* w = new QWidget(panel);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        for (QWidget* c : widgets) {
            c->setParent(w);
            l->addWidget(c);
        }
        return w;
    };

    // What the claim is: mode, status and the last change.
    auto* row1 = new FlowLayout(nullptr, 14, 2);
    auto caption = [panel](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), panel);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    auto value = [panel](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(90);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_mode = value("lblMode");
    m_status = value("lblStatus");
    m_changedBy = value("lblChangeUser");
    m_changedDate = value("lblChangeDate");
    QWidget* modeUnit = unit({caption("Mode:"), m_mode});
    QWidget* statusUnit = unit({caption("Status:"), m_status});
    if (m_entry->isTemplate()) {
        m_templateHeading = caption("Template Field Values - View");
        m_templateHeading->setObjectName(QStringLiteral("lblTemplateHeading"));
        m_templateHeading->setMinimumWidth(220);
        row1->addWidget(m_templateHeading);
    }
    row1->addWidget(modeUnit);
    row1->addWidget(statusUnit);
    row1->addWidget(unit({caption("Changed By:"), m_changedBy}));
    row1->addWidget(unit({caption("Changed Date:"), m_changedDate}));
    outer->addLayout(row1);

    // Flags of the claim, the secondary claim, templates and the zoom.
    auto* row2 = new FlowLayout(nullptr, 14, 3);
    m_use4Digit = new QCheckBox(QStringLiteral("Use 4 Digit Service Year on Forms"), panel);
    m_use4Digit->setObjectName(QStringLiteral("use4DigitSvcYear"));
    m_active = new QCheckBox(QStringLiteral("Active"), panel);
    m_active->setObjectName(QStringLiteral("IsActive"));
    m_paid = new QCheckBox(QStringLiteral("Paid"), panel);
    m_paid->setObjectName(QStringLiteral("isPaid"));
    m_secondary = new QPushButton(QStringLiteral("Make Secondary Claim"), panel);
    m_secondary->setObjectName(QStringLiteral("btnSecondary"));
    m_templates = new QComboBox(panel);
    m_templates->setObjectName(QStringLiteral("cmbTemplate"));
    m_templates->setMinimumWidth(160);
    m_applyTemplate = new QPushButton(QStringLiteral("Apply Template"), panel);
    m_applyTemplate->setObjectName(QStringLiteral("btnApplyTemplate"));
    m_templateLabel = new QLabel(QStringLiteral("Select Template:"), panel);
    row2->addWidget(m_use4Digit);
    row2->addWidget(m_active);
    row2->addWidget(m_paid);
    row2->addWidget(m_secondary);
    row2->addWidget(unit({m_templateLabel, m_templates, m_applyTemplate}));
    if (m_entry->isTemplate()) {
        m_templateName = new QLineEdit(panel);
        m_templateName->setObjectName(QStringLiteral("ClaimDefaultName"));
        m_templateName->setMinimumWidth(200);
        row2->addWidget(
            unit({new QLabel(QStringLiteral("Template Name:"), panel), m_templateName}));
        // What belongs to a claim has no place on a template.
        for (QWidget* w : std::initializer_list<QWidget*>{modeUnit, statusUnit, m_active, m_paid,
                                                          m_secondary, m_applyTemplate})
            w->hide();
        // The panel says loudly that this is no claim.
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(255, 128, 64));
        panel->setPalette(pal);
    }

    m_zoomControls = new QWidget(panel);
    m_zoomControls->setObjectName(QStringLiteral("pnlZoom"));
    auto* zoom = new QHBoxLayout(m_zoomControls);
    zoom->setContentsMargins(0, 0, 0, 0);
    m_enlarge = new QPushButton(QStringLiteral("Enlarge Form"), m_zoomControls);
    m_enlarge->setObjectName(QStringLiteral("btnEnlarge"));
    m_shrink = new QPushButton(QStringLiteral("Shrink Form"), m_zoomControls);
    m_shrink->setObjectName(QStringLiteral("btnShrink"));
    m_zoomText = new QLabel(QStringLiteral("100%"), m_zoomControls);
    m_zoomText->setObjectName(QStringLiteral("lblZoom"));
    m_zoomText->setMinimumWidth(36);
    m_resizing = new QCheckBox(QStringLiteral("Enable Resizing"), m_zoomControls);
    m_resizing->setObjectName(QStringLiteral("chkResize"));
    zoom->addWidget(m_enlarge);
    zoom->addWidget(m_shrink);
    zoom->addWidget(m_zoomText);
    zoom->addWidget(m_resizing);
    row2->addWidget(m_zoomControls);
    outer->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    row3->addWidget(caption("Notes"), 0, Qt::AlignTop);
    m_notes = new QPlainTextEdit(panel);
    m_notes->setObjectName(QStringLiteral("edt_notes"));
    m_notes->setFixedHeight(48);
    m_notes->setTabChangesFocus(true);
    row3->addWidget(m_notes);
    outer->addLayout(row3);

    connect(m_enlarge, &QPushButton::clicked, this, [this] { setZoomStep(m_form->zoom() + 1); });
    connect(m_shrink, &QPushButton::clicked, this, [this] { setZoomStep(m_form->zoom() - 1); });
    connect(m_resizing, &QCheckBox::toggled, this, [this](bool on) {
        if (Workspace* w = Workspace::current())
            w->setSizingEnabled(on);
        if (!on)
            setZoomStep(0);
        else
            setZoomStep(m_form->zoom());
    });
}

void TfrmClaimEntry::setZoomStep(int step) {
    const bool enabled = m_resizing->isChecked();
    step = enabled ? qBound(-2, step, 5) : 0;
    m_form->setZoom(step);
    m_zoomText->setText(QString::number(100 + 10 * step) + QLatin1Char('%'));
    m_enlarge->setEnabled(enabled && step < 5);
    m_shrink->setEnabled(enabled && step >= -1);
    if (Workspace* w = Workspace::current())
        w->setSizingFactor(step);
}

void TfrmClaimEntry::bindBoxes() {
    const ClaimFormBoxes::Form& form = m_form->form();
    for (const QString& column : form.columns()) {
        const ClaimFormBoxes::Box* b = form.box(column);
        QWidget* w = m_form->editor(column);
        auto* line = qobject_cast<QLineEdit*>(w);
        switch (b->kind) {
        case Kind::Check: {
            std::vector<std::pair<QAbstractButton*, int>> boxes;
            for (const ClaimFormBoxes::Box& g : form.boxes)
                if (g.column.compare(column, Qt::CaseInsensitive) == 0)
                    boxes.push_back(
                        {static_cast<QAbstractButton*>(m_form->editor(column, g.code)), g.code});
            m_editor->bindCheckGroup(boxes, column);
            break;
        }
        case Kind::Date:
            m_editor->bindTypedDate(line, column);
            break;
        case Kind::Money:
            m_editor->bindMoney(line, column, b->maxLength);
            break;
        case Kind::Phone:
            m_editor->bindPhone(line, column);
            break;
        case Kind::State:
        case Kind::Text:
        case Kind::Name:
        case Kind::Code:
            m_editor->bindText(line, column, b->maxLength);
            break;
        }
    }
    m_editor->bindCheck(m_use4Digit, QStringLiteral("use4DigitSvcYear"), QStringLiteral("Y"),
                        QStringLiteral("N"));
    m_editor->bindCheck(m_active, QStringLiteral("IsActive"), QStringLiteral("Y"),
                        QStringLiteral("N"));
    m_editor->bindCheck(m_paid, QStringLiteral("isPaid"), QStringLiteral("Y"), QStringLiteral("N"));
    m_editor->bindMemo(m_notes, QStringLiteral("edt_notes"));
    if (m_templateName)
        m_editor->bindText(m_templateName, QStringLiteral("ClaimDefaultName"));
    // The ICD indicator says which list the diagnosis boxes complete from.
    if (QLineEdit* icd = m_form->lineEdit(QStringLiteral("edt_21_icd_ind")))
        icd->setToolTip(QStringLiteral("Diagnosis Qualifier\n0 = ICD 10\n9 = ICD 9"));
    if (m_entry->edition().id == ClaimEdition::Id::Form0805) {
        // What these boxes meant on the older form.
        const std::pair<QString, QString> hints[] = {
            {QStringLiteral("edtD_15"), QStringLiteral("Date of Similar Illness")},
            {QStringLiteral("edt_22_1"), QStringLiteral("Medicaid Resubmission Code")},
        };
        for (const auto& [column, hint] : hints)
            if (QLineEdit* box = m_form->lineEdit(column))
                box->setToolTip(hint);
        for (int n = 1; n <= 6; ++n)
            if (QLineEdit* box = m_form->lineEdit(QStringLiteral("edt_24h_%1").arg(n)))
                box->setToolTip(QStringLiteral("EPSDT/Family Plan Indicator"));
    }
}

// --- boxes
// --------------------------------------------------------------------------------

void TfrmClaimEntry::userChanged(const QString& column) {
    if (m_entry->isLoading())
        return;
    const ClaimFormBoxes::Box* b = m_form->form().box(column);
    if (b && b->kind == Kind::Check)
        return; // the box's own click reaches the claim with its position
    if (column.compare(QLatin1String("use4DigitSvcYear"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("IsActive"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("isPaid"), Qt::CaseInsensitive) == 0) {
        m_entry->setFlag(column, m_editor->value(column).toString() == QLatin1String("Y"));
        return;
    }
    if (b && b->kind == Kind::Date) {
        // A date being typed is no date yet; the claim is being edited all the same. A new
        // claim started by this key shows its blank row: what was typed stays in the box.
        QLineEdit* box = m_form->lineEdit(column);
        const QString typed = m_editor->shownText(column);
        const int cursor = box ? box->cursorPosition() : 0;
        if (!m_entry->setBox(column, typed) && !m_entry->isEditing()) {
            startClaimEdit(false);
            if (box && box->text() != typed) {
                box->setText(typed);
                box->setCursorPosition(cursor);
            }
        }
        return;
    }
    m_entry->setBox(column, m_editor->value(column).toString());
}

void TfrmClaimEntry::boxEntered(const QString& column) {
    const int line = lineOf(m_form, column);
    if (line) {
        m_pickLine = line;
        if (startsWith(column, "edtD_24a_TO"))
            m_entry->enterToDate(line);
        else if (startsWith(column, "edt_24b_") && m_entry->text(column).isEmpty())
            m_entry->enterPlaceOfService(line);
        else if (startsWith(column, "edt_24g_"))
            m_entry->enterUnits(line);
    }
    if (startsWith(column, "edt_21_") &&
        column.compare(QLatin1String("edt_21_icd_ind"), Qt::CaseInsensitive) != 0)
        m_pickDiagnosis = column.mid(7);
    if (column.compare(QLatin1String("edt_11c"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("edt_9d"), Qt::CaseInsensitive) == 0)
        m_pickTarget = column;
    if (const auto box = nameBoxOf(column))
        m_entry->enterNameBox(*box);
}

void TfrmClaimEntry::takeCompletion(const QString& column) {
    // A completion accepted in place changes the box without a keystroke of its
    // own.
    const ClaimFormBoxes::Box* b = m_form->form().box(column);
    if (!b || (b->kind != Kind::Name && b->kind != Kind::Code) || m_entry->isLoading())
        return;
    const QString shown = m_form->lineEdit(column)->text();
    if (shown != m_entry->text(column) && (m_entry->isEditing() || !shown.isEmpty()))
        m_entry->setBox(column, shown);
}

void TfrmClaimEntry::boxLeft(const QString& column) {
    takeCompletion(column);
    if (const auto box = nameBoxOf(column)) {
        m_entry->leaveNameBox(*box);
        return;
    }
    const int line = lineOf(m_form, column);
    if (line && startsWith(column, "edt_24f_"))
        m_entry->leaveCharge(line);
    else if (line && startsWith(column, "edt_24g_"))
        m_entry->leaveUnits(line);
    else if (column.compare(QLatin1String("edt_28"), Qt::CaseInsensitive) == 0 ||
             column.compare(QLatin1String("edt_29"), Qt::CaseInsensitive) == 0)
        m_entry->leaveTotals();
    else if (column.compare(QLatin1String("edt_20"), Qt::CaseInsensitive) == 0)
        m_entry->leaveOutsideLab();
    else if (column.compare(QLatin1String("edt_30"), Qt::CaseInsensitive) == 0)
        m_entry->leaveBalanceDue();
    else if (column.compare(QLatin1String("edtD_3"), Qt::CaseInsensitive) == 0)
        m_entry->leaveBirthDate();
}

void TfrmClaimEntry::boxReturn(const QString& column) {
    takeCompletion(column);
    if (const auto box = nameBoxOf(column))
        m_entry->returnInNameBox(*box);
}

// --- pick lists
// ---------------------------------------------------------------------------

void TfrmClaimEntry::openPickList(const QString& column, bool byInsuredId) {
    using K = FloatingLists::Kind;
    // Signatures are written, not picked.
    if (column.compare(QLatin1String("edt_12_1"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("edt_13"), Qt::CaseInsensitive) == 0) {
        m_entry->signOnFile(column);
        return;
    }
    const int line = lineOf(m_form, column);
    std::optional<K> kind;
    auto is = [&column](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (column.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (is({"edt_2"}))
        kind = K::Patient;
    else if (startsWith(column, "edt_Title_") || is({"PayorID"}))
        kind = K::Insurance;
    else if (startsWith(column, "edt_32_"))
        kind = K::Facility;
    else if (startsWith(column, "edt_33_") || startsWith(column, "edt_provider_po_"))
        kind = K::Provider;
    else if (is({"edt_17", "edt_17a", "edt_17a_1", "edt_17b", "edt_17_qualifier",
                 "edt_11b_qualifier", "edt_14_qualifier", "edt_15_qualifier"}))
        kind = K::RefProvider;
    else if (line &&
             (startsWith(column, "edt_idqualifier_") || startsWith(column, "edt_rendprov_")))
        kind = K::RenProvider;
    else if (line && startsWith(column, "edt_24b_"))
        kind = K::PlaceOfService;
    else if (line && (startsWith(column, "edt_24d_") || startsWith(column, "edt_24f_")))
        kind = K::Procedure;
    else if (startsWith(column, "edt_21_") && !is({"edt_21_icd_ind"}))
        kind = m_entry->diagnosisIcd10() ? K::DiagnosisICD10 : K::Diagnosis;
    else if (is({"edt_11c", "edt_9d"}))
        kind = K::PlanProgram;
    if (!kind)
        return;
    if (line)
        m_pickLine = line;
    if (startsWith(column, "edt_21_"))
        m_pickDiagnosis = column.mid(7);
    if (is({"edt_11c", "edt_9d"}))
        m_pickTarget = column;
    m_pickByInsuredId = byInsuredId && *kind == K::Patient;
    Q_EMIT pickListRequested(int(*kind), column);
    if (Workspace* w = Workspace::current())
        w->openFloatingList(*kind, this);
}

bool TfrmClaimEntry::isClaimEditing() const {
    return m_entry->isEditing();
}

void TfrmClaimEntry::startClaimEdit(bool) {
    // As typing does: a shown claim goes into editing, an empty screen starts a new claim.
    if (!m_entry->isEditing())
        m_entry->startEdit();
}

QString TfrmClaimEntry::claimToOpen() const {
    return m_entry->claimToOpen().toString();
}

QString TfrmClaimEntry::claimBox(const QString& column) const {
    return m_entry->text(column);
}

void TfrmClaimEntry::setClaimBox(const QString& column, const QString& value) {
    m_entry->setBox(column, value);
}

void TfrmClaimEntry::fillPatient(const Row& row) {
    m_entry->fill(FillKind::Patient, row);
}

void TfrmClaimEntry::fillInsurance(const Row& row) {
    m_entry->fill(FillKind::Payer, row);
}

void TfrmClaimEntry::fillProvider(const Row& row) {
    m_entry->fill(FillKind::Provider, row);
}

void TfrmClaimEntry::fillFacility(const Row& row) {
    m_entry->fill(FillKind::Facility, row);
}

void TfrmClaimEntry::fillRefProvider(const Row& row) {
    m_entry->fill(FillKind::RefProvider, row);
}

// --- keys
// ---------------------------------------------------------------------------------

bool TfrmClaimEntry::handleMainKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F4:
        copyLine();
        return true;
    case Qt::Key_F7:
        jump(false);
        return true;
    case Qt::Key_F8:
        jump(true);
        return true;
    default:
        return false;
    }
}

void TfrmClaimEntry::copyLine() {
    const int line = m_entry->copyLine();
    if (line)
        m_form->focusBox(QStringLiteral("edtD_24a_%1").arg(line));
}

void TfrmClaimEntry::jump(bool forward) {
    const QStringList& anchors = m_entry->edition().sectionAnchors;
    if (anchors.isEmpty())
        return;
    // Positions in tab order of the focused box and of every anchor.
    const std::vector<QWidget*>& order = m_form->editors();
    auto position = [&order](const QWidget* w) {
        const auto it = std::find(order.begin(), order.end(), w);
        return it == order.end() ? -1 : int(it - order.begin());
    };
    QWidget* focused = m_form->editorByName(m_form->focusedColumn());
    if (auto* fw = QApplication::focusWidget(); fw && !m_form->boxOf(fw))
        focused = nullptr; // the notes or a control of the panel
    const int here = focused ? position(focused) : -1;
    std::vector<int> at;
    for (const QString& a : anchors)
        at.push_back(position(m_form->editorByName(a)));
    const int first = at.front();
    const int last = at.back();
    QString target;
    if (forward) {
        if (here < 0 || here >= last) {
            target = kCarrierName;
        } else {
            for (size_t i = 0; i < at.size(); ++i)
                if (at[i] > here) {
                    target = anchors.at(int(i));
                    break;
                }
        }
    } else {
        const int carrier = position(m_form->editorByName(kCarrierName));
        if (here < 0 || here == carrier || here > last) {
            target = anchors.back();
        } else if (here <= first) {
            target = kCarrierName;
        } else {
            for (size_t i = at.size(); i-- > 0;)
                if (at[i] < here) {
                    target = anchors.at(int(i));
                    break;
                }
        }
    }
    if (!target.isEmpty())
        m_form->focusBox(target);
}

// --- scrub review and registration
// --------------------------------------------------------

void TfrmClaimEntry::startScrubReview(QWidget* owner, const QString& claimKey,
                                      const QString& findingCode) {
    m_entry->setScrubReview(true, findingCode);
    prepare();
    showAsWindow(owner, QSize(900, 700));
    // Maximised, as a floating list shown from a finding is: 700 pixels and a title bar do not
    // fit every screen.
    showMaximized();
    openClaim(claimKey);
    focusFinding();
}

PickOpener::Edition TfrmClaimEntry::pickEdition() const {
    return m_entry->edition().id == ClaimEdition::Id::Form0805 ? Edition::Form0805
                                                               : Edition::Form0212;
}

} // namespace z6
