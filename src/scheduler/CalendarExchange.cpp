#include "scheduler/CalendarExchange.h"

#include "common/OutputFile.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "scheduler/EventStore.h"
#include "scheduler/ICalendarFile.h"
#include "scheduler/Physicians.h"
#include "scheduler/Recurrence.h"
#include "scheduler/SchedulerSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QUuid>

namespace z6::CalendarExchange {

namespace {

const QString kFileKey = QStringLiteral("Calendar/File");
const QString kForeignKey = QStringLiteral("Calendar/ForeignAllowed");

QString newUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@zentrix6");
}

// Labels and physicians travel by what the user calls them: the label's caption as the
// item's category, the physician's name as its resource.
class Names {
public:
    explicit Names(MainDB& db)
        : m_settings(SchedulerSettings::load(db)), m_physicians(Physicians::all(db)) {}

    QStringList categoriesOf(int label) const {
        if (label < 0 || label >= 10)
            return {};
        return {m_settings.labelCaption(label)};
    }
    QStringList resourcesOf(const std::optional<int>& resourceId) const {
        if (resourceId)
            for (const Physician& p : m_physicians)
                if (p.resourceId == *resourceId)
                    return {p.name};
        return {};
    }
    // The label the categories name: -1 for none given; nullopt when none is known here (the
    // event keeps its own).
    std::optional<int> labelOf(const QStringList& categories) const {
        if (categories.isEmpty())
            return -1;
        for (const QString& c : candidates(categories))
            for (int label = 0; label < 10; ++label)
                if (same(c, m_settings.labelCaption(label)))
                    return label;
        return std::nullopt;
    }
    // The physician the resources name, the same way (an optional of "none or this one").
    std::optional<std::optional<int>> physicianOf(const QStringList& resources) const {
        if (resources.isEmpty())
            return std::optional<std::optional<int>>(std::in_place, std::nullopt);
        for (const QString& r : candidates(resources))
            for (const Physician& p : m_physicians)
                if (same(r, p.name))
                    return std::optional<int>(p.resourceId);
        return std::nullopt;
    }

private:
    // All values together, each value whole, then its parts: a program may give several in
    // one value, split at commas, and a caption or a name may hold a comma of its own, which
    // the calendar library neither escapes on writing nor keeps on reading (it splits there).
    static QStringList candidates(const QStringList& values) {
        QStringList out;
        if (values.size() > 1)
            out << values.join(QLatin1Char(','));
        for (const QString& v : values) {
            out << v;
            if (v.contains(QLatin1Char(',')))
                out << v.split(QLatin1Char(','));
        }
        return out;
    }
    // Equal but for case and blanks around commas.
    static bool same(const QString& a, const QString& b) {
        const auto norm = [](const QString& s) {
            QStringList parts = s.split(QLatin1Char(','));
            for (QString& p : parts)
                p = p.trimmed();
            return parts.join(QLatin1Char(','));
        };
        const QString nb = norm(b);
        return !nb.isEmpty() && norm(a).compare(nb, Qt::CaseInsensitive) == 0;
    }

    SchedulerSettings m_settings;
    std::vector<Physician> m_physicians;
};

CalendarItem itemOf(const SchedulerEvent& e, const Names& names) {
    CalendarItem i;
    i.categories = names.categoriesOf(e.label);
    i.resources = names.resourcesOf(e.resourceId);
    i.uid = e.syncId;
    i.summary = e.caption;
    i.location = e.location;
    i.description = e.message;
    i.start = e.start;
    i.finish = e.finish;
    i.allDay = e.allDay();
    i.showAs = e.state;
    i.reminder = e.hasReminder();
    i.reminderMinutes = e.reminderMinutes;
    if (e.type == SchedulerEvent::Pattern)
        i.rrule = e.recurrence;
    return i;
}

// Two patterns that libical reads the same (the order of parts, INTERVAL=1 and the like).
bool sameRule(const QString& a, const QString& b) {
    if (a.trimmed() == b.trimmed())
        return true;
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return Recurrence::describe(a) == Recurrence::describe(b) &&
           Recurrence::occurrenceStart(a, QDateTime(QDate(2000, 1, 3), QTime(9, 0)), 7) ==
               Recurrence::occurrenceStart(b, QDateTime(QDate(2000, 1, 3), QTime(9, 0)), 7) &&
           Recurrence::lastStart(a, QDateTime(QDate(2000, 1, 3), QTime(9, 0))) ==
               Recurrence::lastStart(b, QDateTime(QDate(2000, 1, 3), QTime(9, 0)));
}

// The item's values on an event; true when anything changed.
bool apply(const CalendarItem& item, SchedulerEvent& e, const Names& names) {
    const SchedulerEvent before = e;
    if (const std::optional<int> label = names.labelOf(item.categories))
        e.label = *label;
    if (const auto physician = names.physicianOf(item.resources))
        e.resourceId = *physician;
    e.caption = item.summary;
    e.location = item.location;
    e.message = item.description;
    e.start = item.start;
    e.finish = item.finish;
    e.setAllDay(item.allDay);
    e.state = item.showAs;
    e.setReminder(item.reminder);
    if (item.reminder)
        e.reminderMinutes = item.reminderMinutes;
    if (!e.inSeries()) {
        if (item.rrule.isEmpty()) {
            e.type = SchedulerEvent::Normal;
            e.recurrence.clear();
        } else {
            e.type = SchedulerEvent::Pattern;
            if (!sameRule(e.recurrence, item.rrule))
                e.recurrence = item.rrule;
        }
    }
    return e.caption != before.caption || e.location != before.location ||
           e.message != before.message || e.start != before.start || e.finish != before.finish ||
           e.options != before.options || e.state != before.state ||
           e.reminderMinutes != before.reminderMinutes || e.type != before.type ||
           e.recurrence != before.recurrence || e.label != before.label ||
           e.resourceId != before.resourceId;
}

// Index of the series' occurrence starting at `at`; -1 when it has none there.
int occurrenceIndex(const SchedulerEvent& series, const QDateTime& at) {
    const auto found =
        Recurrence::between(series.recurrence, series.start, 0, at, at.addSecs(1), 1);
    return found.empty() ? -1 : found.front().index;
}

// The changed and removed occurrences of a paired series, as the file gives them.
void applyOccurrences(EventStore& store, const SchedulerEvent& series, const CalendarItem& master,
                      const std::vector<const CalendarItem*>& changed, const Names& names,
                      Result& r) {
    for (const QDateTime& x : master.exdates) {
        const int index = occurrenceIndex(series, x);
        if (index < 0)
            continue;
        const std::optional<SchedulerEvent> row = store.occurrenceRow(series.id, index);
        if (row && row->isRemoved())
            continue;
        store.removeOccurrence(series.id, index);
        ++r.updated;
    }
    for (const CalendarItem* o : changed) {
        const int index = occurrenceIndex(series, o->recurrenceId);
        if (index < 0) {
            ++r.skipped;
            continue;
        }
        std::optional<SchedulerEvent> row = store.occurrenceRow(series.id, index);
        if (row && !row->isRemoved()) {
            if (apply(*o, *row, names)) {
                store.update(*row);
                ++r.updated;
            } else {
                ++r.unchanged;
            }
            continue;
        }
        if (row) // left out here, changed there: the change wins
            store.remove(row->id);
        SchedulerEvent occ = series;
        occ.id = 0;
        occ.type = SchedulerEvent::Occurrence;
        occ.parentId = series.id;
        occ.recurrenceIndex = index;
        occ.recurrence.clear();
        occ.reminderDate = {};
        apply(*o, occ, names);
        store.changeOccurrence(occ);
        ++r.created;
    }
}

} // namespace

Result exportTo(EventStore& store, const QString& path, bool foreignAllowed,
                const Progress& progress) {
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray existing;
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile())
            throw Error(QStringLiteral("%1 is not a file.").arg(shown));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot read %1: %2").arg(shown, f.errorString()));
        existing = f.readAll();
    }
    const bool hasContent = !existing.trimmed().isEmpty();
    if (hasContent) {
        ICalendarFile::Contents contents;
        try {
            contents = ICalendarFile::parse(existing);
        } catch (const Error& e) {
            throw Error(QStringLiteral("%1 is left as it is: %2").arg(shown, e.message()));
        }
        if (contents.productId != ICalendarFile::productId() && !foreignAllowed)
            throw ForeignFile(QStringLiteral("%1 was written by another calendar program (%2). "
                                             "The scheduler's events would be added to it.")
                                  .arg(shown, contents.productId.isEmpty()
                                                  ? QStringLiteral("no PRODID")
                                                  : contents.productId));
    }
    CalendarDocument doc = hasContent ? CalendarDocument(existing) : CalendarDocument();
    // Re-parsing the document would be the same; the constructor cannot fail after parse.

    Result r;
    Transaction t(store.db());
    const Names names(store.db());
    const std::vector<SchedulerEvent> rows = store.allStored();
    QHash<qint64, std::vector<const SchedulerEvent*>> children;
    int total = 0;
    for (const SchedulerEvent& e : rows) {
        if (e.parentId)
            children[*e.parentId].push_back(&e);
        else if (!e.isRemoved())
            ++total;
    }
    int done = 0;
    if (progress)
        progress(done, total);
    for (const SchedulerEvent& row : rows) {
        if (row.parentId || row.isRemoved())
            continue;
        SchedulerEvent e = row;
        if (e.syncId.isEmpty()) {
            e.syncId = newUid();
            store.setSyncId(e.id, e.syncId);
        }
        CalendarItem item = itemOf(e, names);
        std::vector<CalendarItem> changed;
        if (e.type == SchedulerEvent::Pattern) {
            for (const SchedulerEvent* c : children.value(e.id)) {
                const QDateTime was =
                    Recurrence::occurrenceStart(e.recurrence, e.start, c->recurrenceIndex);
                if (!was.isValid())
                    continue;
                if (c->isRemoved()) {
                    item.exdates << was;
                    continue;
                }
                CalendarItem o = itemOf(*c, names);
                o.uid = e.syncId;
                o.rrule.clear();
                o.recurrenceId = was;
                changed.push_back(o);
            }
        }
        if (doc.contains(e.syncId))
            ++r.updated;
        else
            ++r.created;
        doc.put(item, changed);
        if (progress)
            progress(++done, total);
    }
    // The whole text is written and flushed beside the file first (a full disk shows here,
    // with nothing recorded); the keys are committed next and the file renamed into place last.
    OutputFile out(path, OutputFile::Existing::Replace);
    out.open();
    out.write(doc.text());
    out.flush();
    r.eventsBefore = r.eventsAfter = store.eventCount();
    t.commit();
    out.commit();
    return r;
}

Result importFrom(EventStore& store, const QString& path, const Progress& progress) {
    const ICalendarFile::Contents contents = ICalendarFile::read(path);
    QHash<QString, std::vector<const CalendarItem*>> changed;
    for (const CalendarItem& i : contents.items)
        if (i.recurrenceId.isValid())
            changed[i.uid].push_back(&i);

    store.ensureLookupIndexes();
    Result r;
    Transaction t(store.db());
    const Names names(store.db());
    r.eventsBefore = store.eventCount();
    QHash<QString, bool> done;
    const QHash<QString, qint64> pairedIds = store.idsBySyncId();
    const auto pairedWith = [&](const QString& uid) -> std::optional<SchedulerEvent> {
        const auto it = pairedIds.constFind(uid);
        return it == pairedIds.cend() ? std::nullopt : store.byId(*it);
    };
    // Every item of the file counts once: a changed occurrence is taken with its series (or
    // after them all, when the file leaves its series out).
    const int total = int(contents.items.size());
    int seen = 0;
    if (progress)
        progress(seen, total);
    for (const CalendarItem& item : contents.items) {
        if (progress && seen > 0)
            progress(seen, total);
        ++seen;
        if (item.recurrenceId.isValid() || done.contains(item.uid))
            continue;
        done.insert(item.uid, true);
        std::optional<SchedulerEvent> paired = pairedWith(item.uid);
        SchedulerEvent e;
        if (paired)
            e = *paired;
        else
            e.syncId = item.uid;
        const bool differs = apply(item, e, names);
        if (!paired) {
            store.insert(e);
            ++r.created;
        } else if (differs) {
            store.update(e);
            ++r.updated;
        } else {
            ++r.unchanged;
        }
        if (e.type == SchedulerEvent::Pattern)
            applyOccurrences(store, e, item, changed.value(item.uid), names, r);
    }
    // Changed occurrences whose series the file leaves out: the stored series takes them.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (done.contains(it.key()))
            continue;
        const std::optional<SchedulerEvent> series = pairedWith(it.key());
        if (!series || series->type != SchedulerEvent::Pattern) {
            r.skipped += int(it.value().size());
            continue;
        }
        applyOccurrences(store, *series, CalendarItem(), it.value(), names, r);
    }
    if (progress)
        progress(total, total);
    r.eventsAfter = store.eventCount();
    t.commit();
    return r;
}

QString exportMessage(const Result& r) {
    return QStringLiteral("Synchronization with Outlook Completed. ") +
           QString::number(r.eventsAfter) + QStringLiteral(" Events exported");
}

QString importMessage(const Result& r) {
    return QStringLiteral("Synchronization with Outlook Completed. ") +
           QString::number(r.eventsAfter - r.eventsBefore) + QStringLiteral(" Events exported");
}

QString chosenFile() {
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    return ini.value(kFileKey).toString();
}

void setChosenFile(const QString& path) {
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    ini.setValue(kFileKey, path);
}

bool foreignAllowed(const QString& path) {
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    return !path.isEmpty() &&
           ini.value(kForeignKey).toString() == QFileInfo(path).absoluteFilePath();
}

void allowForeign(const QString& path) {
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    ini.setValue(kForeignKey, QFileInfo(path).absoluteFilePath());
}

} // namespace z6::CalendarExchange
