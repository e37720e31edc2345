// Calendar files as other programs write them (Google Calendar, Outlook, Apple Calendar,
// Thunderbird) read into a practice in New York, and what the scheduler writes back: empty
// texts, series made in other time zones, alarms that do not alert, series alarms, two events
// under one UID, characters split over a fold, all-day series and commas in labels.
#include "TestSupport.h"

#include "data/DbError.h"
#include "data/RecordTable.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/EventStore.h"
#include "scheduler/ICalendarFile.h"
#include "scheduler/Recurrence.h"
#include "scheduler/SchedulerSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace z6;

namespace {

// Every local time below is New York's; set before anything reads the clock.
const bool zoneSet = [] {
    qputenv("TZ", "America/New_York");
    tzset();
    return true;
}();

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Lines of a file joined with CRLF, as every writer of calendars does.
QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

// The starts a user sees, in the form "ddd yyyy-MM-dd HH:mm".
QStringList starts(EventStore& store, const QDateTime& from, const QDateTime& to) {
    QStringList out;
    for (const SchedulerEvent& e : store.eventsBetween(from, to))
        out << e.start.toString(QStringLiteral("ddd yyyy-MM-dd HH:mm"));
    return out;
}

const QByteArray kGoogleHead =
    crlf({"BEGIN:VCALENDAR", "PRODID:-//Google Inc//Google Calendar 70.9054//EN", "VERSION:2.0",
          "CALSCALE:GREGORIAN", "METHOD:PUBLISH", "X-WR-CALNAME:Front desk",
          "X-WR-TIMEZONE:America/Los_Angeles", "X-WR-CALDESC:"});

const QByteArray kBerlinZone =
    crlf({"BEGIN:VTIMEZONE", "TZID:Europe/Berlin", "BEGIN:DAYLIGHT", "TZOFFSETFROM:+0100",
          "TZOFFSETTO:+0200", "TZNAME:CEST", "DTSTART:19700329T020000",
          "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3", "END:DAYLIGHT", "BEGIN:STANDARD",
          "TZOFFSETFROM:+0200", "TZOFFSETTO:+0100", "TZNAME:CET", "DTSTART:19701025T030000",
          "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10", "END:STANDARD", "END:VTIMEZONE"});

const QByteArray kOutlookZone =
    crlf({"BEGIN:VTIMEZONE", "TZID:W. Europe Standard Time", "BEGIN:STANDARD",
          "DTSTART:16010101T030000", "TZOFFSETFROM:+0200", "TZOFFSETTO:+0100",
          "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10", "END:STANDARD", "BEGIN:DAYLIGHT",
          "DTSTART:16010101T020000", "TZOFFSETFROM:+0100", "TZOFFSETTO:+0200",
          "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3", "END:DAYLIGHT", "END:VTIMEZONE"});

} // namespace

class TestCalendarFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> tmp;
    QTemporaryDir files;

    QString file(const char* name) const { return files.filePath(QLatin1String(name)); }

    CalendarExchange::Result importText(EventStore& store, const QByteArray& text) {
        const QString path = file("in.ics");
        writeAll(path, text);
        return CalendarExchange::importFrom(store, path);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(zoneSet);
        tmp = std::make_unique<test::TempDatabase>();
        for (const char* name : {"in.ics", "out.ics"})
            QFile::remove(file(name));
    }
    void cleanup() { tmp.reset(); }

    // Google writes DESCRIPTION and LOCATION with nothing after the colon on every event
    // without them; RFC 5545 allows an empty text. The file is read, and written back without
    // anything of the library's complaints in it.
    void googleEmptyTexts() {
        EventStore store(tmp->db());
        const QByteArray text = kGoogleHead + crlf({"BEGIN:VEVENT",
                                                    "DTSTART:20260603T150000Z",
                                                    "DTEND:20260603T153000Z",
                                                    "DTSTAMP:20261201T120000Z",
                                                    "UID:0a1b2c3d4e5f@google.com",
                                                    "CREATED:20260501T120000Z",
                                                    "DESCRIPTION:",
                                                    "LAST-MODIFIED:20260501T120000Z",
                                                    "LOCATION:",
                                                    "SEQUENCE:0",
                                                    "STATUS:CONFIRMED",
                                                    "SUMMARY:New patient: SMITH",
                                                    "TRANSP:OPAQUE",
                                                    "END:VEVENT",
                                                    "BEGIN:VEVENT",
                                                    "DTSTART:20260604T150000Z",
                                                    "DTEND:20260604T153000Z",
                                                    "UID:9f8e7d@google.com",
                                                    "DESCRIPTION:Bring the card",
                                                    "LOCATION;LANGUAGE=en:",
                                                    "SUMMARY:",
                                                    "END:VEVENT",
                                                    "END:VCALENDAR"});
        const CalendarExchange::Result r = importText(store, text);
        QCOMPARE(r.created, 2);
        QCOMPARE(store.eventCount(), 2);
        const std::vector<SchedulerEvent> shown =
            store.eventsBetween(at(2026, 6, 3), at(2026, 6, 5));
        QCOMPARE(int(shown.size()), 2);
        QCOMPARE(shown[0].caption, QStringLiteral("New patient: SMITH"));
        QCOMPARE(shown[0].start, at(2026, 6, 3, 11, 0));
        QCOMPARE(shown[0].location, QString());
        QCOMPARE(shown[0].message, QString());
        QCOMPARE(shown[1].caption, QString());
        QCOMPARE(shown[1].message, QStringLiteral("Bring the card"));

        // Written back into Google's file: sound, and nothing of the library's complaints.
        const QString path = file("in.ics");
        CalendarExchange::exportTo(store, path, true);
        const QByteArray out = readAll(path);
        QVERIFY2(!out.contains("X-LIC-ERROR"), out.constData());
        QCOMPARE(int(ICalendarFile::parse(out).items.size()), 2);
    }

    // A weekly series made in another zone: every occurrence at the instant its maker meant,
    // on the New York day that instant falls on, whatever the zones' daylight-saving dates.
    void seriesFromOtherZones_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QByteArray>("writtenStart");

        // Thunderbird: Mondays 02:00 in Berlin are Sundays 20:00 in New York.
        QTest::newRow("Thunderbird, Berlin")
            << crlf({"BEGIN:VCALENDAR", "PRODID:-//Mozilla.org/NONSGML Mozilla Calendar V1.1//EN",
                     "VERSION:2.0"}) +
                   kBerlinZone +
                   crlf({"BEGIN:VEVENT", "CREATED:20251201T100000Z", "UID:tb-1234-berlin",
                         "SUMMARY:Lab call", "RRULE:FREQ=WEEKLY;COUNT=3;BYDAY=MO",
                         "DTSTART;TZID=Europe/Berlin:20260112T020000",
                         "DTEND;TZID=Europe/Berlin:20260112T023000", "X-MOZ-GENERATION:1",
                         "END:VEVENT", "END:VCALENDAR"})
            << QStringList{QStringLiteral("Sun 2026-01-11 20:00"),
                           QStringLiteral("Sun 2026-01-18 20:00"),
                           QStringLiteral("Sun 2026-01-25 20:00")}
            << QByteArray("DTSTART;TZID=Europe/Berlin:20260112T020000");
        // Google: Tuesdays 22:00 in Los Angeles are Wednesdays 01:00 in New York.
        QTest::newRow("Google, Los Angeles")
            << kGoogleHead +
                   crlf({"BEGIN:VEVENT", "DTSTART;TZID=America/Los_Angeles:20260106T220000",
                         "DTEND;TZID=America/Los_Angeles:20260106T223000",
                         "RRULE:FREQ=WEEKLY;BYDAY=TU;UNTIL=20260121T065959Z",
                         "DTSTAMP:20261201T120000Z", "UID:7lq2la@google.com", "DESCRIPTION:",
                         "LOCATION:", "SUMMARY:Night line", "END:VEVENT", "END:VCALENDAR"})
            << QStringList{QStringLiteral("Wed 2026-01-07 01:00"),
                           QStringLiteral("Wed 2026-01-14 01:00"),
                           QStringLiteral("Wed 2026-01-21 01:00")}
            << QByteArray("DTSTART;TZID=America/Los_Angeles:20260106T220000");
        // Outlook: Mondays 15:00 in Berlin are 09:00 in New York, but 10:00 in the three weeks
        // when New York keeps summer time and Berlin does not yet.
        QTest::newRow("Outlook, W. Europe")
            << crlf({"BEGIN:VCALENDAR", "PRODID:-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN",
                     "VERSION:2.0", "METHOD:PUBLISH", "X-MS-OLK-FORCEINSPECTOROPEN:TRUE"}) +
                   kOutlookZone +
                   crlf({"BEGIN:VEVENT", "CLASS:PUBLIC", "CREATED:20260201T090000Z",
                         "DTEND;TZID=\"W. Europe Standard Time\":20260302T153000",
                         "DTSTAMP:20260201T090000Z",
                         "DTSTART;TZID=\"W. Europe Standard Time\":20260302T150000",
                         "RRULE:FREQ=WEEKLY;COUNT=5;BYDAY=MO", "SEQUENCE:0",
                         "SUMMARY;LANGUAGE=en-us:Case review", "TRANSP:OPAQUE",
                         "UID:040000008200E00074C5B7101A82E00800000000",
                         "X-MICROSOFT-CDO-BUSYSTATUS:BUSY", "END:VEVENT", "END:VCALENDAR"})
            << QStringList{QStringLiteral("Mon 2026-03-02 09:00"),
                           QStringLiteral("Mon 2026-03-09 10:00"),
                           QStringLiteral("Mon 2026-03-16 10:00"),
                           QStringLiteral("Mon 2026-03-23 10:00"),
                           QStringLiteral("Mon 2026-03-30 09:00")}
            << QByteArray("DTSTART;TZID=Europe/Berlin:20260302T150000");
    }
    void seriesFromOtherZones() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QFETCH(QByteArray, writtenStart);
        EventStore store(tmp->db());
        importText(store, text);
        QCOMPARE(starts(store, at(2026, 1, 1), at(2026, 5, 1)), expected);

        // Written back, the series keeps its zone: DTSTART on the day its BYDAY names.
        const QString out = file("out.ics");
        CalendarExchange::exportTo(store, out, false);
        const QByteArray written = readAll(out);
        QVERIFY2(written.contains(writtenStart), written.constData());
        QCOMPARE(ICalendarFile::validate(written), QStringList());

        // And another practice reading it sees the same instants.
        tmp.reset(); // one database open at a time
        tmp = std::make_unique<test::TempDatabase>();
        EventStore again(tmp->db());
        CalendarExchange::importFrom(again, out);
        QCOMPARE(starts(again, at(2026, 1, 1), at(2026, 5, 1)), expected);
    }

    // A moved occurrence and a left-out one of a series from another zone pair with the right
    // occurrences.
    void changedOccurrenceOfZonedSeries() {
        EventStore store(tmp->db());
        importText(
            store,
            crlf({"BEGIN:VCALENDAR", "PRODID:-//Mozilla.org/NONSGML Mozilla Calendar V1.1//EN",
                  "VERSION:2.0"}) +
                kBerlinZone +
                crlf({"BEGIN:VEVENT", "UID:tb-moved", "SUMMARY:Lab call",
                      "RRULE:FREQ=WEEKLY;COUNT=4;BYDAY=MO",
                      "EXDATE;TZID=Europe/Berlin:20260126T020000",
                      "DTSTART;TZID=Europe/Berlin:20260112T020000",
                      "DTEND;TZID=Europe/Berlin:20260112T023000", "END:VEVENT", "BEGIN:VEVENT",
                      "UID:tb-moved", "SUMMARY:Lab call (moved)",
                      "RECURRENCE-ID;TZID=Europe/Berlin:20260119T020000",
                      "DTSTART;TZID=Europe/Berlin:20260119T040000",
                      "DTEND;TZID=Europe/Berlin:20260119T043000", "END:VEVENT", "END:VCALENDAR"}));
        QCOMPARE(starts(store, at(2026, 1, 1), at(2026, 3, 1)),
                 (QStringList{QStringLiteral("Sun 2026-01-11 20:00"),
                              QStringLiteral("Sun 2026-01-18 22:00"),
                              QStringLiteral("Sun 2026-02-01 20:00")}));
    }

    // Apple marks "no alarm" with ACTION:NONE and a trigger in 1976: no reminder, and none
    // written back.
    void appleNoAlarm() {
        EventStore store(tmp->db());
        importText(store, crlf({"BEGIN:VCALENDAR",
                                "VERSION:2.0",
                                "PRODID:-//Apple Inc.//macOS 14.2//EN",
                                "CALSCALE:GREGORIAN",
                                "BEGIN:VEVENT",
                                "CREATED:20260101T100000Z",
                                "UID:5E1C2B3A-1111-2222-3333-444455556666",
                                "DTEND:20260610T150000Z",
                                "TRANSP:OPAQUE",
                                "X-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC",
                                "SUMMARY:Inventory",
                                "DTSTART:20260610T140000Z",
                                "DTSTAMP:20260101T100000Z",
                                "SEQUENCE:0",
                                "BEGIN:VALARM",
                                "X-WR-ALARMUID:6F1D0C2B-AAAA-BBBB-CCCC-DDDDEEEEFFFF",
                                "UID:6F1D0C2B-AAAA-BBBB-CCCC-DDDDEEEEFFFF",
                                "TRIGGER;VALUE=DATE-TIME:19760401T005545Z",
                                "ACTION:NONE",
                                "END:VALARM",
                                "END:VEVENT",
                                "END:VCALENDAR"}));
        const std::vector<SchedulerEvent> all = store.allStored();
        QCOMPARE(int(all.size()), 1);
        QVERIFY(!all[0].hasReminder());
        QVERIFY(store.dueReminders(at(2030, 1, 1)).empty());
        const QString out = file("out.ics");
        CalendarExchange::exportTo(store, out, false);
        QVERIFY(!readAll(out).contains("BEGIN:VALARM"));
    }

    // A series' reminder is due before its next occurrence, not its first one decades back.
    void seriesAlarmForNextOccurrence() {
        EventStore store(tmp->db());
        importText(store,
                   crlf({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Apple Inc.//macOS 14.2//EN",
                         "BEGIN:VEVENT", "UID:staff-meeting-1980", "SUMMARY:Staff meeting",
                         "DTSTART:19800107T140000Z", "DTEND:19800107T150000Z",
                         "RRULE:FREQ=WEEKLY;BYDAY=MO", "BEGIN:VALARM", "ACTION:DISPLAY",
                         "DESCRIPTION:Reminder", "TRIGGER:-PT15M", "END:VALARM", "END:VEVENT",
                         "END:VCALENDAR"}));
        const std::vector<SchedulerEvent> all = store.allStored();
        QCOMPARE(int(all.size()), 1);
        QVERIFY(all[0].hasReminder());
        QCOMPARE(all[0].reminderMinutes, 15);
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime due = all[0].reminderDate;
        QVERIFY2(due >= now.addSecs(-60) && due <= now.addDays(8),
                 qPrintable(due.toString(Qt::ISODate)));
        // Fifteen minutes before an occurrence of the series.
        const auto next = Recurrence::between(all[0].recurrence, all[0].start, 0, due.addSecs(900),
                                              due.addSecs(901), 1);
        QCOMPARE(int(next.size()), 1);
        QVERIFY(store.dueReminders(now).empty());

        // A series that has ended has no reminder to give; a single event keeps its own.
        SchedulerEvent ended;
        ended.caption = QStringLiteral("Old series");
        ended.start = at(2001, 1, 1, 9, 0);
        ended.finish = at(2001, 1, 1, 10, 0);
        ended.type = SchedulerEvent::Pattern;
        ended.recurrence = QStringLiteral("FREQ=DAILY;COUNT=3");
        ended.setReminder(true);
        store.insert(ended);
        QVERIFY(!store.byId(ended.id)->reminderDate.isValid());
        SchedulerEvent single;
        single.caption = QStringLiteral("Single");
        single.start = at(2031, 1, 1, 9, 0);
        single.finish = at(2031, 1, 1, 10, 0);
        single.setReminder(true);
        single.reminderMinutes = 30;
        store.insert(single);
        QCOMPARE(store.byId(single.id)->reminderDate, at(2031, 1, 1, 8, 30));
    }

    // Two whole events under one UID: the file is refused, naming both lines, and nothing is
    // imported (one of them would be lost).
    void duplicateUid() {
        EventStore store(tmp->db());
        QString message;
        try {
            importText(store,
                       crlf({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//X//EN", "BEGIN:VEVENT",
                             "UID:same@x", "DTSTART:20260601T140000Z", "SUMMARY:First",
                             "END:VEVENT", "BEGIN:VEVENT", "UID:same@x", "DTSTART:20260602T140000Z",
                             "SUMMARY:Second", "END:VEVENT", "END:VCALENDAR"}));
        } catch (const Error& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("lines 4 and 9")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("same@x")), qPrintable(message));
        QCOMPARE(store.eventCount(), 0);
    }

    // A character a writer split over a fold comes out whole (and a folded line that splits
    // none stays as it was).
    void characterSplitOverFold() {
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//X//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:fold@x\r\nDTSTART:20260601T140000Z\r\n"
                                "SUMMARY:Follow-up \xE2\x80\r\n \x94 M\xC3\r\n\t\xBCller\r\n"
                                "LOCATION:Room\r\n  2\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";
        const ICalendarFile::Contents c = ICalendarFile::parse(text);
        QCOMPARE(int(c.items.size()), 1);
        QCOMPARE(c.items[0].summary, QString::fromUtf8("Follow-up \xE2\x80\x94 M\xC3\xBCller"));
        QCOMPARE(c.items[0].location, QStringLiteral("Room 2"));
    }

    // An all-day series that ends: UNTIL is a date, as DTSTART is (a UTC date-time beside a
    // date is read differently by every program).
    void allDaySeriesEndsOnADate() {
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Office closed");
        e.start = at(2026, 7, 3);
        e.finish = at(2026, 7, 4);
        e.setAllDay(true);
        e.type = SchedulerEvent::Pattern;
        e.recurrence = QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=FR;UNTIL=20260724T235959");
        store.insert(e);
        const QString out = file("out.ics");
        CalendarExchange::exportTo(store, out, false);
        const QByteArray written = readAll(out);
        QVERIFY2(written.contains("DTSTART;VALUE=DATE:20260703"), written.constData());
        QVERIFY2(written.contains("UNTIL=20260724;") || written.contains("UNTIL=20260724\r"),
                 written.constData());
        QVERIFY2(!written.contains("UNTIL=20260724T"), written.constData());
        QCOMPARE(ICalendarFile::validate(written), QStringList());
        tmp.reset(); // one database open at a time
        tmp = std::make_unique<test::TempDatabase>();
        EventStore again(tmp->db());
        CalendarExchange::importFrom(again, out);
        QCOMPARE(starts(again, at(2026, 7, 1), at(2026, 8, 1)),
                 (QStringList{QStringLiteral("Fri 2026-07-03 00:00"),
                              QStringLiteral("Fri 2026-07-10 00:00"),
                              QStringLiteral("Fri 2026-07-17 00:00"),
                              QStringLiteral("Fri 2026-07-24 00:00")}));
    }

    // A label or physician with a comma in its name is one category or resource for every
    // reader: the comma is escaped.
    void commasInCategoriesAndResources() {
        SchedulerSettings s = SchedulerSettings::load(tmp->db());
        s.eventLabels[3] = QStringLiteral("Insurance, follow-up");
        s.saveLabels(tmp->db());
        RecordTable(tmp->db(), QStringLiteral("Physicians"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Smith, John MD")}});
        EventStore store(tmp->db());
        SchedulerEvent e;
        e.caption = QStringLiteral("Claim call");
        e.start = at(2026, 6, 1, 9, 0);
        e.finish = at(2026, 6, 1, 9, 30);
        e.label = 3;
        e.resourceId =
            tmp->db().scalar(QStringLiteral("SELECT ResourceID FROM Physicians")).toInt();
        store.insert(e);
        const QString out = file("out.ics");
        CalendarExchange::exportTo(store, out, false);
        const QByteArray written = readAll(out);
        QVERIFY2(written.contains("CATEGORIES:Insurance\\, follow-up\r\n"), written.constData());
        QVERIFY2(written.contains("RESOURCES:Smith\\, John MD\r\n"), written.constData());
        QVERIFY(!written.contains("\xEE\x80\x80"));
        const ICalendarFile::Contents c = ICalendarFile::parse(written);
        QCOMPARE(c.items.at(0).categories, QStringList{QStringLiteral("Insurance, follow-up")});
        QCOMPARE(c.items.at(0).resources, QStringList{QStringLiteral("Smith, John MD")});
    }
};

QTEST_GUILESS_MAIN(TestCalendarFiles)
#include "tst_calendarfiles.moc"
