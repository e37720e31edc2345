#pragma once

#include <QString>
#include <QStringList>

namespace z6 {

class MainDB;

// How the engine keeps a write until it is complete. The write-ahead log (WAL, with the
// engine's "synchronous" at NORMAL: synced at checkpoints, not at every commit) is the faster,
// and a killed program or a power cut still leaves every transaction whole or absent; it
// serves the data folder's own database on a disk of this computer. A database elsewhere (the
// "Remote (On a Server)" location) or on a network file system keeps the rollback journal: the
// log's shared memory does not reach the other computers that open the file.
//
// In WAL mode the log and its index sit beside the file ("-wal", "-shm") and stay there when
// the program closes, emptied into the file: the closed file alone holds every change.
namespace Journal {

enum class Mode { Wal, Rollback };

// The mode for a database file: Wal for the data folder's formsdb.abs on a local disk when
// the configuration says Database/Journal=wal, else Rollback. Not on by default: once one copy
// holds the file in WAL mode SQLite moves every other connection to WAL too, over the network
// as well (a data folder other computers open as their remote database), and the log files
// beside the database need disk space and a writable folder even to read it.
Mode forPath(const QString& path);
// True when the folder of the path lies on a network file system (NFS, SMB, ...).
bool onNetworkFileSystem(const QString& path);

// Puts the open database into the mode and sets "synchronous" to match. A database other
// connections hold open in another mode, or a read-only one, stays as it is (logged; only
// speed differs).
void set(MainDB& db, Mode mode);
// The mode the open database uses now.
Mode current(MainDB& db);
// Writes the log back into the database file, so that the file alone holds every committed
// change: before a copy of an open database is made. Nothing to do in the rollback journal.
void checkpoint(MainDB& db);
// The files the engine may keep beside a database ("-wal", "-shm", "-journal"). A database
// file copied, moved, replaced or deleted while they exist takes them along (or checkpoints
// first): stale ones beside another file put there would be read as part of it.
QStringList companionFiles(const QString& path);

// Sets up a connection to a database in WAL mode ("synchronous" NORMAL, log files kept).
void tuneWalConnection(MainDB& db);

} // namespace Journal
} // namespace z6
