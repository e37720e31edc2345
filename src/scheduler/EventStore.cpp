#include "scheduler/EventStore.h"

#include "data/DateText.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "scheduler/Recurrence.h"

#include <QHash>
#include <algorithm>

namespace z6 {

namespace {

// The ten label colours (0xRRGGBB), in label order.
constexpr unsigned kLabelRgb[10] = {0xE7A1A2, 0xA9C4EB, 0xB5D89A, 0xD9D9D9, 0xF9BA89,
                                    0x9FDCC9, 0xE1D89E, 0xC5B3E6, 0x8FD3E8, 0xF7E09F};

const QString kColumns = QStringLiteral(
    "ID, ParentID, Type, Caption, Location, Message, Start, Finish, Options, State, LabelColor, "
    "RecurrenceIndex, RecurrenceInfo, ReminderDate, ReminderMinutes, RessourceID, SyncIDField");

// A series that never ends covers everything from its first occurrence on.
const QDateTime kEndOfTime(QDate(9999, 12, 31), QTime(23, 59, 59));

QVariant stamp(const QDateTime& t) {
    return t.isValid() ? QVariant(DateText::toIso(t)) : QVariant();
}

QVariant optionalInt(const std::optional<qint64>& v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

int labelColorValue(int label) {
    if (label < 0 || label >= 10)
        return 0;
    const unsigned rgb = kLabelRgb[label];
    return int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

int labelFromColorValue(int value) {
    for (int i = 0; i < 10; ++i)
        if (labelColorValue(i) == value)
            return i;
    return -1;
}

unsigned labelRgb(int label) {
    return label >= 0 && label < 10 ? kLabelRgb[label] : 0xFFFFFF;
}

EventStore::EventStore(MainDB& db) : m_db(db) {}

SchedulerEvent EventStore::fromRow(const Row& r) {
    SchedulerEvent e;
    e.id = r.value(QStringLiteral("ID")).toLongLong();
    if (!r.isBlank(QStringLiteral("ParentID")))
        e.parentId = r.value(QStringLiteral("ParentID")).toLongLong();
    e.type = r.integer(QStringLiteral("Type"));
    e.caption = r.text(QStringLiteral("Caption"));
    e.location = r.text(QStringLiteral("Location"));
    e.message = r.text(QStringLiteral("Message"));
    e.start = DateText::toTimestamp(r.value(QStringLiteral("Start")));
    e.finish = DateText::toTimestamp(r.value(QStringLiteral("Finish")));
    e.options = r.integer(QStringLiteral("Options"));
    e.state = r.integer(QStringLiteral("State"), SchedulerEvent::Busy);
    e.label = r.isBlank(QStringLiteral("LabelColor"))
                  ? -1
                  : labelFromColorValue(r.integer(QStringLiteral("LabelColor")));
    e.recurrenceIndex = r.isBlank(QStringLiteral("RecurrenceIndex"))
                            ? -1
                            : r.integer(QStringLiteral("RecurrenceIndex"));
    e.recurrence = QString::fromUtf8(r.value(QStringLiteral("RecurrenceInfo")).toByteArray());
    e.reminderDate = DateText::toTimestamp(r.value(QStringLiteral("ReminderDate")));
    e.reminderMinutes = r.integer(QStringLiteral("ReminderMinutes"), 15);
    if (!r.isBlank(QStringLiteral("RessourceID")))
        e.resourceId = r.integer(QStringLiteral("RessourceID"));
    e.syncId = r.text(QStringLiteral("SyncIDField"));
    return e;
}

std::pair<QDateTime, QDateTime> EventStore::actualRange(const SchedulerEvent& e) {
    const qint64 length = std::max<qint64>(0, e.start.secsTo(e.finish));
    if (e.type != SchedulerEvent::Pattern)
        return {e.start, e.finish.isValid() ? e.finish : e.start};
    const QDateTime last = Recurrence::lastStart(e.recurrence, e.start);
    return {e.start, last.isValid() ? last.addSecs(length) : kEndOfTime};
}

std::vector<SchedulerEvent> EventStore::storedBetween(const QDateTime& from,
                                                      const QDateTime& to) const {
    const QVariantMap range{{QStringLiteral(":from"), DateText::toIso(from)},
                            {QStringLiteral(":to"), DateText::toIso(to)}};
    std::vector<SchedulerEvent> out;
    QList<qint64> series;
    QHash<qint64, bool> seen;
    for (const Row& r : m_db.select(QStringLiteral("SELECT %1 FROM Events WHERE ActualStart < :to "
                                                   "AND ActualFinish >= :from ORDER BY Start")
                                        .arg(kColumns),
                                    range)) {
        out.push_back(fromRow(r));
        seen.insert(out.back().id, true);
        if (out.back().type == SchedulerEvent::Pattern)
            series << out.back().id;
    }
    // Changes of a series in view may have been moved out of it (or removed): the series
    // needs them all to know which of its occurrences still stand.
    if (!series.isEmpty()) {
        QStringList ids;
        for (qint64 id : series)
            ids << QString::number(id);
        for (const Row& r :
             m_db.select(QStringLiteral("SELECT %1 FROM Events WHERE ParentID IN (%2)")
                             .arg(kColumns, ids.join(QLatin1Char(','))))) {
            SchedulerEvent e = fromRow(r);
            if (!seen.contains(e.id))
                out.push_back(e);
        }
    }
    return out;
}

std::vector<SchedulerEvent> EventStore::expand(const std::vector<SchedulerEvent>& stored,
                                               const QDateTime& from, const QDateTime& to) {
    QHash<qint64, QHash<int, bool>> changed; // series -> occurrence indexes replaced
    for (const SchedulerEvent& e : stored)
        if (e.parentId && e.recurrenceIndex >= 0)
            changed[*e.parentId].insert(e.recurrenceIndex, true);
    std::vector<SchedulerEvent> out;
    for (const SchedulerEvent& e : stored) {
        if (e.type == SchedulerEvent::Pattern) {
            const qint64 length = std::max<qint64>(0, e.lengthSecs());
            const QHash<int, bool> skip = changed.value(e.id);
            for (const Recurrence::Occurrence& o :
                 Recurrence::between(e.recurrence, e.start, length, from, to)) {
                if (skip.contains(o.index))
                    continue;
                SchedulerEvent occ = e;
                occ.type = SchedulerEvent::Occurrence;
                occ.parentId = e.id;
                occ.recurrenceIndex = o.index;
                occ.start = o.start;
                occ.finish = SchedulerEvent::fromKey(SchedulerEvent::keyOf(o.start) + length);
                out.push_back(occ);
            }
        } else if (!e.isRemoved() && e.touches(from, to)) {
            out.push_back(e);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const SchedulerEvent& a, const SchedulerEvent& b) {
        const qint64 sa = a.startKey(), sb = b.startKey();
        if (sa != sb)
            return sa < sb;
        return a.finishKey() > b.finishKey();
    });
    return out;
}

std::vector<SchedulerEvent> EventStore::eventsBetween(const QDateTime& from,
                                                      const QDateTime& to) const {
    return expand(storedBetween(from, to), from, to);
}

std::optional<SchedulerEvent> EventStore::byId(qint64 id) const {
    const auto rows =
        m_db.select(QStringLiteral("SELECT %1 FROM Events WHERE ID = :id").arg(kColumns),
                    {{QStringLiteral(":id"), id}});
    if (rows.empty())
        return std::nullopt;
    return fromRow(rows.front());
}

int EventStore::count() const {
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Events")).toInt();
}

int EventStore::eventCount() const {
    // Options bit 4 marks a removed occurrence.
    return m_db
        .scalar(QStringLiteral(
            "SELECT COUNT(*) FROM Events WHERE Options IS NULL OR (Options / 4) % 2 = 0"))
        .toInt();
}

std::vector<SchedulerEvent> EventStore::allStored() const {
    std::vector<SchedulerEvent> out;
    for (const Row& r :
         m_db.select(QStringLiteral("SELECT %1 FROM Events ORDER BY ID").arg(kColumns)))
        out.push_back(fromRow(r));
    return out;
}

std::optional<SchedulerEvent> EventStore::bySyncId(const QString& syncId) const {
    const auto rows = m_db.select(QStringLiteral("SELECT %1 FROM Events WHERE SyncIDField = :s "
                                                 "AND ParentID IS NULL ORDER BY ID")
                                      .arg(kColumns),
                                  {{QStringLiteral(":s"), syncId}});
    if (rows.empty())
        return std::nullopt;
    return fromRow(rows.front());
}

QHash<QString, qint64> EventStore::idsBySyncId() const {
    QHash<QString, qint64> out;
    for (const Row& r : m_db.select(QStringLiteral("SELECT ID, SyncIDField FROM Events WHERE "
                                                   "SyncIDField IS NOT NULL AND ParentID IS NULL "
                                                   "ORDER BY ID")))
        out.insert(r.text(QStringLiteral("SyncIDField")),
                   r.value(QStringLiteral("ID")).toLongLong());
    return out;
}

void EventStore::ensureLookupIndexes() {
    m_db.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS Events_Parent ON Events (ParentID, RecurrenceIndex)"));
    m_db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS Events_SyncID ON Events (SyncIDField)"));
}

std::optional<SchedulerEvent> EventStore::occurrenceRow(qint64 seriesId, int index) const {
    const auto rows = m_db.select(
        QStringLiteral("SELECT %1 FROM Events WHERE ParentID = :p AND RecurrenceIndex = :i")
            .arg(kColumns),
        {{QStringLiteral(":p"), seriesId}, {QStringLiteral(":i"), index}});
    if (rows.empty())
        return std::nullopt;
    return fromRow(rows.front());
}

void EventStore::setSyncId(qint64 id, const QString& syncId) {
    m_db.exec(QStringLiteral("UPDATE Events SET SyncIDField = :s WHERE ID = :id"),
              {{QStringLiteral(":s"), syncId}, {QStringLiteral(":id"), id}});
}

void EventStore::write(const SchedulerEvent& e, bool inserting, qint64* newId) {
    if (e.type == SchedulerEvent::Pattern) {
        const QString problem = Recurrence::check(e.recurrence);
        if (!problem.isEmpty())
            throw Error(problem);
        // "Every February 30" would be stored and shown on no day.
        if (e.start.isValid() && !Recurrence::occurrenceStart(e.recurrence, e.start, 0).isValid())
            throw Error(QStringLiteral("The recurrence pattern \"%1\" gives no date for the "
                                       "appointment.")
                            .arg(e.recurrence.trimmed()));
    }
    if (!e.start.isValid())
        throw Error(QStringLiteral("The event has no start."));
    if (e.finish.isValid() && e.finish < e.start)
        throw Error(QStringLiteral("The event ends before it starts."));
    const auto [actualStart, actualFinish] = actualRange(e);
    QVariantMap p{
        {QStringLiteral(":ParentID"), optionalInt(e.parentId)},
        {QStringLiteral(":Type"),
         e.type == SchedulerEvent::Occurrence ? int(SchedulerEvent::Exception) : e.type},
        {QStringLiteral(":Caption"), e.caption},
        {QStringLiteral(":Location"), e.location},
        {QStringLiteral(":Message"), e.message},
        {QStringLiteral(":Start"), stamp(e.start)},
        {QStringLiteral(":Finish"), stamp(e.finish.isValid() ? e.finish : e.start)},
        {QStringLiteral(":ActualStart"), stamp(actualStart)},
        {QStringLiteral(":ActualFinish"), stamp(actualFinish)},
        {QStringLiteral(":Options"), e.options},
        {QStringLiteral(":State"), e.state},
        {QStringLiteral(":LabelColor"),
         e.label >= 0 ? QVariant(labelColorValue(e.label)) : QVariant()},
        {QStringLiteral(":RecurrenceIndex"),
         e.recurrenceIndex >= 0 ? QVariant(e.recurrenceIndex) : QVariant()},
        {QStringLiteral(":RecurrenceInfo"), e.type == SchedulerEvent::Pattern
                                                ? QVariant(e.recurrence.trimmed().toUtf8())
                                                : QVariant()},
        {QStringLiteral(":ReminderDate"), e.hasReminder() ? stamp(e.reminderDate) : QVariant()},
        {QStringLiteral(":ReminderMinutes"), e.reminderMinutes},
        {QStringLiteral(":RessourceID"), e.resourceId ? QVariant(*e.resourceId) : QVariant()},
        {QStringLiteral(":SyncIDField"), e.syncId.isEmpty() ? QVariant() : QVariant(e.syncId)},
    };
    QStringList names;
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        names << it.key().mid(1);
    if (inserting) {
        QStringList marks;
        for (const QString& n : names)
            marks << QLatin1Char(':') + n;
        m_db.exec(QStringLiteral("INSERT INTO Events (%1) VALUES (%2)")
                      .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  p);
        const QVariant id = m_db.lastInsertedKey(QStringLiteral("Events"), QStringLiteral("ID"));
        if (!id.isValid())
            throw DbError(QStringLiteral("The new event got no key from the database."));
        *newId = id.toLongLong();
    } else {
        QStringList sets;
        for (const QString& n : names)
            sets << QStringLiteral("%1 = :%1").arg(n);
        p.insert(QStringLiteral(":ID"), e.id);
        m_db.exec(QStringLiteral("UPDATE Events SET %1 WHERE ID = :ID")
                      .arg(sets.join(QStringLiteral(", "))),
                  p);
    }
}

QDateTime EventStore::firstReminder(const SchedulerEvent& event, const QDateTime& now) {
    const qint64 lead = 60LL * event.reminderMinutes;
    if (event.type != SchedulerEvent::Pattern)
        return event.start.addSecs(-lead);
    if (event.start > now)
        return event.start.addSecs(-lead);
    for (const auto& o : Recurrence::between(event.recurrence, event.start, 0, now,
                                             QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 1))
        return o.start.addSecs(-lead);
    return {};
}

qint64 EventStore::insert(SchedulerEvent& event) {
    if (event.hasReminder() && !event.reminderDate.isValid())
        event.reminderDate = firstReminder(event, QDateTime::currentDateTime());
    qint64 id = 0;
    write(event, true, &id);
    event.id = id;
    return id;
}

void EventStore::update(const SchedulerEvent& event) {
    Transaction t(m_db);
    const std::optional<SchedulerEvent> old = byId(event.id);
    if (!old)
        throw Error(QStringLiteral("The event no longer exists."));
    if (old->type == SchedulerEvent::Pattern &&
        (event.type != SchedulerEvent::Pattern || old->recurrence != event.recurrence.trimmed() ||
         old->start != event.start))
        m_db.exec(QStringLiteral("DELETE FROM Events WHERE ParentID = :id"),
                  {{QStringLiteral(":id"), event.id}});
    SchedulerEvent e = event;
    if (e.hasReminder() && (!e.reminderDate.isValid() || old->start != e.start ||
                            old->reminderMinutes != e.reminderMinutes))
        e.reminderDate = firstReminder(e, QDateTime::currentDateTime());
    write(e, false, nullptr);
    t.commit();
}

void EventStore::remove(qint64 id) {
    Transaction t(m_db);
    m_db.exec(QStringLiteral("DELETE FROM Events WHERE ParentID = :id"),
              {{QStringLiteral(":id"), id}});
    m_db.exec(QStringLiteral("DELETE FROM Events WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    t.commit();
}

qint64 EventStore::changeOccurrence(SchedulerEvent occurrence) {
    if (occurrence.type == SchedulerEvent::Exception) {
        update(occurrence);
        return occurrence.id;
    }
    if (occurrence.type != SchedulerEvent::Occurrence || !occurrence.parentId)
        throw Error(QStringLiteral("Only an occurrence of a series can be changed on its own."));
    occurrence.type = SchedulerEvent::Exception;
    occurrence.recurrence.clear();
    if (occurrence.hasReminder())
        occurrence.reminderDate = occurrence.start.addSecs(-60LL * occurrence.reminderMinutes);
    qint64 id = 0;
    write(occurrence, true, &id);
    return id;
}

void EventStore::removeOccurrence(qint64 seriesId, int index) {
    const std::optional<SchedulerEvent> series = byId(seriesId);
    if (!series || series->type != SchedulerEvent::Pattern)
        throw Error(QStringLiteral("The series no longer exists."));
    Transaction t(m_db);
    // A changed occurrence that is removed keeps its row, marked removed at its first time.
    const QVariantMap key{{QStringLiteral(":p"), seriesId}, {QStringLiteral(":i"), index}};
    m_db.exec(QStringLiteral("DELETE FROM Events WHERE ParentID = :p AND RecurrenceIndex = :i"),
              key);
    const QDateTime at = Recurrence::occurrenceStart(series->recurrence, series->start, index);
    if (!at.isValid())
        throw Error(QStringLiteral("The series has no such occurrence."));
    SchedulerEvent removed = *series;
    removed.type = SchedulerEvent::Exception;
    removed.parentId = seriesId;
    removed.recurrenceIndex = index;
    removed.recurrence.clear();
    removed.options = (series->options & ~SchedulerEvent::Reminder) | SchedulerEvent::Removed;
    removed.start = at;
    removed.finish = at.addSecs(std::max<qint64>(0, series->start.secsTo(series->finish)));
    removed.syncId.clear();
    qint64 id = 0;
    write(removed, true, &id);
    t.commit();
}

std::vector<SchedulerEvent> EventStore::dueReminders(const QDateTime& now) const {
    std::vector<SchedulerEvent> out;
    for (const Row& r :
         m_db.select(QStringLiteral("SELECT %1 FROM Events WHERE ReminderDate IS NOT "
                                    "NULL AND ReminderDate <= :now ORDER BY ReminderDate")
                         .arg(kColumns),
                     {{QStringLiteral(":now"), DateText::toIso(now)}})) {
        SchedulerEvent e = fromRow(r);
        if (e.hasReminder() && !e.isRemoved())
            out.push_back(e);
    }
    return out;
}

void EventStore::dismissReminder(const SchedulerEvent& event, const QDateTime& now) {
    QVariant next;
    if (event.type == SchedulerEvent::Pattern) {
        const qint64 lead = 60LL * event.reminderMinutes;
        for (const auto& o : Recurrence::between(event.recurrence, event.start, 0,
                                                 now.addSecs(lead), now.addYears(10), 1))
            next = DateText::toIso(o.start.addSecs(-lead));
    }
    m_db.exec(QStringLiteral("UPDATE Events SET ReminderDate = :d WHERE ID = :id"),
              {{QStringLiteral(":d"), next}, {QStringLiteral(":id"), event.id}});
}

void EventStore::snoozeReminder(const SchedulerEvent& event, const QDateTime& due) {
    m_db.exec(QStringLiteral("UPDATE Events SET ReminderDate = :d WHERE ID = :id"),
              {{QStringLiteral(":d"), DateText::toIso(due)}, {QStringLiteral(":id"), event.id}});
}

} // namespace z6
