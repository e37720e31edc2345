// The scheduler's store: view settings, events by range, recurring series with changed and
// removed occurrences.
#include "TestSupport.h"

#include "data/DbError.h"
#include "data/RecordTable.h"
#include "scheduler/EventStore.h"
#include "scheduler/Physicians.h"
#include "scheduler/Recurrence.h"
#include "scheduler/SchedulerSettings.h"

#include <QtTest>

using namespace z6;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

SchedulerEvent plain(const QString& caption, const QDateTime& start, int minutes) {
    SchedulerEvent e;
    e.caption = caption;
    e.start = start;
    e.finish = start.addSecs(60 * minutes);
    return e;
}

QStringList starts(const std::vector<SchedulerEvent>& events) {
    QStringList out;
    for (const auto& e : events)
        out << e.start.toString(QStringLiteral("MM/dd HH:mm"));
    return out;
}

} // namespace

class TestSchedulerStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptySettingsReadAsZero() {
        test::TempDatabase tmp;
        tmp.db().exec(QStringLiteral("DELETE FROM Scheduler"));
        const SchedulerSettings s = SchedulerSettings::load(tmp.db());
        QCOMPARE(s.colCount, 0);
        QCOMPARE(s.viewType, QString());
        QCOMPARE(s.dateNavigator, false);
        QCOMPARE(s.workDaysMask(), 0);
        QCOMPARE(s.labelCaption(3), QStringLiteral("Vacation"));
        // The first save inserts the row.
        s.saveView(tmp.db());
        QCOMPARE(tmp.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Scheduler")).toInt(), 1);
    }

    // Everything the screen saves comes back as it was; the view save leaves the columns of
    // the Options dialog and the label editor alone, and they keep theirs.
    void settingsRoundTrip() {
        test::TempDatabase tmp;
        MainDB& db = tmp.db();
        db.exec(QStringLiteral("DELETE FROM Scheduler"));
        SchedulerSettings s;
        s.colCount = 3;
        s.rowCount = 1;
        s.position = 2;
        s.viewType = QStringLiteral("WorkWeek");
        s.dateNavigator = s.allDayContainer = s.displayMinutes = s.showEvents = true;
        s.scrollBar = 2;
        s.height = 5;
        s.singleColumn = s.monthHideWeekEnds = s.tgWorkTimeOnly = true;
        s.groupBy = 1;
        s.sharingEvents = true;
        s.physicianPerPage = 4;
        s.quickMemo = QStringLiteral("Call Dr. O'Brien\nback");
        s.saveView(db);

        SchedulerSettings o = s;
        o.rulerTimeScale = 15;
        o.showMinute = true;
        o.showWorkTimeOnly = true;
        o.workStart = QTime(7, 30);
        o.workFinish = QTime(18, 0);
        o.workDays = {true, false, true, false, true, false, true};
        o.saveOptions(db);
        o.saveRulerTimeScale(db);
        o.eventLabels[0] = QStringLiteral("Urgent");
        o.eventLabels[9] = QStringLiteral("Call back");
        o.saveLabels(db);
        o.eventLabels[9] = QStringLiteral("Phone back"); // "Change" twice: the second stays
        o.saveLabels(db);
        o.eventShowAs[3] = QStringLiteral("Away");
        o.saveShowAs(db);

        // Closing the screen again with its own (older) copy of the options and labels.
        s.viewType = QStringLiteral("Month");
        s.saveView(db);

        const SchedulerSettings r = SchedulerSettings::load(db);
        QCOMPARE(r.colCount, 3);
        QCOMPARE(r.rowCount, 1);
        QCOMPARE(r.position, 2);
        QCOMPARE(r.viewType, QStringLiteral("Month"));
        QVERIFY(r.dateNavigator && r.allDayContainer && r.displayMinutes && r.showEvents);
        QVERIFY(!r.controlBox && !r.workTimeOnly && !r.dayHeader);
        QCOMPARE(r.scrollBar, 2);
        QCOMPARE(r.height, 5);
        QVERIFY(r.singleColumn && r.monthHideWeekEnds && r.tgWorkTimeOnly);
        QVERIFY(!r.weekHideWeekEnds && !r.weekCompressWeekEnd && !r.yearAllDayEventOnly);
        QCOMPARE(r.groupBy, 1);
        QVERIFY(r.sharingEvents);
        QCOMPARE(r.physicianPerPage, 4);
        QCOMPARE(r.quickMemo, s.quickMemo);
        QCOMPARE(r.rulerTimeScale, 15);
        QVERIFY(r.showMinute && r.showWorkTimeOnly);
        QCOMPARE(r.workStart, QTime(7, 30));
        QCOMPARE(r.workFinish, QTime(18, 0));
        // Monday, Wednesday, Friday, Sunday: bits 1, 3, 5 and 0.
        QCOMPARE(r.workDaysMask(), 0b0101011);
        QCOMPARE(r.labelCaption(0), QStringLiteral("Urgent"));
        QCOMPARE(r.labelCaption(9), QStringLiteral("Phone back"));
        QCOMPARE(r.labelCaption(1), QStringLiteral("Business"));
        QCOMPARE(r.showAsCaption(3), QStringLiteral("Away"));
        QCOMPARE(r.showAsCaption(2), QStringLiteral("Busy"));
    }

    // Keys come from the database; a range reads only what touches it; the physician column
    // holds the physician's resource key.
    void storeAndRange() {
        test::TempDatabase tmp;
        MainDB& db = tmp.db();
        RecordTable(db, QStringLiteral("Physicians"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Dr. Ames")}});
        const auto doctors = Physicians::all(db);
        QCOMPARE(int(doctors.size()), 1);
        QVERIFY(doctors.front().resourceId > 0);

        EventStore store(db);
        SchedulerEvent a = plain(QStringLiteral("Before"), at(2026, 3, 1, 23, 0), 30);
        SchedulerEvent b = plain(QStringLiteral("Across midnight"), at(2026, 3, 1, 23, 30), 60);
        SchedulerEvent c = plain(QStringLiteral("Inside"), at(2026, 3, 2, 9, 0), 30);
        c.resourceId = doctors.front().resourceId;
        SchedulerEvent d = plain(QStringLiteral("After"), at(2026, 3, 3, 0, 0), 30);
        for (SchedulerEvent* e : {&a, &b, &c, &d})
            store.insert(*e);
        QVERIFY(a.id > 0 && b.id > a.id && c.id > b.id && d.id > c.id);
        QCOMPARE(db.scalar(QStringLiteral("SELECT RessourceID FROM Events WHERE ID = :i"),
                           {{QStringLiteral(":i"), c.id}})
                     .toInt(),
                 doctors.front().resourceId);

        const auto day = store.eventsBetween(at(2026, 3, 2), at(2026, 3, 3));
        QStringList captions;
        for (const auto& e : day)
            captions << e.caption;
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Across midnight"), QStringLiteral("Inside")}));
        QCOMPARE(day.back().resourceId, doctors.front().resourceId);

        SchedulerEvent bad = plain(QStringLiteral("Backwards"), at(2026, 3, 2, 10, 0), -30);
        QVERIFY_THROWS_EXCEPTION(Error, store.insert(bad));
        SchedulerEvent hourly = plain(QStringLiteral("Hourly"), at(2026, 3, 2, 10, 0), 30);
        hourly.type = SchedulerEvent::Pattern;
        hourly.recurrence = QStringLiteral("FREQ=HOURLY");
        QVERIFY_THROWS_EXCEPTION(Error, store.insert(hourly));
        QCOMPARE(store.count(), 4);
    }

    // A weekly series on Mondays at 9:00 over March 2026: the second Monday moved to the
    // Wednesday after at 14:00, the third removed. The month shows the rest and the moved one;
    // the weeks show each where it now is, and the move survives reading only a week.
    void weeklySeriesWithChanges() {
        test::TempDatabase tmp;
        EventStore store(tmp.db());
        SchedulerEvent s = plain(QStringLiteral("Physio"), at(2026, 3, 2, 9, 0), 30);
        s.type = SchedulerEvent::Pattern;
        s.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
        store.insert(s);
        QCOMPARE(tmp.db().scalar(QStringLiteral("SELECT ActualFinish FROM Events")).toString(),
                 QStringLiteral("9999-12-31 23:59:59"));

        auto month = store.eventsBetween(at(2026, 3, 1), at(2026, 4, 1));
        QCOMPARE(starts(month), (QStringList{"03/02 09:00", "03/09 09:00", "03/16 09:00",
                                             "03/23 09:00", "03/30 09:00"}));
        SchedulerEvent moved = month.at(1);
        QCOMPARE(moved.type, int(SchedulerEvent::Occurrence));
        QCOMPARE(moved.recurrenceIndex, 1);
        moved.start = at(2026, 3, 11, 14, 0);
        moved.finish = at(2026, 3, 11, 14, 45);
        moved.caption = QStringLiteral("Physio (moved)");
        store.changeOccurrence(moved);
        store.removeOccurrence(s.id, 2);

        month = store.eventsBetween(at(2026, 3, 1), at(2026, 4, 1));
        QCOMPARE(starts(month),
                 (QStringList{"03/02 09:00", "03/11 14:00", "03/23 09:00", "03/30 09:00"}));
        QCOMPARE(month.at(1).caption, QStringLiteral("Physio (moved)"));
        QCOMPARE(month.at(1).parentId, std::optional<qint64>(s.id));
        QCOMPARE(month.at(1).type, int(SchedulerEvent::Exception));

        // The week the occurrence left, and the week of the removed one, show nothing.
        QVERIFY(store.eventsBetween(at(2026, 3, 9), at(2026, 3, 11)).empty());
        QVERIFY(store.eventsBetween(at(2026, 3, 16), at(2026, 3, 22)).empty());
        QCOMPARE(starts(store.eventsBetween(at(2026, 3, 11), at(2026, 3, 12))),
                 QStringList{"03/11 14:00"});

        // Moving a changed occurrence again updates its row rather than adding one.
        SchedulerEvent again = month.at(1);
        again.start = again.start.addSecs(3600);
        again.finish = again.finish.addSecs(3600);
        store.changeOccurrence(again);
        QCOMPARE(tmp.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Events")).toInt(), 3);

        // Changing the pattern drops the changes, which no longer fit it.
        SchedulerEvent series = *store.byId(s.id);
        series.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=MO;COUNT=3");
        store.update(series);
        QCOMPARE(starts(store.eventsBetween(at(2026, 3, 1), at(2026, 4, 1))),
                 (QStringList{"03/02 09:00", "03/09 09:00", "03/16 09:00"}));
        QCOMPARE(tmp.db().scalar(QStringLiteral("SELECT ActualFinish FROM Events")).toString(),
                 QStringLiteral("2026-03-16 09:30:00"));
        store.remove(s.id);
        QCOMPARE(store.count(), 0);
    }

    void reminders() {
        test::TempDatabase tmp;
        EventStore store(tmp.db());
        SchedulerEvent e = plain(QStringLiteral("Check-up"), at(2026, 3, 2, 9, 0), 30);
        e.setReminder(true);
        e.reminderMinutes = 15;
        store.insert(e);
        QVERIFY(store.dueReminders(at(2026, 3, 2, 8, 44)).empty());
        const auto due = store.dueReminders(at(2026, 3, 2, 8, 45));
        QCOMPARE(int(due.size()), 1);
        store.dismissReminder(due.front(), at(2026, 3, 2, 8, 46));
        QVERIFY(store.dueReminders(at(2026, 3, 3)).empty());

        // A series still to come (a series' first reminder is that of its next occurrence).
        const QDateTime first(QDate::currentDate().addDays(14), QTime(9, 0));
        SchedulerEvent s = plain(QStringLiteral("Weekly"), first, 30);
        s.type = SchedulerEvent::Pattern;
        s.recurrence = QStringLiteral("FREQ=WEEKLY;COUNT=3");
        s.setReminder(true);
        s.reminderMinutes = 60;
        store.insert(s);
        QCOMPARE(int(store.dueReminders(first.addSecs(-3600)).size()), 1);
        store.dismissReminder(*store.byId(s.id), first.addSecs(-3300));
        // The next one is due an hour before the next week's occurrence.
        QVERIFY(store.dueReminders(first.addDays(7).addSecs(-3601)).empty());
        QCOMPARE(int(store.dueReminders(first.addDays(7).addSecs(-3600)).size()), 1);
    }

    void patterns_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("description");
        QTest::newRow("weekly two days")
            << "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10" << true << "Weekly on Mon, Wed; 10 times";
        QTest::newRow("every 2 days until") << "FREQ=DAILY;INTERVAL=2;UNTIL=20260401T000000" << true
                                            << "Every 2 days; until 04/01/2026";
        QTest::newRow("garbage") << "every tuesday" << false << "";
        QTest::newRow("minutely") << "FREQ=MINUTELY" << false << "";
    }
    void patterns() {
        QFETCH(QString, rule);
        QFETCH(bool, valid);
        QFETCH(QString, description);
        QCOMPARE(Recurrence::check(rule).isEmpty(), valid);
        if (valid)
            QCOMPARE(Recurrence::describe(rule), description);
    }
};

QTEST_GUILESS_MAIN(TestSchedulerStore)
#include "tst_schedulerstore.moc"
