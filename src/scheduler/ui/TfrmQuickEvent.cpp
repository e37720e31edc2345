#include "scheduler/ui/TfrmQuickEvent.h"

#include "data/MainDB.h"
#include "scheduler/Physicians.h"
#include "scheduler/QuickEvents.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/SchedulerSettings.h"
#include "scheduler/ui/TdlgEventEditor.h"
#include "scheduler/ui/TfrmDefaultStartStopTime.h"
#include "scheduler/ui/TfrmScheduler.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/Workspace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace z6 {

namespace {

TfrmQuickEvent::EditorRunner& editorRunner() {
    static TfrmQuickEvent::EditorRunner runner;
    return runner;
}

// Without the scheduler open, the event goes through the same editor into the store; the
// scheduler shows it when it opens.
bool runEditor(QWidget* parent, const SchedulerEvent& event) {
    if (editorRunner())
        return editorRunner()(parent, event);
    if (TfrmScheduler* s = TfrmScheduler::current())
        return s->showEventEditor(event);
    SchedulerModel model(MainDB::instance());
    TdlgEventEditor dlg(&model, event, parent);
    if (dlg.exec() != QDialog::Accepted || dlg.deleteChosen())
        return false;
    try {
        SchedulerEvent e = dlg.event();
        model.addEvent(e);
    } catch (const Error& err) {
        Prompts::error(parent, err.message());
        return false;
    }
    return true;
}

ListQuery patientQuery() {
    auto col = [](const char* field, const char* caption, int width,
                  ColumnKind kind = ColumnKind::Text) {
        return ListColumn{
            QLatin1String(field), QLatin1String(field), QLatin1String(caption), kind, width, true};
    };
    std::vector<ListColumn> cols{
        col("Pt_Name", "Name", 170),      col("Pt_Street", "Street", 150),
        col("Pt_City", "City", 100),      col("Pt_State", "State", 45),
        col("Pt_ZipCode", "ZipCode", 70), col("Pt_Phone", "Phone", 95),
        col("Pt_Cell", "Cell", 95),       col("Pt_DOB", "Date of Birth", 90, ColumnKind::Date),
    };
    return ListQuery(QStringLiteral("Patient"), QStringLiteral("ID_Patient"), std::move(cols));
}

// A message drop-down that reads the canned messages again each time it opens.
class MessageCombo : public QComboBox {
public:
    MessageCombo(TfrmQuickEvent* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {}
    void showPopup() override {
        m_owner->reloadMessages();
        QComboBox::showPopup();
        if (QAbstractItemView* v = view())
            v->setMinimumWidth(300);
    }

private:
    TfrmQuickEvent* m_owner;
};

} // namespace

void TfrmQuickEvent::setEditorRunner(EditorRunner runner) {
    editorRunner() = std::move(runner);
}

TfrmQuickEvent::TfrmQuickEvent(QWidget* parent)
    : TfrmBaseSDIGridDetail(QStringLiteral("frmQuickEvent"), parent) {
    setObjectName(QStringLiteral("frmQuickEvent"));
    setWindowTitle(QStringLiteral("Create Quick Event"));
    RecordEditor* ed = openRecords(MainDB::instance(), QStringLiteral("Patient"), patientQuery());
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);

    QWidget* pane = detailPane();
    pane->setMinimumWidth(330);
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(5);
    int row = 0;
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, pane);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        return l;
    };

    label(QStringLiteral("Subject"));
    m_subject = new QLineEdit(pane);
    m_subject->setObjectName(QStringLiteral("edtSubject"));
    grid->addWidget(m_subject, row++, 1, 1, 3);

    auto* forms = new QHBoxLayout;
    m_appointment = new QRadioButton(QStringLiteral("Appointment"), pane);
    m_appointment->setObjectName(QStringLiteral("rbAppointment"));
    m_reminder = new QRadioButton(QStringLiteral("Reminder"), pane);
    m_reminder->setObjectName(QStringLiteral("rbReminder"));
    m_custom = new QRadioButton(pane);
    m_custom->setObjectName(QStringLiteral("rbCustom"));
    m_prefix = new QLineEdit(pane);
    m_prefix->setObjectName(QStringLiteral("edtPrefix"));
    forms->addWidget(m_appointment);
    forms->addWidget(m_reminder);
    forms->addWidget(m_custom);
    forms->addWidget(m_prefix, 1);
    grid->addLayout(forms, row++, 1, 1, 3);
    connect(m_appointment, &QRadioButton::clicked, this, [this] { setForm(Form::Appointment); });
    connect(m_reminder, &QRadioButton::clicked, this, [this] { setForm(Form::Reminder); });
    connect(m_custom, &QRadioButton::clicked, this, [this] {
        setForm(Form::Custom);
        m_prefix->setFocus(Qt::OtherFocusReason);
    });
    connect(m_prefix, &QLineEdit::textEdited, this, [this] {
        m_subject->setText(QuickEvents::subject(QuickEvents::SubjectForm::Custom, m_prefix->text(),
                                                patientName()));
    });

    label(QStringLiteral("Location"));
    m_location = new QComboBox(pane);
    m_location->setObjectName(QStringLiteral("cboLocation"));
    m_location->setEditable(true);
    m_location->addItems(
        {QStringLiteral("Office"), QStringLiteral("In Patient"), QStringLiteral("Out Patient")});
    m_location->setCurrentIndex(0);
    grid->addWidget(m_location, row++, 1, 1, 3);

    auto dateBox = [pane](const char* name) {
        auto* d = new QDateEdit(pane);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        return d;
    };
    auto timeBox = [pane](const char* name) {
        auto* t = new QTimeEdit(pane);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(QStringLiteral("h:mm AP"));
        return t;
    };
    label(QStringLiteral("Start"));
    m_startDate = dateBox("dtpStartDate");
    m_startTime = timeBox("dtpStartTime");
    grid->addWidget(m_startDate, row, 1);
    grid->addWidget(m_startTime, row++, 2);
    label(QStringLiteral("Finish"));
    m_finishDate = dateBox("dtpFinishDate");
    m_finishTime = timeBox("dtpFinishTime");
    grid->addWidget(m_finishDate, row, 1);
    grid->addWidget(m_finishTime, row++, 2);

    label(QStringLiteral("Phone"));
    m_phone = new QLineEdit(pane);
    m_phone->setObjectName(QStringLiteral("edtPhone"));
    ed->bindPhone(m_phone, QStringLiteral("Pt_Phone"));
    grid->addWidget(m_phone, row++, 1);

    label(QStringLiteral("Message"));
    m_messages = new MessageCombo(this, pane);
    m_messages->setObjectName(QStringLiteral("cboMessage"));
    auto* editMessages = new QPushButton(QStringLiteral("Edit"), pane);
    editMessages->setObjectName(QStringLiteral("btnEditMessages"));
    editMessages->setAutoDefault(false);
    grid->addWidget(m_messages, row, 1, 1, 2);
    grid->addWidget(editMessages, row++, 3);
    connect(m_messages, &QComboBox::activated, this, &TfrmQuickEvent::chooseMessage);
    connect(editMessages, &QPushButton::clicked, this, &TfrmQuickEvent::editMessages);

    m_message = new QPlainTextEdit(pane);
    m_message->setObjectName(QStringLiteral("memMessage"));
    m_message->setTabChangesFocus(true);
    m_message->setMinimumHeight(80);
    grid->addWidget(m_message, row++, 1, 1, 3);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_message->toPlainText();
        if (t.size() <= kMessageLength)
            return;
        // Typed or pasted past the limit: the rest does not fit.
        QTextCursor c = m_message->textCursor();
        const int at = std::min(c.position(), kMessageLength);
        m_message->setPlainText(t.left(kMessageLength));
        c = m_message->textCursor();
        c.setPosition(at);
        m_message->setTextCursor(c);
    });

    label(QStringLiteral("Physician"));
    m_physician = new QComboBox(pane);
    m_physician->setObjectName(QStringLiteral("cboPhysician"));
    m_physician->setEnabled(false);
    grid->addWidget(m_physician, row++, 1, 1, 3);

    auto* interval = new QPushButton(QStringLiteral("Edit Default Interval"), pane);
    interval->setObjectName(QStringLiteral("btnDefaultInterval"));
    interval->setAutoDefault(false);
    grid->addWidget(interval, row++, 1, 1, 2, Qt::AlignLeft);
    connect(interval, &QPushButton::clicked, this, &TfrmQuickEvent::editDefaultInterval);

    grid->setRowStretch(row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* createBtn = new QPushButton(QStringLiteral("Create"), pane);
    createBtn->setObjectName(QStringLiteral("btnCreate"));
    createBtn->setDefault(true);
    auto* cancelBtn = new QPushButton(QStringLiteral("Cancel"), pane);
    cancelBtn->setObjectName(QStringLiteral("btnCancel"));
    cancelBtn->setAutoDefault(false);
    buttons->addWidget(createBtn);
    buttons->addWidget(cancelBtn);
    grid->addLayout(buttons, row++, 0, 1, 4);
    connect(createBtn, &QPushButton::clicked, this, &TfrmQuickEvent::create);
    connect(cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // A click on a patient composes the subject; a double click only empties the purpose.
    connect(this->grid(), &QAbstractItemView::clicked, this, [this] { composeSubject(); });
    connect(this->grid(), &QAbstractItemView::doubleClicked, this, [] {
        if (Workspace* w = Workspace::current())
            w->setFloatingPurpose(QString());
    });
    reloadMessages();
    activated();
}

TfrmQuickEvent::~TfrmQuickEvent() = default;

QRadioButton* TfrmQuickEvent::formButton(Form f) const {
    switch (f) {
    case Form::Appointment:
        return m_appointment;
    case Form::Reminder:
        return m_reminder;
    case Form::Custom:
        return m_custom;
    case Form::None:
        break;
    }
    return nullptr;
}

QString TfrmQuickEvent::patientName() const {
    const int row = currentRow();
    if (row < 0)
        return {};
    const int col = model()->query().columnByField(QStringLiteral("Pt_Name"));
    return model()->data(model()->index(row, col)).toString();
}

void TfrmQuickEvent::setForm(Form f) {
    m_form = f;
    composeSubject();
}

void TfrmQuickEvent::composeSubject() {
    using SF = QuickEvents::SubjectForm;
    const SF form = m_form == Form::Appointment ? SF::Appointment
                    : m_form == Form::Reminder  ? SF::Reminder
                    : m_form == Form::Custom    ? SF::Custom
                                                : SF::None;
    m_subject->setText(QuickEvents::subject(form, m_prefix->text(), patientName()));
}

void TfrmQuickEvent::finishFromStart() {
    const int minutes = SchedulerSettings::load(MainDB::instance()).defaultSpanMinutes();
    const QDateTime finish =
        QuickEvents::finishAfter(QDateTime(m_startDate->date(), m_startTime->time()), minutes);
    m_finishTime->setTime(finish.time());
    // Past midnight the finish falls on the next day, as the time box alone cannot show.
    m_finishDate->setDate(finish.date());
}

void TfrmQuickEvent::activated() {
    MainDB& db = MainDB::instance();
    const std::vector<Physician> doctors = Physicians::all(db);
    m_physician->clear();
    for (const Physician& p : doctors)
        m_physician->addItem(p.name, p.resourceId);
    m_physician->setEnabled(!doctors.empty());
    m_physician->setCurrentIndex(doctors.empty() ? -1 : 0);
    const QDateTime now = QDateTime::currentDateTime();
    m_startDate->setDate(now.date());
    m_finishDate->setDate(now.date());
    m_startTime->setTime(QTime(now.time().hour(), now.time().minute()));
    finishFromStart();
    m_subject->setFocus(Qt::OtherFocusReason);
}

void TfrmQuickEvent::reloadMessages() {
    const QStringList texts = QuickEvents::cannedMessages(MainDB::instance());
    m_messages->clear();
    m_messages->addItems(texts);
    m_messages->setCurrentIndex(-1);
}

void TfrmQuickEvent::chooseMessage(int index) {
    if (index < 0 || index >= m_messages->count())
        return;
    m_message->clear();
    m_message->setPlainText(m_messages->itemText(index));
}

void TfrmQuickEvent::editMessages() {
    if (Workspace* w = Workspace::current()) {
        w->setFloatingPurpose(QStringLiteral("Physicians"));
        w->openFloatingList(FloatingLists::Kind::CustomEventMessage, this);
        return;
    }
    // Without a main window (a test, a screen shown alone) the list opens on its own.
    if (const FloatingLists::List* l = FloatingLists::find(FloatingLists::Kind::CustomEventMessage))
        l->create(window(), this);
}

void TfrmQuickEvent::editDefaultInterval() {
    // The dialog is its own window: it lives until this window closes.
    auto* dlg = new TfrmDefaultStartStopTime(MainDB::instance(), this);
    dlg->exec();
    finishFromStart();
}

SchedulerEvent TfrmQuickEvent::composeEvent() const {
    SchedulerEvent e;
    e.caption = m_subject->text();
    e.location = m_location->currentText();
    e.start = QDateTime(m_startDate->date(), m_startTime->time());
    e.finish = QDateTime(m_finishDate->date(), m_finishTime->time());
    if (e.finish < e.start)
        e.finish = e.start;
    QString phone = m_phone->text();
    if (!phone.contains(QRegularExpression(QStringLiteral("\\d"))))
        phone.clear();
    e.message = QuickEvents::message(phone, m_message->toPlainText());
    if (m_physician->count() > 0 && m_physician->currentIndex() >= 0)
        e.resourceId = m_physician->currentData().toInt();
    return e;
}

void TfrmQuickEvent::create() {
    // A phone typed here is an edit of the patient: it is kept before the event is made.
    if (editor() && editor()->isEditing()) {
        try {
            saveRecord();
        } catch (const Error& err) {
            Prompts::error(this, err.message());
            return;
        }
    }
    const SchedulerEvent e = composeEvent();
    m_creating = true;
    runEditor(this, e);
    m_creating = false;
    close();
}

bool TfrmQuickEvent::event(QEvent* e) {
    const bool handled = TfrmBaseSDIGridDetail::event(e);
    if (e->type() == QEvent::WindowActivate && !m_creating)
        activated();
    return handled;
}

void TfrmQuickEvent::FloatingShown(QObject*) {
    activated();
}

namespace {

const FloatingLists::Registrar
    floatingRegistration({FloatingLists::Kind::QuickEvent, QStringLiteral("TfrmQuickEvent"),
                          [](QWidget* main, QObject* opener) -> TfrmBase* {
                              auto* w = new TfrmQuickEvent(main);
                              w->showFloatingList(main, opener, QStringLiteral("QuickEvent"));
                              w->resize(1000, 520);
                              return w;
                          }});

} // namespace
} // namespace z6
