#pragma once

#include "data/Row.h"

#include <QHash>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace z6 {

// The server engine's own interface under the QPSQL connection, for what the driver does
// slowly or not at all: statements kept prepared for bulk work, rows read without the
// driver's per-value conversions, COPY, and the transaction's state. Statements come in the
// program's dialect and are rewritten here (SqlDialect). Values travel as texts (bytes as
// bytes), so the server gives each the type its place in the statement asks for.
class PgConnection {
public:
    explicit PgConnection(void* pgconn) : m_conn(pgconn) {}
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs statements without parameters (several, separated by semicolons). Throws DbError.
    void control(const QString& sql);
    // Runs a statement with positional values, kept prepared. Returns the rows affected.
    int execute(const QString& sql, const QVariantList& values);
    int executeTexts(const QString& sql, const std::vector<QByteArrayView>& values);
    // Runs a query with named (":name") values; each row goes to visit, with the program's
    // spelling of the table columns. Returns the number of rows.
    int selectEach(const QString& sql, const QVariantMap& params,
                   const std::function<void(Row&&)>& visit);
    int selectTexts(const QString& sql, const std::vector<QByteArrayView>& values,
                    const std::function<void(const std::vector<QStringView>&)>& visit);
    // Copies rows into a table with COPY (columns as named, values in table-column order).
    // Each row's values are given by next(row) until it returns false.
    void copyIn(const QString& table, const QStringList& columns,
                const std::function<bool(QVariantList&)>& next);

    // True while a transaction is open and a statement of it failed: only a rollback helps.
    bool transactionFailed() const;
    bool inTransaction() const;
    // Forgets the kept statements and the column spellings (the tables changed).
    void forget();

private:
    struct Prepared {
        QByteArray name;
    };
    const Prepared& prepared(const QString& sql);
    [[noreturn]] void fail(const void* result) const;
    QString spelling(unsigned table, int column);

    void* m_conn;
    QHash<QString, Prepared> m_prepared;
    int m_nextName = 0;
    QHash<unsigned, QHash<int, QString>> m_spellings;
};

} // namespace z6
