#include "data/MainDB.h"

#include "common/OutputFile.h"
#include "data/DateText.h"
#include "data/Journal.h"
#include "data/PgConnection.h"
#include "data/ServerAddress.h"
#include "data/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace z6 {

namespace {

QVariant bindable(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(DateText::toIso(v.toDate()))
                                    : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(DateText::toIso(v.toDateTime()))
                                        : QVariant(QMetaType(QMetaType::QString));
    default:
        return v;
    }
}

// Binds one value to a native statement as the driver would: whole numbers as integers, blobs as
// blobs, dates in their stored text form, everything else as text.
int bindNative(sqlite3_stmt* stmt, int pos, const QVariant& value) {
    if (value.isNull()) // most columns of a wide row: no copy
        return sqlite3_bind_null(stmt, pos);
    const QVariant v = bindable(value);
    if (v.isNull())
        return sqlite3_bind_null(stmt, pos);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, pos, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, pos, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, pos, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

MainDB::MainDB(const QString& connectionName) : m_connectionName(connectionName) {}

bool MainDB::isServerPath(const QString& path) {
    return ServerAddress::isServerText(path);
}

MainDB::~MainDB() {
    close();
}

MainDB& MainDB::instance() {
    static MainDB db;
    return db;
}

QSqlDatabase MainDB::database() const {
    return QSqlDatabase::database(m_connectionName, false);
}

void MainDB::open(const QString& path) {
    if (isServerPath(path)) {
        openOrCreate(path);
        return;
    }
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database file not found: %1").arg(path));
    openOrCreate(path);
}

void MainDB::openOrCreate(const QString& path) {
    close();
    if (isServerPath(path)) {
        openServer(path);
        return;
    }
    {
        QSqlDatabase db =
            QSqlDatabase::contains(m_connectionName)
                ? QSqlDatabase::database(m_connectionName, false)
                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_registered = true;
        // A new database holds patients' data: readable by its owner alone, whatever the
        // umask (the engine gives its journal files the database file's permissions).
        if (!QFileInfo::exists(path)) {
            QFile create(path);
            if (create.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                create.close();
        }
        db.setDatabaseName(path);
        // Several copies of the program may share the file: wait for a lock rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw DbError(db.lastError().text());
    }
    m_path = path;
    OutputFile::protect(path);
    m_depth = 0;
    try {
        // Reject files that are not databases before anything else touches them.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Every connection to a database in WAL mode works the same way ("synchronous" and
        // keeping the log files belong to the connection, the mode to the file).
        if (Journal::current(*this) == Journal::Mode::Wal)
            Journal::tuneWalConnection(*this);
    } catch (...) {
        close();
        throw;
    }
}

void MainDB::openServer(const QString& path) {
    const ServerAddress address = ServerAddress::parse(path);
    QString error;
    {
        QSqlDatabase db =
            QSqlDatabase::contains(m_connectionName)
                ? QSqlDatabase::database(m_connectionName, false)
                : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        m_registered = true;
        if (!db.isValid())
            error = QStringLiteral("The PostgreSQL driver of Qt (QPSQL) is not installed.");
        db.setHostName(address.host);
        if (address.port > 0)
            db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        // No password here: libpq takes it from the user's password or service file.
        db.setConnectOptions(address.connectOptions());
        if (db.open()) {
            // The driver names libpq's connection type by its struct ("pg_conn*").
            const QVariant v = db.driver()->handle();
            if (v.isValid() &&
                (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0))
                m_pg = std::make_unique<PgConnection>(*static_cast<void* const*>(v.constData()));
        } else {
            error = QStringLiteral("Cannot connect to %1: %2")
                        .arg(address.display(), db.lastError().text().trimmed());
        }
    }
    if (!m_pg) {
        close();
        throw DbError(error.isEmpty()
                          ? QStringLiteral("The database driver gives no access to the engine.")
                          : error);
    }
    m_engine = Engine::Postgres;
    m_path = path;
    m_depth = 0;
    try {
        // Dates travel as ISO texts and texts as UTF-8, whatever the server's defaults are.
        m_pg->control(QStringLiteral("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, MDY'; "
                                     "SET standard_conforming_strings = on"));
    } catch (...) {
        close();
        throw;
    }
}

void MainDB::close() {
    m_columnCache.clear();
    m_typeCache.clear();
    m_spelling.clear();
    if (m_registered)
        finalizePrepared();
    m_depth = 0;
    m_spoiled = false;
    // Only touch the driver registry when this object registered a connection: the static
    // instance is destroyed after the registry at program exit.
    if (m_registered && QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_registered = false;
    m_pg.reset();
    if (m_engine == Engine::Sqlite)
        OutputFile::unprotect(m_path);
    m_engine = Engine::Sqlite;
    m_path.clear();
}

bool MainDB::isOpen() const {
    return m_registered && QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

bool MainDB::tableExists(const QString& table) const {
    // The table list is one short read of the catalogue, kept until the schema changes; reading
    // a wide table's columns only to see that it is there cost more than the rest of the open.
    if (m_columnCache.contains(table.toLower()))
        return true;
    return !resolveTable(table).isEmpty();
}

QStringList MainDB::columns(const QString& table) const {
    const QString key = table.toLower();
    auto it = m_columnCache.constFind(key);
    if (it != m_columnCache.constEnd())
        return *it;
    QStringList names;
    QHash<QString, QString> types;
    if (m_engine == Engine::Postgres) {
        if (!m_pg)
            return {};
        // The spelling and declared type the table was made with are in each column's comment.
        m_pg->selectEach(
            QStringLiteral("SELECT a.attname AS n, format_type(a.atttypid, a.atttypmod) AS t, "
                           "col_description(a.attrelid, a.attnum) AS c FROM pg_attribute a "
                           "JOIN pg_class r ON r.oid = a.attrelid JOIN pg_namespace s ON s.oid = "
                           "r.relnamespace WHERE r.relname = :t AND s.nspname = current_schema() "
                           "AND r.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped ORDER "
                           "BY a.attnum"),
            {{QStringLiteral(":t"), key}}, [&](Row&& r) {
                const QString comment = r.valueAt(2).toString();
                const QString name = comment.isEmpty() ? r.valueAt(0).toString()
                                                       : comment.section(QLatin1Char(' '), 0, 0);
                const QString type = comment.isEmpty() ? r.valueAt(1).toString().toUpper()
                                                       : comment.section(QLatin1Char(' '), 1);
                names << name;
                types.insert(name.toLower(), type);
                m_spelling.insert(key + QLatin1Char('.') + name.toLower(), name);
            });
        if (!names.isEmpty()) {
            m_columnCache.insert(key, names);
            m_typeCache.insert(key, types);
        }
        return names;
    }
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    q.addBindValue(table);
    if (q.exec()) {
        while (q.next()) {
            names << q.value(0).toString();
            types.insert(q.value(0).toString().toLower(), q.value(1).toString().toUpper());
            m_spelling.insert(key + QLatin1Char('.') + q.value(0).toString().toLower(),
                              q.value(0).toString());
        }
    }
    if (!names.isEmpty()) {
        m_columnCache.insert(key, names);
        m_typeCache.insert(key, types);
    }
    return names;
}

QHash<QString, QString> MainDB::columnTypes(const QString& table) const {
    columns(table);
    return m_typeCache.value(table.toLower());
}

QString MainDB::resolveColumn(const QString& table, const QString& column) const {
    columns(table);
    auto it = m_typeCache.constFind(table.toLower());
    if (it == m_typeCache.constEnd())
        return {};
    auto spelled = m_spelling.constFind(table.toLower() + QLatin1Char('.') + column.toLower());
    return spelled == m_spelling.constEnd() ? QString() : *spelled;
}

QString MainDB::resolveTable(const QString& table) const {
    for (const QString& t : tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

QStringList MainDB::tables() const {
    // Kept with the column spellings until the schema changes: every record table asks for
    // its own spelling, and on a server each look is a round trip.
    static const QString cacheKey = QStringLiteral("\x01tables");
    if (auto it = m_spelling.constFind(cacheKey); it != m_spelling.constEnd())
        return it->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    auto* self = const_cast<MainDB*>(this);
    if (m_engine == Engine::Postgres) {
        self->selectEach(QStringLiteral("SELECT coalesce(obj_description(c.oid, 'pg_class'), "
                                        "c.relname) FROM pg_class c JOIN pg_namespace s ON s.oid "
                                        "= c.relnamespace WHERE c.relkind = 'r' AND s.nspname = "
                                        "current_schema() ORDER BY c.relname"),
                         {}, [&names](Row&& r) { names << r.valueAt(0).toString(); });
    } else {
        self->selectEach(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                        "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                         {}, [&names](Row&& r) { names << r.valueAt(0).toString(); });
    }
    if (!names.isEmpty())
        m_spelling.insert(cacheKey, names.join(QLatin1Char('\n')));
    return names;
}

QVariant MainDB::lastInsertedKey(const QString& table, const QString& keyColumn) {
    if (m_engine == Engine::Postgres)
        return scalar(
            QStringLiteral("SELECT currval(pg_get_serial_sequence(:t, :c))"),
            {{QStringLiteral(":t"), table.toLower()}, {QStringLiteral(":c"), keyColumn.toLower()}});
    return scalar(QStringLiteral("SELECT last_insert_rowid()"));
}

void MainDB::syncAutomaticKey(const QString& table, const QString& keyColumn) {
    if (m_engine != Engine::Postgres)
        return;
    const QString t = table.toLower(), c = keyColumn.toLower();
    if (scalar(QStringLiteral("SELECT pg_get_serial_sequence(:t, :c)"),
               {{QStringLiteral(":t"), t}, {QStringLiteral(":c"), c}})
            .isNull())
        return;
    // setval with is_called false on an empty table: the next key is 1.
    scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(:t, :c), coalesce((SELECT "
                          "max(\"%1\") FROM \"%2\"), 0) + 1, false)")
               .arg(c, t),
           {{QStringLiteral(":t"), t}, {QStringLiteral(":c"), c}});
}

qint64 MainDB::bulkInsert(const QString& table, const QStringList& cols,
                          const std::function<bool(QVariantList&)>& next) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    qint64 rows = 0;
    if (m_engine == Engine::Postgres) {
        m_pg->copyIn(table, cols, [&](QVariantList& row) {
            row.clear();
            if (!next(row))
                return false;
            ++rows;
            return true;
        });
        return rows;
    }
    QStringList quoted, marks;
    for (const QString& c : cols) {
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QVariantList row;
    while (true) {
        row.clear();
        if (!next(row))
            break;
        execPositional(sql, row);
        ++rows;
    }
    return rows;
}

void MainDB::schemaChanged() {
    finalizePrepared();
    m_spelling.clear();
    m_columnCache.clear();
    m_typeCache.clear();
}

void MainDB::fail(const QString& what, const QSqlError& error) const {
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The server's driver gives "ERROR:  message", then the statement's line and a code.
    if (m_engine == Engine::Postgres) {
        text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (text.startsWith(QLatin1String("ERROR:")))
            text = text.mid(6).trimmed();
    }
    if (text.trimmed().isEmpty())
        text = what;
    throw DbError(text);
}

QSqlQuery MainDB::prepare(const QString& sql, const QVariantMap& params) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    QSqlQuery q(database());
    QString text = DateText::rewriteDateLiterals(sql);
    if (m_engine == Engine::Postgres) {
        text = SqlDialect::forPostgres(text);
        // Every row is fetched at once: the connection is free for the next statement while
        // the caller still reads this one.
        q.setForwardOnly(false);
    } else {
        q.setForwardOnly(true);
    }
    if (!q.prepare(text))
        fail(text, q.lastError());
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        QString name =
            it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        QVariant v = bindable(it.value());
        // The server keeps truth values as 0 and 1, as the file engine does.
        if (m_engine == Engine::Postgres && v.typeId() == QMetaType::Bool)
            v = v.toBool() ? 1 : 0;
        q.bindValue(name, v);
    }
    return q;
}

QSqlQuery MainDB::exec(const QString& sql, const QVariantMap& params) {
    if (m_engine == Engine::Postgres && SqlDialect::isSchemaStatement(sql)) {
        // Several statements (the table and the comments keeping its spellings), no values.
        if (!isOpen())
            throw DbError(QStringLiteral("The database is not open."));
        m_pg->control(sql);
        return QSqlQuery(database());
    }
    if (m_engine == Engine::Postgres && params.isEmpty()) {
        // The driver prepares every statement on the server, and the server prepares no
        // statement that makes or changes tables or indexes: without values, run it as it is.
        if (!isOpen())
            throw DbError(QStringLiteral("The database is not open."));
        QSqlQuery q(database());
        q.setForwardOnly(false);
        const QString text = SqlDialect::forPostgres(DateText::rewriteDateLiterals(sql));
        if (!q.exec(text))
            fail(text, q.lastError());
        return q;
    }
    QSqlQuery q = prepare(sql, params);
    if (!q.exec())
        fail(sql, q.lastError());
    return q;
}

QSqlQuery MainDB::exec(const QStringList& lines, const QVariantMap& params) {
    return exec(lines.join(QLatin1Char('\n')), params);
}

void* MainDB::nativeHandle() const {
    const QVariant v = database().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) {
        if (auto* handle = *static_cast<sqlite3* const*>(v.constData()))
            return handle;
    }
    throw DbError(QStringLiteral("The database driver gives no access to the engine."));
}

void MainDB::finalizePrepared() {
    if (m_pg)
        m_pg->forget();
    for (void* stmt : std::as_const(m_prepared))
        sqlite3_finalize(static_cast<sqlite3_stmt*>(stmt));
    m_prepared.clear();
}

int MainDB::execPositional(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    if (m_engine == Engine::Postgres)
        return m_pg->execute(DateText::rewriteDateLiterals(sql), values);
    // Straight to the engine: the driver's own binding costs more than the insert itself
    // when a row has a few hundred columns.
    auto* handle = static_cast<sqlite3*>(nativeHandle());
    auto* stmt = static_cast<sqlite3_stmt*>(preparedStatement(sql));
    for (int i = 0; i < values.size(); ++i) {
        if (bindNative(stmt, i + 1, values[i]) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    return stepPrepared(stmt);
}

int MainDB::execPositionalTexts(const QString& sql, const std::vector<QByteArrayView>& values) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    if (m_engine == Engine::Postgres)
        return m_pg->executeTexts(DateText::rewriteDateLiterals(sql), values);
    auto* handle = static_cast<sqlite3*>(nativeHandle());
    auto* stmt = static_cast<sqlite3_stmt*>(preparedStatement(sql));
    for (size_t i = 0; i < values.size(); ++i) {
        // The texts outlive the step below, so the engine can read them where they are.
        const QByteArrayView v = values[i];
        if (sqlite3_bind_text(stmt, int(i + 1), v.data() ? v.data() : "", int(v.size()),
                              SQLITE_STATIC) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    return stepPrepared(stmt);
}

void* MainDB::preparedStatement(const QString& sql) {
    auto* handle = static_cast<sqlite3*>(nativeHandle());
    auto* stmt = static_cast<sqlite3_stmt*>(m_prepared.value(sql));
    if (!stmt) {
        const QByteArray utf8 = DateText::rewriteDateLiterals(sql).toUtf8();
        if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &stmt, nullptr) !=
            SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
        if (m_prepared.size() > 64)
            finalizePrepared();
        m_prepared.insert(sql, stmt);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}

int MainDB::stepPrepared(void* prepared) {
    auto* stmt = static_cast<sqlite3_stmt*>(prepared);
    auto* handle = sqlite3_db_handle(stmt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        throw DbError(message);
    }
    const int affected = sqlite3_changes(handle);
    // Reset and unbind at once: nothing stays pointing at the caller's values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return affected;
}

int MainDB::selectTexts(const QString& sql, const std::vector<QByteArrayView>& values,
                        const std::function<void(const std::vector<QStringView>&)>& visit) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    if (m_engine == Engine::Postgres)
        return m_pg->selectTexts(DateText::rewriteDateLiterals(sql), values, visit);
    auto* handle = static_cast<sqlite3*>(nativeHandle());
    std::vector<QStringView> views;
    auto* stmt = static_cast<sqlite3_stmt*>(preparedStatement(sql));
    // Whatever happens in the loop, the kept statement is left reset and unbound.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } guard{stmt};
    for (size_t i = 0; i < values.size(); ++i) {
        const QByteArrayView v = values[i];
        if (sqlite3_bind_text(stmt, int(i + 1), v.data() ? v.data() : "", int(v.size()),
                              SQLITE_STATIC) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    const int n = sqlite3_column_count(stmt);
    views.resize(size_t(n));
    // All values of a row go into one buffer; the views are made once it is complete.
    std::vector<char16_t> buffer(4096);
    qsizetype used = 0;
    const auto room = [&](qsizetype more) {
        if (used + more > qsizetype(buffer.size()))
            buffer.resize(size_t(std::max(used + more, qsizetype(buffer.size()) * 2)));
        return buffer.data() + used;
    };
    const auto add = [&](QStringView text) {
        std::copy(text.utf16(), text.utf16() + text.size(), room(text.size()));
        used += text.size();
    };
    std::vector<std::pair<qsizetype, qsizetype>> spans(static_cast<size_t>(n));
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        used = 0;
        for (int i = 0; i < n; ++i) {
            const qsizetype at = used;
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                break;
            case SQLITE_TEXT: {
                const auto* p =
                    reinterpret_cast<const unsigned char*>(sqlite3_column_text(stmt, i));
                const int len = sqlite3_column_bytes(stmt, i);
                // Plain ASCII (nearly every value) is widened byte by byte straight into the
                // buffer; anything else is read as UTF-8.
                char16_t* d = room(len);
                unsigned char high = 0;
                for (int k = 0; k < len; ++k) {
                    high |= p[k];
                    d[k] = p[k];
                }
                if (high < 0x80)
                    used += len;
                else
                    add(QString::fromUtf8(reinterpret_cast<const char*>(p), len));
                break;
            }
            case SQLITE_INTEGER:
                add(QString::number(qlonglong(sqlite3_column_int64(stmt, i))));
                break;
            case SQLITE_FLOAT:
                add(QVariant(sqlite3_column_double(stmt, i)).toString());
                break;
            default:
                add(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                        sqlite3_column_bytes(stmt, i)))
                        .toString());
                break;
            }
            spans[size_t(i)] = {at, used - at};
        }
        for (int i = 0; i < n; ++i)
            views[size_t(i)] =
                QStringView(buffer.data() + spans[size_t(i)].first, spans[size_t(i)].second);
        visit(views);
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    return rows;
}

std::vector<Row> MainDB::select(const QString& sql, const QVariantMap& params) {
    std::vector<Row> rows;
    selectEach(sql, params, [&rows](Row&& row) { rows.push_back(std::move(row)); });
    return rows;
}

int MainDB::selectEach(const QString& sql, const QVariantMap& params,
                       const std::function<void(Row&&)>& visit) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    if (m_engine == Engine::Postgres)
        return m_pg->selectEach(DateText::rewriteDateLiterals(sql), params, visit);
    int rows = 0;
    auto* handle = static_cast<sqlite3*>(nativeHandle());
    // Reading straight from the engine: large lists and batch runs read tens of thousands
    // of wide rows, and the driver's per-value conversions cost more than the query.
    const QByteArray text = DateText::rewriteDateLiterals(sql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } guard{stmt};
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        const QByteArray name =
            (it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key())
                .toUtf8();
        const int pos = sqlite3_bind_parameter_index(stmt, name.constData());
        if (pos == 0)
            continue;
        const int rc = bindNative(stmt, pos, it.value());
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    const int n = sqlite3_column_count(stmt);
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    const auto header = Row::makeHeader(names);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                values[i] = qlonglong(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                values[i] = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT:
                values[i] =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                      sqlite3_column_bytes(stmt, i));
                break;
            case SQLITE_BLOB:
                values[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                       sqlite3_column_bytes(stmt, i));
                break;
            default:
                break; // NULL
            }
        }
        visit(Row(header, std::move(values)));
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    return rows;
}

QVariant MainDB::scalar(const QString& sql, const QVariantMap& params) {
    // The same reading as select, so a value has the same type whichever way it is read.
    const std::vector<Row> rows = select(sql, params);
    return rows.empty() || rows.front().size() == 0 ? QVariant() : rows.front().valueAt(0);
}

void MainDB::execControl(const QString& sql) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    if (m_engine == Engine::Postgres) {
        m_pg->control(sql);
        return;
    }
    auto* handle = static_cast<sqlite3*>(nativeHandle());
    char* error = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_free(error);
        throw DbError(text);
    }
}

void MainDB::begin(Lock lock) {
    if (m_depth == 0 && m_engine == Engine::Postgres) {
        // The server lets writers work side by side, row by row. What the file engine's
        // exclusive lock guards (making tables, upgrades) waits here for one lock of the
        // program's own, held to the end of the transaction.
        execControl(lock == Lock::Exclusive
                        ? QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(1500120212)")
                        : QStringLiteral("BEGIN"));
        m_spoiled = false;
    } else if (m_depth == 0) {
        execControl(lock == Lock::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                            : QStringLiteral("BEGIN IMMEDIATE"));
        m_spoiled = false;
    } else {
        execControl(QStringLiteral("SAVEPOINT z6_level_%1").arg(m_depth));
    }
    ++m_depth;
}

void MainDB::commit() {
    if (m_depth <= 0)
        return;
    if (m_depth > 1) {
        --m_depth;
        try {
            execControl(QStringLiteral("RELEASE SAVEPOINT z6_level_%1").arg(m_depth));
        } catch (const Error&) {
            m_spoiled = true;
            throw;
        }
        return;
    }
    m_depth = 0;
    if (m_spoiled) {
        m_spoiled = false;
        try {
            execControl(QStringLiteral("ROLLBACK"));
        } catch (const Error&) {
            // the engine already ended the transaction
        }
        throw DbError(QStringLiteral("The transaction was rolled back: a part of it failed."));
    }
    if (m_engine == Engine::Postgres) {
        // A failed statement spoils the server's whole transaction; COMMIT would then roll
        // it back and still answer as a success.
        if (m_pg->transactionFailed()) {
            try {
                execControl(QStringLiteral("ROLLBACK"));
            } catch (const Error&) {
            }
            throw DbError(QStringLiteral("The transaction was rolled back: a part of it failed."));
        }
        try {
            execControl(QStringLiteral("COMMIT"));
        } catch (const Error&) {
            if (m_pg && m_pg->inTransaction()) {
                try {
                    execControl(QStringLiteral("ROLLBACK"));
                } catch (const Error&) {
                }
            }
            throw;
        }
        return;
    }
    try {
        execControl(QStringLiteral("COMMIT"));
    } catch (const Error&) {
        auto* handle = static_cast<sqlite3*>(nativeHandle());
        if (handle && !sqlite3_get_autocommit(handle)) {
            try {
                execControl(QStringLiteral("ROLLBACK"));
            } catch (const Error&) {
            }
        }
        throw;
    }
}

void MainDB::rollback() {
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_engine == Engine::Postgres) {
        if (!m_pg || !isOpen() || !m_pg->inTransaction()) {
            if (m_depth > 0)
                m_spoiled = true;
            return;
        }
        try {
            if (m_depth == 0)
                execControl(QStringLiteral("ROLLBACK"));
            else
                execControl(QStringLiteral("ROLLBACK TO SAVEPOINT z6_level_%1; RELEASE SAVEPOINT "
                                           "z6_level_%1")
                                .arg(m_depth));
        } catch (const Error&) {
            if (m_depth > 0)
                m_spoiled = true;
        }
        return;
    }
    sqlite3* handle = nullptr;
    try {
        if (isOpen())
            handle = static_cast<sqlite3*>(nativeHandle());
    } catch (const Error&) {
    }
    if (!handle) {
        m_depth = 0;
        return;
    }
    // The engine may have ended the whole transaction on its own (a full disk, an I/O error).
    if (sqlite3_get_autocommit(handle)) {
        if (m_depth > 0)
            m_spoiled = true;
        return;
    }
    try {
        if (m_depth == 0)
            execControl(QStringLiteral("ROLLBACK"));
        else
            execControl(QStringLiteral("ROLLBACK TO SAVEPOINT z6_level_%1; RELEASE SAVEPOINT "
                                       "z6_level_%1")
                            .arg(m_depth));
    } catch (const Error&) {
        if (m_depth > 0)
            m_spoiled = true;
    }
}

Transaction::Transaction(MainDB& db, MainDB::Lock lock) : m_db(db) {
    m_db.begin(lock);
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit() {
    m_done = true;
    m_db.commit();
}

} // namespace z6
