#pragma once

#include "claims/ClaimsList.h"
#include "data/KeyList.h"

#include <QStringList>

namespace z6 {
class MainDB;
}

namespace z6::cli {

// The claims a bulk command works on: keys named on the command line, one key a line in a
// keys file (--keys-file FILE, "-" for standard input; blank lines are skipped), or every
// claim (--all, in key order), narrowed by the claims list's own conditions: --active leaves
// archived claims out as the list does, --from/--to bound the date of service, --find TEXT
// --in COLUMN is the list's find. Keys are read as they come and kept small, so a million of
// them need neither a command line that long nor much memory.
class ClaimKeys {
public:
    // Pulls --keys-file, --all and the list's conditions out of the arguments. Throws
    // z6::Error for --all together with a keys file, a condition without --all, a bad date
    // or a find without its column.
    static ClaimKeys take(QStringList& args);

    bool all() const { return m_all; }
    // --all with no condition: every claim, which needs no list query.
    bool everyClaim() const { return m_all && m_conditions.includeInactive && !m_narrowed; }
    // Whether the keys come from somewhere besides the command line.
    bool given() const { return m_all || !m_file.isEmpty(); }

    // The keys: those named first, then the file's; for --all the claims the conditions let
    // through (named keys are then refused). A unique list leaves out a key named again and
    // adds it to repeated (once). The database must be open for --all. Throws z6::Error.
    KeyList read(MainDB& db, const QStringList& named, bool unique,
                 KeyList* repeated = nullptr) const;

    // The option text for usage lines.
    static QString usage() {
        return QStringLiteral("KEY... | --keys-file FILE|- | --all [--active] [--from "
                              "MM/DD/YYYY] [--to MM/DD/YYYY] [--find TEXT --in COLUMN]");
    }

private:
    bool m_all = false;
    bool m_narrowed = false; // a date bound or a find
    QString m_file;
    ClaimsList::Conditions m_conditions;
};

} // namespace z6::cli
