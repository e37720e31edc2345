#include "scheduler/SchedulerModel.h"

namespace z6 {

SchedulerModel::SchedulerModel(MainDB& db, QObject* parent) : QObject(parent), m_store(db) {
    reloadSettings();
    reloadPhysicians();
}

const Physician* SchedulerModel::physician(int resourceId) const {
    for (const Physician& p : m_physicians)
        if (p.resourceId == resourceId)
            return &p;
    return nullptr;
}

std::vector<SchedulerEvent> SchedulerModel::events(const QDateTime& from, const QDateTime& to) {
    if (!m_valid || from < m_readFrom || to > m_readTo) {
        m_rows = m_store.storedBetween(from, to);
        m_readFrom = from;
        m_readTo = to;
        m_valid = true;
    }
    return EventStore::expand(m_rows, from, to);
}

void SchedulerModel::reloadSettings() {
    m_settings = SchedulerSettings::load(db());
}

void SchedulerModel::reloadPhysicians() {
    m_physicians = Physicians::all(db());
    Q_EMIT changed();
}

void SchedulerModel::invalidate() {
    m_valid = false;
    Q_EMIT changed();
}

void SchedulerModel::addEvent(SchedulerEvent& event) {
    m_store.insert(event);
    invalidate();
}

void SchedulerModel::saveEvent(const SchedulerEvent& event) {
    if (event.type == SchedulerEvent::Occurrence)
        m_store.changeOccurrence(event);
    else
        m_store.update(event);
    invalidate();
}

void SchedulerModel::deleteEvent(const SchedulerEvent& event, bool wholeSeries) {
    if (event.inSeries() && event.parentId && !wholeSeries)
        m_store.removeOccurrence(*event.parentId, event.recurrenceIndex);
    else if (event.inSeries() && event.parentId)
        m_store.remove(*event.parentId);
    else
        m_store.remove(event.id);
    invalidate();
}

} // namespace z6
