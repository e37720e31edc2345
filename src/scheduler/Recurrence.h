#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace z6::Recurrence {

// Recurrence patterns are iCalendar RRULE texts ("FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;COUNT=10"),
// worked out by libical. Times are the practice's local wall-clock times.
//
// A series made in another time zone keeps that zone in front of its rule
// ("TZID=Europe/Berlin;FREQ=WEEKLY;BYDAY=MO"): its days and times are those of that zone (its
// UNTIL too), so every occurrence falls at the instant its maker meant, whatever the two zones'
// offsets and daylight-saving dates. The series' start and the occurrences handed out are
// still local times.

// The zone a rule is kept in; empty for local time.
QByteArray zoneOf(const QString& rule);
// The rule without its zone, as libical and other programs read it.
QString withoutZone(const QString& rule);
// The rule kept in a zone (none when zone is empty).
QString withZone(const QString& rule, const QByteArray& zone);

struct Occurrence {
    int index; // number of the occurrence within its series, from 0
    QDateTime start;
};

// Empty when the text is a pattern the scheduler can use; the reason otherwise. Patterns
// repeating more often than daily are refused: appointments do not repeat by the hour.
QString check(const QString& rule);

// Occurrences of the series starting at seriesStart whose span [start, start + length) touches
// [from, to) (an occurrence of no length touches its moment). Stops at `limit` occurrences.
std::vector<Occurrence> between(const QString& rule, const QDateTime& seriesStart,
                                qint64 lengthSecs, const QDateTime& from, const QDateTime& to,
                                int limit = 5000);

// Start of the occurrence with this index; invalid when the series has no such occurrence.
QDateTime occurrenceStart(const QString& rule, const QDateTime& seriesStart, int index);

// Start of the last occurrence; invalid when the series never ends (no COUNT or UNTIL).
QDateTime lastStart(const QString& rule, const QDateTime& seriesStart);

// The two patterns give the same occurrences for a series starting then (and the same zone).
bool sameOccurrences(const QString& a, const QString& b, const QDateTime& seriesStart);

// A short English description of the pattern for the editor ("Weekly on Mon, Wed; 10 times").
QString describe(const QString& rule);

} // namespace z6::Recurrence
