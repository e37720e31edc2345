#include "records/ui/TfrmPlaceSvc.h"

#include "data/MainDB.h"
#include "data/Row.h"
#include "records/PlaceOfServiceList.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/PickOpener.h"
#include "screens/SqlListModel.h"
#include "screens/Workspace.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace z6 {

TfrmPlaceSvc::TfrmPlaceSvc(QWidget* parent)
    : TfrmBaseSDIGridDetail(QStringLiteral("frmPlaceSvc"), parent) {
    setWindowTitle(QStringLiteral("Place of Service"));
    auto* form = new QFormLayout(detailPane());
    m_code = new QLineEdit(detailPane());
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_name = new QLineEdit(detailPane());
    m_name->setObjectName(QStringLiteral("edtName"));
    m_description = new QPlainTextEdit(detailPane());
    m_description->setObjectName(QStringLiteral("memDescription"));
    m_description->setFrameShape(QFrame::NoFrame);
    for (QLineEdit* e : {m_code, m_name})
        e->setReadOnly(true);
    m_description->setReadOnly(true);
    form->addRow(QStringLiteral("Code"), m_code);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Description"), m_description);
    // No editing here: the list only shows the shipped rows.
    setHandler(Act::EditEdit, {});
    openList(MainDB::instance(), PlaceOfServiceList::query());
}

void TfrmPlaceSvc::SetToolbarActions() {
    applyToolbarActions(actBits(Act::EditCut, Act::EditCopy, Act::EditPaste));
    SetBtnState();
}

void TfrmPlaceSvc::ShowDetail(int row) {
    const Row values = model() ? model()->rowValues(row) : Row();
    m_code->setText(values.text(QStringLiteral("Code")));
    m_name->setText(values.text(QStringLiteral("Name")));
    m_description->setPlainText(values.text(QStringLiteral("Description")));
}

void TfrmPlaceSvc::FloatingShown(QObject* opener) {
    if (PickOpener* claim = pickOpener(); claim && opener) {
        const int line = claim->currentServiceLine();
        if (line >= 1 && line <= 6)
            findOpenerText(claim->claimBox(QStringLiteral("edt_24b_%1").arg(line)));
    }
    focusListOrFind();
}

void TfrmPlaceSvc::PickRecord(QObject*) {
    PickOpener* claim = pickOpener();
    if (!claim)
        return;
    const int line = claim->currentServiceLine();
    if (line < 1 || line > 6)
        return;
    const Row values = model()->rowValues(currentRow());
    claim->setClaimBox(QStringLiteral("edt_24b_%1").arg(line), values.text(QStringLiteral("Code")));
}

namespace {

const ModuleRegistry::Registrar
    moduleRegistration({10,
                        ModuleRegistry::Edition::Any,
                        [](QWidget* main) -> TfrmBaseSDI* { return new TfrmPlaceSvc(main); },
                        false,
                        {}});

const FloatingLists::Registrar
    floatingRegistration({FloatingLists::Kind::PlaceOfService, QStringLiteral("TfrmPlaceSvc"),
                          [](QWidget* main, QObject* opener) -> TfrmBase* {
                              auto* w = new TfrmPlaceSvc(main);
                              const Workspace* m = Workspace::current();
                              w->showFloatingList(main, opener,
                                                  m ? m->floatingPurpose() : QString());
                              return w;
                          }});

} // namespace
} // namespace z6
