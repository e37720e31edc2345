#include "data/IndexesAside.h"

#include "common/Log.h"
#include "data/DbError.h"
#include "data/MainDB.h"

namespace z6 {

namespace {
// Enough for the key index of a table of a million claims with room for the pages the rows
// go to; the memory is only taken as pages are used.
constexpr int BulkCacheKiB = 65536;
} // namespace

IndexesAside::IndexesAside(MainDB& db, const QString& table, qint64 from)
    : m_db(db), m_table(table), m_from(qMax<qint64>(1, from)) {
    if (db.isServer())
        m_done = true; // the server builds its indexes its own way
}

IndexesAside::~IndexesAside() {
    if (aside() && !m_done)
        qCWarning(log::data) << "indexes of" << m_table
                             << "were set aside and not built again: the transaction must not "
                                "commit";
}

void IndexesAside::added(qint64 rows) {
    m_added += rows;
    if (m_done || aside() || m_added < m_from)
        return;
    if (m_held < 0) {
        // The largest row number stands for the count: reading it costs nothing, and the
        // count of a large table would read its whole key index.
        m_held =
            m_db.scalar(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(m_table)).toLongLong();
        m_held = qMax<qint64>(0, m_held - m_added);
    }
    // Not before the rows added outnumber those held: rebuilding the indexes reads the
    // whole table.
    m_from = qMax(m_from, m_held);
    if (m_added >= m_from)
        setAside();
}

void IndexesAside::setAside() {
    if (m_db.transactionDepth() == 0)
        throw DbError(QStringLiteral("Indexes are set aside only inside a transaction."));
    QStringList names;
    m_db.selectEach(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                   "AND tbl_name = :t AND sql IS NOT NULL ORDER BY name"),
                    {{QStringLiteral(":t"), m_table}}, [&](Row&& r) {
                        const QString sql = r.valueAt(1).toString();
                        // Unique ones stay; so does any whose statement is not a plain one.
                        if (!sql.startsWith(QLatin1String("CREATE INDEX "), Qt::CaseInsensitive))
                            return;
                        names << r.valueAt(0).toString();
                        m_statements << sql;
                    });
    if (names.isEmpty()) {
        m_done = true;
        return;
    }
    m_cache.emplace(m_db, BulkCacheKiB);
    for (const QString& name : std::as_const(names))
        m_db.exec(QStringLiteral("DROP INDEX \"%1\"")
                      .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    qCInfo(log::data) << "indexes of" << m_table << "set aside after" << m_added
                      << "rows:" << names;
}

void IndexesAside::finish() {
    if (m_done)
        return;
    m_done = true;
    if (!aside())
        return;
    // Built with the usual cache: the sort that builds an index takes memory after it.
    m_cache.reset();
    for (const QString& sql : std::as_const(m_statements))
        m_db.exec(sql);
}

} // namespace z6
