#pragma once

#include "data/DbError.h"

#include <QString>

namespace z6 {

class EventStore;

// The exchange of the scheduler's events with a calendar file (iCalendar, .ics) that any
// calendar program imports, exports or subscribes to. Events and calendar items are paired by
// the item's UID, kept in the event's SyncIDField: a paired item is updated, an unpaired one
// is created on the other side and the pair recorded; nothing is deleted on either side.
namespace CalendarExchange {

struct Result {
    int eventsBefore = 0; // events in the store before the exchange
    int eventsAfter = 0;  // and after it
    int created = 0;      // items or events made on the receiving side
    int updated = 0;      // paired ones changed
    int unchanged = 0;    // paired ones that already agreed
    int skipped = 0;      // changed occurrences of a series found on neither side
};

// The calendar file exists and was written by another program; writing it was not allowed.
class ForeignFile : public Error {
public:
    using Error::Error;
};

// The scheduler's events written to the calendar file. A file that is not iCalendar is never
// touched; one written by another program only when `foreignAllowed`. The file is replaced
// atomically and the pairs are recorded in the same transaction.
Result exportTo(EventStore& store, const QString& path, bool foreignAllowed);
// The calendar file's events written into the store, in one transaction; a file with anything
// wrong in it changes nothing.
Result importFrom(EventStore& store, const QString& path);

// The message boxes' texts.
QString exportMessage(const Result& r);
QString importMessage(const Result& r);

// The calendar file, chosen once and kept in AppSettings.ini (File in section Calendar).
QString chosenFile();
void setChosenFile(const QString& path);
// The user agreed to write into this file although another program wrote it.
bool foreignAllowed(const QString& path);
void allowForeign(const QString& path);

} // namespace CalendarExchange
} // namespace z6
