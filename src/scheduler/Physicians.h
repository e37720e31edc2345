#pragma once

#include <QString>
#include <vector>

namespace z6 {

class MainDB;

// A physician as the scheduler's resource.
struct Physician {
    int resourceId = 0;
    QString key;
    QString name;
    QString fontColor; // a named colour, empty for none
    QString workStart;
    QString workFinish;
    QString workDays;
};

namespace Physicians {

// Every physician, ordered by name.
std::vector<Physician> all(MainDB& db);
int count(MainDB& db);
// The grid's query of the physicians list.
QString listSql();
// The 24 whole hours the work time boxes offer ("12:00AM" ... "11:00PM").
QStringList hourChoices();
// The check list's days, in its order, and their stored form ("Monday,Tuesday").
QStringList dayNames();

} // namespace Physicians
} // namespace z6
