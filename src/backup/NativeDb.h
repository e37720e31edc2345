#pragma once

#include "data/MainDB.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace z6::backup {

// Backup and restore move every row of the database; they talk to the engine directly, one
// prepared statement per table, with no conversion of each value on the way.
sqlite3* nativeHandle(MainDB& db);

// On a server (no native handle), the values are kept and the statement goes through MainDB's
// kept statements when it runs; step() then only tells whether the query gives a row.
class NativeStatement {
public:
    NativeStatement(sqlite3* db, const QString& sql);
    // The file engine's own statement, or the server form when db is a server.
    NativeStatement(MainDB& db, const QString& sql);
    ~NativeStatement();
    NativeStatement(const NativeStatement&) = delete;
    NativeStatement& operator=(const NativeStatement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    // True while a row is there; throws DbError with the engine's text.
    bool step();
    // Runs a statement that returns no row; returns the rows changed.
    int run();
    void reset();

    void bindNull(int pos);
    // The text must stay unchanged until the statement has run.
    void bindTextStatic(int pos, QByteArrayView text);
    void bindTextCopy(int pos, QByteArrayView text);
    void bindBlobCopy(int pos, QByteArrayView bytes);

private:
    [[noreturn]] void fail() const;
    void check(int rc) const;
    QVariant& slot(int pos);
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    MainDB* m_server = nullptr;
    QString m_sql;
    QVariantList m_values; // the server's values, by position from 0
};

} // namespace z6::backup
