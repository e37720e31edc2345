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

} // namespace z6::BulkLoad
