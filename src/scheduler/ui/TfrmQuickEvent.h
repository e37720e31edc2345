#pragma once

#include "scheduler/SchedulerEvent.h"
#include "screens/TfrmBaseSDIGridDetail.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace z6 {

// The quick event (module 18, floating): a patient picked in the list gives the subject, the
// start is now and the finish follows after the default duration; the patient's phone and a
// canned message make the event's message. "Create" shows the event in the scheduler's event
// editor, which stores it when the user saves it there.
class TfrmQuickEvent : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    explicit TfrmQuickEvent(QWidget* parent = nullptr);
    ~TfrmQuickEvent() override;

    enum class Form { None, Appointment, Reminder, Custom };

    QLineEdit* subjectBox() const { return m_subject; }
    QRadioButton* formButton(Form f) const;
    QLineEdit* prefixBox() const { return m_prefix; }
    QComboBox* locationBox() const { return m_location; }
    QDateEdit* startDateBox() const { return m_startDate; }
    QTimeEdit* startTimeBox() const { return m_startTime; }
    QDateEdit* finishDateBox() const { return m_finishDate; }
    QTimeEdit* finishTimeBox() const { return m_finishTime; }
    QLineEdit* phoneBox() const { return m_phone; }
    QComboBox* messageList() const { return m_messages; }
    QPlainTextEdit* messageBox() const { return m_message; }
    QComboBox* physicianBox() const { return m_physician; }

    // The window became active: physicians, dates and times as at opening.
    void activated();
    // The subject from the chosen form and the highlighted patient.
    void composeSubject();
    // Re-reads the canned messages (each time the list opens).
    void reloadMessages();
    void chooseMessage(int index);
    // "Edit": the canned message list, with this window as opener.
    void editMessages();
    // "Edit Default Interval": the dialog, then the finish follows the new duration.
    void editDefaultInterval();
    // The event "Create" hands to the editor.
    SchedulerEvent composeEvent() const;
    // "Create": the event in the scheduler's editor, then the window closes.
    void create();

    // Shows a new event in the event editor and stores it when saved there; replaced by tests.
    using EditorRunner = std::function<bool(QWidget* parent, const SchedulerEvent& event)>;
    static void setEditorRunner(EditorRunner runner);

    static constexpr int kMessageLength = 240;

protected:
    bool event(QEvent* e) override;
    void FloatingShown(QObject* opener) override;

private:
    QString patientName() const;
    void setForm(Form f);
    void finishFromStart();

    Form m_form = Form::None;
    QLineEdit* m_subject;
    QRadioButton* m_appointment;
    QRadioButton* m_reminder;
    QRadioButton* m_custom;
    QLineEdit* m_prefix;
    QComboBox* m_location;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_finishDate;
    QTimeEdit* m_finishTime;
    QLineEdit* m_phone;
    QComboBox* m_messages;
    QPlainTextEdit* m_message;
    QComboBox* m_physician;
    bool m_creating = false;
};

} // namespace z6
