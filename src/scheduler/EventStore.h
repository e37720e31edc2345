#pragma once

#include "scheduler/SchedulerEvent.h"

#include <QHash>
#include <optional>
#include <vector>

namespace z6 {

class MainDB;

// The Events table as the scheduler uses it. Every series keeps the span it covers in
// ActualStart/ActualFinish, so that a view reads only the rows touching the dates it shows;
// keys are given by the database and read back after each insert. Changed and removed
// occurrences are rows of their own that point to their series (ParentID) and name the
// occurrence they replace (RecurrenceIndex).
class EventStore {
public:
    explicit EventStore(MainDB& db);

    MainDB& db() const { return m_db; }

    // Stored rows touching [from, to), with every changed or removed occurrence of the series
    // among them.
    std::vector<SchedulerEvent> storedBetween(const QDateTime& from, const QDateTime& to) const;
    // What a view over [from, to) shows: plain events, and the occurrences of each series with
    // their changes applied and removed ones left out; ordered by start.
    std::vector<SchedulerEvent> eventsBetween(const QDateTime& from, const QDateTime& to) const;
    // The same, worked out from rows read already (the views' model keeps them).
    static std::vector<SchedulerEvent> expand(const std::vector<SchedulerEvent>& stored,
                                              const QDateTime& from, const QDateTime& to);

    std::optional<SchedulerEvent> byId(qint64 id) const;
    int count() const;
    // Events a user sees as such: every row but the markers of left-out occurrences.
    int eventCount() const;
    // Every stored row, by key.
    std::vector<SchedulerEvent> allStored() const;
    // The whole event or series paired with a calendar item by its pairing key.
    std::optional<SchedulerEvent> bySyncId(const QString& syncId) const;
    // The keys of the whole events and series that have a pairing key, by that key (the first
    // stored one where two share it). Read once for a whole exchange: a look-up per item
    // searched the table each time.
    QHash<QString, qint64> idsBySyncId() const;
    // Indexes the look-ups of an exchange need: the changed occurrences of a series and the
    // pairing key. Without them each look-up read the whole table, and importing a calendar
    // with many series took quadratic time. Made where missing (databases made before them).
    void ensureLookupIndexes();
    // The changed or removed occurrence of a series with this index, when there is one.
    std::optional<SchedulerEvent> occurrenceRow(qint64 seriesId, int index) const;
    // Records the pairing key alone (nothing else of the row changes).
    void setSyncId(qint64 id, const QString& syncId);

    // Stores a new event (plain or series); sets its id. Throws Error on a bad pattern.
    qint64 insert(SchedulerEvent& event);
    // Writes a stored event back. A series whose pattern or start changed loses its changed
    // and removed occurrences, which no longer match its occurrences.
    void update(const SchedulerEvent& event);
    // Deletes an event; a series goes with its changed and removed occurrences.
    void remove(qint64 id);

    // Stores an occurrence that was moved or edited (an Occurrence becomes an Exception row;
    // an Exception row is updated). Returns the row's id.
    qint64 changeOccurrence(SchedulerEvent occurrence);
    // Leaves one occurrence out of its series.
    void removeOccurrence(qint64 seriesId, int index);

    // Events whose reminder is due at `now` (and not dismissed).
    std::vector<SchedulerEvent> dueReminders(const QDateTime& now) const;
    // The reminder is done with: a plain event's reminder goes off; a series' moves on to the
    // next occurrence after `now`. Snoozing sets a new due time.
    void dismissReminder(const SchedulerEvent& event, const QDateTime& now);
    void snoozeReminder(const SchedulerEvent& event, const QDateTime& due);

    static SchedulerEvent fromRow(const class Row& row);
    // When a new reminder of the event is first due: for a series, that of its next occurrence
    // still to come after `now` (none when it has ended), not of its first one, which may lie
    // years back; for a single event, its start less the reminder's minutes.
    static QDateTime firstReminder(const SchedulerEvent& event, const QDateTime& now);

private:
    void write(const SchedulerEvent& e, bool inserting, qint64* newId);
    // First and last moment the event covers (for a series: of its first and last occurrence).
    static std::pair<QDateTime, QDateTime> actualRange(const SchedulerEvent& e);

    MainDB& m_db;
};

} // namespace z6
