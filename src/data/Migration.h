#pragma once

#include "data/MainDB.h"

#include <functional>

namespace z6 {

// Moving a practice's database from its file onto a server.
namespace Migration {

// Copies every table of the source (a database file) into the target, an empty server
// database, in one transaction: the target gets the tables as the program makes them (the
// upgrades included) and then exactly the source's rows; a table or column the source has
// beyond those is made from its declared type. A target that already holds tables is refused.
// On any failure (progress returning false included) the target is left as it was. progress
// gets the table being copied and the rows copied so far. Returns the rows copied.
qint64 copyAll(MainDB& source, MainDB& target,
               const std::function<bool(const QString& table, qint64 rows)>& progress = {});

} // namespace Migration
} // namespace z6
