/*
 * Builds a scheduler's sample data from fixed tables and a seeded number generator. fill first
 * inserts the physicians and reads their keys back, then collects patient names, since the
 * appointments need both. Random weekday visits come first, then all-day absences and recurring
 * series, all through one EventStore. One Dice object is shared by the whole run, so adding,
 * removing or reordering a draw changes the visits that follow it. Patients must already be in the
 * database if their names are to appear.
 */
#include "demo/DemoSchedule.h"

#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "scheduler/EventStore.h"
#include "scheduler/SchedulerSettings.h"

#include <QStringList>

namespace z6::DemoSchedule {

namespace {

// start and finish are used twice: stored as text in the physician's row, and parsed with "h:mmAP"
// to place the visits. They must therefore keep the form "8:00AM".
struct Doctor {
    const char* name;
    const char* colour;
    const char* start;
    const char* finish;
    const char* room;
};

// Position matters: fill pairs entry p with key p, and picks entries 0 to 3 by number for the
// calls, conference, therapy and vacation. Reordering the table hands those events to other
// physicians.
const Doctor kDoctors[] = {
    {"Dr. Helen Marsh", "Steel Blue", "8:00AM", "5:00PM", "Exam 1"},
    {"Dr. Omar Reyes", "Sea Green", "9:00AM", "6:00PM", "Exam 2"},
    {"Dr. Priya Nand", "Dark Orange", "7:00AM", "3:00PM", "Therapy Room"},
    {"Dr. Samuel Ortiz", "Medium Purple", "8:00AM", "4:00PM", "Exam 3"},
};

const char* const kVisits[] = {
    "Follow-up",    "New patient", "Annual physical",      "Lab review",
    "Consultation", "Vaccination", "Blood pressure check", "Post-op check"};

const char* const kFallbackNames[] = {"Abbott, Lena", "Baker, Tom",   "Cruz, Maria",  "Dunn, Peter",
                                      "Ellis, Grace", "Foster, Alan", "Garcia, Rosa", "Hughes, Dan",
                                      "Ito, Ken",     "Jensen, Ida",  "Klein, Max",   "Lopez, Ana"};

// A small xorshift generator, whose sequence depends on nothing but the seed. A state of 0 would
// stay 0 through every shift and XOR, so a zero seed becomes 1.
class Dice {
public:
    explicit Dice(quint32 seed) : m_state(seed ? seed : 1) {}
    // Advances the state, then reduces it to 0 through n - 1. n must be positive, because 0 would
    // divide by zero.
    int below(int n) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return int(m_state % quint32(n));
    }

private:
    quint32 m_state;
};

// Makes a busy, timed event that is not stored yet. All-day callers pass 0 minutes and then
// replace finish and state themselves.
SchedulerEvent appointment(const QString& caption, const QDateTime& start, int minutes,
                           int resource, const QString& location, int label) {
    SchedulerEvent e;
    e.caption = caption;
    e.start = start;
    e.finish = start.addSecs(60LL * minutes);
    e.resourceId = resource;
    e.location = location;
    e.label = label;
    e.state = SchedulerEvent::Busy;
    return e;
}

} // namespace

// Must be a Monday: fill reaches the other weekdays by adding days to it and starts its weekly
// series from it.
QDate firstDay() {
    return QDate(2026, 12, 7);
}

Result fill(MainDB& db, quint32 seed) {
    Result result;
    Dice dice(seed ^ 0x5EED);
    RecordTable physicians(db, QStringLiteral("Physicians"));
    for (const Doctor& d : kDoctors) {
        physicians.insert({{QStringLiteral("Name"), QLatin1String(d.name)},
                           {QStringLiteral("FontColor"), QLatin1String(d.colour)},
                           {QStringLiteral("WorkStart"), QLatin1String(d.start)},
                           {QStringLiteral("WorkFinish"), QLatin1String(d.finish)},
                           {QStringLiteral("WorkDays"),
                            QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday")}});
        ++result.physicians;
    }
    // Resource keys in the order inserted.
    QList<int> ids;
    // Matching by name also finds physicians with the same names from an earlier fill. After a
    // second run there are eight matches, and mid(4) keeps the last four.
    for (const Row& r : db.select(QStringLiteral("SELECT ResourceID, Name FROM Physicians")))
        for (const Doctor& d : kDoctors)
            if (r.text(QStringLiteral("Name")) == QLatin1String(d.name))
                ids << r.integer(QStringLiteral("ResourceID"));
    ids = ids.mid(ids.size() - int(std::size(kDoctors)));

    QStringList patients;
    // Sorting by name gives the same draw the same patient whatever order the rows are stored in.
    // Empty names are dropped, and the fallback list keeps the bound of the later draw above zero.
    for (const Row& r : db.select(QStringLiteral("SELECT Pt_Name FROM Patient ORDER BY Pt_Name")))
        if (!r.text(QStringLiteral("Pt_Name")).isEmpty())
            patients << r.text(QStringLiteral("Pt_Name"));
    if (patients.isEmpty())
        for (const char* n : kFallbackNames)
            patients << QLatin1String(n);

    EventStore store(db);
    // Works on its own copy of the event and returns it as it stands after the insert. The therapy
    // series takes that copy back because its id is needed later. A series counts as one event.
    auto add = [&](SchedulerEvent e) {
        store.insert(e);
        ++result.events;
        return e;
    };
    const QDate monday = firstDay();
    // Days 0 to 4 and 7 to 11 are worked; days 5 and 6 are the weekend between them.
    for (int day = 0; day < 12; ++day) {
        const QDate date = monday.addDays(day);
        if (date.dayOfWeek() > 5)
            continue;
        for (int p = 0; p < ids.size(); ++p) {
            const Doctor& d = kDoctors[p];
            const QTime open = QTime::fromString(QLatin1String(d.start), QStringLiteral("h:mmAP"));
            // The first visit begins at opening time or half an hour later.
            QDateTime at(date, open.addSecs(30 * 60 * dice.below(2)));
            const QDateTime close(
                date, QTime::fromString(QLatin1String(d.finish), QStringLiteral("h:mmAP")));
            const int visits = 4 + dice.below(4);
            // Starts fall on quarter hours, so with a 5:00PM finish the last possible start is
            // 4:15PM, and even a 45-minute visit ends on time.
            for (int v = 0; v < visits && at < close.addSecs(-30 * 60); ++v) {
                // Length, reason and label are drawn in separate statements, which fixes their
                // order. C++ leaves the order of evaluation of call arguments open, and repeatable
                // rows depend on it.
                const int minutes = 15 * (1 + dice.below(3));
                const QString what = QLatin1String(kVisits[dice.below(int(std::size(kVisits)))]);
                // Six draws in ten give label 1. The others draw again from 0 to 9, so the number
                // of draws per visit varies.
                const int label = dice.below(10) < 6 ? 1 : dice.below(10);
                // The lunch hour stays free.
                if (at.time() >= QTime(12, 0) && at.time() < QTime(13, 0))
                    at.setTime(QTime(13, 0));
                add(appointment(what + QStringLiteral(": ") +
                                    patients.at(dice.below(int(patients.size()))),
                                at, minutes, ids[p], QLatin1String(d.room), label));
                // Steps over the whole visit plus a gap of 0 to 45 minutes, so these visits never
                // overlap for one physician. A 30-minute visit at 9:00 with a draw of 2 puts the
                // next at 10:00.
                at = at.addSecs(60LL * (minutes + 15 * dice.below(4)));
            }
        }
    }
    // A conference day and a vacation week, all day.
    SchedulerEvent cme =
        appointment(QStringLiteral("CME conference"), QDateTime(monday.addDays(3), QTime(0, 0)), 0,
                    ids.value(1), QStringLiteral("Convention Center"), 5);
    // The finish is the midnight after the last day: Thursday 12/10 ends at 0:00 on Friday.
    cme.finish = cme.start.addDays(1);
    cme.setAllDay(true);
    cme.state = SchedulerEvent::OutOfOffice;
    add(cme);
    SchedulerEvent vacation =
        appointment(QStringLiteral("Vacation"), QDateTime(monday.addDays(9), QTime(0, 0)), 0,
                    ids.value(3), QString(), 3);
    // Wednesday 12/16 plus three days is Saturday at 0:00, which covers Wednesday through Friday.
    vacation.finish = vacation.start.addDays(3);
    vacation.setAllDay(true);
    vacation.state = SchedulerEvent::OutOfOffice;
    add(vacation);

    // Recurring: the staff meeting every Monday, physical therapy twice a week, a phone round
    // every weekday.
    SchedulerEvent staff =
        appointment(QStringLiteral("Staff meeting"), QDateTime(monday, QTime(7, 30)), 30,
                    ids.value(0), QStringLiteral("Conference room"), 4);
    // Clears the physician that appointment() filled in, so the meeting is tied to no single one.
    staff.resourceId.reset();
    staff.type = SchedulerEvent::Pattern;
    staff.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=MO;COUNT=8");
    add(staff);
    SchedulerEvent therapy = appointment(QStringLiteral("Physical therapy: ") + patients.value(3),
                                         QDateTime(monday.addDays(1), QTime(10, 0)), 45,
                                         ids.value(2), QStringLiteral("Therapy Room"), 2);
    therapy.type = SchedulerEvent::Pattern;
    // The eight sessions start on Tuesday 12/8 and run beyond the two weeks of visits, to 12/31.
    therapy.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=TU,TH;COUNT=8");
    therapy = add(therapy);
    SchedulerEvent calls =
        appointment(QStringLiteral("Call back patients"), QDateTime(monday, QTime(16, 30)), 30,
                    ids.value(0), QStringLiteral("Office"), 9);
    calls.type = SchedulerEvent::Pattern;
    calls.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;COUNT=10");
    add(calls);
    // The second therapy session moves to the afternoon; the fourth is cancelled.
    for (const SchedulerEvent& o : store.eventsBetween(
             QDateTime(monday, QTime(0, 0)), QDateTime(monday.addDays(14), QTime(0, 0)))) {
        // The range also returns ordinary visits and occurrences of the other series; the parent
        // id picks out the therapy sessions.
        if (o.parentId != therapy.id)
            continue;
        // Occurrences count from 0, so index 1 is Thursday 12/10 and index 3, removed below, is
        // Thursday 12/17.
        if (o.recurrenceIndex == 1) {
            SchedulerEvent moved = o;
            moved.start = QDateTime(o.start.date(), QTime(14, 0));
            moved.finish = moved.start.addSecs(45 * 60);
            store.changeOccurrence(moved);
        }
    }
    store.removeOccurrence(therapy.id, 3);

    // View settings for a first look, when none are stored.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Scheduler")).toInt() == 0) {
        SchedulerSettings s;
        s.colCount = 1;
        s.rowCount = 2;
        s.position = 1;
        s.viewType = QStringLiteral("WorkWeek");
        s.dateNavigator = true;
        s.controlBox = true;
        s.allDayContainer = true;
        s.dayHeader = true;
        s.weekCompressWeekEnd = true;
        s.monthCompressWeekEnd = true;
        s.quickMemo = QStringLiteral("Order flu vaccine before Friday.");
        // The ruler scale and working hours are set only after this call, so they can be stored
        // only by the two saves that follow.
        s.saveView(db);
        s.rulerTimeScale = 30;
        s.workStart = QTime(8, 0);
        s.workFinish = QTime(17, 0);
        s.workDays = {true, true, true, true, true, false, false};
        s.saveOptions(db);
        s.saveRulerTimeScale(db);
    }
    return result;
}

} // namespace z6::DemoSchedule
