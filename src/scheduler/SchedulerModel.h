#pragma once

#include "scheduler/EventStore.h"
#include "scheduler/Physicians.h"
#include "scheduler/SchedulerSettings.h"

#include <QObject>
#include <vector>

namespace z6 {

// What every view of the scheduler draws from: the settings row, the physicians and the
// events of the dates in view. The views ask for a range; the rows are read again only when
// the range grows past what was read or the store changed.
class SchedulerModel : public QObject {
    Q_OBJECT
public:
    explicit SchedulerModel(MainDB& db, QObject* parent = nullptr);

    MainDB& db() const { return m_store.db(); }
    EventStore& store() { return m_store; }
    SchedulerSettings& settings() { return m_settings; }
    const SchedulerSettings& settings() const { return m_settings; }
    const std::vector<Physician>& physicians() const { return m_physicians; }
    const Physician* physician(int resourceId) const;

    // Events (occurrences worked out) touching [from, to), ordered by start.
    std::vector<SchedulerEvent> events(const QDateTime& from, const QDateTime& to);

    void reloadSettings();
    void reloadPhysicians();
    // The rows read are stale (another window wrote events).
    void invalidate();

    // Writes through the store and tells the views.
    void addEvent(SchedulerEvent& event);
    // Stores an edited event: an occurrence becomes a changed occurrence of its series.
    void saveEvent(const SchedulerEvent& event);
    // Deletes an event; for an occurrence only that occurrence unless wholeSeries.
    void deleteEvent(const SchedulerEvent& event, bool wholeSeries);

Q_SIGNALS:
    void changed();

private:
    EventStore m_store;
    SchedulerSettings m_settings;
    std::vector<Physician> m_physicians;
    QDateTime m_readFrom, m_readTo;
    std::vector<SchedulerEvent> m_rows;
    bool m_valid = false;
};

} // namespace z6
