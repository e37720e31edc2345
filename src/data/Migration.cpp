/*
 * Copies a whole SQLite database into an empty server database inside one exclusive transaction.
 * copyAll first refuses unsuitable databases, then builds the program's schema in the target and
 * empties its tables. For each source table it lets matchTable add what the target lacks, streams
 * the rows over in batches and moves the automatic keys on. Any exception before the final commit,
 * a cancelled progress call included, leaves through the Transaction guard, which rolls everything
 * back.
 */
#include "data/Migration.h"

#include "data/Schema.h"
#include "data/Upgrades.h"

#include <limits>

namespace z6::Migration {

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Makes a table, or the columns of one, that the program's own schema does not have.
void matchTable(MainDB& source, MainDB& target, const QString& table) {
    const QStringList cols = source.columns(table);
    const QHash<QString, QString> types = source.columnTypes(table);
    const auto typeOf = [&types](const QString& c) {
        // The type map is keyed by lower-case names. A column declared without a type, which
        // SQLite allows, becomes TEXT.
        const QString t = types.value(c.toLower());
        return t.isEmpty() ? QStringLiteral("TEXT") : t;
    };
    // A table made here gets only column names and types; keys, defaults and indexes of the source
    // table are not carried over.
    if (target.resolveTable(table).isEmpty()) {
        QStringList defs;
        for (const QString& c : cols)
            defs << c + QLatin1Char(' ') + typeOf(c);
        target.exec(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
        target.schemaChanged();
        return;
    }
    bool added = false;
    for (const QString& c : cols) {
        if (target.resolveColumn(table, c).isEmpty()) {
            target.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, c, typeOf(c)));
            added = true;
        }
    }
    // Cached layouts must be dropped before copyAll resolves the new columns.
    if (added)
        target.schemaChanged();
}

} // namespace

qint64 copyAll(MainDB& source, MainDB& target,
               const std::function<bool(const QString& table, qint64 rows)>& progress) {
    if (source.isServer())
        throw Error(QStringLiteral("The database in use is on a server already; nothing was "
                                   "copied."));
    if (!target.tables().isEmpty())
        throw Error(QStringLiteral("The database %1 is not empty: a database is copied only "
                                   "into an empty one. Nothing was copied.")
                        .arg(target.path()));
    const QStringList tables = source.tables();
    qint64 total = 0;
    // Opened before the first table is made, so a failure removes the new tables along with the
    // rows.
    Transaction tx(target, MainDB::Lock::Exclusive);
    // The program's own tables, indexes and upgrades first, emptied of the shipped rows.
    Schema::createBase(target);
    Upgrades::run(target);
    Schema::prepareScrubMaster(target);
    target.schemaChanged();
    for (const QString& t : target.tables())
        target.exec(QStringLiteral("DELETE FROM %1").arg(quoted(t)));
    constexpr int PerRead = 2000;
    for (const QString& table : tables) {
        // Must come before the names are resolved: afterwards each source column has a counterpart
        // in the target.
        matchTable(source, target, table);
        const QStringList cols = source.columns(table);
        QStringList targetCols;
        for (const QString& c : cols)
            targetCols << target.resolveColumn(table, c);
        const QString name = target.resolveTable(table);
        // Read in key order, a few thousand rows at a time, so a large table is never held
        // whole.
        QVariant after = qlonglong(std::numeric_limits<qint64>::min());
        // Each read resumes after the last rowid seen. 4500 rows are read as 2000, 2000 and 500;
        // the short batch ends the loop. Exactly 4000 rows need a third, empty read to end it.
        for (;;) {
            std::vector<Row> rows;
            source.selectEach(
                QStringLiteral("SELECT rowid AS z6_row, * FROM %1 WHERE rowid > :after "
                               "ORDER BY rowid LIMIT %2")
                    .arg(quoted(table))
                    .arg(PerRead),
                {{QStringLiteral(":after"), after}},
                [&rows](Row&& r) { rows.push_back(std::move(r)); });
            if (rows.empty())
                break;
            after = rows.back().valueAt(0);
            size_t next = 0;
            target.bulkInsert(name, targetCols, [&](QVariantList& values) {
                if (next == rows.size())
                    return false;
                const Row& r = rows[next++];
                // Value 0 is the z6_row alias used for paging, not a column of the table, so
                // copying starts at 1.
                for (int i = 1; i < r.size(); ++i)
                    values << r.valueAt(i);
                return true;
            });
            total += qint64(rows.size());
            // The count runs on across tables. An empty table is never reported, since its loop
            // ends before this point.
            if (progress && !progress(table, total))
                throw Cancelled();
            if (rows.size() < size_t(PerRead))
                break;
        }
        // Rows came with their automatic keys: new ones follow the largest.
        const QHash<QString, QString> types = source.columnTypes(table);
        for (const QString& c : targetCols)
            if (types.value(c.toLower()).startsWith(QLatin1String("INTEGER")))
                target.syncAutomaticKey(name, c);
    }
    tx.commit();
    return total;
}

} // namespace z6::Migration
