/*
 * Runs the code screens for ICD-9, ICD-10 and procedures from one class, where the kind given at
 * construction decides the table, the columns and the claim boxes. A screen can be docked for
 * editing and importing, or float over a claim: on opening it looks up the code in the claim's
 * current box, and a pick writes the chosen code back to the box that is current by then. An
 * import replaces the table on a worker thread and is barred while a row is edited or another
 * import runs. Static objects at the end register the screens before they can be opened.
 */
#include "records/ui/TfrmCodeList.h"

#include "data/MainDB.h"
#include "data/Row.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/PickOpener.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/WorkerRun.h"
#include "screens/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>

namespace z6 {

namespace {

// These serve as column names and as captions alike, so changing one for display would also break
// the filter and the box bindings that use it.
const QString kCode = QStringLiteral("Code");
const QString kDescription = QStringLiteral("Description");
const QString kAmount = QStringLiteral("Amount");

// The list shows the code, the description and (procedures) the amount, in that order.
ListQuery codeQuery(MainDB& db, CodeKind kind) {
    ListQuery q = ListQuery::forTable(db, CodeImport::tableName(kind));
    auto& cols = q.columns();
    const QStringList shown = kind == CodeKind::Procedures
                                  ? QStringList{kCode, kDescription, kAmount}
                                  : QStringList{kCode, kDescription};
    cols.erase(std::remove_if(cols.begin(), cols.end(),
                              [&shown](const ListColumn& c) {
                                  return !shown.contains(c.field, Qt::CaseInsensitive);
                              }),
               cols.end());
    for (ListColumn& c : cols) {
        if (c.field.compare(kCode, Qt::CaseInsensitive) == 0) {
            c.caption = kCode;
            c.width = 90;
        } else if (c.field.compare(kDescription, Qt::CaseInsensitive) == 0) {
            c.caption = kDescription;
            c.width = 420;
        } else {
            // The erase above left just the three known names, so what reaches this branch is the
            // amount. A further shown column would need its own branch, or it would be captioned
            // and formatted as money.
            c.caption = kAmount;
            c.kind = ColumnKind::Money;
            c.width = 80;
        }
    }
    return q;
}

} // namespace

TfrmCodeList::TfrmCodeList(CodeKind kind, const QString& screenName, const QString& caption,
                           QWidget* parent)
    : TfrmBaseSDIGridDetail(screenName, parent), m_kind(kind) {
    setWindowTitle(caption);
    MainDB& db = MainDB::instance();
    // This comes first because the boxes created below are bound to the editor it returns.
    RecordEditor* ed = openRecords(db, CodeImport::tableName(kind), codeQuery(db, kind));

    auto* form = new QFormLayout(detailPane());
    m_code = new QLineEdit(detailPane());
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_description = new QLineEdit(detailPane());
    m_description->setObjectName(QStringLiteral("edtDescription"));
    form->addRow(kCode, m_code);
    form->addRow(kDescription, m_description);
    ed->bindText(m_code, kCode);
    ed->bindText(m_description, kDescription);
    // Only procedures have an amount. For the diagnosis kinds m_amount stays null, which is why
    // the width loop below tests each box.
    if (kind == CodeKind::Procedures) {
        m_amount = new QLineEdit(detailPane());
        m_amount->setObjectName(QStringLiteral("edtAmount"));
        form->addRow(kAmount, m_amount);
        ed->bindText(m_amount, kAmount);
    }
    auto* changedBy = new QLineEdit(detailPane());
    changedBy->setObjectName(QStringLiteral("edtChangeUser"));
    auto* changeDate = new QLineEdit(detailPane());
    changeDate->setObjectName(QStringLiteral("edtChangeDate"));
    form->addRow(QStringLiteral("Changed By"), changedBy);
    form->addRow(QStringLiteral("Date"), changeDate);
    ed->bindAudit(changedBy, changeDate);
    for (QLineEdit* box : {m_code, m_amount, changeDate})
        if (box)
            box->setMaximumWidth(160);

    // A docked list is searched by description; FloatingShown switches the find to the code.
    findPanel()->setColumn(kDescription);
    setHandler(Act::FileImportCodes, [this] { importCodes(); });
}

// The visible actions are read after the base class has set its own, so the import is added to
// that set.
void TfrmCodeList::SetToolbarActions() {
    TfrmBaseSDIGridDetail::SetToolbarActions();
    applyToolbarActions(visibleActions() | actBit(Act::FileImportCodes));
}

// With no editor the action stays allowed, but importCodes then returns at once.
void TfrmCodeList::SetBtnState() {
    // The codes are not replaced under a row being typed.
    setActionAllowed(Act::FileImportCodes, !(editor() && editor()->isEditing()));
    TfrmBaseSDIGridDetail::SetBtnState();
}

QWidget* TfrmCodeList::firstDetailBox() const {
    return m_code;
}

void TfrmCodeList::importCodes() {
    // Repeats the button's test for other callers. m_importing stops a second import from starting
    // while the first runs, since the window still takes input then.
    if (!editor() || editor()->isEditing() || m_importing)
        return;
    Prompts& prompts = Prompts::current();
    const QString chosen = prompts.openFileName(this, CodeImport::fileDialogTitle(), QString(),
                                                CodeImport::fileDialogFilter());
    // An empty name means that the file dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // The full native path is for the warning text; the import itself opens `chosen`.
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    if (prompts.ask(this, windowTitle(), CodeImport::warningText(m_kind, path),
                    QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    // On a worker with its own connection: the window stays responsive, Cancel undoes it all.
    m_importing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    WorkerRun::Options options;
    options.operation = CodeImport::progressText(m_kind);
    // Copied so that the worker's function does not reach into this widget from another thread.
    const CodeKind kind = m_kind;
    const WorkerRun::Result result = WorkerRun::run(
        this, options,
        [kind, chosen](JobContext& job) {
            // The callback runs after each stored code. When the user has cancelled,
            // throwIfCancelled throws out of importFile before its transaction is committed, so
            // the old codes remain.
            CodeImport::importFile(job.db(), kind, chosen, [&job](int stored, int lines) {
                job.setProgress(stored, lines);
                job.throwIfCancelled();
            });
        },
        &error);
    // The cursor and the flag are put back before the result is looked at, because the failure
    // branch below leaves by an exception.
    QApplication::restoreOverrideCursor();
    m_importing = false;
    if (result != WorkerRun::Result::Done) {
        // Nothing changed: the list stays where it was.
        SetBtnState();
        // A failure is passed on as an Error with the worker's message; a cancelled run ends
        // quietly.
        if (result == WorkerRun::Result::Failed)
            throw Error(error);
        return;
    }
    // The whole list again, from its first row.
    if (model()->query().hasFind())
        clearFind();
    else
        refreshList();
    // The import deleted the row that was current before, so the selection starts again at the
    // top.
    if (!model()->isEmpty())
        grid()->setCurrentIndex(model()->index(0, 0));
    SetBtnState();
    Q_EMIT codesImported();
}

// The claim's box name must be a single character once trimmed and lowered. "E" gives edt_21_e on
// the 02/12 form and nothing on the 08/05 form, while "3" gives edt_21_3 on both. The letters a to
// d match neither range, and "10" fails on length.
QString TfrmCodeList::diagnosisBoxColumn(const PickOpener& claim) {
    const QString suffix = claim.currentDiagnosisBox().trimmed().toLower();
    if (suffix.size() != 1)
        return {};
    const QChar c = suffix.front();
    const bool number = c >= QLatin1Char('1') && c <= QLatin1Char('4');
    const bool letter = c >= QLatin1Char('e') && c <= QLatin1Char('l');
    const bool ok =
        claim.pickEdition() == PickOpener::Edition::Form0805 ? number : number || letter;
    return ok ? QStringLiteral("edt_21_") + suffix : QString();
}

QString TfrmCodeList::pickColumn(const PickOpener& claim) const {
    if (m_kind != CodeKind::Procedures)
        return diagnosisBoxColumn(claim);
    const int line = claim.currentServiceLine();
    return line >= 1 && line <= 6 ? QStringLiteral("edt_24d_%1").arg(line) : QString();
}

// The find column must be the code before the claim's text is looked up, as the box holds a code
// and not a description. Without an opener the lookup is skipped, but the focus is still set.
void TfrmCodeList::FloatingShown(QObject* opener) {
    if (PickOpener* claim = pickOpener(); claim && opener) {
        findPanel()->setColumn(kCode);
        const QString column = pickColumn(*claim);
        if (!column.isEmpty())
            findOpenerText(claim->claimBox(column));
    }
    focusListOrFind();
}

// The target is worked out anew, not remembered from opening, so the code goes to the box that is
// current at the moment of the pick.
void TfrmCodeList::PickRecord(QObject*) {
    PickOpener* claim = pickOpener();
    if (!claim)
        return;
    const QString column = pickColumn(*claim);
    if (column.isEmpty())
        return;
    const Row values = model()->rowValues(currentRow());
    claim->setClaimBox(column, values.text(kCode));
    // The charge goes to the same service line as the code. The line is known to be 1 to 6 here,
    // since pickColumn would otherwise have returned an empty name.
    if (m_kind == CodeKind::Procedures)
        claim->setClaimBox(QStringLiteral("edt_24f_%1").arg(claim->currentServiceLine()),
                           values.text(kAmount));
}

// The three classes differ in nothing but these arguments; having a type each lets the templates
// below create and register them.
TfrmDiagnosis::TfrmDiagnosis(QWidget* parent)
    : TfrmCodeList(CodeKind::Icd9, QStringLiteral("frmDiagnosis"), QStringLiteral("ICD9 Diagnosis"),
                   parent) {}

TfrmDiagnosisICD10::TfrmDiagnosisICD10(QWidget* parent)
    : TfrmCodeList(CodeKind::Icd10, QStringLiteral("frmDiagnosisICD10"),
                   QStringLiteral("ICD10 Diagnosis"), parent) {}

TfrmProcedure::TfrmProcedure(QWidget* parent)
    : TfrmCodeList(CodeKind::Procedures, QStringLiteral("frmProcedure"),
                   QStringLiteral("Procedures"), parent) {}

namespace {

template <typename Screen> TfrmBaseSDI* dockScreen(QWidget* main) {
    return new Screen(main);
}

// The purpose comes from the current workspace, or is empty when there is none. The main window
// becomes the parent and so owns the list.
template <typename Screen> TfrmBase* floatScreen(QWidget* main, QObject* opener) {
    auto* w = new Screen(main);
    const Workspace* m = Workspace::current();
    w->showFloatingList(main, opener, m ? m->floatingPurpose() : QString());
    return w;
}

template <typename Screen> ModuleRegistry::Module module(int number) {
    return {number, ModuleRegistry::Edition::Any, dockScreen<Screen>, false, {}};
}

// These objects register the screens in their constructors, during static initialisation. Nothing
// refers to them by name, so this file must be linked into the program for the screens to be
// found.
const ModuleRegistry::Registrar icd9Module(module<TfrmDiagnosis>(7));
const ModuleRegistry::Registrar icd10Module(module<TfrmDiagnosisICD10>(20));
const ModuleRegistry::Registrar procedureModule(module<TfrmProcedure>(8));

const FloatingLists::Registrar icd9List({FloatingLists::Kind::Diagnosis,
                                         QStringLiteral("TfrmDiagnosis"),
                                         floatScreen<TfrmDiagnosis>});
const FloatingLists::Registrar icd10List({FloatingLists::Kind::DiagnosisICD10,
                                          QStringLiteral("TfrmDiagnosisICD10"),
                                          floatScreen<TfrmDiagnosisICD10>});
const FloatingLists::Registrar procedureList({FloatingLists::Kind::Procedure,
                                              QStringLiteral("TfrmProcedure"),
                                              floatScreen<TfrmProcedure>});

} // namespace
} // namespace z6
