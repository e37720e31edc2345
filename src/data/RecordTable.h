#pragma once

#include "data/CaseInsensitive.h"
#include "data/KeyList.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <functional>
#include <optional>
#include <vector>

namespace z6 {

// Access to one record table by column name: rows by key, simple filters, and posting with
// new keys and audit stamps. Column names are checked against the table (case-insensitive),
// so a name from outside can never change what a statement does; values are always bound.
class RecordTable {
public:
    RecordTable(MainDB& db, const QString& table);

    const QString& name() const { return m_table; }
    // The key column: the table's first column.
    QString keyColumn() const;
    QStringList columns() const;
    // The table's spelling of a column; throws DbError for a column the table does not have.
    QString column(const QString& name) const;
    bool hasColumn(const QString& name) const;

    std::optional<Row> byKey(const QString& key) const;
    std::vector<Row> all(const QString& orderBy = {}) const;
    // Rows whose column equals the value.
    std::vector<Row> whereEquals(const QString& column, const QVariant& value,
                                 const QString& orderBy = {}) const;
    // Rows whose column is one of the values ("ID_Claim in (...)").
    std::vector<Row> whereIn(const QString& column, const QStringList& values,
                             const QString& orderBy = {}) const;
    // Rows whose column contains the text, ignoring case ("LIKE '%text%'"); % and _ in the
    // text match themselves.
    std::vector<Row> whereContains(const QString& column, const QString& text,
                                   const QString& orderBy = {}) const;
    int count() const;
    // Every row in the order given, handed to visit one at a time as it is read (a table of
    // any size in little memory). visit must not run statements.
    void forEach(const QString& orderBy, const std::function<void(Row&&)>& visit) const;
    // The rows whose column is one of the values, handed to visit as read, in no set order.
    void forEachIn(const QString& column, const QStringList& values,
                   const std::function<void(Row&&)>& visit) const;
    // The first of the keys, in list order, that names no row; none when all do.
    std::optional<QString> firstMissing(const KeyList& keys) const;

    // Inserts a row. A missing or empty key gets a new GUID; ChangeUser/ChangeDate are stamped
    // (and CreateUser/CreateDate where the table has them and the row does not give them).
    // Returns the key.
    QString insert(Row row) const;
    // Updates the given columns of the row with that key and stamps the audit columns.
    // Throws DbError when no row has the key.
    void update(const QString& key, Row values) const;
    // The same, but only while the row is still as it was read for editing (read: the row as
    // read, or the columns of it to compare; each is compared, null-safe). When someone saved
    // the row in between, nothing is written and RecordChanged says who and when ("changed by
    // USER at TIME since you opened it"); the caller may ask and then call update() to
    // overwrite. Throws DbError when no row has the key.
    void updateIfUnchanged(const QString& key, Row values, const Row& read) const;

    // Deletes the row; returns false when there was none.
    bool remove(const QString& key) const;

    // Converts a stored value to what readers expect (dates as QDate, timestamps as QDateTime).
    QVariant fromStorage(const QString& column, const QVariant& stored) const;

private:
    QString insertStatement() const;
    QString orderClause(const QString& orderBy) const;
    std::vector<Row> read(const QString& where, const QVariantMap& params,
                          const QString& orderBy) const;
    int readEach(const QString& where, const QVariantMap& params, const QString& orderBy,
                 const std::function<void(Row&&)>& visit) const;
    void stamp(Row& row, bool inserting) const;

    struct Layout {
        QStringList columns;
        CaseInsensitiveMap<int> position; // name -> position
        QString insertSql;
        // Which audit columns the table has (stamped on every insert and update).
        bool changeUser = false, changeDate = false, createUser = false, createDate = false;
    };
    const Layout& layout() const;

    MainDB& m_db;
    QString m_table;
    mutable Layout m_layout;
    // The column names the mapping was made for. A copy shares the names' storage, so a row
    // whose names are those same names is recognised at once; any other is compared by name.
    mutable QStringList m_mappedNames;
    mutable std::vector<int> m_mapping;
};

} // namespace z6
