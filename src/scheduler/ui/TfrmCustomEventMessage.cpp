#include "scheduler/ui/TfrmCustomEventMessage.h"

#include "data/MainDB.h"
#include "scheduler/QuickEvents.h"
#include "screens/ModuleRegistry.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/Workspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace z6 {

namespace {

ListQuery messageQuery() {
    std::vector<ListColumn> cols{{QStringLiteral("Message"), QStringLiteral("Message"),
                                  QStringLiteral("Message"), ColumnKind::Text, 420, true}};
    return ListQuery(QStringLiteral("CustomEventMessage"), QStringLiteral("ID"), std::move(cols));
}

QString counterText(int n) {
    return QStringLiteral("%1/%2").arg(n).arg(QuickEvents::kCannedLength);
}

} // namespace

TfrmCustomEventMessage::TfrmCustomEventMessage(QWidget* parent)
    : TfrmBaseSDIGridDetail(QStringLiteral("frmCustomEventMessage"), parent) {
    setObjectName(QStringLiteral("frmCustomEventMessage"));
    setWindowTitle(QStringLiteral("Custom Event Message List"));
    detailPane()->setMinimumWidth(300);
    RecordEditor* ed =
        openRecords(MainDB::instance(), QStringLiteral("CustomEventMessage"), messageQuery());
    setHandler(Act::EditCancel, [this] { cancelWithQuestion(); });

    auto* outer = new QVBoxLayout(detailPane());
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    outer->addLayout(form);

    auto* messageRow = new QHBoxLayout;
    m_message = new QPlainTextEdit(detailPane());
    m_message->setObjectName(QStringLiteral("memMessage"));
    m_message->setTabChangesFocus(true);
    m_message->setMinimumHeight(110);
    ed->bindMemo(m_message, QStringLiteral("Message"), QuickEvents::kCannedLength);
    m_counter = new QLabel(counterText(0), detailPane());
    m_counter->setObjectName(QStringLiteral("lblCounter"));
    m_counter->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_counter->setMinimumWidth(m_counter->fontMetrics().horizontalAdvance(counterText(230)) + 4);
    messageRow->addWidget(m_message, 1);
    messageRow->addWidget(m_counter);
    form->addRow(QStringLiteral("Message"), messageRow);
    auto count = [this] { m_counter->setText(counterText(int(m_message->toPlainText().size()))); };
    connect(m_message, &QPlainTextEdit::textChanged, this, count);
    connect(ed, &RecordEditor::shown, this, count);
    count(); // the row shown while the boxes were bound

    auto* changedBy = new QLineEdit(detailPane());
    changedBy->setObjectName(QStringLiteral("edtChangeUser"));
    auto* changeDate = new QLineEdit(detailPane());
    changeDate->setObjectName(QStringLiteral("edtChangeDate"));
    for (QLineEdit* e : {changedBy, changeDate})
        e->setFocusPolicy(Qt::ClickFocus);
    form->addRow(QStringLiteral("Changed By"), changedBy);
    form->addRow(QStringLiteral("Date"), changeDate);
    ed->bindAudit(changedBy, changeDate);
    outer->addStretch(1);
}

QWidget* TfrmCustomEventMessage::firstDetailBox() const {
    return m_message;
}

namespace {

const FloatingLists::Registrar floatingRegistration(
    {FloatingLists::Kind::CustomEventMessage, QStringLiteral("TfrmCustomEventMessage"),
     [](QWidget* main, QObject* opener) -> TfrmBase* {
         auto* w = new TfrmCustomEventMessage(main);
         const Workspace* m = Workspace::current();
         w->showFloatingList(main, opener, m ? m->floatingPurpose() : QStringLiteral("Physicians"));
         // A list that opens empty shows no detail pane until New.
         if (w->model()->rowCount() == 0)
             w->detailPane()->hide();
         return w;
     }});

} // namespace
} // namespace z6
