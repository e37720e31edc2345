#pragma once

#include <QString>
#include <QStringList>

namespace z6 {

// The program writes its statements once, in the embedded engine's dialect. What the server
// engine (PostgreSQL) needs differently is done here and nowhere else:
// - names: the server folds unquoted names to lower case, so quoted ones are lowered too and
//   every table and column is made in lower case; the spelling the program uses is kept in
//   the comment of each table and column and given back by MainDB;
// - column types: dates and times stay ISO texts as the embedded engine keeps them (the same
//   comparisons and ordering), BOOLEAN is a SMALLINT holding 0/1, BLOB is BYTEA, an
//   AUTOINCREMENT key is an identity column, and text widths are not enforced (the embedded
//   engine never refused a longer value, so a database moved to a server must not either);
//   the declared type is kept in the column comment for those who read widths;
// - "LIMIT -1" (every row) is "LIMIT ALL".
namespace SqlDialect {

// Declared type of a column definition as the embedded engine reads it ("VARCHAR(16)").
// The server's storage type for a declared type.
QString postgresType(const QString& declaredType);

// A statement rewritten for the server. Table-making statements (CREATE TABLE, ALTER TABLE
// ... ADD COLUMN) become several statements separated by semicolons (the comments that keep
// the spellings), to be run as one text without parameters. With numbered, "?" and ":name"
// parameters become $1, $2, ... (the names of named ones, in order of first use, go into
// *names; a name used twice keeps its number) for the engine's own interface.
QString forPostgres(const QString& sql, bool numbered = false, QStringList* names = nullptr);

// The server function the rewritten number conversions call; made with the tables.
QString numberFunction();

// True for statements that change the tables (their rewriting is several statements).
bool isSchemaStatement(const QString& sql);

} // namespace SqlDialect
} // namespace z6
