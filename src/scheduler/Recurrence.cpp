#include "scheduler/Recurrence.h"

#include "scheduler/SchedulerEvent.h"

#include "scheduler/IcalLibrary.h"
#include <QStringList>
#include <QTimeZone>

#include <cstdlib>

namespace z6::Recurrence {

namespace {

// Beyond this many occurrences a series is treated as endless: no appointment series runs
// that long, and the limit keeps a stray pattern from stalling the window.
constexpr int kMaxWalk = 200000;

icaltimetype toIcal(const QDateTime& t) {
    icaltimetype r = ical().icaltime_null_time();
    r.year = t.date().year();
    r.month = t.date().month();
    r.day = t.date().day();
    r.hour = t.time().hour();
    r.minute = t.time().minute();
    r.second = t.time().second();
    r.is_date = 0;
    return r;
}

QDateTime fromIcal(const icaltimetype& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

const QLatin1String kZonePart("TZID=");

struct Walker {
    icalrecur_iterator* it = nullptr;
    QTimeZone zone; // invalid for a local series
    Walker(const QString& rule, const QDateTime& start) {
        const QByteArray text = withoutZone(rule).toUtf8();
        if (text.isEmpty())
            return;
        ical().icalerror_clear_errno();
        icalrecurrencetype r = ical().icalrecurrencetype_from_string(text.constData());
        if (r.freq == ICAL_NO_RECURRENCE)
            return;
        QDateTime first = start;
        if (const QByteArray id = zoneOf(rule); !id.isEmpty()) {
            zone = QTimeZone(id);
            if (!zone.isValid())
                return;
            const QDateTime there = QDateTime(start.date(), start.time()).toTimeZone(zone);
            first = QDateTime(there.date(), there.time());
        }
        it = ical().icalrecur_iterator_new(r, toIcal(first));
    }
    ~Walker() {
        if (it)
            ical().icalrecur_iterator_free(it);
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;
    bool next(QDateTime* out) {
        if (!it)
            return false;
        const icaltimetype t = ical().icalrecur_iterator_next(it);
        if (ical().icaltime_is_null_time(t))
            return false;
        *out = fromIcal(t);
        if (zone.isValid()) {
            const QDateTime here = QDateTime(out->date(), out->time(), zone).toLocalTime();
            *out = QDateTime(here.date(), here.time());
        }
        return true;
    }
};

} // namespace

QByteArray zoneOf(const QString& rule) {
    const QString t = rule.trimmed();
    if (!t.startsWith(kZonePart, Qt::CaseInsensitive))
        return {};
    const int end = t.indexOf(QLatin1Char(';'));
    return t.mid(kZonePart.size(), end < 0 ? -1 : end - kZonePart.size()).trimmed().toUtf8();
}

QString withoutZone(const QString& rule) {
    const QString t = rule.trimmed();
    if (!t.startsWith(kZonePart, Qt::CaseInsensitive))
        return t;
    const int end = t.indexOf(QLatin1Char(';'));
    return end < 0 ? QString() : t.mid(end + 1).trimmed();
}

QString withZone(const QString& rule, const QByteArray& zone) {
    const QString bare = withoutZone(rule);
    if (zone.isEmpty())
        return bare;
    return kZonePart + QString::fromUtf8(zone) + QLatin1Char(';') + bare;
}

QString check(const QString& rule) {
    const QByteArray zone = zoneOf(rule);
    if (!zone.isEmpty() && !QTimeZone(zone).isValid())
        return QStringLiteral("The recurrence pattern names the time zone \"%1\", which is not "
                              "known here.")
            .arg(QString::fromUtf8(zone));
    const QByteArray text = withoutZone(rule).toUtf8();
    if (text.isEmpty())
        return QStringLiteral("The recurrence pattern is empty.");
    ical().icalerror_clear_errno();
    const icalrecurrencetype r = ical().icalrecurrencetype_from_string(text.constData());
    if (r.freq == ICAL_NO_RECURRENCE || *ical().icalerrno_return() != ICAL_NO_ERROR)
        return QStringLiteral("The recurrence pattern \"%1\" is not valid.").arg(rule.trimmed());
    if (r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE ||
        r.freq == ICAL_HOURLY_RECURRENCE)
        return QStringLiteral("An appointment can repeat daily at most.");
    if (r.interval < 1)
        return QStringLiteral("The recurrence interval must be at least 1.");
    return {};
}

std::vector<Occurrence> between(const QString& rule, const QDateTime& seriesStart,
                                qint64 lengthSecs, const QDateTime& from, const QDateTime& to,
                                int limit) {
    std::vector<Occurrence> out;
    Walker w(rule, seriesStart);
    QDateTime t;
    const qint64 fromKey = SchedulerEvent::keyOf(from), toKey = SchedulerEvent::keyOf(to);
    for (int i = 0; i < kMaxWalk && w.next(&t); ++i) {
        // Compared as wall-clock seconds: no time-zone look-ups per occurrence.
        const qint64 start = SchedulerEvent::keyOf(t);
        if (start >= toKey)
            break;
        const bool touches = lengthSecs <= 0 ? start >= fromKey : start + lengthSecs > fromKey;
        if (touches) {
            out.push_back({i, t});
            if (int(out.size()) >= limit)
                break;
        }
    }
    return out;
}

QDateTime occurrenceStart(const QString& rule, const QDateTime& seriesStart, int index) {
    if (index < 0)
        return {};
    Walker w(rule, seriesStart);
    QDateTime t;
    for (int i = 0; i <= index && i < kMaxWalk; ++i)
        if (!w.next(&t))
            return {};
    return index < kMaxWalk ? t : QDateTime();
}

QDateTime lastStart(const QString& rule, const QDateTime& seriesStart) {
    const QByteArray text = withoutZone(rule).toUtf8();
    const icalrecurrencetype r = ical().icalrecurrencetype_from_string(text.constData());
    if (r.freq == ICAL_NO_RECURRENCE)
        return seriesStart;
    if (r.count == 0 && ical().icaltime_is_null_time(r.until))
        return {};
    Walker w(rule, seriesStart);
    QDateTime t, last;
    int i = 0;
    for (; i < kMaxWalk && w.next(&t); ++i)
        last = t;
    return i >= kMaxWalk ? QDateTime() : last;
}

bool sameOccurrences(const QString& a, const QString& b, const QDateTime& seriesStart) {
    if (a.trimmed() == b.trimmed())
        return true;
    if (zoneOf(a) != zoneOf(b) || check(a) != QString() || check(b) != QString())
        return false;
    Walker wa(a, seriesStart), wb(b, seriesStart);
    // Enough occurrences to tell every pattern the editor makes apart, and the last one.
    QDateTime ta, tb;
    for (int i = 0; i < 400; ++i) {
        const bool na = wa.next(&ta), nb = wb.next(&tb);
        if (na != nb || (na && ta != tb))
            return false;
        if (!na)
            return true;
    }
    return lastStart(a, seriesStart) == lastStart(b, seriesStart);
}

QString describe(const QString& rule) {
    const QByteArray text = withoutZone(rule).toUtf8();
    if (text.isEmpty())
        return {};
    const icalrecurrencetype r = ical().icalrecurrencetype_from_string(text.constData());
    QString what;
    const int n = r.interval > 1 ? r.interval : 1;
    auto every = [n](const char* one, const char* many) {
        return n == 1 ? QString::fromLatin1(one)
                      : QStringLiteral("Every %1 %2").arg(n).arg(QLatin1String(many));
    };
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        what = every("Daily", "days");
        break;
    case ICAL_WEEKLY_RECURRENCE:
        what = every("Weekly", "weeks");
        break;
    case ICAL_MONTHLY_RECURRENCE:
        what = every("Monthly", "months");
        break;
    case ICAL_YEARLY_RECURRENCE:
        what = every("Yearly", "years");
        break;
    default:
        return rule;
    }
    static const char* const days[] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList on;
    static const char* const nth[] = {"", "1st", "2nd", "3rd", "4th", "5th"};
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int d = int(ical().icalrecurrencetype_day_day_of_week(r.by_day[i]));
        if (d < 1 || d > 7)
            continue;
        // libical keeps "2TU" as 2 * 8 + Tuesday, "-1FR" negated.
        const int v = r.by_day[i];
        const int position = (std::abs(v) - d) / 8 * (v < 0 ? -1 : 1);
        if (position == -1)
            on << QStringLiteral("the last %1").arg(QLatin1String(days[d]));
        else if (position >= 1 && position <= 5)
            on << QStringLiteral("the %1 %2")
                      .arg(QLatin1String(nth[position]), QLatin1String(days[d]));
        else
            on << QLatin1String(days[d]);
    }
    if (on.isEmpty() && r.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX)
        for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && r.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX;
             ++i)
            on << (r.by_month_day[i] < 0
                       ? QStringLiteral("day %1 from the end").arg(-r.by_month_day[i])
                       : QStringLiteral("day %1").arg(r.by_month_day[i]));
    if (!on.isEmpty())
        what += QStringLiteral(" on ") + on.join(QStringLiteral(", "));
    if (r.count > 0)
        what += QStringLiteral("; %1 times").arg(r.count);
    else if (!ical().icaltime_is_null_time(r.until))
        what += QStringLiteral("; until %1")
                    .arg(QDate(r.until.year, r.until.month, r.until.day)
                             .toString(QStringLiteral("MM/dd/yyyy")));
    if (const QByteArray zone = zoneOf(rule); !zone.isEmpty())
        what += QStringLiteral(" (%1 time)").arg(QString::fromUtf8(zone));
    return what;
}

} // namespace z6::Recurrence
