// Calendar files from other programs (the scheduler's calendar exchange): a file of any bytes
// is either imported whole or refused with an error that leaves the events as they were; what
// the reader accepts, the writer writes back in a form the reader takes again.
#include "FuzzSupport.h"

#include "data/DbError.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/EventStore.h"
#include "scheduler/ICalendarFile.h"

// The database is made once, before the first input, so that its making is not counted as
// the work of whichever input comes first (and a slow first input is not taken for a hang).
// It has one physician, so that a file naming physicians can meet a known one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    z6::fuzz::startQt();
    z6::fuzz::database().exec(
        QStringLiteral("INSERT INTO Physicians (ID, Name) VALUES ('{F1}', 'Dr. Ames')"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace z6;
    fuzz::startQt();
    const QString path = fuzz::writeFile(QStringLiteral("calendar.ics"), data, size);
    MainDB& db = fuzz::database();
    db.exec(QStringLiteral("DELETE FROM Events")); // each input on its own
    EventStore store(db);
    const qint64 before = fuzz::rowCount(db, QStringLiteral("Events"));
    try {
        CalendarExchange::importFrom(store, path);
    } catch (const Error&) {
        if (fuzz::rowCount(db, QStringLiteral("Events")) != before)
            fuzz::fail("a refused calendar changed the events");
    }
    if (db.transactionDepth() != 0)
        fuzz::fail("the import left a transaction open");
    // The store's events written out must read back.
    const QString out = fuzz::writeFile(QStringLiteral("out.ics"), nullptr, 0);
    try {
        CalendarExchange::exportTo(store, out, true);
        ICalendarFile::read(out);
    } catch (const Error& e) {
        fuzz::fail(
            qPrintable(QStringLiteral("the calendar written does not read back: ") + e.message()));
    }
    // ...and read in again it pairs with the events it came from: nothing is doubled.
    const int events = store.eventCount();
    try {
        const CalendarExchange::Result again = CalendarExchange::importFrom(store, out);
        if (again.created != 0 || store.eventCount() != events)
            fuzz::fail("the calendar written, read in again, added events");
    } catch (const Error& e) {
        fuzz::fail(qPrintable(QStringLiteral("the calendar written is refused: ") + e.message()));
    }
    return 0;
}
