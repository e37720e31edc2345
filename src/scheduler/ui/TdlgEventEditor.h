#pragma once

#include "scheduler/SchedulerEvent.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;

namespace z6 {

class SchedulerModel;

// The event editor: subject, location, label, start and end, all day, "show as", reminder,
// physician, notes and the recurrence of a series. It edits a copy; the caller stores it.
class TdlgEventEditor : public QDialog {
    Q_OBJECT
public:
    TdlgEventEditor(SchedulerModel* model, const SchedulerEvent& event, QWidget* parent = nullptr);

    // The event as the dialog leaves it (after "Save & Close").
    SchedulerEvent event() const;
    // "Delete" was chosen.
    bool deleteChosen() const { return m_delete; }

    QLineEdit* subjectBox() const { return m_subject; }

private:
    void allDayToggled(bool on);
    void editRecurrence();
    void showRecurrence();
    bool check();

    SchedulerModel* m_model;
    SchedulerEvent m_event;
    bool m_delete = false;
    QLineEdit* m_subject;
    QLineEdit* m_location;
    QComboBox* m_label;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    QTimeEdit* m_endTime;
    QCheckBox* m_allDay;
    QComboBox* m_showAs;
    QCheckBox* m_reminder;
    QComboBox* m_reminderMinutes;
    QComboBox* m_physician;
    QPlainTextEdit* m_message;
    QLabel* m_recurrenceText;
};

} // namespace z6
