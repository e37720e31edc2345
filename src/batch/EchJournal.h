#pragma once

#include <QString>
#include <QStringList>

namespace z6 {

class MainDB;

// What the database knows of the batch files that bulk runs write, so that the file and the
// claims' "ECH" marks agree whenever a run is killed. A run first records, in a transaction of
// its own, what it is about to do: append after the file's present length, or write a new
// file under a part name beside the target. It then writes and syncs the file and, in the
// transaction that marks the claims, records the file's new length. A run that dies before
// that commit is undone by the next one (the appended claims are cut off, the part file goes);
// one that dies after it is finished (the part file is renamed into place).
class EchJournal {
public:
    struct Run {
        QString target;          // canonical path of the batch file
        QString token;           // this run's own mark
        qint64 startLength = -1; // appending: the file's length before the run
        QString partFile;        // a new or replaced file: where it is written first
    };

    // A run on the file named: its target (through a link to the file), a fresh token and, for
    // a new or replaced file, a part name beside it.
    static Run plan(const QString& path, bool append);

    // Whether a killed run left anything to put right (a look, no lock).
    static bool anyUnfinished(MainDB& db);
    // Puts right every batch file a killed run left behind: appended claims whose marks were
    // never stored are cut off, a part file of such a run is removed, a part file whose claims
    // were marked is renamed into place. Runs inside the caller's write transaction. Returns
    // a line for each file put right; throws z6::Error when a file cannot be.
    static QStringList mendAll(MainDB& db);

    // Records the run before its file is touched (inside a write transaction of its own).
    static void announce(MainDB& db, const Run& run);
    // Inside the run's write transaction: whether the record is still this run's and the file
    // still has the length recorded (another run coming in between mends the record).
    static bool stillOwned(MainDB& db, const Run& run);
    // In the transaction that marks the claims: the run is done and the file has this length.
    static void finish(MainDB& db, const Run& run, qint64 length);
    // After finish() was committed: renames the part file into place, in a write transaction
    // of its own, unless another run did meanwhile. Throws z6::Error.
    static void putInPlace(MainDB& db, const Run& run);
};

} // namespace z6
