#pragma once

#include "data/DbError.h"
#include "data/Row.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace z6 {

class PgConnection;

// The program's one database connection. Statements are texts (or lists of lines joined by
// line breaks, as the program keeps them); values from users are always bound as named
// parameters (":ClaimID"), never pasted into the text.
class MainDB {
public:
    explicit MainDB(const QString& connectionName = QStringLiteral("MainDB"));
    ~MainDB();
    MainDB(const MainDB&) = delete;
    MainDB& operator=(const MainDB&) = delete;

    // The process-wide connection used by the program and the command-line tool.
    static MainDB& instance();

    // The engine holding the database: the embedded file engine (SQLite), or a PostgreSQL
    // server for practices whose workstations share one database.
    enum class Engine { Sqlite, Postgres };
    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::Postgres; }
    // True when a database "path" names a server database (postgresql://...), not a file.
    static bool isServerPath(const QString& path);

    // Opens an existing database file, or a server database (a postgresql:// path, see
    // ServerAddress). Throws DbError with the engine's text on failure.
    void open(const QString& path);
    // Creates the file when it does not exist and opens it. A server database must exist
    // (it may be empty): the program never creates databases on a server.
    void openOrCreate(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase database() const;

    bool tableExists(const QString& table) const;
    // Actual column names of a table, in table order (empty when there is no such table).
    QStringList columns(const QString& table) const;
    // Declared type of each column, upper case, keyed by lower-case column name.
    QHash<QString, QString> columnTypes(const QString& table) const;
    // The table's own spelling of a column, matched without regard to case; empty if none.
    QString resolveColumn(const QString& table, const QString& column) const;
    // The database's own spelling of a table name, matched without regard to case; empty
    // when there is no such table.
    QString resolveTable(const QString& table) const;
    // Every table of the database, in its own spelling.
    QStringList tables() const;
    // The key the engine gave the row inserted last into a table with an automatic key.
    QVariant lastInsertedKey(const QString& table, const QString& keyColumn);
    // Copies rows into a table as fast as the engine takes them (COPY on the server, one kept
    // statement on the file). next fills the values of one row, in the order of columns, and
    // returns false after the last. Returns the number of rows. Inside a transaction of the
    // caller's.
    qint64 bulkInsert(const QString& table, const QStringList& columns,
                      const std::function<bool(QVariantList&)>& next);
    // After rows were inserted with their automatic keys given: the next key the engine makes
    // follows the largest (the file engine does this by itself).
    void syncAutomaticKey(const QString& table, const QString& keyColumn);

    // Runs one statement and returns the positioned-before-first query.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {});
    QSqlQuery exec(const QStringList& lines, const QVariantMap& params = {});
    // Runs a statement with positional ("?") values, keeping the prepared statement for the
    // next call with the same text (bulk inserts and updates). Returns the rows affected.
    int execPositional(const QString& sql, const QVariantList& values);
    // The same for statements whose values are all texts, given as UTF-8 (an empty view binds
    // an empty text): the engine reads them in place, with no conversion or copy per value.
    int execPositionalTexts(const QString& sql, const std::vector<QByteArrayView>& values);
    // Runs a query with positional ("?") text values, kept prepared like execPositional, and
    // hands each row to visit: its values as texts (null as empty, numbers and blobs as
    // QVariant::toString gives them), valid during the call only. visit must not run
    // statements itself. Returns the number of rows. For many look-ups of a few rows each.
    int selectTexts(const QString& sql, const std::vector<QByteArrayView>& values,
                    const std::function<void(const std::vector<QStringView>&)>& visit);
    // Runs a statement and reads every row.
    std::vector<Row> select(const QString& sql, const QVariantMap& params = {});
    // The same, handing each row to visit as it is read, so that a large result is never
    // held whole. visit must not run statements itself. Returns the number of rows.
    int selectEach(const QString& sql, const QVariantMap& params,
                   const std::function<void(Row&&)>& visit);
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sql, const QVariantMap& params = {});

    // How the outermost level of a transaction takes its lock. Immediate takes the write lock
    // at the start, so a busy database is waited for (a deferred start that later needs to
    // write fails at once instead); Exclusive keeps readers out too (creation, upgrades).
    enum class Lock { Immediate, Exclusive };
    // Nested levels are savepoints: an inner rollback undoes only its own level, and the
    // outer level goes on, commits or rolls back as a whole.
    void begin(Lock lock = Lock::Immediate);
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Forgets cached table layouts, after statements that change the schema.
    void schemaChanged();

    // Runs a statement without values that the engine will not prepare (transaction control,
    // cursors), as it stands.
    void execControl(const QString& sql);

private:
    QSqlQuery prepare(const QString& sql, const QVariantMap& params);
    [[noreturn]] void fail(const QString& what, const QSqlError& error) const;

    void openServer(const QString& path);
    std::unique_ptr<PgConnection> m_pg; // the server's own interface while one is open
    Engine m_engine = Engine::Sqlite;

    QString m_connectionName;
    QString m_path;
    int m_depth = 0;
    // Set when an inner level could not be undone on its own: the outer commit then fails.
    bool m_spoiled = false;
    bool m_registered = false;
    mutable QHash<QString, QStringList> m_columnCache;
    mutable QHash<QString, QHash<QString, QString>> m_typeCache;
    void* nativeHandle() const;
    void finalizePrepared();
    // The kept native statement for execPositional, prepared on first use, reset and unbound.
    void* preparedStatement(const QString& sql);
    // Runs a kept statement; returns the rows affected and leaves it reset and unbound.
    int stepPrepared(void* stmt);
    QHash<QString, void*> m_prepared;           // native statements kept for execPositional
    mutable QHash<QString, QString> m_spelling; // "table.column" (lower case) -> spelling
};

// Makes the statements inside its scope one transaction: committed by commit(), rolled back
// when the scope is left any other way (an exception included). Guards nest: an inner guard
// is a savepoint, so its rollback undoes only its own statements.
class Transaction {
public:
    explicit Transaction(MainDB& db, MainDB::Lock lock = MainDB::Lock::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    MainDB& m_db;
    bool m_done = false;
};

} // namespace z6
