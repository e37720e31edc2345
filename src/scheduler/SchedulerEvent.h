#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace z6 {

// One appointment as the scheduler shows it: a stored row of Events, or an occurrence of a
// recurring series worked out from its pattern.
struct SchedulerEvent {
    // Kind of event, stored in Type.
    enum Type { Normal = 0, Pattern = 1, Occurrence = 2, Exception = 3, Custom = 4 };
    // Bits of Options.
    enum Option { AllDay = 0x1, Reminder = 0x2, Removed = 0x4 };
    // "Show as" states, stored in State.
    enum ShowAs { Free = 0, Tentative = 1, Busy = 2, OutOfOffice = 3 };

    qint64 id = 0; // 0 while not stored; for an occurrence, the series' id
    std::optional<qint64> parentId;
    int type = Normal;
    QString caption;
    QString location;
    QString message;
    QDateTime start;
    QDateTime finish;
    int options = 0;
    int state = Busy;
    int label = -1; // 0..9, -1 none; stored as the label's colour
    int recurrenceIndex = -1;
    QString recurrence; // RRULE text of a series ("FREQ=WEEKLY;BYDAY=MO")
    QDateTime reminderDate;
    int reminderMinutes = 15;
    std::optional<int> resourceId;
    QString syncId;

    bool allDay() const { return options & AllDay; }
    void setAllDay(bool on) { options = on ? options | AllDay : options & ~AllDay; }
    bool hasReminder() const { return options & Reminder; }
    void setReminder(bool on) { options = on ? options | Reminder : options & ~Reminder; }
    bool isRemoved() const { return options & Removed; }
    bool isRecurring() const { return type == Pattern; }
    // Part of a series (an occurrence, or a changed one).
    bool inSeries() const { return type == Occurrence || type == Exception; }
    // Seconds of the wall-clock time from a fixed day. Event times are the practice's local
    // times as written; comparing them this way needs no time-zone look-ups, which made
    // comparing QDateTimes the slowest part of laying out a busy month.
    static qint64 keyOf(const QDateTime& t) {
        return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000;
    }
    static QDateTime fromKey(qint64 key) {
        return QDateTime(QDate::fromJulianDay(key / 86400), QTime(0, 0).addSecs(int(key % 86400)));
    }
    qint64 startKey() const { return keyOf(start); }
    qint64 finishKey() const { return keyOf(finish); }
    qint64 lengthSecs() const { return finishKey() - startKey(); }
    // Touches the half-open range [from, to); an event of no length touches its moment.
    bool touchesKeys(qint64 from, qint64 to) const {
        const qint64 s = startKey(), f = finishKey();
        if (f <= s)
            return s >= from && s < to;
        return s < to && f > from;
    }
    bool touches(const QDateTime& from, const QDateTime& to) const {
        return touchesKeys(keyOf(from), keyOf(to));
    }
};

// The ten label colours in label order, as stored in LabelColor (0x00BBGGRR, as the colour
// values of the component's labels are written).
int labelColorValue(int label);
// The label of a stored colour value; -1 for none or an unknown colour.
int labelFromColorValue(int value);
// The label's colour for drawing (0xRRGGBB).
unsigned labelRgb(int label);

} // namespace z6
