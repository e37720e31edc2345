#pragma once

#include "data/PageCache.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace z6 {

class MainDB;

// Rows added to one table in bulk, inside a transaction of the caller's. Keeping a table's
// plain indexes up to date row by row costs a random page of each index per row, and once
// the indexes outgrow the page cache that cost grows with the table. So once the rows added
// reach `from` and outnumber the rows the table held, those indexes are dropped and built
// again, sorted, by finish(). Unique indexes stay: they keep the table's keys unique and
// serve look-ups by key while the rows go in (a larger page cache keeps them at hand).
// If the transaction is rolled back instead, the indexes come back with it.
class IndexesAside {
public:
    IndexesAside(MainDB& db, const QString& table, qint64 from = 20000);
    ~IndexesAside();
    IndexesAside(const IndexesAside&) = delete;
    IndexesAside& operator=(const IndexesAside&) = delete;

    // After each row (or each N rows) added. No statement of the caller's may be running.
    void added(qint64 rows = 1);
    // Builds the indexes set aside again; before the transaction commits.
    void finish();

    // Whether the indexes are set aside now.
    bool aside() const { return !m_statements.isEmpty(); }

private:
    void setAside();

    MainDB& m_db;
    QString m_table;
    qint64 m_from;
    qint64 m_added = 0;
    qint64 m_held = -1; // rows the table held at the start, read when first needed
    bool m_done = false;
    QStringList m_statements; // what makes each index set aside
    std::optional<PageCache> m_cache;
};

} // namespace z6
