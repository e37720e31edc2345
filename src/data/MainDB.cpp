#include "data/MainDB.h"

#include "data/DateText.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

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

} // namespace

MainDB::MainDB(const QString& connectionName) : m_connectionName(connectionName) {}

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
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database file not found: %1").arg(path));
    openOrCreate(path);
}

void MainDB::openOrCreate(const QString& path) {
    close();
    {
        QSqlDatabase db =
            QSqlDatabase::contains(m_connectionName)
                ? QSqlDatabase::database(m_connectionName, false)
                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_registered = true;
        db.setDatabaseName(path);
        // Several copies of the program may share the file: wait for a lock rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw DbError(db.lastError().text());
    }
    m_path = path;
    m_depth = 0;
    try {
        // Reject files that are not databases before anything else touches them.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    } catch (...) {
        close();
        throw;
    }
}

void MainDB::close() {
    m_columnCache.clear();
    m_typeCache.clear();
    m_spelling.clear();
    m_prepared.clear();
    m_depth = 0;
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
    m_path.clear();
}

bool MainDB::isOpen() const {
    return m_registered && QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

bool MainDB::tableExists(const QString& table) const {
    return !columns(table).isEmpty();
}

QStringList MainDB::columns(const QString& table) const {
    const QString key = table.toLower();
    auto it = m_columnCache.constFind(key);
    if (it != m_columnCache.constEnd())
        return *it;
    QStringList names;
    QHash<QString, QString> types;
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

void MainDB::schemaChanged() {
    m_prepared.clear();
    m_spelling.clear();
    m_columnCache.clear();
    m_typeCache.clear();
}

void MainDB::fail(const QString& what, const QSqlError& error) const {
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.trimmed().isEmpty())
        text = what;
    throw DbError(text);
}

QSqlQuery MainDB::prepare(const QString& sql, const QVariantMap& params) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    QSqlQuery q(database());
    q.setForwardOnly(true);
    const QString text = DateText::rewriteDateLiterals(sql);
    if (!q.prepare(text))
        fail(text, q.lastError());
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        QString name =
            it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, bindable(it.value()));
    }
    return q;
}

QSqlQuery MainDB::exec(const QString& sql, const QVariantMap& params) {
    QSqlQuery q = prepare(sql, params);
    if (!q.exec())
        fail(sql, q.lastError());
    return q;
}

QSqlQuery MainDB::exec(const QStringList& lines, const QVariantMap& params) {
    return exec(lines.join(QLatin1Char('\n')), params);
}

int MainDB::execPositional(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            fail(sql, q.lastError());
        if (m_prepared.size() > 64)
            m_prepared.clear();
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery& q = *it;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, bindable(values[i]));
    if (!q.exec()) {
        QSqlError e = q.lastError();
        q.finish();
        fail(sql, e);
    }
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

std::vector<Row> MainDB::select(const QString& sql, const QVariantMap& params) {
    QSqlQuery q = exec(sql, params);
    std::vector<Row> rows;
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    while (q.next()) {
        Row r;
        for (int i = 0; i < names.size(); ++i)
            r.set(names[i], q.value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

QVariant MainDB::scalar(const QString& sql, const QVariantMap& params) {
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void MainDB::begin() {
    if (m_depth == 0) {
        if (!database().transaction())
            fail(QStringLiteral("Could not start a transaction."), database().lastError());
    }
    ++m_depth;
}

void MainDB::commit() {
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        if (!database().commit()) {
            QSqlError e = database().lastError();
            database().rollback();
            m_depth = 0;
            fail(QStringLiteral("Could not commit the transaction."), e);
        }
    }
    --m_depth;
}

void MainDB::rollback() {
    if (m_depth <= 0)
        return;
    // An inner failure spoils the whole unit of work: roll back at once.
    database().rollback();
    m_depth = 0;
}

Transaction::Transaction(MainDB& db) : m_db(db) {
    m_db.begin();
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
