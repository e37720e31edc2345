// The calendar exchange with an iCalendar file: a round trip into an empty database, a file
// written by another calendar program (a time zone of its own, a UTC time), pairing by UID,
// files that must import nothing, and the command-line tool.
#include "TestSupport.h"

#include "data/DbError.h"
#include "data/RecordTable.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/EventStore.h"
#include "scheduler/ICalendarFile.h"
#include "scheduler/Physicians.h"
#include "scheduler/SchedulerExport.h"
#include "scheduler/SchedulerSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace z6;

namespace {

// Every local time below is Chicago's; set before anything reads the clock.
const bool zoneSet = [] {
    qputenv("TZ", "America/Chicago");
    tzset();
    return true;
}();

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

SchedulerEvent plain(const QString& caption, const QDateTime& start, const QDateTime& finish) {
    SchedulerEvent e;
    e.caption = caption;
    e.start = start;
    e.finish = finish;
    return e;
}

// What a user sees of the events of a span, in a form that compares field by field.
QStringList shown(EventStore& store, const QDateTime& from, const QDateTime& to) {
    QStringList out;
    for (const SchedulerEvent& e : store.eventsBetween(from, to))
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                   .arg(e.caption, e.location, e.message, e.start.toString(Qt::ISODate),
                        e.finish.toString(Qt::ISODate))
                   .arg(e.allDay())
                   .arg(e.state)
                   .arg(e.hasReminder())
                   .arg(e.hasReminder() ? e.reminderMinutes : -1)
                   .arg(e.inSeries());
    return out;
}

const QDateTime kFrom = at(2026, 1, 1), kTo = at(2027, 1, 1);

void addPhysician(MainDB& db, const QString& name) {
    RecordTable(db, QStringLiteral("Physicians")).insert({{QStringLiteral("Name"), name}});
}

// The physician's name of a resource id; empty for none.
QString physicianName(MainDB& db, const std::optional<int>& resourceId) {
    for (const Physician& p : Physicians::all(db))
        if (resourceId && p.resourceId == *resourceId)
            return p.name;
    return {};
}

// Every stored row with every field an exchange may write (the pairing key among them).
QStringList storedRows(EventStore& store) {
    QStringList out;
    for (const SchedulerEvent& e : store.allStored())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13")
                   .arg(e.id)
                   .arg(e.parentId.value_or(-1))
                   .arg(e.type)
                   .arg(e.caption, e.location, e.message, e.start.toString(Qt::ISODate),
                        e.finish.toString(Qt::ISODate))
                   .arg(e.options)
                   .arg(e.state)
                   .arg(e.recurrenceIndex)
                   .arg(e.recurrence, e.syncId);
    return out;
}

// A progress report that stops the run once `stopAt` events are done, and keeps every call.
struct StopAt {
    int stopAt = -1;
    QList<QPair<int, int>> calls;
    CalendarExchange::Progress progress() {
        return [this](int done, int total) {
            calls << qMakePair(done, total);
            if (done == stopAt)
                throw Cancelled();
        };
    }
};

QString fixture() {
    return QStringLiteral(ZENTRIX6_TEST_DATA "/calendar/desk-calendar.ics");
}

} // namespace

class TestCalendarExchange : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> tmp;
    QTemporaryDir files;

    QString file(const char* name) const { return files.filePath(QLatin1String(name)); }

    // A practice's calendar: a weekly series with one occurrence moved and one left out, an
    // all-day event, an event with a reminder, text with commas, semicolons and line breaks.
    void fillPractice(EventStore& store) {
        SchedulerEvent series =
            plain(QStringLiteral("Physio, group"), at(2026, 2, 2, 9, 0), at(2026, 2, 2, 9, 45));
        series.type = SchedulerEvent::Pattern;
        series.recurrence = QStringLiteral("FREQ=WEEKLY;COUNT=6;BYDAY=MO");
        series.location = QStringLiteral("Room 2; east wing");
        series.message = QStringLiteral("Phone :(555)010-2000\nBring the forms");
        store.insert(series);
        std::vector<SchedulerEvent> occ =
            store.eventsBetween(at(2026, 2, 16), at(2026, 2, 17)); // index 2
        QCOMPARE(int(occ.size()), 1);
        occ[0].start = at(2026, 2, 17, 14, 0);
        occ[0].finish = at(2026, 2, 17, 14, 45);
        occ[0].caption = QStringLiteral("Physio, group (Tuesday)");
        store.changeOccurrence(occ[0]);
        store.removeOccurrence(series.id, 4);

        SchedulerEvent allDay =
            plain(QStringLiteral("Office closed"), at(2026, 7, 3), at(2026, 7, 4));
        allDay.setAllDay(true);
        allDay.state = SchedulerEvent::OutOfOffice;
        store.insert(allDay);

        SchedulerEvent reminder = plain(QStringLiteral("Follow-up: DOE, JANE"),
                                        at(2026, 3, 9, 13, 30), at(2026, 3, 9, 14, 0));
        reminder.setReminder(true);
        reminder.reminderMinutes = 45;
        reminder.state = SchedulerEvent::Tentative;
        reminder.location = QStringLiteral("Office");
        store.insert(reminder);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(zoneSet);
        tmp = std::make_unique<test::TempDatabase>();
    }
    void cleanup() { tmp.reset(); }

    // Exported, read back into an empty database: every event, occurrence, change and
    // left-out occurrence the same; the file passes libical's own checks.
    void roundTrip() {
        EventStore store(tmp->db());
        fillPractice(store);
        const QStringList before = shown(store, kFrom, kTo);
        QCOMPARE(before.size(), 7); // 5 of the series (one left out), all day, reminder

        const QString path = file("practice.ics");
        const CalendarExchange::Result r = CalendarExchange::exportTo(store, path, false);
        QCOMPARE(r.created, 3);
        QCOMPARE(r.eventsAfter, store.eventCount());
        const QByteArray text = readAll(path);
        QCOMPARE(ICalendarFile::validate(text), QStringList());
        QVERIFY(text.contains("BEGIN:VTIMEZONE"));
        QVERIFY(text.contains("TZID=America/Chicago"));
        QVERIFY(text.contains("RECURRENCE-ID;TZID=America/Chicago:20260216T090000"));
        QVERIFY(text.contains("EXDATE;TZID=America/Chicago:20260302T090000"));
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20260703"));
        QVERIFY(text.contains("TRIGGER:-PT45M"));
        QStringList uids;
        for (const SchedulerEvent& e : store.allStored())
            if (!e.parentId)
                uids << e.syncId;
        QCOMPARE(uids.size(), 3);
        QVERIFY(!uids.contains(QString()));

        tmp.reset(); // one database open at a time
        tmp = std::make_unique<test::TempDatabase>();
        EventStore fresh(tmp->db());
        const CalendarExchange::Result in = CalendarExchange::importFrom(fresh, path);
        QCOMPARE(in.created, 4); // three events and the changed occurrence
        QCOMPARE(shown(fresh, kFrom, kTo), before);
        QStringList paired;
        for (const SchedulerEvent& e : fresh.allStored())
            if (!e.parentId)
                paired << e.syncId;
        QCOMPARE(paired, uids);
    }

    // Another program's file: its own VTIMEZONE, a UTC time, a folded line, a series with a
    // left-out and a moved occurrence, an alarm and busy states.
    void otherProgramsFile() {
        EventStore store(tmp->db());
        const CalendarExchange::Result r = CalendarExchange::importFrom(store, fixture());
        QCOMPARE(r.created, 6);
        auto byUid = [&](const char* uid) { return *store.bySyncId(QLatin1String(uid)); };

        const SchedulerEvent winter = byUid("berlin-winter@desk.example");
        QCOMPARE(winter.start, at(2026, 3, 10, 9, 0)); // 15:00 CET, Chicago already on CDT
        QCOMPARE(winter.finish, at(2026, 3, 10, 9, 30));
        QCOMPARE(winter.location, QStringLiteral("Phone, conference line"));
        QVERIFY(winter.message.contains(QStringLiteral("writing program folded it, as RFC")));
        QVERIFY(winter.hasReminder());
        QCOMPARE(winter.reminderMinutes, 30);
        QCOMPARE(winter.state, int(SchedulerEvent::Busy));

        const SchedulerEvent summer = byUid("berlin-summer@desk.example");
        QCOMPARE(summer.start, at(2026, 8, 1, 3, 0)); // 10:00 CEST
        QCOMPARE(summer.finish, at(2026, 8, 1, 4, 0));
        QCOMPARE(summer.state, int(SchedulerEvent::Tentative));

        const SchedulerEvent utc = byUid("utc-meeting@desk.example");
        QCOMPARE(utc.start, at(2026, 7, 15, 13, 0));
        QCOMPARE(utc.state, int(SchedulerEvent::Free));

        const SchedulerEvent holiday = byUid("holiday@desk.example");
        QVERIFY(holiday.allDay());
        QCOMPARE(holiday.start, at(2026, 11, 26));
        QCOMPARE(holiday.finish, at(2026, 11, 27));

        QStringList therapy;
        for (const SchedulerEvent& e : store.eventsBetween(at(2026, 1, 1), at(2026, 2, 1)))
            therapy << e.caption + QLatin1Char('@') +
                           e.start.toString(QStringLiteral("MM/dd hh:mm"));
        QCOMPARE(therapy, (QStringList{QStringLiteral("Group therapy@01/05 09:00"),
                                       QStringLiteral("Group therapy (moved)@01/20 10:00"),
                                       QStringLiteral("Group therapy@01/26 09:00")}));
    }

    // Export twice, import what came from here: nothing doubles, the counts say so.
    void pairingAddsNothing() {
        EventStore store(tmp->db());
        fillPractice(store);
        const QString path = file("twice.ics");
        const auto first = CalendarExchange::exportTo(store, path, false);
        const int items = int(ICalendarFile::read(path).items.size());
        const auto second = CalendarExchange::exportTo(store, path, false);
        QCOMPARE(int(ICalendarFile::read(path).items.size()), items);
        QCOMPARE(second.created, 0);
        QCOMPARE(second.updated, 3);
        QCOMPARE(CalendarExchange::exportMessage(second), CalendarExchange::exportMessage(first));
        QCOMPARE(CalendarExchange::exportMessage(second),
                 QStringLiteral("Synchronization with Outlook Completed. %1 Events exported")
                     .arg(store.eventCount()));

        const QStringList before = shown(store, kFrom, kTo);
        const auto in = CalendarExchange::importFrom(store, path);
        QCOMPARE(in.created, 0);
        QCOMPARE(in.updated, 0);
        QCOMPARE(CalendarExchange::importMessage(in),
                 QStringLiteral("Synchronization with Outlook Completed. 0 Events exported"));
        QCOMPARE(shown(store, kFrom, kTo), before);
    }

    // Another program's UIDs as they are written there (a carriage return or a tab inside,
    // blanks around, bytes that are not UTF-8): written back and read again, each item pairs
    // with the event it made, and the file keeps one item each.
    void foreignUidsPairAgain_data() {
        QTest::addColumn<QByteArray>("uid");
        QTest::newRow("carriage return") << QByteArray("c@x\r\xC5\xC5");
        QTest::newRow("tab") << QByteArray("a\tb@x");
        QTest::newRow("blanks around") << QByteArray("  spaced@x  ");
        QTest::newRow("not UTF-8") << QByteArray("\xFF\xFEodd@x");
    }
    void foreignUidsPairAgain() {
        QFETCH(QByteArray, uid);
        const QString path = file("uids.ics");
        writeAll(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                       "UID:" +
                           uid +
                           "\r\nDTSTART:20260601T100000\r\nSUMMARY:Theirs\r\n"
                           "END:VEVENT\r\nEND:VCALENDAR\r\n");
        EventStore store(tmp->db());
        QCOMPARE(CalendarExchange::importFrom(store, path).created, 1);
        CalendarExchange::exportTo(store, path, true);
        QCOMPARE(readAll(path).count("BEGIN:VEVENT"), 1);
        const auto again = CalendarExchange::importFrom(store, path);
        QCOMPARE(again.created, 0);
        QCOMPARE(again.unchanged, 1);
        QCOMPARE(store.eventCount(), 1);
    }

    // A change on either side travels to the other; a deletion on either side does not.
    void changesTravelDeletionsStay() {
        EventStore store(tmp->db());
        SchedulerEvent a =
            plain(QStringLiteral("Kept"), at(2026, 4, 1, 8, 0), at(2026, 4, 1, 9, 0));
        SchedulerEvent b =
            plain(QStringLiteral("Deleted here"), at(2026, 4, 2, 8, 0), at(2026, 4, 2, 9, 0));
        store.insert(a);
        store.insert(b);
        const QString path = file("both.ics");
        CalendarExchange::exportTo(store, path, false);
        const QString uidB = store.byId(b.id)->syncId;

        store.remove(b.id);
        CalendarExchange::exportTo(store, path, false);
        QVERIFY(readAll(path).contains(uidB.toUtf8()));

        // Renamed there: the paired event follows. The one deleted here is still there.
        QByteArray text = readAll(path);
        text.replace("SUMMARY:Kept", "SUMMARY:Kept and renamed");
        writeAll(path, text);
        const auto in = CalendarExchange::importFrom(store, path);
        QCOMPARE(in.updated, 1);
        QCOMPARE(in.created, 1); // the one deleted here comes back as new from there
        QCOMPARE(store.byId(a.id)->caption, QStringLiteral("Kept and renamed"));

        // An empty calendar there deletes nothing here.
        writeAll(path,
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nEND:VCALENDAR\r\n");
        const int count = store.eventCount();
        const auto none = CalendarExchange::importFrom(store, path);
        QCOMPARE(none.eventsAfter - none.eventsBefore, 0);
        QCOMPARE(store.eventCount(), count);
    }

    // Another program's file is written only when allowed, and then keeps its own events.
    void foreignFileAsked() {
        EventStore store(tmp->db());
        SchedulerEvent ours =
            plain(QStringLiteral("Ours"), at(2026, 5, 5, 10, 0), at(2026, 5, 5, 11, 0));
        store.insert(ours);
        const QString path = file("desk.ics");
        const QByteArray theirs = readAll(fixture());
        writeAll(path, theirs);
        QVERIFY_THROWS_EXCEPTION(CalendarExchange::ForeignFile,
                                 CalendarExchange::exportTo(store, path, false));
        QCOMPARE(readAll(path), theirs);

        CalendarExchange::exportTo(store, path, true);
        const ICalendarFile::Contents merged = ICalendarFile::read(path);
        QCOMPARE(merged.productId, ICalendarFile::productId());
        QCOMPARE(int(merged.items.size()), 7);
        QVERIFY(readAll(path).contains("W. Europe Standard Time"));
        // Now ours: the next export needs no leave.
        CalendarExchange::exportTo(store, path, false);
    }

    // Files with something wrong import nothing and say why; none is written over either.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//X//EN\r\n";
        const QByteArray good = "BEGIN:VEVENT\r\nUID:good@x\r\nDTSTART:20260601T100000Z\r\n"
                                "SUMMARY:Good\r\nEND:VEVENT\r\n";
        QTest::newRow("not iCalendar") << QByteArray("Name,Start\r\nSmith,06/01/2026\r\n")
                                       << QStringLiteral("not an iCalendar file");
        QTest::newRow("empty") << QByteArray("\r\n") << QStringLiteral("not an iCalendar file");
        QTest::newRow("truncated VEVENT")
            << head + good + "BEGIN:VEVENT\r\nUID:cut@x\r\nDTSTART:20260602T10"
            << QStringLiteral("cut short");
        QTest::newRow("bad DTSTART") << head + good +
                                            "BEGIN:VEVENT\r\nUID:bad@x\r\nDTSTART:2026-13-"
                                            "45\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
                                     << QStringLiteral("line 9");
        QTest::newRow("no UID") << head + "BEGIN:VEVENT\r\nDTSTART:20260601T100000Z\r\n"
                                          "END:VEVENT\r\nEND:VCALENDAR\r\n"
                                << QStringLiteral("no UID");
        QTest::newRow("wrong END") << head + "BEGIN:VEVENT\r\nUID:a@x\r\nDTSTART:20260601T100000Z"
                                             "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"
                                   << QStringLiteral("END:VTODO");
        QTest::newRow("unknown zone")
            << head + "BEGIN:VEVENT\r\nUID:z@x\r\nDTSTART;TZID=Mars/Olympus:20260601T100000\r\n"
                      "END:VEVENT\r\nEND:VCALENDAR\r\n"
            << QStringLiteral("Mars/Olympus");
        QTest::newRow("hourly series")
            << head + "BEGIN:VEVENT\r\nUID:h@x\r\nDTSTART:20260601T100000Z\r\nRRULE:FREQ=HOURLY\r\n"
                      "END:VEVENT\r\nEND:VCALENDAR\r\n"
            << QStringLiteral("daily at most");
    }
    void badFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        EventStore store(tmp->db());
        SchedulerEvent mine =
            plain(QStringLiteral("Mine"), at(2026, 6, 1, 8, 0), at(2026, 6, 1, 9, 0));
        store.insert(mine);
        const QString path = file("bad.ics");
        writeAll(path, text);
        QString message;
        try {
            CalendarExchange::importFrom(store, path);
        } catch (const Error& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
        QCOMPARE(store.eventCount(), 1);
        QCOMPARE(store.byId(mine.id)->syncId, QString());

        // Export refuses to write over it.
        message.clear();
        try {
            CalendarExchange::exportTo(store, path, true);
        } catch (const Error& e) {
            message = e.message();
        }
        if (text.trimmed().isEmpty()) {
            QVERIFY(message.isEmpty()); // nothing to lose: the calendar is made there
        } else {
            QVERIFY2(message.contains(QStringLiteral("left as it is")), qPrintable(message));
            QCOMPARE(readAll(path), text);
            QCOMPARE(store.byId(mine.id)->syncId, QString()); // no pairing recorded
        }
    }

    // The label travels as the item's category (its caption, renamed or standard) and the
    // physician as its resource (the name): they come back into another database by name.
    void labelsAndPhysiciansRoundTrip() {
        for (const char* name : {"Dr. Ames", "Dr. Baker, Jr."})
            addPhysician(tmp->db(), QLatin1String(name));
        SchedulerSettings st = SchedulerSettings::load(tmp->db());
        st.eventLabels[3] = QStringLiteral("Out sick, all day");
        st.saveLabels(tmp->db());
        const std::vector<Physician> doctors = Physicians::all(tmp->db());
        EventStore store(tmp->db());
        SchedulerEvent a = plain(QStringLiteral("A"), at(2026, 4, 1, 8, 0), at(2026, 4, 1, 9, 0));
        a.label = 3;
        a.resourceId = doctors[0].resourceId;
        SchedulerEvent b = plain(QStringLiteral("B"), at(2026, 4, 2, 8, 0), at(2026, 4, 2, 9, 0));
        b.label = 9;
        b.resourceId = doctors[1].resourceId;
        SchedulerEvent c = plain(QStringLiteral("C"), at(2026, 4, 3, 8, 0), at(2026, 4, 3, 9, 0));
        for (SchedulerEvent* e : {&a, &b, &c})
            store.insert(*e);
        const QString path = file("labels.ics");
        CalendarExchange::exportTo(store, path, false);
        const QByteArray text = readAll(path);
        QCOMPARE(ICalendarFile::validate(text), QStringList());
        QVERIFY(text.contains("CATEGORIES:Phone Call\r\n"));
        QVERIFY(text.contains("RESOURCES:Dr. Ames\r\n"));
        QCOMPARE(text.count("CATEGORIES:"), 2);
        QCOMPARE(text.count("RESOURCES:"), 2);

        // Another database: the same names, other keys for the physicians.
        tmp.reset();
        tmp = std::make_unique<test::TempDatabase>();
        for (const char* name : {"Dr. Zed", "Dr. Baker, Jr.", "Dr. Ames"})
            addPhysician(tmp->db(), QLatin1String(name));
        st.saveLabels(tmp->db());
        EventStore fresh(tmp->db());
        QCOMPARE(CalendarExchange::importFrom(fresh, path).created, 3);
        QStringList got;
        for (const SchedulerEvent& e : fresh.allStored())
            got << QStringLiteral("%1 %2 %3")
                       .arg(e.caption)
                       .arg(e.label)
                       .arg(physicianName(tmp->db(), e.resourceId));
        QCOMPARE(got, (QStringList{QStringLiteral("A 3 Dr. Ames"),
                                   QStringLiteral("B 9 Dr. Baker, Jr."), QStringLiteral("C -1 ")}));
        // And out again the same: nothing to update.
        QCOMPARE(CalendarExchange::exportTo(fresh, path, false).created, 0);
        QCOMPARE(CalendarExchange::importFrom(fresh, path).updated, 0);
    }

    // What the other program's categories and resources do to a paired event's label and
    // physician: a known one (any case, among others) is taken, none clears it, only unknown
    // ones leave it as it was.
    void labelsAndPhysiciansFromThere_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("physician");
        QTest::newRow("as written") << QByteArray("CATEGORIES:Vacation\r\nRESOURCES:Dr. Ames\r\n")
                                    << 3 << QStringLiteral("Dr. Ames");
        QTest::newRow("changed there")
            << QByteArray("CATEGORIES:Phone Call\r\nRESOURCES:Dr. Baker\r\n") << 9
            << QStringLiteral("Dr. Baker");
        QTest::newRow("other case, among others")
            << QByteArray("CATEGORIES:Errands,phone call\r\nRESOURCES:PROJECTOR\r\n"
                          "RESOURCES:DR. BAKER\r\n")
            << 9 << QStringLiteral("Dr. Baker");
        QTest::newRow("taken off there") << QByteArray() << -1 << QString();
        QTest::newRow("unknown here") << QByteArray("CATEGORIES:Errands\r\nRESOURCES:Dr. Who\r\n")
                                      << 3 << QStringLiteral("Dr. Ames");
    }
    void labelsAndPhysiciansFromThere() {
        QFETCH(QByteArray, lines);
        QFETCH(int, label);
        QFETCH(QString, physician);
        addPhysician(tmp->db(), QStringLiteral("Dr. Ames"));
        addPhysician(tmp->db(), QStringLiteral("Dr. Baker"));
        EventStore store(tmp->db());
        SchedulerEvent e =
            plain(QStringLiteral("Paired"), at(2026, 4, 1, 8, 0), at(2026, 4, 1, 9, 0));
        e.label = 3;
        e.resourceId = Physicians::all(tmp->db())[0].resourceId;
        store.insert(e);
        const QString path = file("there.ics");
        CalendarExchange::exportTo(store, path, false);
        QByteArray text = readAll(path);
        QVERIFY(text.contains("CATEGORIES:Vacation\r\n"));
        text.replace("CATEGORIES:Vacation\r\n", "");
        text.replace("RESOURCES:Dr. Ames\r\n", "");
        text.replace("END:VEVENT", lines + "END:VEVENT");
        writeAll(path, text);
        const auto in = CalendarExchange::importFrom(store, path);
        const SchedulerEvent after = *store.byId(e.id);
        QCOMPARE(after.label, label);
        QCOMPARE(physicianName(tmp->db(), after.resourceId), physician);
        QCOMPARE(in.updated, label == 3 && physician == QLatin1String("Dr. Ames") ? 0 : 1);
    }

    // A run stopped part-way, at its start, a middle event or its last (a run stops at the
    // latest before it records anything), changes no row and no byte of the file; a file
    // that was not there is still not there, and nothing is left beside it.
    void cancelledPartWay_data() {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<bool>("fileBefore");
        QTest::addColumn<int>("stopAt");
        QTest::newRow("export, new file, start") << true << false << 0;
        QTest::newRow("export, new file, middle") << true << false << 2;
        QTest::newRow("export, new file, last") << true << false << 3;
        QTest::newRow("export, paired file, middle") << true << true << 2;
        QTest::newRow("export, paired file, last") << true << true << 4;
        QTest::newRow("import, start") << false << true << 0;
        QTest::newRow("import, middle") << false << true << 3;
        QTest::newRow("import, last") << false << true << 6;
    }
    void cancelledPartWay() {
        QFETCH(bool, exporting);
        QFETCH(bool, fileBefore);
        QFETCH(int, stopAt);
        EventStore store(tmp->db());
        fillPractice(store);
        QTemporaryDir own; // nothing but the calendar file in it
        const QString path = own.filePath(QStringLiteral("cancelled.ics"));
        if (!exporting) {
            writeAll(path, readAll(fixture())); // six items, all new to the store
        } else if (fileBefore) {
            // Paired once; since then one event was renamed and one added here.
            CalendarExchange::exportTo(store, path, false);
            SchedulerEvent first = store.allStored().front();
            first.caption += QStringLiteral(" (renamed)");
            store.update(first);
            SchedulerEvent later =
                plain(QStringLiteral("Later"), at(2026, 6, 1, 8, 0), at(2026, 6, 1, 9, 0));
            store.insert(later);
        }
        const QStringList rowsBefore = storedRows(store);
        const QByteArray fileBytes = readAll(path);
        StopAt stop;
        stop.stopAt = stopAt;
        if (exporting)
            QVERIFY_THROWS_EXCEPTION(
                Cancelled, CalendarExchange::exportTo(store, path, false, stop.progress()));
        else
            QVERIFY_THROWS_EXCEPTION(Cancelled,
                                     CalendarExchange::importFrom(store, path, stop.progress()));
        QCOMPARE(stop.calls.constLast().first, stopAt);
        QCOMPARE(storedRows(store), rowsBefore);
        QCOMPARE(QFile::exists(path), fileBefore);
        QCOMPARE(readAll(path), fileBytes);
        QCOMPARE(tmp->db().transactionDepth(), 0);
        QCOMPARE(QDir(own.path()).entryList(QDir::Files | QDir::Hidden),
                 fileBefore ? QStringList{QStringLiteral("cancelled.ics")} : QStringList());

        // The same run let through does change both.
        const auto done = exporting ? CalendarExchange::exportTo(store, path, false)
                                    : CalendarExchange::importFrom(store, path);
        QVERIFY(done.created > 0);
        QVERIFY(storedRows(store) != rowsBefore);
        if (exporting)
            QVERIFY(readAll(path) != fileBytes);
    }

    // Progress counts every event once, never goes back and reaches the total, which is the
    // events written or the file's items read.
    void progressReachesTotal() {
        EventStore store(tmp->db());
        fillPractice(store);
        const QString path = file("progress.ics");
        StopAt out;
        CalendarExchange::exportTo(store, path, false, out.progress());
        StopAt in;
        CalendarExchange::importFrom(store, fixture(), in.progress());
        const int items = int(ICalendarFile::read(fixture()).items.size());
        for (const auto& [calls, total] : {std::pair{out.calls, 3}, std::pair{in.calls, items}}) {
            QVERIFY(!calls.isEmpty());
            QCOMPARE(calls.constFirst(), qMakePair(0, total));
            QCOMPARE(calls.constLast(), qMakePair(total, total));
            for (qsizetype i = 1; i < calls.size(); ++i) {
                QCOMPARE(calls[i].second, total);
                QVERIFY(calls[i].first >= calls[i - 1].first);
                QVERIFY(calls[i].first <= calls[i - 1].first + 1);
            }
        }
    }

    // The file chosen once is kept in AppSettings.ini.
    void chosenFileKept() {
        QCOMPARE(CalendarExchange::chosenFile(), QString());
        CalendarExchange::setChosenFile(file("kept.ics"));
        QCOMPARE(CalendarExchange::chosenFile(), file("kept.ics"));
        QVERIFY(readAll(tmp->dataDir() + QStringLiteral("/AppSettings.ini")).contains("kept.ics"));
        QVERIFY(!CalendarExchange::foreignAllowed(file("kept.ics")));
        CalendarExchange::allowForeign(file("kept.ics"));
        QVERIFY(CalendarExchange::foreignAllowed(file("kept.ics")));
        QVERIFY(!CalendarExchange::foreignAllowed(file("other.ics")));
    }

    // The command-line tool runs the same exchange and prints the counts.
    void commandLine() {
        EventStore store(tmp->db());
        fillPractice(store);
        const QStringList dataDir{QStringLiteral("--data-dir"), tmp->dataDir()};
        const QString path = file("cli.ics");
        QByteArray out, err;
        QCOMPARE(test::runCli(dataDir + QStringList{"calendar", "export", path}, &out, &err), 0);
        const int events = store.eventCount();
        QVERIFY2(out.contains(QStringLiteral("Synchronization with Outlook Completed. %1 Events "
                                             "exported")
                                  .arg(events)
                                  .toUtf8()),
                 out);
        QVERIFY2(out.contains("3 added to the file"), out);
        QCOMPARE(test::runCli(dataDir + QStringList{"calendar", "import", path}, &out, &err), 0);
        QVERIFY2(out.contains("Completed. 0 Events exported"), out);

        QCOMPARE(test::runCli(dataDir + QStringList{"calendar", "import", fixture()}, &out, &err),
                 0);
        QVERIFY2(out.contains("Completed. 6 Events exported"), out);
        QCOMPARE(store.eventCount(), events + 6);

        const QString desk = file("desk.ics");
        writeAll(desk, readAll(fixture()));
        QCOMPARE(test::runCli(dataDir + QStringList{"calendar", "export", desk}, &out, &err), 1);
        QVERIFY2(err.contains("--foreign"), err);
        QCOMPARE(readAll(desk), readAll(fixture()));
        QCOMPARE(test::runCli(dataDir + QStringList{"calendar", "export", desk, "--foreign"}, &out,
                              &err),
                 0);
        QCOMPARE(
            test::runCli(dataDir + QStringList{"calendar", "import", file("none.ics")}, &out, &err),
            1);
        QVERIFY2(err.contains("does not exist"), err);
    }

    // The export of the dates shown: the rows, and the file name's extension replaced.
    void exportShown_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("excel") << int(SchedulerExport::Format::Excel) << "report.doc"
                               << "report.xlsx";
        QTest::newRow("text") << int(SchedulerExport::Format::Text) << "Scheduler.xls"
                              << "Scheduler.txt";
        QTest::newRow("html") << int(SchedulerExport::Format::Html) << "week"
                              << "week.html";
        QTest::newRow("xml") << int(SchedulerExport::Format::Xml) << "a.b.c"
                             << "a.b.xml";
    }
    void exportShown() {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const auto f = SchedulerExport::Format(format);
        QCOMPARE(SchedulerExport::targetPath(file(qPrintable(typed)), f),
                 file(qPrintable(written)));
        EventStore store(tmp->db());
        fillPractice(store);
        const auto events = store.eventsBetween(at(2026, 2, 1), at(2026, 3, 1));
        QCOMPARE(int(events.size()), 4);
        const QString path = file(qPrintable(written));
        QCOMPARE(SchedulerExport::write(events, {}, SchedulerSettings(), f, path), 4);
        const QByteArray text = readAll(path);
        if (f == SchedulerExport::Format::Excel) {
            QVERIFY(text.startsWith("PK")); // a zip package
            return;
        }
        if (f == SchedulerExport::Format::Xml) {
            QCOMPARE(text.count("<Event>"), 4);
        } else {
            QVERIFY(text.contains("Event 4"));
            QVERIFY(!text.contains("Event 5"));
        }
        QVERIFY(text.contains("Physio, group (Tuesday)"));
        QVERIFY(text.contains("02/17/2026 2:00 PM"));
    }
};

QTEST_GUILESS_MAIN(TestCalendarExchange)
#include "tst_calendarexchange.moc"
