#pragma once

#include "data/DbError.h"

#include <QString>
#include <functional>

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

// Told the events done of the run's total after each one; it may throw Cancelled (or any
// Error), which ends the run with nothing changed in the store or in the file.
using Progress = std::function<void(int done, int total)>;

// The scheduler's events written to the calendar file. A file that is not iCalendar is never
// touched; one written by another program only when `foreignAllowed`. The pairing keys are
// recorded in one transaction and the file's new text is written beside it in full before
// that transaction commits; only then is it renamed into place. So a failed or cancelled run
// leaves both as they were, and a rename that fails after the commit leaves keys recorded
// that the file lacks, which the next export simply adds (the reverse order would leave items
// in the file that the store does not know as its own, and the next export would double them).
Result exportTo(EventStore& store, const QString& path, bool foreignAllowed,
                const Progress& progress = {});
// The calendar file's events written into the store, in one transaction; a file with anything
// wrong in it changes nothing. The file is only read.
Result importFrom(EventStore& store, const QString& path, const Progress& progress = {});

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
