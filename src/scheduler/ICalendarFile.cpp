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
#include <map>
#include <memory>
#include <unordered_map>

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

// Text properties that some programs write with nothing after the colon (Google writes an
// empty DESCRIPTION and LOCATION on every event without them). RFC 5545 allows an empty text;
// libical refuses the property, so such a line is left out, which reads the same.
bool emptyTextProperty(const QByteArray& line) {
    if (!line.endsWith(':'))
        return false;
    const int end = line.indexOf(':');
    if (end != line.size() - 1)
        return false; // a colon inside a parameter: not a bare empty value
    const int semi = line.indexOf(';');
    const QByteArray name = line.left(semi < 0 || semi > end ? end : semi).trimmed().toUpper();
    static const char* const texts[] = {"SUMMARY",    "DESCRIPTION", "LOCATION", "COMMENT",
                                        "CATEGORIES", "RESOURCES",   "CONTACT"};
    for (const char* t : texts)
        if (name == t)
            return true;
    return name.startsWith("X-");
}

// The file split into logical lines. Folds are joined byte by byte before the text is
// decoded, so that a UTF-8 character a writer split over a fold comes out whole.
std::vector<Line> unfold(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    std::vector<std::pair<QByteArray, int>> raw;
    int number = 0;
    qsizetype pos = 0;
    while (pos <= bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        if (nl < 0)
            nl = bytes.size();
        QByteArray l = bytes.mid(pos, nl - pos);
        pos = nl + 1;
        ++number;
        if (l.endsWith('\r'))
            l.chop(1);
        if (!raw.empty() && !l.isEmpty() && (l[0] == ' ' || l[0] == '\t'))
            raw.back().first.append(l.constData() + 1, l.size() - 1);
        else
            raw.emplace_back(std::move(l), number);
    }
    std::vector<Line> out;
    out.reserve(raw.size());
    for (const auto& [l, n] : raw)
        out.push_back({QString::fromUtf8(l), n});
    return out;
}

// The text libical is given: the logical lines, unfolded, without empty text properties.
QByteArray forLibrary(const std::vector<Line>& lines) {
    QByteArray out;
    for (const Line& l : lines) {
        const QByteArray b = l.text.toUtf8();
        if (b.isEmpty() || emptyTextProperty(b))
            continue;
        out += b;
        out += "\r\n";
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

// A parser error as a user reads it: libical adds what it did about it ("Removing entire
// property: ..."), which says nothing to a user and repeats the line.
QString errorText(icalproperty* p) {
    QString e = fromUtf8(ical().icalproperty_get_xlicerror(p));
    for (const char* tail : {" Removing entire property", " Treating as X-LIC-ERROR"}) {
        const int at = e.indexOf(QLatin1String(tail));
        if (at > 0)
            e.truncate(at);
    }
    e = e.trimmed();
    if (e.endsWith(QLatin1Char(':')))
        e.chop(1);
    return e;
}

// First parser error (X-LIC-ERROR) in a component or below.
QString firstError(icalcomponent* c) {
    for (icalproperty* p = ical().icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        return errorText(p);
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

// The zone a series is kept in (see Recurrence): the one its start is given in, when that is
// not the local one. Its weekdays and times are that zone's; turned into local time they
// would fall on other days, or at other hours once the zones' daylight-saving dates differ.
// Empty for a local or floating start, an all-day series, or a zone not known by name (whose
// series is then taken over in local time).
QByteArray seriesZone(icalproperty* dtstart, icaltimetype t) {
    if (t.is_date)
        return {};
    QByteArray id;
    if (ical().icaltime_is_utc(t)) {
        id = "UTC";
    } else {
        id = tzidOf(dtstart).trimmed().toUtf8();
        if (id.isEmpty())
            return {};
    }
    QTimeZone zone(id);
    if (!zone.isValid()) {
        // Outlook names its zones the Windows way ("W. Europe Standard Time").
        id = QTimeZone::windowsIdToDefaultIanaId(id);
        if (id.isEmpty())
            return {};
        zone = QTimeZone(id);
        if (!zone.isValid())
            return {};
    }
    if (id == QTimeZone::systemTimeZoneId() || zone == QTimeZone::systemTimeZone())
        return {};
    return id;
}

// An RRULE with its UNTIL turned into the series' zone (local time when it has none), as the
// scheduler keeps patterns.
QString localRule(icalrecurrencetype r, const QByteArray& zone) {
    // UNTIL as a date (an all-day series) takes in that whole day: the scheduler walks every
    // series in date-times.
    if (!ical().icaltime_is_null_time(r.until) && r.until.is_date) {
        r.until.is_date = 0;
        r.until.hour = 23;
        r.until.minute = 59;
        r.until.second = 59;
    }
    if (!ical().icaltime_is_null_time(r.until) && !r.until.is_date &&
        ical().icaltime_is_utc(r.until)) {
        const QDateTime utc(QDate(r.until.year, r.until.month, r.until.day),
                            QTime(r.until.hour, r.until.minute, r.until.second), QTimeZone::utc());
        const QDateTime local =
            zone.isEmpty() ? utc.toLocalTime() : utc.toTimeZone(QTimeZone(zone));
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
    return Recurrence::withZone(out, zone);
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
        item.rrule = localRule(ical().icalproperty_get_rrule(rr), seriesZone(dtstart, st));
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
        // Apple marks "no alarm" with an alarm that does nothing (and a trigger in 1976).
        if (icalproperty* act = ical().icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY))
            if (qstricmp(ical().icalproperty_get_value_as_string(act), "NONE") == 0)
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
    std::vector<Line> lines = unfold(data);
    const std::vector<int> eventLines = checkStructure(lines);

    const QByteArray utf8 = forLibrary(lines);
    std::vector<Line>().swap(lines); // a large calendar's lines, no longer needed
    Component root(ical().icalparser_parse_string(utf8.constData()));
    const std::vector<icalcomponent*> cals = calendars(root.get());
    if (cals.empty())
        throw Error(QStringLiteral("This is not an iCalendar file: libical found no calendar "
                                   "in it."));
    Contents out;
    std::unordered_map<QString, int> wholeLines; // UID of each whole event -> its line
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
                return errorText(p);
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
            // Two whole events under one UID: one of them would be lost on reading (the
            // second taken for the first) and on writing back.
            const CalendarItem& item = out.items.back();
            if (!item.recurrenceId.isValid()) {
                const auto [it, added] = wholeLines.try_emplace(item.uid, line);
                if (!added)
                    throw Error(QStringLiteral("The VEVENTs on lines %1 and %2 have the same UID "
                                               "(\"%3\"); a calendar program gives each event "
                                               "its own. The file is not imported.")
                                    .arg(it->second)
                                    .arg(line)
                                    .arg(item.uid));
            }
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
    // The VEVENTs of each UID, found once: looking each item up by walking the whole calendar
    // made writing a large calendar take quadratic time.
    struct Entry {
        icalcomponent* calendar = nullptr;
        icalcomponent* master = nullptr;
        std::vector<icalcomponent*> occurrences;
    };
    std::unordered_map<QString, Entry> byUid;
    // Zones other than the local one that written series are kept in, by TZID.
    std::map<QString, icalcomponent*> zones;

    void index() {
        for (icalcomponent* cal : calendars(root.get()))
            for (icalcomponent* ev =
                     ical().icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
                 ev; ev = ical().icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
                Entry& e = byUid[uidOf(ev)];
                if (ical().icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
                    e.occurrences.push_back(ev);
                    if (!e.calendar)
                        e.calendar = cal;
                } else if (!e.master) {
                    e.master = ev;
                    e.calendar = cal;
                }
            }
    }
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

// A zone times are written in as the file names it, and its VTIMEZONE (null when libical has
// no description of it: times are then written in UTC).
struct WriteZone {
    QString tzid;
    icalcomponent* vtimezone = nullptr; // owned by libical's zone
    QTimeZone zone;                     // invalid for the local zone
};

// The zone of that name; the local zone for an empty one.
WriteZone writeZone(const QByteArray& name = {}) {
    WriteZone z;
    const QByteArray id = name.isEmpty() ? QTimeZone::systemTimeZoneId() : name;
    if (id.isEmpty() || id == "UTC")
        return z;
    icaltimezone* zone = ical().icaltimezone_get_builtin_timezone(id.constData());
    if (!zone || zone == ical().icaltimezone_get_utc_timezone())
        return z;
    z.vtimezone = ical().icaltimezone_get_component(zone);
    if (!z.vtimezone)
        return z;
    z.tzid = QString::fromUtf8(id);
    if (!name.isEmpty())
        z.zone = QTimeZone(id);
    return z;
}

// A date-time property in the zone with its TZID, or in UTC without one; t is a local time.
icalproperty* timeProperty(icalproperty* p, const QDateTime& t, bool dateOnly,
                           const WriteZone& zone, void (*set)(icalproperty*, icaltimetype)) {
    if (dateOnly) {
        set(p, icalFrom(t, true));
    } else if (zone.tzid.isEmpty()) {
        icaltimetype u = icalFrom(QDateTime(t.date(), t.time()).toUTC(), false);
        u = ical().icaltime_convert_to_zone(u, ical().icaltimezone_get_utc_timezone());
        u.zone = ical().icaltimezone_get_utc_timezone();
        set(p, u);
    } else {
        const QDateTime wall =
            zone.zone.isValid() ? QDateTime(t.date(), t.time()).toTimeZone(zone.zone) : t;
        set(p, icalFrom(wall, false));
        ical().icalproperty_add_parameter(
            p, ical().icalparameter_new_tzid(zone.tzid.toUtf8().constData()));
    }
    return p;
}

icalproperty* newTime(icalproperty_kind kind, const QDateTime& t, bool dateOnly,
                      const WriteZone& zone) {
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

// The RRULE as other programs read it: without the zone this program keeps in front of it
// (DTSTART carries it), UNTIL in UTC as RFC 5545 asks when DTSTART carries a time zone, and
// UNTIL a date when DTSTART is one.
icalproperty* ruleProperty(const QString& rule, bool allDay) {
    icalrecurrencetype r =
        ical().icalrecurrencetype_from_string(Recurrence::withoutZone(rule).toUtf8().constData());
    if (!ical().icaltime_is_null_time(r.until) && !r.until.is_date &&
        !ical().icaltime_is_utc(r.until)) {
        const QDateTime wall(QDate(r.until.year, r.until.month, r.until.day),
                             QTime(r.until.hour, r.until.minute, r.until.second));
        if (allDay) {
            icaltimetype u = ical().icaltime_null_time();
            u.year = r.until.year;
            u.month = r.until.month;
            u.day = r.until.day;
            u.is_date = 1;
            r.until = u;
        } else {
            const QByteArray zone = Recurrence::zoneOf(rule);
            const QDateTime utc =
                zone.isEmpty() ? wall.toUTC()
                               : QDateTime(wall.date(), wall.time(), QTimeZone(zone)).toUTC();
            icaltimetype u = icalFrom(utc, false);
            u.zone = ical().icaltimezone_get_utc_timezone();
            r.until = u;
        }
    }
    return ical().icalproperty_new_rrule(r);
}

// libical writes the values of CATEGORIES and RESOURCES without escaping their commas, so
// that a reader splits them there. A comma is held as this private-use character until the
// text is written, where it becomes the escaped comma RFC 5545 asks for (libical never folds
// a line inside a character).
const QChar kListComma(0xE000);
const QByteArray kListCommaUtf8("\xEE\x80\x80");

QByteArray listValue(QString value) {
    value.remove(kListComma);
    value.replace(QLatin1Char(','), kListComma);
    return value.toUtf8();
}

// Fills a VEVENT with what this program writes, replacing earlier values of those properties.
void fill(icalcomponent* ev, const CalendarItem& item, const WriteZone& zone) {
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

    // One value a property, its commas escaped (see kListComma): "Insurance, follow-up" is
    // one category, not two.
    removeAll(ev, ICAL_CATEGORIES_PROPERTY);
    for (const QString& c : item.categories)
        if (!c.trimmed().isEmpty())
            ical().icalcomponent_add_property(
                ev, ical().icalproperty_new_categories(listValue(c).constData()));
    removeAll(ev, ICAL_RESOURCES_PROPERTY);
    for (const QString& r : item.resources)
        if (!r.trimmed().isEmpty())
            ical().icalcomponent_add_property(
                ev, ical().icalproperty_new_resources(listValue(r).constData()));

    removeAll(ev, ICAL_RRULE_PROPERTY);
    removeAll(ev, ICAL_EXDATE_PROPERTY);
    if (!item.rrule.trimmed().isEmpty()) {
        ical().icalcomponent_add_property(ev, ruleProperty(item.rrule, item.allDay));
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
    const QByteArray utf8 = forLibrary(unfold(data));
    d->root.reset(ical().icalparser_parse_string(utf8.constData()));
    const std::vector<icalcomponent*> cals = calendars(d->root.get());
    if (cals.empty()) {
        d->root.reset(ical().icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        d->calendar = d->root.get();
    } else {
        d->calendar = cals.front();
    }
    d->index();
}

CalendarDocument::~CalendarDocument() {
    delete d;
}

bool CalendarDocument::contains(const QString& uid) const {
    return d->byUid.count(uid) > 0;
}

void CalendarDocument::put(const CalendarItem& item,
                           const std::vector<CalendarItem>& changedOccurrences) {
    const QByteArray zoneName = Recurrence::zoneOf(item.rrule);
    const WriteZone zone = writeZone(zoneName);
    if (!zoneName.isEmpty() && zone.vtimezone)
        d->zones.emplace(zone.tzid, zone.vtimezone);
    Impl::Entry& entry = d->byUid[item.uid];
    if (!entry.calendar)
        entry.calendar = d->calendar;
    if (!entry.master) {
        entry.master = ical().icalcomponent_new(ICAL_VEVENT_COMPONENT);
        ical().icalcomponent_add_component(entry.calendar, entry.master);
    }
    fill(entry.master, item, zone);

    // A changed occurrence already in the file is written over in place (what this program
    // does not write of it stays); those the scheduler no longer has go.
    std::vector<std::pair<QDateTime, icalcomponent*>> before;
    for (icalcomponent* ev : entry.occurrences) {
        icalproperty* rid = ical().icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY);
        QDateTime at;
        try {
            if (rid)
                at = localTime(entry.calendar, rid, ical().icalproperty_get_recurrenceid(rid), 0,
                               "RECURRENCE-ID");
        } catch (const Error&) {
        }
        before.emplace_back(at, ev);
    }
    std::vector<icalcomponent*> after;
    for (const CalendarItem& o : changedOccurrences) {
        icalcomponent* ev = nullptr;
        for (auto& [at, c] : before)
            if (c && at == o.recurrenceId) {
                ev = std::exchange(c, nullptr);
                break;
            }
        if (!ev) {
            ev = ical().icalcomponent_new(ICAL_VEVENT_COMPONENT);
            ical().icalcomponent_add_component(entry.calendar, ev);
        }
        fill(ev, o, zone); // its times in the series' zone
        after.push_back(ev);
    }
    for (const auto& [at, c] : before)
        if (c) {
            ical().icalcomponent_remove_component(entry.calendar, c);
            ical().icalcomponent_free(c);
        }
    entry.occurrences = std::move(after);
}

QByteArray CalendarDocument::text() {
    for (icalcomponent* cal : calendars(d->root.get())) {
        removeAll(cal, ICAL_PRODID_PROPERTY);
        removeAll(cal, ICAL_VERSION_PROPERTY);
        ical().icalcomponent_add_property(
            cal, ical().icalproperty_new_prodid(ICalendarFile::productId().toUtf8().constData()));
        ical().icalcomponent_add_property(cal, ical().icalproperty_new_version("2.0"));
    }
    // One description of each zone the times are written in, the current one.
    std::map<QString, icalcomponent*> zones = d->zones;
    const WriteZone local = writeZone();
    if (local.vtimezone)
        zones.emplace(local.tzid, local.vtimezone);
    if (!zones.empty()) {
        std::vector<icalcomponent*> rest;
        for (icalcomponent* c =
                 ical().icalcomponent_get_first_component(d->calendar, ICAL_ANY_COMPONENT);
             c; c = ical().icalcomponent_get_next_component(d->calendar, ICAL_ANY_COMPONENT))
            rest.push_back(c);
        // libical appends only: every component is taken out and put back behind the zones,
        // which come first, as readers that go through the file once expect.
        for (icalcomponent* c : rest)
            ical().icalcomponent_remove_component(d->calendar, c);
        for (const auto& [tzid, vtimezone] : zones) {
            icalcomponent* tz = ical().icalcomponent_new_clone(vtimezone);
            removeAll(tz, ICAL_TZID_PROPERTY);
            ical().icalcomponent_add_property(
                tz, ical().icalproperty_new_tzid(tzid.toUtf8().constData()));
            ical().icalcomponent_add_component(d->calendar, tz);
        }
        for (icalcomponent* c : rest) {
            if (ical().icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) {
                icalproperty* id = ical().icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
                if (id && zones.count(fromUtf8(ical().icalproperty_get_tzid(id)))) {
                    ical().icalcomponent_free(c);
                    continue;
                }
            }
            ical().icalcomponent_add_component(d->calendar, c);
        }
    }
    QByteArray out;
    for (icalcomponent* cal : calendars(d->root.get())) {
        char* text = ical().icalcomponent_as_ical_string_r(cal);
        out += QByteArray(text).replace(kListCommaUtf8, "\\,");
        ical().icalmemory_free_buffer(text);
    }
    return out;
}

} // namespace z6
