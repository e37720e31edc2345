#include "scheduler/ICalendarFile.h"

#include "data/DbError.h"
#include "scheduler/Recurrence.h"
#include "scheduler/SchedulerEvent.h"

#include "scheduler/IcalLibrary.h"
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <memory>

namespace z6 {

namespace {

const char* const kBusyStatus = "X-MICROSOFT-CDO-BUSYSTATUS";

struct ComponentFree {
    void operator()(icalcomponent* c) const {
        if (c)
            ical().icalcomponent_free(c);
    }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QString fromUtf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// A logical line of the file (folded lines joined) and where it began.
struct Line {
    QString text;
    int number;
};

std::vector<Line> unfold(const QString& text) {
    std::vector<Line> out;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString l = raw[i];
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (!out.empty() && !l.isEmpty() &&
            (l[0] == QLatin1Char(' ') || l[0] == QLatin1Char('\t'))) {
            out.back().text += l.mid(1);
            continue;
        }
        out.push_back({l, i + 1});
    }
    return out;
}

// The structure libical would otherwise mend quietly: every BEGIN closed by its own END, the
// file not cut short. Returns the lines on which the VEVENTs begin, in order.
std::vector<int> checkStructure(const std::vector<Line>& lines) {
    std::vector<std::pair<QString, int>> open;
    std::vector<int> events;
    bool sawCalendar = false;
    for (const Line& l : lines) {
        const QString t = l.text.trimmed();
        if (t.isEmpty())
            continue;
        if (!sawCalendar) {
            if (t.compare(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseInsensitive) != 0)
                throw Error(QStringLiteral("This is not an iCalendar file: it does not begin "
                                           "with BEGIN:VCALENDAR."));
            sawCalendar = true;
        }
        const int colon = t.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            throw Error(QStringLiteral("Line %1 is not an iCalendar property: \"%2\".")
                            .arg(l.number)
                            .arg(t.left(60)));
        const QString name = t.left(colon).toUpper();
        const QString value = t.mid(colon + 1).trimmed().toUpper();
        if (name == QLatin1String("BEGIN")) {
            if (open.empty() && value != QLatin1String("VCALENDAR"))
                throw Error(QStringLiteral("Line %1: BEGIN:%2 stands outside a calendar.")
                                .arg(l.number)
                                .arg(value));
            open.emplace_back(value, l.number);
            if (value == QLatin1String("VEVENT"))
                events.push_back(l.number);
        } else if (name == QLatin1String("END")) {
            if (open.empty())
                throw Error(
                    QStringLiteral("Line %1: END:%2 has no BEGIN.").arg(l.number).arg(value));
            if (open.back().first != value)
                throw Error(QStringLiteral("Line %1: END:%2 where the %3 begun on line %4 should "
                                           "end; the file is damaged.")
                                .arg(l.number)
                                .arg(value, open.back().first)
                                .arg(open.back().second));
            open.pop_back();
        } else if (open.empty()) {
            throw Error(QStringLiteral("Line %1 stands outside a calendar.").arg(l.number));
        }
    }
    if (!sawCalendar)
        throw Error(QStringLiteral("This is not an iCalendar file: it is empty."));
    if (!open.empty())
        throw Error(QStringLiteral("The file is cut short: the %1 begun on line %2 has no "
                                   "END:%1.")
                        .arg(open.back().first)
                        .arg(open.back().second));
    return events;
}

QString decode(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

// A VEVENT's UID as this program keeps it: trimmed and without control characters, which the
// library leaves out when it writes the UID back; kept with them, the pairing key would not
// match the item written and the next exchange would take the item for a new one.
QString uidOf(icalcomponent* ev) {
    QString uid = fromUtf8(ical().icalcomponent_get_uid(ev));
    uid.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return uid.trimmed();
}

// The calendars of a parsed text (libical gives one, or several under an XROOT).
std::vector<icalcomponent*> calendars(icalcomponent* root) {
    std::vector<icalcomponent*> out;
    if (!root)
        return out;
    if (ical().icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        out.push_back(root);
        return out;
    }
    for (icalcomponent* c =
             ical().icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
         c; c = ical().icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        out.push_back(c);
    return out;
}

// First parser error (X-LIC-ERROR) in a component or below.
QString firstError(icalcomponent* c) {
    for (icalproperty* p = ical().icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        return fromUtf8(ical().icalproperty_get_xlicerror(p));
    for (icalcomponent* k = ical().icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = ical().icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        const QString e = firstError(k);
        if (!e.isEmpty())
            return e;
    }
    return {};
}

QString tzidOf(icalproperty* p) {
    icalparameter* param = ical().icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    return param ? fromUtf8(ical().icalparameter_get_tzid(param)) : QString();
}

QDateTime naive(const QDateTime& t) {
    return QDateTime(t.date(), t.time());
}

// A property's date or date-time as the practice's local wall-clock time.
QDateTime localTime(icalcomponent* calendar, icalproperty* p, icaltimetype t, int line,
                    const char* what) {
    if (ical().icaltime_is_null_time(t) || !ical().icaltime_is_valid_time(t))
        throw Error(QStringLiteral("The VEVENT on line %1 has a %2 that is not a date.")
                        .arg(line)
                        .arg(QLatin1String(what)));
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second);
    if (!date.isValid() || (!t.is_date && !time.isValid()))
        throw Error(QStringLiteral("The VEVENT on line %1 has a %2 that is not a date.")
                        .arg(line)
                        .arg(QLatin1String(what)));
    if (t.is_date)
        return QDateTime(date, QTime(0, 0));
    if (ical().icaltime_is_utc(t))
        return naive(QDateTime(date, time, QTimeZone::utc()).toLocalTime());
    const QString tzid = tzidOf(p);
    if (tzid.isEmpty())
        return QDateTime(date, time); // floating: the same wall-clock time everywhere
    const QByteArray id = tzid.toUtf8();
    icaltimezone* zone = ical().icalcomponent_get_timezone(calendar, id.constData());
    if (!zone)
        zone = ical().icaltimezone_get_builtin_timezone(id.constData());
    if (zone) {
        icaltimetype local = t;
        local.zone = nullptr;
        const time_t secs = ical().icaltime_as_timet_with_zone(local, zone);
        return naive(QDateTime::fromSecsSinceEpoch(qint64(secs), QTimeZone::utc()).toLocalTime());
    }
    const QTimeZone qz(id);
    if (qz.isValid())
        return naive(QDateTime(date, time, qz).toLocalTime());
    throw Error(QStringLiteral("The VEVENT on line %1 names the time zone \"%2\", which the file "
                               "does not describe.")
                    .arg(line)
                    .arg(tzid));
}

int showAsFromText(const QString& busy, const QString& transp, const QString& status) {
    const QString b = busy.trimmed().toUpper();
    if (b == QLatin1String("FREE"))
        return SchedulerEvent::Free;
    if (b == QLatin1String("TENTATIVE"))
        return SchedulerEvent::Tentative;
    if (b == QLatin1String("OOF"))
        return SchedulerEvent::OutOfOffice;
    if (b == QLatin1String("BUSY"))
        return SchedulerEvent::Busy;
    if (transp.trimmed().toUpper() == QLatin1String("TRANSPARENT"))
        return SchedulerEvent::Free;
    if (status.trimmed().toUpper() == QLatin1String("TENTATIVE"))
        return SchedulerEvent::Tentative;
    return SchedulerEvent::Busy;
}

icalproperty* xProperty(icalcomponent* c, const char* name) {
    for (icalproperty* p = ical().icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(c, ICAL_X_PROPERTY))
        if (qstricmp(ical().icalproperty_get_x_name(p), name) == 0)
            return p;
    return nullptr;
}

// An RRULE with its UNTIL turned into local time, as the scheduler keeps patterns.
QString localRule(icalrecurrencetype r) {
    if (!ical().icaltime_is_null_time(r.until) && !r.until.is_date &&
        ical().icaltime_is_utc(r.until)) {
        const QDateTime utc(QDate(r.until.year, r.until.month, r.until.day),
                            QTime(r.until.hour, r.until.minute, r.until.second), QTimeZone::utc());
        const QDateTime local = utc.toLocalTime();
        icaltimetype u = ical().icaltime_null_time();
        u.year = local.date().year();
        u.month = local.date().month();
        u.day = local.date().day();
        u.hour = local.time().hour();
        u.minute = local.time().minute();
        u.second = local.time().second();
        r.until = u;
    }
    char* text = ical().icalrecurrencetype_as_string_r(&r);
    const QString out = fromUtf8(text);
    ical().icalmemory_free_buffer(text);
    return out;
}

CalendarItem readEvent(icalcomponent* calendar, icalcomponent* ev, int line) {
    CalendarItem item;
    item.line = line;
    item.uid = uidOf(ev);
    if (item.uid.isEmpty())
        throw Error(QStringLiteral("The VEVENT on line %1 has no UID.").arg(line));
    icalproperty* dtstart = ical().icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!dtstart)
        throw Error(QStringLiteral("The VEVENT on line %1 has no DTSTART.").arg(line));
    const icaltimetype st = ical().icalproperty_get_dtstart(dtstart);
    item.start = localTime(calendar, dtstart, st, line, "DTSTART");
    item.allDay = st.is_date;
    if (icalproperty* dtend = ical().icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
        item.finish =
            localTime(calendar, dtend, ical().icalproperty_get_dtend(dtend), line, "DTEND");
    } else if (icalproperty* dur =
                   ical().icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype d = ical().icalproperty_get_duration(dur);
        if (ical().icaldurationtype_is_bad_duration(d))
            throw Error(QStringLiteral("The VEVENT on line %1 has a DURATION that cannot be "
                                       "read.")
                            .arg(line));
        item.finish = item.start.addSecs(ical().icaldurationtype_as_int(d));
    } else {
        item.finish = item.allDay ? item.start.addDays(1) : item.start;
    }
    if (item.finish < item.start)
        throw Error(QStringLiteral("The VEVENT on line %1 ends before it starts.").arg(line));
    if (icalproperty* rid = ical().icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY))
        item.recurrenceId = localTime(calendar, rid, ical().icalproperty_get_recurrenceid(rid),
                                      line, "RECURRENCE-ID");
    item.summary = fromUtf8(ical().icalcomponent_get_summary(ev));
    item.location = fromUtf8(ical().icalcomponent_get_location(ev));
    item.description = fromUtf8(ical().icalcomponent_get_description(ev));
    QString transp, status, busy;
    if (icalproperty* p = ical().icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY))
        transp = fromUtf8(ical().icalproperty_get_value_as_string(p));
    if (icalproperty* p = ical().icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY))
        status = fromUtf8(ical().icalproperty_get_value_as_string(p));
    if (icalproperty* p = xProperty(ev, kBusyStatus))
        busy = fromUtf8(ical().icalproperty_get_value_as_string(p));
    item.showAs = showAsFromText(busy, transp, status);
    for (icalproperty* p = ical().icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
        item.categories << fromUtf8(ical().icalproperty_get_categories(p));
    for (icalproperty* p = ical().icalcomponent_get_first_property(ev, ICAL_RESOURCES_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(ev, ICAL_RESOURCES_PROPERTY))
        item.resources << fromUtf8(ical().icalproperty_get_resources(p));

    if (icalproperty* rr = ical().icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY)) {
        item.rrule = localRule(ical().icalproperty_get_rrule(rr));
        const QString problem = Recurrence::check(item.rrule);
        if (!problem.isEmpty())
            throw Error(QStringLiteral("The VEVENT on line %1: %2").arg(line).arg(problem));
        for (icalproperty* x = ical().icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); x;
             x = ical().icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype t = ical().icalproperty_get_exdate(x);
            QDateTime at = localTime(calendar, x, t, line, "EXDATE");
            // A date alone leaves out the occurrence of that day.
            if (t.is_date && !item.allDay)
                at = QDateTime(at.date(), item.start.time());
            item.exdates << at;
        }
    }

    for (icalcomponent* a = ical().icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = ical().icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT)) {
        icalproperty* trig = ical().icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!trig)
            continue;
        const icaltriggertype tr = ical().icalproperty_get_trigger(trig);
        qint64 before = 0;
        if (!ical().icaltime_is_null_time(tr.time)) {
            const QDateTime at = localTime(calendar, trig, tr.time, line, "TRIGGER");
            before = at.secsTo(item.start);
        } else {
            before = -qint64(ical().icaldurationtype_as_int(tr.duration));
            icalparameter* rel =
                ical().icalproperty_get_first_parameter(trig, ICAL_RELATED_PARAMETER);
            if (rel && ical().icalparameter_get_related(rel) == ICAL_RELATED_END)
                before -= item.start.secsTo(item.finish);
        }
        item.reminder = true;
        item.reminderMinutes = int(std::max<qint64>(0, before / 60));
        break;
    }
    return item;
}

} // namespace

QString ICalendarFile::productId() {
    return QStringLiteral("-//TarselSoft//Tarsel Claims Scheduler//EN");
}

ICalendarFile::Contents ICalendarFile::parse(const QByteArray& data) {
    const QString text = decode(data);
    const std::vector<Line> lines = unfold(text);
    const std::vector<int> eventLines = checkStructure(lines);

    const QByteArray utf8 = text.toUtf8();
    Component root(ical().icalparser_parse_string(utf8.constData()));
    const std::vector<icalcomponent*> cals = calendars(root.get());
    if (cals.empty())
        throw Error(QStringLiteral("This is not an iCalendar file: libical found no calendar "
                                   "in it."));
    Contents out;
    size_t n = 0;
    for (icalcomponent* cal : cals) {
        if (out.productId.isEmpty())
            if (icalproperty* p =
                    ical().icalcomponent_get_first_property(cal, ICAL_PRODID_PROPERTY))
                out.productId = fromUtf8(ical().icalproperty_get_prodid(p));
        const QString calError = [cal] {
            for (icalproperty* p =
                     ical().icalcomponent_get_first_property(cal, ICAL_XLICERROR_PROPERTY);
                 p; p = ical().icalcomponent_get_next_property(cal, ICAL_XLICERROR_PROPERTY))
                return fromUtf8(ical().icalproperty_get_xlicerror(p));
            return QString();
        }();
        if (!calError.isEmpty())
            throw Error(QStringLiteral("The calendar cannot be read: %1").arg(calError));
        for (icalcomponent* ev =
                 ical().icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
             ev; ev = ical().icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
            const int line = n < eventLines.size() ? eventLines[n] : 0;
            ++n;
            const QString err = firstError(ev);
            if (!err.isEmpty())
                throw Error(
                    QStringLiteral("The VEVENT on line %1 cannot be read: %2").arg(line).arg(err));
            out.items.push_back(readEvent(cal, ev, line));
        }
    }
    return out;
}

ICalendarFile::Contents ICalendarFile::read(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw Error(QStringLiteral("The calendar file %1 does not exist.")
                        .arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(path), f.errorString()));
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(path), f.errorString()));
    try {
        return parse(data);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

QStringList ICalendarFile::validate(const QByteArray& data) {
    QStringList out;
    Component root(ical().icalparser_parse_string(data.constData()));
    if (!root)
        return {QStringLiteral("libical read nothing")};
    ical().icalrestriction_check(root.get());
    std::function<void(icalcomponent*)> walk = [&](icalcomponent* c) {
        for (icalproperty* p = ical().icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY);
             p; p = ical().icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
            out << QStringLiteral("%1: %2").arg(
                fromUtf8(ical().icalcomponent_kind_to_string(ical().icalcomponent_isa(c))),
                fromUtf8(ical().icalproperty_get_xlicerror(p)));
        for (icalcomponent* k = ical().icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
             k = ical().icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
            walk(k);
    };
    walk(root.get());
    return out;
}

// --- writing ---------------------------------------------------------------------------------

struct CalendarDocument::Impl {
    Component root;
    icalcomponent* calendar = nullptr;
};

namespace {

icaltimetype icalFrom(const QDateTime& t, bool dateOnly) {
    icaltimetype r = ical().icaltime_null_time();
    r.year = t.date().year();
    r.month = t.date().month();
    r.day = t.date().day();
    if (dateOnly) {
        r.is_date = 1;
    } else {
        r.hour = t.time().hour();
        r.minute = t.time().minute();
        r.second = t.time().second();
    }
    return r;
}

// The local zone as the file names it, and its VTIMEZONE (null when libical has no
// description of it: times are then written in UTC).
struct LocalZone {
    QString tzid;
    icalcomponent* vtimezone = nullptr; // owned by libical's zone
};

LocalZone localZone() {
    LocalZone z;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id.isEmpty() || id == "UTC")
        return z;
    icaltimezone* zone = ical().icaltimezone_get_builtin_timezone(id.constData());
    if (!zone || zone == ical().icaltimezone_get_utc_timezone())
        return z;
    z.vtimezone = ical().icaltimezone_get_component(zone);
    if (!z.vtimezone)
        return z;
    z.tzid = QString::fromUtf8(id);
    return z;
}

// A date-time property in local time with the zone's TZID, or in UTC without one.
icalproperty* timeProperty(icalproperty* p, const QDateTime& t, bool dateOnly,
                           const LocalZone& zone, void (*set)(icalproperty*, icaltimetype)) {
    if (dateOnly) {
        set(p, icalFrom(t, true));
    } else if (zone.tzid.isEmpty()) {
        icaltimetype u = icalFrom(QDateTime(t.date(), t.time()).toUTC(), false);
        u = ical().icaltime_convert_to_zone(u, ical().icaltimezone_get_utc_timezone());
        u.zone = ical().icaltimezone_get_utc_timezone();
        set(p, u);
    } else {
        set(p, icalFrom(t, false));
        ical().icalproperty_add_parameter(
            p, ical().icalparameter_new_tzid(zone.tzid.toUtf8().constData()));
    }
    return p;
}

icalproperty* newTime(icalproperty_kind kind, const QDateTime& t, bool dateOnly,
                      const LocalZone& zone) {
    icalproperty* p = ical().icalproperty_new(kind);
    switch (kind) {
    case ICAL_DTSTART_PROPERTY:
        return timeProperty(p, t, dateOnly, zone, ical().icalproperty_set_dtstart);
    case ICAL_DTEND_PROPERTY:
        return timeProperty(p, t, dateOnly, zone, ical().icalproperty_set_dtend);
    case ICAL_EXDATE_PROPERTY:
        return timeProperty(p, t, dateOnly, zone, ical().icalproperty_set_exdate);
    case ICAL_RECURRENCEID_PROPERTY:
        return timeProperty(p, t, dateOnly, zone, ical().icalproperty_set_recurrenceid);
    default:
        ical().icalproperty_free(p);
        return nullptr;
    }
}

void removeAll(icalcomponent* c, icalproperty_kind kind, const char* xName = nullptr) {
    std::vector<icalproperty*> gone;
    for (icalproperty* p = ical().icalcomponent_get_first_property(c, kind); p;
         p = ical().icalcomponent_get_next_property(c, kind))
        if (!xName || qstricmp(ical().icalproperty_get_x_name(p), xName) == 0)
            gone.push_back(p);
    for (icalproperty* p : gone) {
        ical().icalcomponent_remove_property(c, p);
        ical().icalproperty_free(p);
    }
}

void setText(icalcomponent* c, icalproperty_kind kind, const QString& text) {
    removeAll(c, kind);
    if (text.isEmpty())
        return;
    const QByteArray t = text.toUtf8();
    icalproperty* p = ical().icalproperty_new(kind);
    ical().icalproperty_set_value(p, ical().icalvalue_new_text(t.constData()));
    ical().icalcomponent_add_property(c, p);
}

// The RRULE with UNTIL in UTC, as RFC 5545 asks when DTSTART carries a time zone.
icalproperty* ruleProperty(const QString& rule) {
    icalrecurrencetype r =
        ical().icalrecurrencetype_from_string(rule.trimmed().toUtf8().constData());
    if (!ical().icaltime_is_null_time(r.until) && !r.until.is_date &&
        !ical().icaltime_is_utc(r.until)) {
        const QDateTime utc = QDateTime(QDate(r.until.year, r.until.month, r.until.day),
                                        QTime(r.until.hour, r.until.minute, r.until.second))
                                  .toUTC();
        icaltimetype u = icalFrom(utc, false);
        u.zone = ical().icaltimezone_get_utc_timezone();
        r.until = u;
    }
    return ical().icalproperty_new_rrule(r);
}

// Fills a VEVENT with what this program writes, replacing earlier values of those properties.
void fill(icalcomponent* ev, const CalendarItem& item, const LocalZone& zone) {
    const QByteArray uid = item.uid.toUtf8();
    removeAll(ev, ICAL_UID_PROPERTY);
    ical().icalcomponent_add_property(ev, ical().icalproperty_new_uid(uid.constData()));
    removeAll(ev, ICAL_DTSTAMP_PROPERTY);
    ical().icalcomponent_add_property(
        ev, ical().icalproperty_new_dtstamp(ical().icaltime_from_timet_with_zone(
                time(nullptr), 0, ical().icaltimezone_get_utc_timezone())));
    setText(ev, ICAL_SUMMARY_PROPERTY, item.summary);
    setText(ev, ICAL_LOCATION_PROPERTY, item.location);
    setText(ev, ICAL_DESCRIPTION_PROPERTY, item.description);
    removeAll(ev, ICAL_DTSTART_PROPERTY);
    removeAll(ev, ICAL_DTEND_PROPERTY);
    removeAll(ev, ICAL_DURATION_PROPERTY);
    ical().icalcomponent_add_property(
        ev, newTime(ICAL_DTSTART_PROPERTY, item.start, item.allDay, zone));
    QDateTime finish = item.finish.isValid() ? item.finish : item.start;
    if (item.allDay && finish.date() <= item.start.date())
        finish = QDateTime(item.start.date().addDays(1), QTime(0, 0));
    ical().icalcomponent_add_property(ev, newTime(ICAL_DTEND_PROPERTY, finish, item.allDay, zone));
    removeAll(ev, ICAL_RECURRENCEID_PROPERTY);
    if (item.recurrenceId.isValid())
        ical().icalcomponent_add_property(
            ev, newTime(ICAL_RECURRENCEID_PROPERTY, item.recurrenceId, item.allDay, zone));

    removeAll(ev, ICAL_TRANSP_PROPERTY);
    ical().icalcomponent_add_property(
        ev,
        ical().icalproperty_new_transp(item.showAs == SchedulerEvent::Free ? ICAL_TRANSP_TRANSPARENT
                                                                           : ICAL_TRANSP_OPAQUE));
    removeAll(ev, ICAL_X_PROPERTY, kBusyStatus);
    static const char* const busy[] = {"FREE", "TENTATIVE", "BUSY", "OOF"};
    const int s = item.showAs >= 0 && item.showAs <= 3 ? item.showAs : 2;
    icalproperty* b = ical().icalproperty_new_x(busy[s]);
    ical().icalproperty_set_x_name(b, kBusyStatus);
    ical().icalcomponent_add_property(ev, b);

    // One value a property: a comma inside a caption or a name stays part of it.
    removeAll(ev, ICAL_CATEGORIES_PROPERTY);
    for (const QString& c : item.categories)
        if (!c.trimmed().isEmpty())
            ical().icalcomponent_add_property(
                ev, ical().icalproperty_new_categories(c.toUtf8().constData()));
    removeAll(ev, ICAL_RESOURCES_PROPERTY);
    for (const QString& r : item.resources)
        if (!r.trimmed().isEmpty())
            ical().icalcomponent_add_property(
                ev, ical().icalproperty_new_resources(r.toUtf8().constData()));

    removeAll(ev, ICAL_RRULE_PROPERTY);
    removeAll(ev, ICAL_EXDATE_PROPERTY);
    if (!item.rrule.trimmed().isEmpty()) {
        ical().icalcomponent_add_property(ev, ruleProperty(item.rrule));
        for (const QDateTime& x : item.exdates)
            ical().icalcomponent_add_property(ev,
                                              newTime(ICAL_EXDATE_PROPERTY, x, item.allDay, zone));
    }

    std::vector<icalcomponent*> alarms;
    for (icalcomponent* a = ical().icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = ical().icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT))
        alarms.push_back(a);
    for (icalcomponent* a : alarms) {
        ical().icalcomponent_remove_component(ev, a);
        ical().icalcomponent_free(a);
    }
    if (item.reminder) {
        icalcomponent* a = ical().icalcomponent_new(ICAL_VALARM_COMPONENT);
        ical().icalcomponent_add_property(a, ical().icalproperty_new_action(ICAL_ACTION_DISPLAY));
        const QByteArray text =
            (item.summary.isEmpty() ? QStringLiteral("Reminder") : item.summary).toUtf8();
        ical().icalcomponent_add_property(a, ical().icalproperty_new_description(text.constData()));
        icaltriggertype trig;
        trig.time = ical().icaltime_null_time();
        trig.duration = ical().icaldurationtype_from_int(-60 * std::max(0, item.reminderMinutes));
        ical().icalcomponent_add_property(a, ical().icalproperty_new_trigger(trig));
        ical().icalcomponent_add_component(ev, a);
    }
}

} // namespace

CalendarDocument::CalendarDocument() : d(new Impl) {
    d->root.reset(ical().icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    d->calendar = d->root.get();
}

CalendarDocument::CalendarDocument(const QByteArray& data) : d(new Impl) {
    const QByteArray utf8 = decode(data).toUtf8();
    d->root.reset(ical().icalparser_parse_string(utf8.constData()));
    const std::vector<icalcomponent*> cals = calendars(d->root.get());
    if (cals.empty()) {
        d->root.reset(ical().icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        d->calendar = d->root.get();
    } else {
        d->calendar = cals.front();
    }
}

CalendarDocument::~CalendarDocument() {
    delete d;
}

bool CalendarDocument::contains(const QString& uid) const {
    for (icalcomponent* cal : calendars(d->root.get()))
        for (icalcomponent* ev =
                 ical().icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
             ev; ev = ical().icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
            if (uidOf(ev) == uid)
                return true;
    return false;
}

void CalendarDocument::put(const CalendarItem& item,
                           const std::vector<CalendarItem>& changedOccurrences) {
    const LocalZone zone = localZone();
    icalcomponent* master = nullptr;
    icalcomponent* masterCal = d->calendar;
    for (icalcomponent* cal : calendars(d->root.get())) {
        std::vector<icalcomponent*> gone;
        for (icalcomponent* ev =
                 ical().icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
             ev; ev = ical().icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
            if (uidOf(ev) != item.uid)
                continue;
            if (ical().icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY))
                gone.push_back(ev);
            else if (!master) {
                master = ev;
                masterCal = cal;
            }
        }
        for (icalcomponent* ev : gone) {
            ical().icalcomponent_remove_component(cal, ev);
            ical().icalcomponent_free(ev);
        }
    }
    if (!master) {
        master = ical().icalcomponent_new(ICAL_VEVENT_COMPONENT);
        ical().icalcomponent_add_component(masterCal, master);
    }
    fill(master, item, zone);
    for (const CalendarItem& o : changedOccurrences) {
        icalcomponent* ev = ical().icalcomponent_new(ICAL_VEVENT_COMPONENT);
        fill(ev, o, zone);
        ical().icalcomponent_add_component(masterCal, ev);
    }
}

QByteArray CalendarDocument::text() {
    const LocalZone zone = localZone();
    for (icalcomponent* cal : calendars(d->root.get())) {
        removeAll(cal, ICAL_PRODID_PROPERTY);
        removeAll(cal, ICAL_VERSION_PROPERTY);
        ical().icalcomponent_add_property(
            cal, ical().icalproperty_new_prodid(ICalendarFile::productId().toUtf8().constData()));
        ical().icalcomponent_add_property(cal, ical().icalproperty_new_version("2.0"));
    }
    if (zone.vtimezone) {
        // One description of the local zone, the current one.
        std::vector<icalcomponent*> gone;
        for (icalcomponent* tz =
                 ical().icalcomponent_get_first_component(d->calendar, ICAL_VTIMEZONE_COMPONENT);
             tz;
             tz = ical().icalcomponent_get_next_component(d->calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* id = ical().icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY);
            if (id && zone.tzid == fromUtf8(ical().icalproperty_get_tzid(id)))
                gone.push_back(tz);
        }
        for (icalcomponent* tz : gone) {
            ical().icalcomponent_remove_component(d->calendar, tz);
            ical().icalcomponent_free(tz);
        }
        icalcomponent* tz = ical().icalcomponent_new_clone(zone.vtimezone);
        removeAll(tz, ICAL_TZID_PROPERTY);
        ical().icalcomponent_add_property(
            tz, ical().icalproperty_new_tzid(zone.tzid.toUtf8().constData()));
        // Time zones first, as readers that go through the file once expect.
        icalcomponent* first =
            ical().icalcomponent_get_first_component(d->calendar, ICAL_ANY_COMPONENT);
        if (first) {
            // libical appends only; move the other components behind the zone.
            std::vector<icalcomponent*> rest;
            for (icalcomponent* c = first; c;
                 c = ical().icalcomponent_get_next_component(d->calendar, ICAL_ANY_COMPONENT))
                rest.push_back(c);
            for (icalcomponent* c : rest)
                ical().icalcomponent_remove_component(d->calendar, c);
            ical().icalcomponent_add_component(d->calendar, tz);
            for (icalcomponent* c : rest)
                ical().icalcomponent_add_component(d->calendar, c);
        } else {
            ical().icalcomponent_add_component(d->calendar, tz);
        }
    }
    QByteArray out;
    for (icalcomponent* cal : calendars(d->root.get())) {
        char* text = ical().icalcomponent_as_ical_string_r(cal);
        out += text;
        ical().icalmemory_free_buffer(text);
    }
    return out;
}

} // namespace z6
