#include "data/BulkLoad.h"

namespace z6::BulkLoad {

std::vector<Index> indexes(MainDB& db, const QString& table) {
    std::vector<Index> list;
    const QString sql =
        db.isServer()
            ? QStringLiteral("SELECT i.indexname AS name, i.indexdef AS sql FROM pg_indexes i "
                             "WHERE i.schemaname = current_schema() AND i.tablename = lower(:t) "
                             "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conname = "
                             "i.indexname)")
            : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                             "tbl_name = :t AND sql IS NOT NULL");
    for (const Row& r : db.select(sql, {{QStringLiteral(":t"), table}}))
        list.push_back({r.text(QStringLiteral("name")), r.text(QStringLiteral("sql"))});
    return list;
}

void dropIndex(MainDB& db, const QString& name) {
    db.exec(QStringLiteral("DROP INDEX \"%1\"")
                .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
}

Tuning::Tuning(MainDB& db) : m_db(db) {
    if (db.isServer())
        return;
    m_cacheSize = db.scalar(QStringLiteral("PRAGMA cache_size"));
    m_tempStore = db.scalar(QStringLiteral("PRAGMA temp_store"));
    db.exec(QStringLiteral("PRAGMA cache_size = -65536")); // KiB
    db.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

Tuning::~Tuning() {
    if (!m_cacheSize.isValid())
        return;
    try {
        m_db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize.toLongLong()));
        m_db.exec(QStringLiteral("PRAGMA temp_store = %1").arg(m_tempStore.toLongLong()));
    } catch (const Error&) {
        // both only affect speed
    }
}

} // namespace z6::BulkLoad
