// The quick event, the canned message list and the default-duration dialog: the subject from a
// patient, the times from the default duration, the message, the physician, "Create" through
// the event editor.
#include "../app/AppTestSupport.h"
#include "TestSupport.h"

#include "data/RecordTable.h"
#include "scheduler/EventStore.h"
#include "scheduler/QuickEvents.h"
#include "scheduler/SchedulerSettings.h"
#include "scheduler/ui/TfrmCustomEventMessage.h"
#include "scheduler/ui/TfrmDefaultStartStopTime.h"
#include "scheduler/ui/TfrmQuickEvent.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

using namespace z6;
using Form = TfrmQuickEvent::Form;

namespace {

void addPatient(MainDB& db, const QString& name, const QString& phone = {}) {
    RecordTable(db, QStringLiteral("Patient"))
        .insert({{QStringLiteral("Pt_Name"), name}, {QStringLiteral("Pt_Phone"), phone}});
}

void addPhysician(MainDB& db, const QString& name) {
    RecordTable(db, QStringLiteral("Physicians")).insert({{QStringLiteral("Name"), name}});
}

void addMessage(MainDB& db, const QString& text) {
    RecordTable(db, QStringLiteral("CustomEventMessage"))
        .insert({{QStringLiteral("Message"), text}});
}

// Pictures for looking at: written when ZENTRIX6_SCREENSHOT_DIR names a folder.
void shoot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

// A quick-event window as the main window makes it, closed and freed at the end.
struct QuickWindow {
    QPointer<TfrmQuickEvent> w;
    QuickWindow() : w(new TfrmQuickEvent) {
        w->resize(1000, 520);
        w->show();
        QCoreApplication::processEvents();
    }
    ~QuickWindow() {
        if (w) {
            w->close();
            delete w.data();
        }
    }
    TfrmQuickEvent* operator->() const { return w; }
    // A click on the patient row with this name.
    void clickPatient(const QString& name) {
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->data(w->model()->index(r, 0)).toString() == name) {
                const QModelIndex i = w->model()->index(r, 0);
                w->grid()->setCurrentIndex(i);
                Q_EMIT w->grid()->clicked(i);
                return;
            }
        QFAIL("no such patient");
    }
};

} // namespace

class TestQuickEvent : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> tmp;

private Q_SLOTS:
    void init() { tmp = std::make_unique<test::TempDatabase>(); }
    void cleanup() {
        TfrmQuickEvent::setEditorRunner({});
        tmp.reset();
    }

    // Each trigger of the table composes the subject from the form and the patient.
    void subject_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("formAfterClick");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name alone") << int(Form::None) << "" << false << "DOE, JANE";
        QTest::newRow("appointment, then click")
            << int(Form::Appointment) << "" << false << "Appointment: DOE, JANE";
        QTest::newRow("click, then reminder")
            << int(Form::Reminder) << "" << true << "Reminder: DOE, JANE";
        QTest::newRow("prefix, then click")
            << int(Form::Custom) << "Follow-up" << false << "Follow-up: DOE, JANE";
        QTest::newRow("click, then prefix typed")
            << int(Form::Custom) << "Recall" << true << "Recall: DOE, JANE";
    }
    void subject() {
        QFETCH(int, form);
        QFETCH(QString, prefix);
        QFETCH(bool, formAfterClick);
        QFETCH(QString, expected);
        addPatient(tmp->db(), QStringLiteral("ROE, RICHARD"));
        addPatient(tmp->db(), QStringLiteral("DOE, JANE"));
        QuickWindow w;
        auto chooseForm = [&] {
            if (Form(form) == Form::None)
                return;
            w->formButton(Form(form))->click();
            if (!prefix.isEmpty()) {
                w->prefixBox()->setFocus();
                QTest::keyClicks(w->prefixBox(), prefix);
            }
        };
        if (!formAfterClick)
            chooseForm();
        w.clickPatient(QStringLiteral("DOE, JANE"));
        if (formAfterClick)
            chooseForm();
        QCOMPARE(w->subjectBox()->text(), expected);
    }

    // Typing in the prefix box gives the prefix form whatever is chosen; an empty patient
    // list leaves the name out.
    void prefixAndEmptyList() {
        {
            QuickWindow w;
            w->formButton(Form::Appointment)->click();
            QCOMPARE(w->subjectBox()->text(), QStringLiteral("Appointment: "));
        }
        addPatient(tmp->db(), QStringLiteral("DOE, JANE"));
        QuickWindow w;
        w->formButton(Form::Appointment)->click();
        w.clickPatient(QStringLiteral("DOE, JANE"));
        QTest::keyClicks(w->prefixBox(), QStringLiteral("Follow-up"));
        QCOMPARE(w->subjectBox()->text(), QStringLiteral("Follow-up: DOE, JANE"));
        QVERIFY(w->formButton(Form::Appointment)->isChecked());
    }

    // The finish follows the stored duration; empty or not a number is no duration; a finish
    // past midnight falls on the next day.
    void finishTime_data() {
        QTest::addColumn<QString>("span");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("minutes");
        QTest::newRow("60") << "60" << QTime(9, 0) << 60;
        QTest::newRow("120") << "120" << QTime(14, 30) << 120;
        QTest::newRow("empty") << "" << QTime(9, 0) << 0;
        QTest::newRow("not a number") << "half an hour" << QTime(9, 0) << 0;
        QTest::newRow("past midnight") << "60" << QTime(23, 30) << 60;
    }
    void finishTime() {
        QFETCH(QString, span);
        QFETCH(QTime, start);
        QFETCH(int, minutes);
        SchedulerSettings::saveDefaultTimeSpan(tmp->db(), span);
        QCOMPARE(SchedulerSettings::load(tmp->db()).defaultSpanMinutes(), minutes);
        const QDateTime from(QDate(2026, 3, 9), start);
        QCOMPARE(QuickEvents::finishAfter(from, minutes), from.addSecs(60 * minutes));

        QuickWindow w;
        const QDateTime s(w->startDateBox()->date(), w->startTimeBox()->time());
        const QDateTime f(w->finishDateBox()->date(), w->finishTimeBox()->time());
        QCOMPARE(w->startDateBox()->date(), QDate::currentDate());
        QCOMPARE(s.secsTo(f), 60 * minutes);
        if (minutes > 0 && s.time() >= QTime(23, 59).addSecs(-60 * minutes + 60))
            QCOMPARE(f.date(), s.date().addDays(1));
    }

    // Coming back to the window resets dates, times and the physician; with no physicians the
    // box stays off and the event has none.
    void activationResets() {
        SchedulerSettings::saveDefaultTimeSpan(tmp->db(), QStringLiteral("30"));
        {
            QuickWindow w;
            QVERIFY(!w->physicianBox()->isEnabled());
            QVERIFY(!w->composeEvent().resourceId);
        }
        addPhysician(tmp->db(), QStringLiteral("Dr. Baker"));
        addPhysician(tmp->db(), QStringLiteral("Dr. Adams"));
        QuickWindow w;
        QVERIFY(w->physicianBox()->isEnabled());
        QCOMPARE(w->physicianBox()->currentText(), QStringLiteral("Dr. Adams"));
        w->physicianBox()->setCurrentIndex(1);
        w->startDateBox()->setDate(QDate(2030, 1, 1));
        w->finishDateBox()->setDate(QDate(2030, 1, 2));
        w->startTimeBox()->setTime(QTime(3, 3));
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w.w, &activate);
        QCOMPARE(w->startDateBox()->date(), QDate::currentDate());
        QCOMPARE(w->physicianBox()->currentText(), QStringLiteral("Dr. Adams"));
        const QDateTime s(w->startDateBox()->date(), w->startTimeBox()->time());
        QVERIFY(qAbs(s.secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(s.secsTo(QDateTime(w->finishDateBox()->date(), w->finishTimeBox()->time())),
                 30 * 60);
        QVERIFY(w->composeEvent().resourceId.has_value());
    }

    // The canned messages are read again when the list opens; a 230-character one fits the
    // message box, which takes 240 at most. The message carries the phone as the box shows it.
    void message() {
        addPatient(tmp->db(), QStringLiteral("DOE, JANE"), QStringLiteral("5550102000"));
        QuickWindow w;
        QCOMPARE(w->messageList()->count(), 0);
        const QString longest(QuickEvents::kCannedLength, QLatin1Char('m'));
        addMessage(tmp->db(), longest);
        addMessage(tmp->db(), QStringLiteral("Bring your insurance card"));
        w->messageList()->showPopup();
        w->messageList()->hidePopup();
        QCOMPARE(w->messageList()->count(), 2);
        w->chooseMessage(w->messageList()->findText(longest));
        QCOMPARE(w->messageBox()->toPlainText(), longest);
        w->messageBox()->setPlainText(QString(300, QLatin1Char('x')));
        QCOMPARE(w->messageBox()->toPlainText().size(), TfrmQuickEvent::kMessageLength);

        w->chooseMessage(w->messageList()->findText(QStringLiteral("Bring your insurance card")));
        w.clickPatient(QStringLiteral("DOE, JANE"));
        QCOMPARE(w->composeEvent().message,
                 QStringLiteral("Phone :(555)010-2000\nBring your insurance card"));
        QCOMPARE(w->composeEvent().location, QStringLiteral("Office"));
    }

    // "Create" shows the event in the editor; cancelled there, nothing is stored and the
    // window closes all the same. Saved there, the event is stored as composed.
    void create_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }
    void create() {
        QFETCH(bool, save);
        addPatient(tmp->db(), QStringLiteral("DOE, JANE"));
        addPhysician(tmp->db(), QStringLiteral("Dr. Adams"));
        QuickWindow w;
        w->formButton(Form::Reminder)->click();
        w.clickPatient(QStringLiteral("DOE, JANE"));
        w->locationBox()->setEditText(QStringLiteral("Home visit"));
        QString shownSubject;
        // The real editor, answered by a timer as a person would.
        QTimer::singleShot(0, this, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            shownSubject = dlg->findChild<QLineEdit*>(QStringLiteral("edtSubject"))->text();
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text() ==
                    (save ? QStringLiteral("Save && Close") : QStringLiteral("Cancel")))
                    b->click();
        });
        w->findChild<QPushButton*>(QStringLiteral("btnCreate"))->click();
        QCOMPARE(shownSubject, QStringLiteral("Reminder: DOE, JANE"));
        QTRY_VERIFY(!w.w || !w->isVisible());
        EventStore store(tmp->db());
        QCOMPARE(store.count(), save ? 1 : 0);
        if (save) {
            const SchedulerEvent e = store.allStored().front();
            QCOMPARE(e.caption, QStringLiteral("Reminder: DOE, JANE"));
            QCOMPARE(e.location, QStringLiteral("Home visit"));
            QVERIFY(e.resourceId.has_value());
        }
    }

    // The default-duration dialog shows the stored choice and writes a new one at once.
    void defaultDuration() {
        SchedulerSettings::saveDefaultTimeSpan(tmp->db(), QStringLiteral("30"));
        {
            TfrmDefaultStartStopTime dlg(tmp->db());
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Default Time"));
            QVERIFY(dlg.button(QStringLiteral("30"))->isChecked());
            dlg.button(QStringLiteral("120"))->click();
            QVERIFY(!dlg.button(QStringLiteral("30"))->isChecked());
            // Written before Save, kept when the dialog is closed with its close box.
            QCOMPARE(SchedulerSettings::load(tmp->db()).defaultTimeSpan, QStringLiteral("120"));
            dlg.reject();
        }
        QCOMPARE(SchedulerSettings::load(tmp->db()).defaultTimeSpan, QStringLiteral("120"));
        SchedulerSettings::saveDefaultTimeSpan(tmp->db(), QStringLiteral("45"));
        TfrmDefaultStartStopTime dlg(tmp->db());
        for (const char* m : {"15", "30", "60", "120"})
            QVERIFY(!dlg.button(QLatin1String(m))->isChecked());
    }

    // The message list: the counter, the 230-character limit, the detail pane of an empty list.
    void messageList() {
        TfrmCustomEventMessage list;
        list.showFloatingList(nullptr, nullptr, QStringLiteral("Physicians"));
        if (list.model()->rowCount() == 0)
            list.detailPane()->hide();
        QCOMPARE(list.windowTitle(), QStringLiteral("Custom Event Message List"));
        QCOMPARE(list.counter()->text(), QStringLiteral("0/230"));
        QVERIFY(!list.detailPane()->isVisible());
        list.newRecord();
        QVERIFY(list.detailPane()->isVisible());
        list.messageBox()->setFocus();
        QTest::keyClicks(list.messageBox(), QStringLiteral("Call us back"));
        QCOMPARE(list.counter()->text(), QStringLiteral("12/230"));
        list.messageBox()->setPlainText(QString(250, QLatin1Char('a')));
        QCOMPARE(list.messageBox()->toPlainText().size(), 230);
        QCOMPARE(list.counter()->text(), QStringLiteral("230/230"));
        list.saveRecord();
        QCOMPARE(QuickEvents::cannedMessages(tmp->db()),
                 QStringList{QString(230, QLatin1Char('a'))});
        list.close();
    }

    // Pictures of both windows for looking at.
    void screenshots() {
        addPatient(tmp->db(), QStringLiteral("DOE, JANE"), QStringLiteral("5550102000"));
        addPatient(tmp->db(), QStringLiteral("ROE, RICHARD"), QStringLiteral("5550107788"));
        addPatient(tmp->db(), QStringLiteral("SMITH, ANNA"), QStringLiteral("5550144321"));
        addPhysician(tmp->db(), QStringLiteral("Dr. Adams"));
        addMessage(tmp->db(), QStringLiteral("Please bring your insurance card and photo ID."));
        addMessage(tmp->db(), QStringLiteral("Fasting required: nothing to eat after midnight."));
        {
            QuickWindow w;
            w->formButton(Form::Appointment)->click();
            w.clickPatient(QStringLiteral("DOE, JANE"));
            w->chooseMessage(0);
            QCOMPARE(w->subjectBox()->text(), QStringLiteral("Appointment: DOE, JANE"));
            shoot(w.w, QStringLiteral("quick-event.png"));
        }
        TfrmCustomEventMessage list;
        list.showFloatingList(nullptr, nullptr, QStringLiteral("Physicians"));
        list.resize(760, 360);
        QCoreApplication::processEvents();
        // Showing a stored message is no edit of it; the counter counts it.
        QVERIFY(!list.isEditing());
        QCOMPARE(list.counter()->text(),
                 QStringLiteral("%1/230").arg(list.messageBox()->toPlainText().size()));
        QVERIFY(list.counter()->text() != QStringLiteral("0/230"));
        QCOMPARE(list.model()->rowCount(), 2);
        shoot(&list, QStringLiteral("message-list.png"));
        list.close();
    }
};

QTEST_MAIN(TestQuickEvent)
#include "tst_quickevent.moc"
