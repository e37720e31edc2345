// The scheduler screen: view settings loaded and saved, the menus' ticks, the label editor and
// Options dialog, the physicians list, and moving an event with the mouse.
#include "../app/AppTestSupport.h"
#include "TestSupport.h"

#include "../print/PdfWords.h"
#include "data/DbError.h"
#include "data/RecordTable.h"
#include "scheduler/EventStore.h"
#include "scheduler/Physicians.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/SchedulerSettings.h"
#include "scheduler/ui/DateNavigator.h"
#include "scheduler/ui/ReminderWatcher.h"
#include "scheduler/ui/SchedulerPrinting.h"
#include "scheduler/ui/SchedulerView.h"
#include "scheduler/ui/TdlgEventEditor.h"
#include "scheduler/ui/TdlgPhysiciansLayout.h"
#include "scheduler/ui/TdlgRecurrence.h"
#include "scheduler/ui/TfrmEditLabels.h"
#include "scheduler/ui/TfrmPhysicians.h"
#include "scheduler/ui/TfrmScheduler.h"
#include "scheduler/ui/TfrmSchedulerOptions.h"
#include "screens/RecordEditor.h"
#include "screens/WorkerRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <QtTest>

using namespace z6;

namespace {

using K = SchedulerView::Kind;

// Opens a scheduler, lets the test work on it and closes it as the main window would.
struct OpenScheduler {
    TfrmScheduler* s;
    OpenScheduler() : s(new TfrmScheduler) {
        s->resize(1100, 760);
        s->show();
        QCoreApplication::processEvents();
    }
    ~OpenScheduler() { close(); }
    void close() {
        if (!s)
            return;
        s->hide();
        s->destroyScreen();
        s = nullptr;
    }
    TfrmScheduler* operator->() const { return s; }
};

void addPhysician(MainDB& db, const QString& name) {
    RecordTable(db, QStringLiteral("Physicians")).insert({{QStringLiteral("Name"), name}});
}

// Pictures for looking at: written when ZENTRIX6_SCREENSHOT_DIR names a folder.
void shoot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

// The date navigator and the sticky note, shown (they start hidden in a new database).
void showNavigator(TfrmScheduler* s) {
    for (const char* name : {"actDateNavigator", "actControlBox"})
        if (!s->menuAction(QLatin1String(name))->isChecked())
            s->menuAction(QLatin1String(name))->trigger();
    QCoreApplication::processEvents();
}

bool ticked(TfrmScheduler* s, const char* name) {
    return s->menuAction(QLatin1String(name))->isChecked();
}

} // namespace

class TestSchedulerScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { tmp = std::make_unique<test::TempDatabase>(); }
    void cleanup() { tmp.reset(); }

    // No physicians: the four entries are off. One added in the list shows at the next
    // activation, while the entries follow only at the activation after that.
    void physicianEntries() {
        OpenScheduler s;
        QVERIFY(!s->menuAction(QStringLiteral("actSharing"))->isEnabled());
        QVERIFY(!s->menuAction(QStringLiteral("actPhysiciansLayout"))->isEnabled());
        addPhysician(tmp->db(), QStringLiteral("Dr. Ames"));
        s->screenActivated();
        QCOMPARE(int(s->model()->physicians().size()), 1);
        QVERIFY(!s->menuAction(QStringLiteral("actSharing"))->isEnabled());
        s->screenActivated();
        QVERIFY(s->menuAction(QStringLiteral("actSharing"))->isEnabled());
        QVERIFY(s->menuAction(QStringLiteral("actPhysiciansLayout"))->isEnabled());
    }

    // The View menu switches without recording; the next opening takes the button's view.
    void menuViewIsNotRecorded() {
        {
            OpenScheduler s;
            s->pressViewButton(K::Week);
            s->menuAction(QStringLiteral("actViewMonth"))->trigger();
            QCOMPARE(s->view()->kind(), K::Month);
        }
        QCOMPARE(SchedulerSettings::load(tmp->db()).viewType, QStringLiteral("Week"));
        OpenScheduler again;
        QCOMPARE(again->view()->kind(), K::Week);
    }

    // Work time only from the Options dialog wins at opening; the menu's tick stays as stored
    // until the entry is chosen, which ticks it and keeps work time only.
    void workTimeOnlyFromOptions() {
        SchedulerSettings st;
        st.showWorkTimeOnly = true;
        st.workTimeOnly = false;
        st.workStart = QTime(8, 0);
        st.workFinish = QTime(17, 0);
        st.saveView(tmp->db());
        st.saveOptions(tmp->db());
        OpenScheduler s;
        QVERIFY(s->view()->options().workTimeOnly);
        QVERIFY(!ticked(s.s, "actDayWorkTimeOnly"));
        s->menuAction(QStringLiteral("actDayWorkTimeOnly"))->trigger();
        QVERIFY(ticked(s.s, "actDayWorkTimeOnly"));
        QVERIFY(s->view()->options().workTimeOnly);
    }

    // Stored choices come back ticked and are stored again unchanged.
    void choicesRoundTrip_data() {
        QTest::addColumn<int>("scrollBar");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("groupBy");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("scrollEntry");
        QTest::newRow("always, 5, physicians, 2") << 2 << 5 << 1 << 2 << "actScrollAlways";
        QTest::newRow("never, 3, date, all") << 1 << 3 << 2 << 0 << "actScrollNever";
    }
    void choicesRoundTrip() {
        QFETCH(int, scrollBar);
        QFETCH(int, height);
        QFETCH(int, groupBy);
        QFETCH(int, perPage);
        QFETCH(QString, scrollEntry);
        addPhysician(tmp->db(), QStringLiteral("Dr. Ames"));
        addPhysician(tmp->db(), QStringLiteral("Dr. Baker"));
        addPhysician(tmp->db(), QStringLiteral("Dr. Cole"));
        SchedulerSettings st;
        st.scrollBar = scrollBar;
        st.height = height;
        st.groupBy = groupBy;
        st.physicianPerPage = perPage;
        st.colCount = 2;
        st.rowCount = 1;
        st.position = 3;
        st.viewType = QStringLiteral("Nonsense");
        st.saveView(tmp->db());
        {
            OpenScheduler s;
            QVERIFY(s->menuAction(scrollEntry)->isChecked());
            QCOMPARE(s->view()->options().groupBy, groupBy);
            // The physicians' navigator shows exactly when they are paged.
            QCOMPARE(s->physicianBar()->isVisibleTo(s.s), perPage != 0);
            QCOMPARE(s->viewPosition(), 3);
            QVERIFY(s->arrowHighlighted(3));
            QVERIFY(!s->arrowHighlighted(0));
            QCOMPARE(s->colBox()->value(), 2);
            QCOMPARE(s->navigator()->columns(), 2);
            // An unknown view leaves the view the screen opened with.
            QCOMPARE(s->view()->kind(), K::Day);
            QCOMPARE(s->view()->days().size(), 3);
        }
        const SchedulerSettings r = SchedulerSettings::load(tmp->db());
        QCOMPARE(r.scrollBar, scrollBar);
        QCOMPARE(r.height, height);
        QCOMPARE(r.groupBy, groupBy);
        QCOMPARE(r.physicianPerPage, perPage);
        QCOMPARE(r.position, 3);
        QCOMPARE(r.colCount, 2);
        QCOMPARE(r.viewType, QStringLiteral("Nonsense")); // stored again as loaded
    }

    // Labels, then options, then closing: all three land, and the sticky note keeps its text.
    void labelsOptionsAndClose() {
        OpenScheduler s;
        s->stickyNote()->setPlainText(QStringLiteral("Order gloves"));
        {
            TfrmEditLabels labels(s->model(), QString());
            QCOMPARE(labels.height(), 330);
            labels.box(0)->setText(QStringLiteral("Urgent"));
            labels.change();
            labels.box(0)->setText(QStringLiteral("Very urgent"));
            labels.change(); // the second press stores the second text
        }
        {
            TfrmEditLabels states(s->model(), QStringLiteral("Show As"));
            QCOMPARE(states.height(), 195);
            QVERIFY(states.box(3)->isVisibleTo(&states));
            QVERIFY(!states.box(4)->isVisibleTo(&states));
            states.box(3)->setText(QStringLiteral("Away"));
            states.change();
        }
        {
            TfrmSchedulerOptions options(tmp->db());
            options.dayBox(6)->setChecked(true); // Saturday, at once
            options.startBox()->setTime(QTime(7, 0));
            options.scaleGroup()->button(15)->click();
            options.save();
        }
        s->applyOptions();
        QCOMPARE(s->view()->options().timeScale, 15);
        QCOMPARE(s->view()->options().workStart, QTime(7, 0));
        s->pressViewButton(K::Month);
        s.close();
        const SchedulerSettings r = SchedulerSettings::load(tmp->db());
        QCOMPARE(r.labelCaption(0), QStringLiteral("Very urgent"));
        QCOMPARE(r.showAsCaption(3), QStringLiteral("Away"));
        QVERIFY(r.workDays[5]);
        QCOMPARE(r.workStart, QTime(7, 0));
        QCOMPARE(r.rulerTimeScale, 15);
        QCOMPARE(r.viewType, QStringLiteral("Month"));
        QCOMPARE(r.quickMemo, QStringLiteral("Order gloves"));
    }

    // A time scale chosen and the dialog closed by its close box is not stored; the groups
    // that write at once are.
    void optionsClosedByCloseBox() {
        SchedulerSettings st;
        st.rulerTimeScale = 30;
        st.saveRulerTimeScale(tmp->db());
        {
            TfrmSchedulerOptions options(tmp->db());
            options.scaleGroup()->button(60)->click();
            options.minutesGroup()->button(1)->click();
            options.workTimeOnlyGroup()->button(1)->click();
            options.reject();
        }
        const SchedulerSettings r = SchedulerSettings::load(tmp->db());
        QCOMPARE(r.rulerTimeScale, 30);
        QVERIFY(r.showMinute);
        QVERIFY(r.showWorkTimeOnly);
    }

    // The navigator's arrows: side, columns, rows and which arrow shows red.
    void arrows_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::newRow("left") << 0 << 1 << 3;
        QTest::newRow("right") << 1 << 1 << 3;
        QTest::newRow("bottom") << 2 << 3 << 1;
        QTest::newRow("top") << 3 << 3 << 1;
    }
    void arrows() {
        QFETCH(int, position);
        QFETCH(int, cols);
        QFETCH(int, rows);
        OpenScheduler s;
        s->arrowButton(position)->click();
        QCOMPARE(s->viewPosition(), position);
        QCOMPARE(s->colBox()->value(), cols);
        QCOMPARE(s->rowBox()->value(), rows);
        QCOMPARE(s->navigator()->rows(), rows);
        for (int p = 0; p < 4; ++p)
            QCOMPARE(s->arrowHighlighted(p), p == position);
        s->colBox()->setValue(2); // takes effect at once
        QCOMPARE(s->navigator()->columns(), 2);
    }

    // Dragging an appointment down two slots in the Day view moves it an hour (30-minute
    // slots); dragging an occurrence of a series changes only that occurrence.
    void dragMovesEvent() {
        EventStore store(tmp->db());
        const QDate day(2026, 3, 2);
        SchedulerEvent single;
        single.caption = QStringLiteral("Check-up");
        single.start = QDateTime(day, QTime(9, 0));
        single.finish = QDateTime(day, QTime(9, 30));
        store.insert(single);
        SchedulerEvent series;
        series.caption = QStringLiteral("Physio");
        series.start = QDateTime(day, QTime(13, 0));
        series.finish = QDateTime(day, QTime(13, 30));
        series.type = SchedulerEvent::Pattern;
        series.recurrence = QStringLiteral("FREQ=DAILY;COUNT=5");
        store.insert(series);

        OpenScheduler s;
        SchedulerView* v = s->view();
        s->showView(K::Day, day);
        QCoreApplication::processEvents();
        auto drag = [v](const QRect& r, int dy) {
            const QPoint from = r.center();
            QTest::mousePress(v->viewport(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 4; ++step) {
                QMouseEvent move(
                    QEvent::MouseMove, QPointF(from + QPoint(0, dy * step / 4)),
                    v->viewport()->mapToGlobal(QPointF(from + QPoint(0, dy * step / 4))),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(v->viewport(), &move);
            }
            QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, from + QPoint(0, dy));
        };
        const QRect r = v->eventRect(single.id);
        QVERIFY(!r.isEmpty());
        const int slot = r.height() + 2; // a 30-minute event fills one slot
        drag(r, 2 * slot);
        QCOMPARE(store.byId(single.id)->start, QDateTime(day, QTime(10, 0)));
        QCOMPARE(store.byId(single.id)->finish, QDateTime(day, QTime(10, 30)));

        const QRect o = v->eventRect(series.id, 0);
        QVERIFY(!o.isEmpty());
        drag(o, slot);
        const auto week = store.eventsBetween(QDateTime(day, QTime(0, 0)),
                                              QDateTime(day.addDays(7), QTime(0, 0)));
        QStringList starts;
        for (const auto& e : week)
            if (e.caption == QLatin1String("Physio"))
                starts << e.start.toString(QStringLiteral("MM/dd HH:mm"));
        QCOMPARE(starts, (QStringList{"03/02 13:30", "03/03 13:00", "03/04 13:00", "03/05 13:00",
                                      "03/06 13:00"}));
    }

    // Cancel in the physicians list asks; No keeps the typed name in the edit.
    void physiciansCancelKeepsEdit() {
        test::ScriptedPrompts prompts;
        TfrmPhysicians list;
        list.prepare();
        list.show();
        list.newRecord();
        QCOMPARE(list.workStartBox()->currentText(), QStringLiteral("8:00AM"));
        QCOMPARE(list.workDaysBox()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(list.workDaysBox()->item(5)->checkState(), Qt::Unchecked);
        QTest::keyClicks(list.nameBox(), QStringLiteral("Dr. O'Hara"));
        prompts.answers.push_back(QMessageBox::No);
        list.runAction(Act::EditCancel);
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("Discard changes?")});
        QVERIFY(list.editor()->isEditing());
        QCOMPARE(list.nameBox()->text(), QStringLiteral("Dr. O'Hara"));
        list.saveRecord();
        const auto all = Physicians::all(tmp->db());
        QCOMPARE(int(all.size()), 1);
        QCOMPARE(all.front().name, QStringLiteral("Dr. O'Hara"));
        QCOMPARE(all.front().workDays, QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday"));
        QVERIFY(all.front().resourceId > 0);
    }

    // The editor gives back what was typed; an all-day event ends at midnight after the last
    // day shown; the recurrence editor writes the pattern it shows.
    void eventEditor() {
        addPhysician(tmp->db(), QStringLiteral("Dr. Ames"));
        SchedulerModel model(tmp->db());
        SchedulerEvent e;
        e.start = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        e.finish = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
        TdlgEventEditor dlg(&model, e);
        dlg.subjectBox()->setText(QStringLiteral("  Check-up: O'Neil  "));
        dlg.findChild<QLineEdit*>(QStringLiteral("edtLocation"))->setText(QStringLiteral("Exam 2"));
        auto* label = dlg.findChild<QComboBox*>(QStringLiteral("cbLabel"));
        label->setCurrentIndex(label->findData(9));
        auto* doctor = dlg.findChild<QComboBox*>(QStringLiteral("cbPhysician"));
        doctor->setCurrentIndex(1);
        dlg.findChild<QCheckBox*>(QStringLiteral("cbReminder"))->setChecked(true);
        dlg.findChild<QDateEdit*>(QStringLiteral("dtStart"))->setDate(QDate(2026, 3, 4));
        shoot(&dlg, QStringLiteral("scheduler-event-editor.png"));
        SchedulerEvent r = dlg.event();
        QCOMPARE(r.caption, QStringLiteral("Check-up: O'Neil"));
        QCOMPARE(r.location, QStringLiteral("Exam 2"));
        QCOMPARE(r.label, 9);
        QCOMPARE(r.resourceId, std::optional<int>(model.physicians().front().resourceId));
        // Moving the start day moves the end with it.
        QCOMPARE(r.start, QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        QCOMPARE(r.finish, QDateTime(QDate(2026, 3, 4), QTime(9, 30)));
        QVERIFY(r.hasReminder());
        QCOMPARE(r.reminderDate, r.start.addSecs(-60 * r.reminderMinutes));
        dlg.findChild<QCheckBox*>(QStringLiteral("cbAllDay"))->setChecked(true);
        dlg.findChild<QDateEdit*>(QStringLiteral("dtEnd"))->setDate(QDate(2026, 3, 5));
        r = dlg.event();
        QVERIFY(r.allDay());
        QCOMPARE(r.start, QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        QCOMPARE(r.finish, QDateTime(QDate(2026, 3, 6), QTime(0, 0)));

        TdlgRecurrence rec(QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;COUNT=6"),
                           QDate(2026, 3, 3));
        shoot(&rec, QStringLiteral("scheduler-recurrence.png"));
        QCOMPARE(rec.buildRule(), QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;COUNT=6"));
        TdlgRecurrence fresh(QString(), QDate(2026, 3, 4));
        QCOMPARE(fresh.buildRule(), QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=WE"));
    }

    // A pattern the recurrence editor cannot show is kept as it is (and says so); one it
    // shows, opened and left alone, stays as written: a changed pattern would drop the
    // series' changed occurrences.
    void recurrenceKeptWhenUnchanged_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("keptWhole");
        QTest::newRow("2nd Tuesday") << "FREQ=MONTHLY;BYDAY=2TU;COUNT=6" << true;
        QTest::newRow("last Friday") << "FREQ=MONTHLY;BYDAY=-1FR" << true;
        QTest::newRow("other zone") << "TZID=Europe/Berlin;FREQ=WEEKLY;BYDAY=MO" << true;
        QTest::newRow("two month days") << "FREQ=MONTHLY;BYMONTHDAY=1,15" << true;
        QTest::newRow("weekly, written short") << "FREQ=WEEKLY;BYDAY=TU;COUNT=8" << false;
        QTest::newRow("monthly without day") << "FREQ=MONTHLY;UNTIL=20261231T235959" << false;
    }
    void recurrenceKeptWhenUnchanged() {
        QFETCH(QString, rule);
        QFETCH(bool, keptWhole);
        TdlgRecurrence dlg(rule, QDate(2026, 3, 10)); // a Tuesday, the 2nd of its month
        QCOMPARE(dlg.keptWhole(), keptWhole);
        auto* note = dlg.findChild<QLabel*>(QStringLiteral("lblPatternKept"));
        QCOMPARE(note != nullptr, keptWhole);
        if (note && rule.contains(QStringLiteral("2TU")))
            QVERIFY2(note->text().contains(QStringLiteral("2nd Tue")), qPrintable(note->text()));
        if (keptWhole)
            shoot(&dlg, QStringLiteral("scheduler-recurrence-kept.png"));
        QCOMPARE(dlg.rule(), rule);
    }

    // A yearly pattern on a day its month does not have is refused with the reason.
    void recurrenceOnMissingDay() {
        test::ScriptedPrompts prompts;
        TdlgRecurrence dlg(QString(), QDate(2026, 1, 5));
        const auto radios = dlg.findChildren<QRadioButton*>();
        for (QRadioButton* r : radios)
            if (r->text() == QLatin1String("&Yearly"))
                r->click();
        auto* month = dlg.findChild<QComboBox*>();
        month->setCurrentIndex(1); // February
        const auto spins = dlg.findChildren<QSpinBox*>();
        for (QSpinBox* sb : spins)
            if (sb->parentWidget() == month->parentWidget())
                sb->setValue(30);
        QVERIFY2(dlg.buildRule().contains(QStringLiteral("BYMONTH=2;BYMONTHDAY=30")),
                 qPrintable(dlg.buildRule()));
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(prompts.told, QStringList{QStringLiteral("February has no day 30.")});
        QVERIFY(dlg.result() != QDialog::Accepted);
        // Nor does the store take such a series from anywhere else.
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.start = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
        e.finish = e.start.addSecs(1800);
        e.type = SchedulerEvent::Pattern;
        e.recurrence = QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30");
        QVERIFY_THROWS_EXCEPTION(Error, store.insert(e));
        QCOMPARE(store.count(), 0);
    }

    // The physicians list shows the work days of the physician it opens on, and a day ticked
    // is added to them.
    void physicianWorkDays() {
        for (const char* name : {"Dr. Ames", "Dr. Baker"})
            RecordTable(tmp->db(), QStringLiteral("Physicians"))
                .insert({{QStringLiteral("Name"), QLatin1String(name)},
                         {QStringLiteral("WorkDays"),
                          QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday")}});
        TfrmPhysicians list;
        list.prepare();
        list.show();
        QCoreApplication::processEvents();
        QCOMPARE(list.nameBox()->text(), QStringLiteral("Dr. Ames"));
        for (int d = 0; d < 7; ++d)
            QCOMPARE(list.workDaysBox()->item(d)->checkState(),
                     d < 5 ? Qt::Checked : Qt::Unchecked);
        list.workDaysBox()->item(5)->setCheckState(Qt::Checked);
        list.saveRecord();
        QCOMPARE(Physicians::all(tmp->db()).front().workDays,
                 QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday,Saturday"));
    }

    // "Physicians Layout editor..." opens the layout editor (not the physicians list); its
    // order and ticks decide which physicians the views show, in which order.
    void physiciansLayout() {
        for (const char* name : {"Dr. Ames", "Dr. Baker", "Dr. Cole"})
            addPhysician(tmp->db(), QLatin1String(name));
        OpenScheduler s;
        s->model()->reloadPhysicians();
        QString opened;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, s.s, [&] {
            if (auto* dlg =
                    qobject_cast<TdlgPhysiciansLayout*>(QApplication::activeModalWidget())) {
                opened = dlg->list()->item(2)->text();
                dlg->list()->setCurrentRow(2);
                dlg->move(-1);                                      // Cole before Baker
                dlg->list()->item(0)->setCheckState(Qt::Unchecked); // Ames hidden
                dlg->accept();
                poll.stop();
            } else if (waited.elapsed() > 5000) {
                poll.stop();
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
            }
        });
        poll.start();
        s->menuAction(QStringLiteral("actPhysiciansLayout"))->trigger();
        poll.stop();
        QCOMPARE(opened, QStringLiteral("Dr. Cole"));
        QStringList shown;
        for (int id : s->view()->laidOutPhysicians())
            for (const Physician& p : s->model()->physicians())
                if (p.resourceId == id)
                    shown << p.name;
        QCOMPARE(shown, (QStringList{QStringLiteral("Dr. Cole"), QStringLiteral("Dr. Baker")}));
        s->menuAction(QStringLiteral("actGroupPhysicians"))->trigger();
        s->menuAction(QStringLiteral("actPerPage1"))->trigger();
        QCOMPARE(s->view()->physicianPageCount(), 2); // the hidden one has no page
    }

    // Open Item in the reminders window opens the appointment in the event editor.
    void reminderOpensItem() {
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Call lab");
        e.start = QDateTime::currentDateTime().addSecs(600);
        e.finish = e.start.addSecs(900);
        e.setReminder(true);
        store.insert(e);
        TfrmReminders window(tmp->db());
        window.setReminders(store.dueReminders(QDateTime::currentDateTime()));
        QCOMPARE(window.count(), 1);
        QString opened;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &window, [&] {
            if (auto* dlg = qobject_cast<TdlgEventEditor*>(QApplication::activeModalWidget())) {
                opened = dlg->subjectBox()->text();
                dlg->reject();
                poll.stop();
            } else if (waited.elapsed() > 5000) {
                poll.stop(); // no editor came: the test fails below
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
            }
        });
        poll.start();
        window.openSelected();
        poll.stop();
        QCOMPARE(opened, QStringLiteral("Call lab"));
    }

    // Three rows of months in the navigator still fit a 768-pixel screen: the navigator shows
    // the rows it has room for.
    void navigatorFitsSmallScreen() {
        OpenScheduler s;
        showNavigator(s.s);
        s->layoutStep(0, 1, 3);
        QCOMPARE(s->navigator()->rows(), 3);
        QVERIFY2(s->minimumSizeHint().height() < 560,
                 qPrintable(QString::number(s->minimumSizeHint().height())));
        s->resize(1024, 560);
        QCoreApplication::processEvents();
        QVERIFY(s->navigator()->shownRows() < 3);
        QVERIFY(s->navigator()->geometry().bottom() <= s->navigator()->parentWidget()->height());
        s->resize(1366, 1000);
        QCoreApplication::processEvents();
        QCOMPARE(s->navigator()->shownRows(), 3);
    }

    // Every view at the two common laptop screens with the navigator on three rows: the
    // scheduler fits the screen below a menu bar and above a status bar. Pictures for
    // looking at are written when ZENTRIX6_SCREENSHOT_DIR names a folder.
    void viewsOnSmallScreens_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void viewsOnSmallScreens() {
        QFETCH(QSize, screen);
        addPhysician(tmp->db(), QStringLiteral("Dr. Ames"));
        EventStore store(tmp->db());
        const QDate monday(2026, 12, 7);
        const char* const captions[] = {"Follow-up: DOE, JANE", "New patient: SMITH, JOHN",
                                        "Physical therapy, group", "Insurance call: Aetna",
                                        "Lab results review"};
        for (int d = 0; d < 5; ++d)
            for (int i = 0; i < 5; ++i) {
                SchedulerEvent e;
                e.caption = QLatin1String(captions[(d + i) % 5]);
                e.start = QDateTime(monday.addDays(d), QTime(8 + 2 * i, 15 * (d % 3)));
                e.finish = e.start.addSecs(45 * 60);
                e.label = (d + i) % 10;
                store.insert(e);
            }
        OpenScheduler s;
        showNavigator(s.s);
        s->layoutStep(0, 1, 3);
        // The window's frame, a menu bar and a status bar take about 80 pixels of the screen.
        const int room = screen.height() - 80;
        QVERIFY2(s->minimumSizeHint().height() <= room,
                 qPrintable(QString::number(s->minimumSizeHint().height())));
        s->resize(screen.width(), room);
        for (K kind : {K::Day, K::WorkWeek, K::Week, K::Month, K::Year, K::TimeGrid}) {
            s->showView(kind, monday.addDays(2));
            QCoreApplication::processEvents();
            QCOMPARE(s->height(), room);
            QVERIFY(s->view()->geometry().bottom() < room);
            shoot(s.s, QStringLiteral("scheduler-%1-%2x%3.png")
                           .arg(SchedulerView::kindName(kind))
                           .arg(screen.width())
                           .arg(screen.height()));
        }
    }

    // With no printer installed, Print offers a PDF of the view; the footer stands on the
    // page, above its bottom margin.
    void printToPdfWithoutPrinter() {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here");
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Pre-op visit");
        e.start = QDateTime(QDate(2026, 3, 3), QTime(10, 0));
        e.finish = QDateTime(QDate(2026, 3, 3), QTime(11, 0));
        store.insert(e);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("schedule.pdf"));
        TfrmScheduler::setFileChooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return pdf; });
        test::ScriptedPrompts prompts;
        prompts.answers.push_back(QMessageBox::Yes);
        OpenScheduler s;
        s->showView(K::Week, QDate(2026, 3, 3));
        s->findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        TfrmScheduler::setFileChooser({});
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY2(prompts.asked[0].contains(QStringLiteral("No printer is installed")),
                 qPrintable(prompts.asked[0]));
        QVERIFY2(prompts.told.isEmpty(), qPrintable(prompts.told.join(QLatin1Char('\n'))));
        QStringList words;
        double footerBottom = 0;
        for (const auto& w : test::pdfWords(pdf)) {
            words << w.text;
            if (w.text == QLatin1String("Printed"))
                footerBottom = w.yMax;
        }
        const QString text = words.join(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("Pre-op visit")), qPrintable(text));
        // Letter is 792 points high; the bottom margin is 0.2 inch (14.4 points).
        QVERIFY2(footerBottom > 700 && footerBottom <= 792 - 14.4 + 0.5,
                 qPrintable(QString::number(footerBottom)));
    }

    // The printed page carries the title and the events of the view shown.
    void printsShownView() {
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Pre-op visit");
        e.start = QDateTime(QDate(2026, 3, 3), QTime(10, 0));
        e.finish = QDateTime(QDate(2026, 3, 3), QTime(11, 0));
        store.insert(e);
        OpenScheduler s;
        s->showView(K::Week, QDate(2026, 3, 3));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("week.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        SchedulerPrinting printing(s->view());
        QCOMPARE(printing.pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(printing.pageLayout().margins(QPageLayout::Inch), QMarginsF(0.5, 0.1, 0.5, 0.2));
        printer.setPageLayout(printing.pageLayout());
        printing.paint(&printer);
        if (const QString shots = qEnvironmentVariable("ZENTRIX6_SCREENSHOT_DIR"); !shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/scheduler-print-week.pdf"));
        QStringList words;
        for (const auto& w : test::pdfWords(pdf))
            words << w.text;
        const QString text = words.join(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("TarselSoft Scheduler")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Pre-op visit")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Tuesday, March 3")), qPrintable(text));
    }

    // Due reminders show in the window; Dismiss All takes them off for good.
    void remindersWindow() {
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Call lab");
        e.start = QDateTime::currentDateTime().addSecs(600);
        e.finish = e.start.addSecs(900);
        e.setReminder(true);
        e.reminderMinutes = 15;
        store.insert(e);
        TfrmReminders window(tmp->db());
        window.setReminders(store.dueReminders(QDateTime::currentDateTime()));
        QCOMPARE(window.count(), 1);
        QCOMPARE(window.list()->topLevelItem(0)->text(0), QStringLiteral("Call lab"));
        shoot(&window, QStringLiteral("scheduler-reminders.png"));
        window.dismissAll();
        QCOMPARE(window.count(), 0);
        QVERIFY(store.dueReminders(QDateTime::currentDateTime().addSecs(3600)).empty());
    }

    // The "Outlook" group's buttons exchange with the calendar file chosen once, and say how
    // many; the File menu's export writes the dates shown under the format's extension.
    void exchangeAndExport() {
        QTemporaryDir dir;
        QStringList asked;
        TfrmScheduler::setFileChooser([&](QWidget*, const QString& caption, const QString&,
                                          const QString&) {
            asked << caption;
            return caption == QLatin1String("Export") ? dir.filePath(QStringLiteral("report.doc"))
                                                      : dir.filePath(QStringLiteral("desk"));
        });
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Follow-up: DOE, JANE");
        e.start = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        e.finish = e.start.addSecs(1800);
        store.insert(e);
        test::ScriptedPrompts prompts;
        {
            OpenScheduler s;
            s->showView(K::Day, QDate(2026, 3, 10));
            s->findChild<QToolButton*>(QStringLiteral("btnOutlookExport"))->click();
            s->findChild<QToolButton*>(QStringLiteral("btnOutlookExport"))->click();
            s->findChild<QToolButton*>(QStringLiteral("btnOutlookImport"))->click();
            s->menuAction(QStringLiteral("actExportExcel"))->trigger();
        }
        TfrmScheduler::setFileChooser({});
        QCOMPARE(asked, (QStringList{QStringLiteral("Calendar File"), QStringLiteral("Export")}));
        QCOMPARE(prompts.told,
                 (QStringList{QStringLiteral("Synchronization with Outlook Completed. 1 Events "
                                             "exported"),
                              QStringLiteral("Synchronization with Outlook Completed. 1 Events "
                                             "exported"),
                              QStringLiteral("Synchronization with Outlook Completed. 0 Events "
                                             "exported"),
                              QStringLiteral("Export Successful")}));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("desk.ics"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("report.xlsx"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("report.doc"))));
        QCOMPARE(store.count(), 1);
    }

    // A calendar of many events read in through the button: the run is on a worker, its
    // progress window counts the file's items, and the scheduler shows the events afterwards.
    void exchangeOnWorker() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("desk.ics"));
        const int count = 1500;
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n";
        const QDate first(2026, 1, 5);
        for (int i = 0; i < count; ++i) {
            const QDate day = first.addDays(i / 6);
            const QByteArray d = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            const QByteArray h = QByteArray::number(8 + i % 6).rightJustified(2, '0');
            text += "BEGIN:VEVENT\r\nUID:visit-" + QByteArray::number(i) +
                    "@desk\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + d + "T" + h +
                    "0000\r\nDTEND:" + d + "T" + h + "3000\r\nSUMMARY:Visit " +
                    QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
        }
        text += "END:VCALENDAR\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(text), text.size());
        }
        TfrmScheduler::setFileChooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return path; });

        // What the progress window showed, sampled from the window thread while the run is on.
        QStringList captions, texts;
        QList<int> maximums, values;
        QImage shot;
        QTimer sampler;
        sampler.setInterval(5);
        connect(&sampler, &QTimer::timeout, &sampler, [&] {
            QWidget* p = WorkerRun::progressWindow();
            if (!p || !p->isVisible())
                return;
            captions << p->windowTitle();
            if (auto* label = p->findChild<QLabel*>())
                texts << label->text();
            if (auto* bar = p->findChild<QProgressBar*>()) {
                maximums << bar->maximum();
                values << bar->value();
                if (shot.isNull() && bar->value() > 0)
                    shot = p->grab().toImage();
            }
        });
        test::ScriptedPrompts prompts;
        OpenScheduler s;
        s->showView(K::Day, first.addDays(10));
        QVERIFY(s->view()->shownEvents().empty());
        sampler.start();
        s->findChild<QToolButton*>(QStringLiteral("btnOutlookImport"))->click();
        sampler.stop();
        QVERIFY(!WorkerRun::isRunning());
        QCOMPARE(prompts.told, QStringList{QStringLiteral("Synchronization with Outlook "
                                                          "Completed. %1 Events exported")
                                               .arg(count)});
        // Whatever was sampled belongs to this run and never counts past the file's items.
        for (const QString& c : captions)
            QCOMPARE(c, QStringLiteral("Calendar Exchange"));
        for (int m : maximums)
            QVERIFY(m == 0 || m == count);
        for (int v : values)
            QVERIFY(v <= count);
        const QRegularExpression counted(
            QStringLiteral("^Reading the calendar file's events into the scheduler(\\n\\d+ of %1 "
                           "events)?$")
                .arg(count));
        for (const QString& t : texts)
            QVERIFY2(counted.match(t).hasMatch(), qPrintable(t));
        if (!shot.isNull()) {
            const QString shots = qEnvironmentVariable("ZENTRIX6_SCREENSHOT_DIR");
            if (!shots.isEmpty())
                shot.save(shots + QStringLiteral("/calendar-exchange-progress.png"));
        }

        // The day shown: its six visits, read by the window's own connection after the run.
        QCoreApplication::processEvents();
        QStringList visits;
        for (const SchedulerEvent& e : s->view()->shownEvents())
            visits << e.caption;
        QCOMPARE(visits, (QStringList{QStringLiteral("Visit 60"), QStringLiteral("Visit 61"),
                                      QStringLiteral("Visit 62"), QStringLiteral("Visit 63"),
                                      QStringLiteral("Visit 64"), QStringLiteral("Visit 65")}));
        QCOMPARE(EventStore(tmp->db()).eventCount(), count);

        // Written back out on a worker as well, once the user lets it add to another program's
        // file: every event paired, the file holds each once.
        prompts.answers.push_back(QMessageBox::Yes);
        s->findChild<QToolButton*>(QStringLiteral("btnOutlookExport"))->click();
        TfrmScheduler::setFileChooser({});
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY2(prompts.asked[0].contains(QLatin1String("another calendar program")),
                 qPrintable(prompts.asked[0]));
        QCOMPARE(prompts.told.size(), 2);
        QCOMPARE(prompts.told.constLast(),
                 QStringLiteral("Synchronization with Outlook Completed. %1 Events exported")
                     .arg(count));
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll().count("BEGIN:VEVENT"), count);
    }

private:
    std::unique_ptr<test::TempDatabase> tmp;
};

QTEST_MAIN(TestSchedulerScreen)
#include "tst_schedulerscreen.moc"
