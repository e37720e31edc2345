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

// For its lifetime, the file engine keeps the pages of a table being filled in memory (a large
// page cache, scratch work in memory) and writes each page once at the commit; the settings
// belong to this connection and are put back. The server needs nothing of the kind.
class Tuning {
public:
    explicit Tuning(MainDB& db);
    ~Tuning();
    Tuning(const Tuning&) = delete;
    Tuning& operator=(const Tuning&) = delete;

private:
    MainDB& m_db;
    QVariant m_cacheSize, m_tempStore;
};

} // namespace BulkLoad
} // namespace z6
