#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace z6 {

// One VEVENT of an iCalendar file (RFC 5545) in the scheduler's terms. Times are the
// practice's local wall-clock times: TZID and UTC times are converted on reading.
struct CalendarItem {
    QString uid;
    // Invalid for a whole event or series; for a changed occurrence (RECURRENCE-ID), the local
    // start the occurrence had in its series.
    QDateTime recurrenceId;
    QString summary;
    QString location;
    QString description;
    QDateTime start;
    QDateTime finish;
    bool allDay = false;
    int showAs = 2; // SchedulerEvent::ShowAs
    bool reminder = false;
    int reminderMinutes = 15;
    QString rrule;            // RRULE text with UNTIL in local time; empty when not a series
    QList<QDateTime> exdates; // left-out occurrences, local starts
    // CATEGORIES: the label's caption when writing; every category of the item when reading.
    QStringList categories;
    // RESOURCES: the physician's name when writing; every resource named when reading.
    QStringList resources;
    int line = 0; // line of the file where its BEGIN:VEVENT stands
};

// Reading and writing of iCalendar files through libical.
namespace ICalendarFile {

// The PRODID this program writes; a file carrying another one was written by another program.
QString productId();

struct Contents {
    std::vector<CalendarItem> items;
    QString productId; // the file's PRODID
};

// Reads a whole file's text. Anything that is not a sound iCalendar file throws z6::Error with
// the reason and, where there is one, the line: not iCalendar at all, a component cut short or
// closed wrongly, a property value libical cannot read (a bad DTSTART), a VEVENT without UID or
// DTSTART, an unknown time zone, a recurrence the scheduler cannot keep.
Contents parse(const QByteArray& data);

// The file at path; a missing or unreadable file throws z6::Error.
Contents read(const QString& path);

// Problems libical's own checks find in a text: parser errors and the restrictions of RFC
// 5545 on each component. Empty when there are none.
QStringList validate(const QByteArray& data);

} // namespace ICalendarFile

// A calendar file's components held for changing in place: items are replaced by UID and new
// ones added, while everything this program does not write (other components, properties it
// does not know) stays as it was.
class CalendarDocument {
public:
    // An empty calendar.
    CalendarDocument();
    // The text of an existing file, which must have passed ICalendarFile::parse.
    explicit CalendarDocument(const QByteArray& data);
    ~CalendarDocument();
    CalendarDocument(const CalendarDocument&) = delete;
    CalendarDocument& operator=(const CalendarDocument&) = delete;

    bool contains(const QString& uid) const;
    // Writes a whole event or series and its changed occurrences: a VEVENT of that UID has
    // the properties this program writes replaced (the others stay); a new UID is added. The
    // changed occurrences of the UID in the file are replaced by the ones given.
    void put(const CalendarItem& item, const std::vector<CalendarItem>& changedOccurrences);
    // The file's text, with this program's PRODID and the VTIMEZONE of the local times.
    QByteArray text();

private:
    struct Impl;
    Impl* d;
};

} // namespace z6
