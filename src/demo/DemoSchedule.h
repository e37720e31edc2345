#pragma once

#include <QDate>

namespace z6 {

class MainDB;

// The demo practice's appointment book: four physicians and two weeks of appointments
// (Monday 12/07/2026 to Friday 12/18/2026), a few of them recurring, one with a moved and one
// with a removed occurrence. Repeatable like the rest of the demo.
namespace DemoSchedule {

struct Result {
    int physicians = 0;
    int events = 0;
};

QDate firstDay();
// Adds the rows (the caller holds the transaction). The Scheduler settings row is given
// sensible view settings when the table has none.
Result fill(MainDB& db, quint32 seed);

} // namespace DemoSchedule
} // namespace z6
