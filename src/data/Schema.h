#pragma once

#include "data/MainDB.h"

namespace z6 {

// Tables of the database and the rows that ship with a new one.
namespace Schema {

// The tables of the inventory: the practice's own data first, in the order a backup file
// holds its sections (the order is part of that file format: never change it, only append),
// then the reference tables that ship with the program.
QStringList tableNames();
// The first of them: the tables a backup carries.
inline constexpr int PracticeTables = 17;

// Creates every table as the oldest schema had it (version empty) with the shipped rows, in
// one transaction. New databases are made this way and then brought up by the upgrades, so
// that every new installation runs the same upgrade path as an old one.
void createBase(MainDB& db);

// The one way a database is opened for use, by the program and the command-line tool alike:
// opens the file (creating it when missing and allowed), makes the tables and shipped rows of
// a new one, runs the upgrades, makes sure the settings row and the ScrubMaster table exist,
// and empties ScrubMaster when asked (the program does at start and on a switch). Creation,
// upgrades and the settings row are each made by one copy of the program only, however many
// open a new file at once. Throws DbError with the engine's text, leaving the database
// closed. Returns the schema version reached.
QString openAndPrepare(MainDB& db, const QString& path, bool createIfMissing,
                       bool emptyScrubMaster = false);

// Creates the ScrubMaster findings table when missing, then empties it.
void prepareScrubMaster(MainDB& db);

} // namespace Schema
} // namespace z6
