#pragma once

#include "data/MainDB.h"

namespace z6 {

// Tables of the database and the rows that ship with a new one.
namespace Schema {

// The tables of the inventory, in backup order.
QStringList tableNames();

// Creates every table as the oldest schema had it (version empty) with the shipped rows, in
// one transaction. New databases are made this way and then brought up by the upgrades, so
// that every new installation runs the same upgrade path as an old one.
void createBase(MainDB& db);

// Opens the database at the path, creating it with every table and the shipped rows when the
// file does not exist, then runs the upgrades. Returns the schema version reached.
QString openAndPrepare(MainDB& db, const QString& path, bool createIfMissing);

// Creates the ScrubMaster findings table when missing, then empties it.
void prepareScrubMaster(MainDB& db);

} // namespace Schema
} // namespace z6
