#pragma once

#include "data/KeyList.h"

#include <QStringList>

namespace z6 {
class MainDB;
}

namespace z6::cli {

// The claims a bulk command works on: keys named on the command line, one key a line in a
// keys file (--keys-file FILE, "-" for standard input; blank lines are skipped), or every
// claim (--all, in key order). Keys are read as they come and kept small, so a million of
// them need neither a command line that long nor much memory.
class ClaimKeys {
public:
    // Pulls --keys-file and --all out of the arguments. Throws z6::Error for --all together
    // with a keys file.
    static ClaimKeys take(QStringList& args);

    bool all() const { return m_all; }
    // Whether the keys come from somewhere besides the command line.
    bool given() const { return m_all || !m_file.isEmpty(); }

    // The keys: those named first, then the file's; every claim for --all (named keys are
    // then refused). A unique list leaves out a key named again and adds it to repeated
    // (once). The database must be open for --all. Throws z6::Error.
    KeyList read(MainDB& db, const QStringList& named, bool unique,
                 KeyList* repeated = nullptr) const;

    // The option text for usage lines.
    static QString usage() { return QStringLiteral("KEY... | --keys-file FILE|- | --all"); }

private:
    bool m_all = false;
    QString m_file;
};

} // namespace z6::cli
