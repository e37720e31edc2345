#include "backup/NativeDb.h"

#include "data/DbError.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace z6::backup {

sqlite3* nativeHandle(MainDB& db) {
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    const QVariant v = db.database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The database connection is not an SQLite connection."));
    auto* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        throw DbError(QStringLiteral("The database is not open."));
    return handle;
}

NativeStatement::NativeStatement(sqlite3* db, const QString& sql) : m_db(db) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail();
}

NativeStatement::NativeStatement(MainDB& db, const QString& sql) {
    if (!db.isServer()) {
        m_db = nativeHandle(db);
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) !=
            SQLITE_OK)
            fail();
        return;
    }
    m_server = &db;
    m_sql = sql;
}

NativeStatement::~NativeStatement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

QVariant& NativeStatement::slot(int pos) {
    while (m_values.size() < pos)
        m_values.append(QVariant());
    return m_values[pos - 1];
}

void NativeStatement::fail() const {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void NativeStatement::check(int rc) const {
    if (rc != SQLITE_OK)
        fail();
}

bool NativeStatement::step() {
    if (m_server) {
        // A null matches nothing, as in the file engine.
        std::vector<QByteArray> texts;
        std::vector<QByteArrayView> views;
        texts.reserve(size_t(m_values.size()));
        for (const QVariant& v : m_values) {
            if (v.isNull())
                return false;
            texts.push_back(v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                : v.toString().toUtf8());
            views.emplace_back(texts.back());
        }
        return m_server->selectTexts(m_sql, views, [](const std::vector<QStringView>&) {}) > 0;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw DbError(message);
}

int NativeStatement::run() {
    if (m_server) {
        const int changed = m_server->execPositional(m_sql, m_values);
        reset();
        return changed;
    }
    step();
    const int changed = sqlite3_changes(m_db);
    reset();
    return changed;
}

void NativeStatement::reset() {
    if (m_server) {
        m_values.clear();
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void NativeStatement::bindNull(int pos) {
    if (m_server) {
        slot(pos) = QVariant();
        return;
    }
    check(sqlite3_bind_null(m_stmt, pos));
}

void NativeStatement::bindTextStatic(int pos, QByteArrayView text) {
    if (m_server) {
        slot(pos) = QString::fromUtf8(text);
        return;
    }
    check(sqlite3_bind_text(m_stmt, pos, text.data() ? text.data() : "", int(text.size()),
                            SQLITE_STATIC));
}

void NativeStatement::bindTextCopy(int pos, QByteArrayView text) {
    if (m_server) {
        slot(pos) = QString::fromUtf8(text);
        return;
    }
    check(sqlite3_bind_text(m_stmt, pos, text.data() ? text.data() : "", int(text.size()),
                            SQLITE_TRANSIENT));
}

void NativeStatement::bindBlobCopy(int pos, QByteArrayView bytes) {
    if (m_server) {
        slot(pos) = bytes.toByteArray();
        return;
    }
    check(sqlite3_bind_blob(m_stmt, pos, bytes.data() ? bytes.data() : "", int(bytes.size()),
                            SQLITE_TRANSIENT));
}

} // namespace z6::backup
