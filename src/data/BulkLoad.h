#pragma once

#include "data/MainDB.h"

#include <vector>

namespace z6 {

// What filling a large table at once needs from the engine in use.
namespace BulkLoad {

// An index of a table with the statement that makes it again.
struct Index {
    QString name;
    QString sql;
};
// The table's own indexes (not those the engine makes for itself).
std::vector<Index> indexes(MainDB& db, const QString& table);
// Drops an index by name.
void dropIndex(MainDB& db, const QString& name);

} // namespace BulkLoad
} // namespace z6
