/*
 * Lets the user edit one event in a dialog. The constructor fills the widgets from the given event
 * and keeps a copy in m_event; event() later lays the widgets' values over that copy, so fields
 * without a widget pass through unchanged. The recurrence is the exception: editRecurrence writes
 * it straight into m_event. Saving goes through check(), while deleting sets m_delete and accepts
 * at once, so an accepted dialog can mean either.
 */
#include "scheduler/ui/TdlgEventEditor.h"

#include "scheduler/Recurrence.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/TdlgRecurrence.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace z6 {

namespace {

// The one-pixel outline of a 13 by 13 rectangle covers the pixels 0 to 13, which fills the
// 14-pixel icon exactly.
QIcon swatch(const QColor& c) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(c);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// Choices in minutes. The constructor adds the event's own value if it is not among them.
const int kReminderChoices[] = {0, 5, 10, 15, 30, 60, 120, 240, 1440, 2880};

// Takes the largest unit that divides evenly: 2880 gives "2 days", 120 gives "2 hours", 90 stays
// "90 minutes", and 1500, not a whole number of days, gives "25 hours".
QString reminderText(int minutes) {
    if (minutes >= 1440 && minutes % 1440 == 0)
        return minutes == 1440 ? QStringLiteral("1 day")
                               : QStringLiteral("%1 days").arg(minutes / 1440);
    if (minutes >= 60 && minutes % 60 == 0)
        return minutes == 60 ? QStringLiteral("1 hour")
                             : QStringLiteral("%1 hours").arg(minutes / 60);
    return QStringLiteral("%1 minutes").arg(minutes);
}

} // namespace

// Fills each widget before connecting its signal, so that setting the first values does not run
// the handlers. The model is read right away for captions and physicians and must not be null.
TdlgEventEditor::TdlgEventEditor(SchedulerModel* model, const SchedulerEvent& event,
                                 QWidget* parent)
    : QDialog(parent), m_model(model), m_event(event) {
    setObjectName(QStringLiteral("TdlgEventEditor"));
    const QString subject = event.caption.isEmpty() ? QStringLiteral("Untitled") : event.caption;
    setWindowTitle(subject + QStringLiteral(" - ") +
                   (event.allDay() ? QStringLiteral("Event") : QStringLiteral("Appointment")));
    const SchedulerSettings& s = model->settings();
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_subject = new QLineEdit(event.caption, this);
    m_subject->setObjectName(QStringLiteral("edtSubject"));
    m_subject->setMaxLength(255);
    m_location = new QLineEdit(event.location, this);
    m_location->setObjectName(QStringLiteral("edtLocation"));
    m_location->setMaxLength(255);
    m_label = new QComboBox(this);
    m_label->setObjectName(QStringLiteral("cbLabel"));
    // Each entry carries its label number as data, with -1 for none; event() reads that data and
    // not the position in the list.
    m_label->addItem(swatch(Qt::white), QStringLiteral("None"), -1);
    for (int i = 0; i < 10; ++i)
        m_label->addItem(swatch(QColor::fromRgb(labelRgb(i))), s.labelCaption(i), i);
    // findData gives -1 for a label that is not in the list, and the lower limit of 0 then selects
    // "None".
    m_label->setCurrentIndex(std::max(0, m_label->findData(event.label)));
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location, 1);
    locationRow->addWidget(new QLabel(QStringLiteral("Label:"), this));
    locationRow->addWidget(m_label);
    form->addRow(QStringLiteral("&Subject:"), m_subject);
    form->addRow(QStringLiteral("Location:"), locationRow);

    m_startDate = new QDateEdit(this);
    m_startTime = new QTimeEdit(this);
    m_endDate = new QDateEdit(this);
    m_endTime = new QTimeEdit(this);
    for (QDateEdit* d : {m_startDate, m_endDate}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {m_startTime, m_endTime})
        t->setDisplayFormat(QStringLiteral("h:mm AP"));
    m_startDate->setObjectName(QStringLiteral("dtStart"));
    m_startTime->setObjectName(QStringLiteral("tmStart"));
    m_endDate->setObjectName(QStringLiteral("dtEnd"));
    m_endTime->setObjectName(QStringLiteral("tmEnd"));
    m_startDate->setDate(event.start.date());
    m_startTime->setTime(event.start.time());
    // An all-day event ends at midnight after its last day; the box shows that last day.
    m_endDate->setDate(event.allDay() ? event.finish.addDays(-1).date() : event.finish.date());
    m_endTime->setTime(event.finish.time());
    m_allDay = new QCheckBox(QStringLiteral("All day event"), this);
    m_allDay->setObjectName(QStringLiteral("cbAllDay"));
    m_allDay->setChecked(event.allDay());
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_startDate);
    startRow->addWidget(m_startTime);
    startRow->addWidget(m_allDay);
    startRow->addStretch();
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(m_endDate);
    endRow->addWidget(m_endTime);
    endRow->addStretch();
    form->addRow(QStringLiteral("Start time:"), startRow);
    form->addRow(QStringLiteral("End time:"), endRow);
    // Moving the start keeps the length.
    connect(m_startDate, &QDateEdit::dateChanged, this,
            [this, previous = event.start.date()](const QDate& d) mutable {
                // Shifts the end by as many days as the start moved: from the 3rd to the 5th moves
                // it by two. The lambda keeps the last date in previous, which has to be updated
                // each time, or the next change would be counted from the first date again.
                m_endDate->setDate(m_endDate->date().addDays(previous.daysTo(d)));
                previous = d;
            });
    connect(m_allDay, &QCheckBox::toggled, this, &TdlgEventEditor::allDayToggled);

    m_showAs = new QComboBox(this);
    m_showAs->setObjectName(QStringLiteral("cbShowAs"));
    for (int i = 0; i < 4; ++i)
        m_showAs->addItem(s.showAsCaption(i), i);
    // Forces the state into 0 to 3, the range of the four entries, whose positions equal their
    // values.
    m_showAs->setCurrentIndex(std::clamp(event.state, 0, 3));
    m_reminder = new QCheckBox(QStringLiteral("Reminder:"), this);
    m_reminder->setObjectName(QStringLiteral("cbReminder"));
    m_reminder->setChecked(event.hasReminder());
    m_reminderMinutes = new QComboBox(this);
    m_reminderMinutes->setObjectName(QStringLiteral("cbReminderMinutes"));
    for (int m : kReminderChoices)
        m_reminderMinutes->addItem(reminderText(m), m);
    // A value such as 45 is appended as an entry of its own. The lookup below then finds it, and
    // saving without a change keeps it.
    if (m_reminderMinutes->findData(event.reminderMinutes) < 0)
        m_reminderMinutes->addItem(reminderText(event.reminderMinutes), event.reminderMinutes);
    m_reminderMinutes->setCurrentIndex(m_reminderMinutes->findData(event.reminderMinutes));
    m_reminderMinutes->setEnabled(event.hasReminder());
    connect(m_reminder, &QCheckBox::toggled, m_reminderMinutes, &QWidget::setEnabled);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(m_reminder);
    stateRow->addWidget(m_reminderMinutes);
    stateRow->addSpacing(20);
    stateRow->addWidget(new QLabel(QStringLiteral("Show time as:"), this));
    stateRow->addWidget(m_showAs);
    stateRow->addStretch();
    form->addRow(QString(), stateRow);

    m_physician = new QComboBox(this);
    m_physician->setObjectName(QStringLiteral("cbPhysician"));
    m_physician->addItem(QStringLiteral("(None)"), -1);
    for (const Physician& p : model->physicians())
        m_physician->addItem(p.name, p.resourceId);
    // The value -1 stands for no physician. An id that is not in the list also selects the first
    // entry.
    m_physician->setCurrentIndex(
        std::max(0, m_physician->findData(event.resourceId ? *event.resourceId : -1)));
    form->addRow(QStringLiteral("&Physician:"), m_physician);
    top->addLayout(form);

    m_message = new QPlainTextEdit(event.message, this);
    m_message->setObjectName(QStringLiteral("memMessage"));
    top->addWidget(m_message, 1);

    m_recurrenceText = new QLabel(this);
    m_recurrenceText->setObjectName(QStringLiteral("lblRecurrence"));
    top->addWidget(m_recurrenceText);

    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(QStringLiteral("Save && Close"), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    auto* recurrence =
        buttons->addButton(QStringLiteral("&Recurrence..."), QDialogButtonBox::ActionRole);
    recurrence->setObjectName(QStringLiteral("btnRecurrence"));
    // An occurrence is changed on its own; its series is edited through the series.
    recurrence->setEnabled(!event.inSeries());
    // A new event that is not part of a series has nothing to delete yet, so it gets no such
    // button.
    if (event.id != 0 || event.inSeries()) {
        auto* del =
            buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::DestructiveRole);
        connect(del, &QPushButton::clicked, this, [this] {
            // Set before accept(), because the result code is the same as for saving. The entries
            // are not checked on this path.
            m_delete = true;
            accept();
        });
    }
    buttons->addButton(QDialogButtonBox::Cancel);
    // Saving hangs on the click and not on the button box's accepted signal, so that a failed
    // check() keeps the dialog open.
    connect(save, &QPushButton::clicked, this, [this] {
        if (check())
            accept();
    });
    connect(recurrence, &QPushButton::clicked, this, &TdlgEventEditor::editRecurrence);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
    // Called by hand because the box was ticked before its signal was connected; without this, the
    // time fields would show for an all-day event.
    allDayToggled(event.allDay());
    showRecurrence();
    resize(560, 430);
    m_subject->setFocus();
}

// Hides the times for an all-day event and, for a new one (id 0), switches "Show time as" to Free.
// A stored event keeps its choice, and clearing the box does not bring back the earlier one.
void TdlgEventEditor::allDayToggled(bool on) {
    m_startTime->setVisible(!on);
    m_endTime->setVisible(!on);
    m_showAs->setCurrentIndex(on && m_event.id == 0 ? int(SchedulerEvent::Free)
                                                    : m_showAs->currentIndex());
}

// A pattern without a rule does not count as one here and goes on to the next test.
void TdlgEventEditor::showRecurrence() {
    if (m_event.type == SchedulerEvent::Pattern && !m_event.recurrence.isEmpty())
        m_recurrenceText->setText(QStringLiteral("Recurrence: ") +
                                  Recurrence::describe(m_event.recurrence));
    else if (m_event.inSeries())
        m_recurrenceText->setText(QStringLiteral("This is one occurrence of a recurring series."));
    else
        m_recurrenceText->clear();
}

// Passes on the start date as it stands in the dialog, even if not saved yet. The result goes into
// m_event alone, so cancelling the editor afterwards drops it; cancelling the recurrence dialog
// changes nothing.
void TdlgEventEditor::editRecurrence() {
    TdlgRecurrence dlg(m_event.type == SchedulerEvent::Pattern ? m_event.recurrence : QString(),
                       m_startDate->date(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (dlg.removed()) {
        // Type and rule change together, so that a normal event does not keep an old rule.
        m_event.type = SchedulerEvent::Normal;
        m_event.recurrence.clear();
    } else {
        m_event.type = SchedulerEvent::Pattern;
        m_event.recurrence = dlg.rule();
    }
    showRecurrence();
}

// Tests the very value that event() would hand out, so what is checked is what gets saved. An
// appointment whose start and end are equal passes.
bool TdlgEventEditor::check() {
    const SchedulerEvent e = event();
    if (e.finish < e.start) {
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("The end time you entered occurs before the start time."));
        return false;
    }
    return true;
}

// Builds the result without changing m_event, so it can be called repeatedly. Starting from the
// copy preserves the id, the type and the recurrence.
SchedulerEvent TdlgEventEditor::event() const {
    SchedulerEvent e = m_event;
    e.caption = m_subject->text().trimmed();
    e.location = m_location->text().trimmed();
    e.label = m_label->currentData().toInt();
    // Must come before the test below, which reads the flag back from e.
    e.setAllDay(m_allDay->isChecked());
    if (e.allDay()) {
        e.start = QDateTime(m_startDate->date(), QTime(0, 0));
        // Reverses the constructor's step back by one day: a last day of the 5th is stored as
        // midnight at the start of the 6th.
        e.finish = QDateTime(m_endDate->date().addDays(1), QTime(0, 0));
    } else {
        // Takes only hours and minutes, so seconds are stored as zero.
        e.start = QDateTime(m_startDate->date(),
                            QTime(m_startTime->time().hour(), m_startTime->time().minute()));
        e.finish = QDateTime(m_endDate->date(),
                             QTime(m_endTime->time().hour(), m_endTime->time().minute()));
    }
    e.state = m_showAs->currentData().toInt();
    // Compared before the new reminder values are written to e, since afterwards there would be no
    // difference to see. If nothing that affects it has changed, the stored reminderDate is kept.
    const bool reminderChanged = e.hasReminder() != m_reminder->isChecked() ||
                                 e.reminderMinutes != m_reminderMinutes->currentData().toInt() ||
                                 e.start != m_event.start;
    e.setReminder(m_reminder->isChecked());
    e.reminderMinutes = m_reminderMinutes->currentData().toInt();
    if (reminderChanged)
        e.reminderDate = e.hasReminder() ? e.start.addSecs(-60LL * e.reminderMinutes) : QDateTime();
    const int r = m_physician->currentData().toInt();
    // Turns the -1 of the "(None)" entry back into an empty value.
    e.resourceId = r >= 0 ? std::optional<int>(r) : std::nullopt;
    e.message = m_message->toPlainText();
    return e;
}

} // namespace z6
