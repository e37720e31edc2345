#include "data/RecordTable.h"

#include "data/KeyTexts.h"

#include "data/DateText.h"
#include "data/Keys.h"
#include "data/Session.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace z6 {

namespace {

QString likePattern(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The position of the table's automatic key on the server (an identity column), -1 when it
// has none. The program's tables are the same in every database, so it is looked up once.
int serverAutomaticKey(MainDB& db, const QString& table, const QStringList& columns) {
    static QHash<QString, QString> known;
    const QString key = table.toLower();
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, db.scalar(QStringLiteral("SELECT attname FROM pg_attribute WHERE "
                                                        "attrelid = to_regclass(:t) AND "
                                                        "attidentity <> ''"),
                                         {{QStringLiteral(":t"), key}})
                                   .toString());
    if (it->isEmpty())
        return -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(*it, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

RecordTable::RecordTable(MainDB& db, const QString& table) : m_db(db) {
    QStringList cols = db.columns(table);
    if (cols.isEmpty())
        throw DbError(QStringLiteral("Table %1 does not exist.").arg(table));
    // Keep the spelling the database uses.
    const QString spelled = db.resolveTable(table);
    m_table = spelled.isEmpty() ? table : spelled;
}

QString RecordTable::keyColumn() const {
    return m_db.columns(m_table).value(0);
}

QStringList RecordTable::columns() const {
    return m_db.columns(m_table);
}

bool RecordTable::hasColumn(const QString& name) const {
    return layout().position.count(name) > 0;
}

QString RecordTable::column(const QString& name) const {
    QString c = m_db.resolveColumn(m_table, name);
    if (c.isEmpty())
        throw DbError(QStringLiteral("Table %1 has no column %2.").arg(m_table, name));
    return c;
}

QString RecordTable::orderClause(const QString& orderBy) const {
    if (orderBy.isEmpty())
        return {};
    QStringList parts;
    for (const QString& p : orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = p.simplified().split(QLatin1Char(' '));
        QString c = column(words.value(0));
        QString dir =
            words.value(1).toUpper() == QLatin1String("DESC") ? QStringLiteral(" DESC") : QString();
        parts << QLatin1Char('"') + c + QLatin1Char('"') + dir;
    }
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QVariant RecordTable::fromStorage(const QString& column, const QVariant& stored) const {
    if (stored.isNull())
        return stored;
    const QString type = m_db.columnTypes(m_table).value(column.toLower());
    if (type == QLatin1String("DATE"))
        return DateText::toDate(stored);
    if (type == QLatin1String("DATETIME") || type == QLatin1String("TIMESTAMP"))
        return DateText::toTimestamp(stored);
    return stored;
}

std::vector<Row> RecordTable::read(const QString& where, const QVariantMap& params,
                                   const QString& orderBy) const {
    std::vector<Row> rows;
    readEach(where, params, orderBy, [&rows](Row&& row) { rows.push_back(std::move(row)); });
    return rows;
}

int RecordTable::readEach(const QString& where, const QVariantMap& params, const QString& orderBy,
                          const std::function<void(Row&&)>& visit) const {
    QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(m_table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += orderClause(orderBy);
    // Dates and timestamps are read back as such; which columns those are is worked out once,
    // from the first row.
    const QHash<QString, QString> types = m_db.columnTypes(m_table);
    bool first = true;
    std::vector<std::pair<int, bool>> dated; // position, is timestamp
    return m_db.selectEach(sql, params, [&](Row&& r) {
        if (first) {
            first = false;
            for (int i = 0; i < r.size(); ++i) {
                const QString type = types.value(r.columnAt(i).toLower());
                if (type == QLatin1String("DATE"))
                    dated.emplace_back(i, false);
                else if (type == QLatin1String("DATETIME") || type == QLatin1String("TIMESTAMP"))
                    dated.emplace_back(i, true);
            }
        }
        for (const auto& [i, stamp] : dated) {
            const QVariant& v = r.valueAt(i);
            if (!v.isNull())
                r.setAt(i,
                        stamp ? QVariant(DateText::toTimestamp(v)) : QVariant(DateText::toDate(v)));
        }
        visit(std::move(r));
    });
}

void RecordTable::forEach(const QString& orderBy, const std::function<void(Row&&)>& visit) const {
    readEach({}, {}, orderBy, visit);
}

void RecordTable::forEachIn(const QString& col, const QStringList& values,
                            const std::function<void(Row&&)>& visit) const {
    if (values.isEmpty())
        return;
    QStringList marks;
    QVariantMap params;
    for (int i = 0; i < values.size(); ++i) {
        QString p = QStringLiteral(":k%1").arg(i);
        marks << p;
        params.insert(p, values[i]);
    }
    readEach(QStringLiteral("\"%1\" IN (%2)").arg(column(col), marks.join(QLatin1Char(','))),
             params, {}, visit);
}

std::optional<Row> RecordTable::byKey(const QString& key) const {
    auto rows = whereEquals(keyColumn(), key);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<Row> RecordTable::all(const QString& orderBy) const {
    return read({}, {}, orderBy);
}

std::vector<Row> RecordTable::whereEquals(const QString& col, const QVariant& value,
                                          const QString& orderBy) const {
    return read(QStringLiteral("\"%1\" = :v").arg(column(col)), {{QStringLiteral(":v"), value}},
                orderBy);
}

std::vector<Row> RecordTable::whereIn(const QString& col, const QStringList& values,
                                      const QString& orderBy) const {
    if (values.isEmpty())
        return {};
    QStringList marks;
    QVariantMap params;
    for (int i = 0; i < values.size(); ++i) {
        QString p = QStringLiteral(":k%1").arg(i);
        marks << p;
        params.insert(p, values[i]);
    }
    return read(QStringLiteral("\"%1\" IN (%2)").arg(column(col), marks.join(QLatin1Char(','))),
                params, orderBy);
}

std::vector<Row> RecordTable::whereContains(const QString& col, const QString& text,
                                            const QString& orderBy) const {
    return read(QStringLiteral("UPPER(\"%1\") LIKE UPPER(:t) ESCAPE '\\'").arg(column(col)),
                {{QStringLiteral(":t"), likePattern(text)}}, orderBy);
}

std::optional<QString> RecordTable::firstMissing(const KeyList& keys) const {
    // A few hundred keys a statement, positional values, one kept statement per size. Keys
    // are counted first: only a slice where some are missing is read key by key.
    constexpr qsizetype PerStatement = 500;
    const QString key = keyColumn();
    KeyTexts texts;
    QSet<QString> found;
    for (qsizetype from = 0; from < keys.size(); from += PerStatement) {
        const QStringList chunk = keys.mid(from, PerStatement);
        texts.assign(chunk, true);
        int present = -1;
        m_db.selectTexts(
            QStringLiteral("SELECT COUNT(DISTINCT \"%2\") FROM \"%1\" WHERE \"%2\" IN (%3)")
                .arg(m_table, key, texts.marks()),
            texts.views(),
            [&present](const std::vector<QStringView>& row) { present = row[0].toInt(); });
        if (present == texts.size())
            continue;
        found.clear();
        m_db.selectTexts(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" IN (%3)")
                             .arg(key, m_table, texts.marks()),
                         texts.views(), [&found](const std::vector<QStringView>& row) {
                             found.insert(row[0].toString());
                         });
        for (const QString& k : chunk)
            if (!found.contains(k))
                return k;
    }
    return std::nullopt;
}

int RecordTable::count() const {
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(m_table)).toInt();
}

void RecordTable::stamp(Row& row, bool inserting) const {
    const QString user = Session::userName();
    const QDateTime now = QDateTime::currentDateTime();
    const Layout& l = layout();
    if (l.changeUser)
        row.set(QStringLiteral("ChangeUser"), user);
    if (l.changeDate)
        row.set(QStringLiteral("ChangeDate"), now);
    if (inserting) {
        if (l.createUser && row.isBlank(QStringLiteral("CreateUser")))
            row.set(QStringLiteral("CreateUser"), user);
        if (l.createDate && row.isBlank(QStringLiteral("CreateDate")))
            row.set(QStringLiteral("CreateDate"), now);
    }
}

QString RecordTable::insert(Row row) const {
    const QString key = keyColumn();
    QString keyValue = row.text(key);
    if (keyValue.isEmpty()) {
        keyValue = newKey();
        row.set(key, keyValue);
    }
    stamp(row, true);
    // Every column of the table in table order, so that one prepared statement serves every
    // insert into the table; columns the row does not give are left empty (null).
    const Layout& layout = this->layout();
    // Rows of one query or builder share their column names: map them to table positions
    // once and reuse the map while the names stay the same.
    const QStringList& names = row.columns();
    const bool sameNames =
        (names.constData() == m_mappedNames.constData() && names.size() == m_mappedNames.size()) ||
        names == m_mappedNames;
    if (!sameNames || m_mapping.size() != size_t(names.size())) {
        std::vector<int> mapping(size_t(row.size()), -1);
        for (int i = 0; i < row.size(); ++i) {
            auto it = layout.position.find(row.columnAt(i));
            if (it == layout.position.end())
                column(row.columnAt(i)); // throws with the message naming the column
            mapping[size_t(i)] = it->second;
        }
        m_mapping = std::move(mapping);
        m_mappedNames = names;
    }
    QVariantList values(layout.columns.size());
    for (int i = 0; i < row.size(); ++i)
        values[m_mapping[size_t(i)]] = row.valueAt(i);
    if (m_db.isServer()) {
        // The file engine makes an automatic key for a null; the server makes one only for a
        // column left out.
        const int automatic = serverAutomaticKey(m_db, m_table, layout.columns);
        if (automatic >= 0 && values[automatic].isNull()) {
            QStringList cols, marks;
            for (int i = 0; i < layout.columns.size(); ++i) {
                if (i == automatic)
                    continue;
                cols << QLatin1Char('"') + layout.columns[i] + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            values.removeAt(automatic);
            m_db.execPositional(
                QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
            return keyValue;
        }
    }
    m_db.execPositional(layout.insertSql, values);
    return keyValue;
}

const RecordTable::Layout& RecordTable::layout() const {
    if (m_layout.columns.isEmpty()) {
        m_layout.columns = columns();
        for (int i = 0; i < m_layout.columns.size(); ++i)
            m_layout.position.emplace(m_layout.columns[i], i);
        m_layout.insertSql = insertStatement();
        m_layout.changeUser = hasColumn(QStringLiteral("ChangeUser"));
        m_layout.changeDate = hasColumn(QStringLiteral("ChangeDate"));
        m_layout.createUser = hasColumn(QStringLiteral("CreateUser"));
        m_layout.createDate = hasColumn(QStringLiteral("CreateDate"));
    }
    return m_layout;
}

QString RecordTable::insertStatement() const {
    const QStringList all = columns();
    QStringList cols, marks;
    for (const QString& c : all) {
        cols << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

void RecordTable::update(const QString& keyValue, Row values) const {
    const QString key = keyColumn();
    values.remove(key);
    stamp(values, false);
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        sets << QStringLiteral("\"%1\" = ?").arg(column(values.columnAt(i)));
        params << values.valueAt(i);
    }
    params << keyValue;
    const int affected = m_db.execPositional(QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" = ?")
                                                 .arg(m_table, sets.join(QLatin1Char(',')), key),
                                             params);
    if (affected == 0)
        throw DbError(QStringLiteral("Record %1 not found in %2.").arg(keyValue, m_table));
}

void RecordTable::updateIfUnchanged(const QString& keyValue, Row values,
                                    const QVariant& readChangeDate) const {
    if (!layout().changeDate) {
        update(keyValue, std::move(values));
        return;
    }
    const QString key = keyColumn();
    const QString changeDate = column(QStringLiteral("ChangeDate"));
    values.remove(key);
    stamp(values, false);
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        sets << QStringLiteral("\"%1\" = ?").arg(column(values.columnAt(i)));
        params << values.valueAt(i);
    }
    // Compared in the statement itself: between a look and a write another workstation
    // could still save. Stored stamps are texts to the second, read ones the same.
    const QDateTime read = DateText::toTimestamp(readChangeDate);
    params << keyValue << (read.isValid() ? QVariant(DateText::toIso(read)) : QVariant());
    const int affected = m_db.execPositional(
        QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" = ? AND \"%4\" IS NOT DISTINCT FROM ?")
            .arg(m_table, sets.join(QLatin1Char(',')), key, changeDate),
        params);
    if (affected > 0)
        return;
    const std::optional<Row> now = byKey(keyValue);
    if (!now)
        throw DbError(QStringLiteral("Record %1 not found in %2.").arg(keyValue, m_table));
    const QString user = now->text(QStringLiteral("ChangeUser"));
    const QString when = DateText::toAuditDisplay(now->timestamp(QStringLiteral("ChangeDate")));
    throw RecordChanged(QStringLiteral("This record was changed by %1 at %2 since you opened it.")
                            .arg(user.isEmpty() ? QStringLiteral("another user") : user, when),
                        user, when);
}

bool RecordTable::remove(const QString& keyValue) const {
    QSqlQuery q = m_db.exec(
        QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = :key").arg(m_table, keyColumn()),
        {{QStringLiteral(":key"), keyValue}});
    return q.numRowsAffected() > 0;
}

} // namespace z6
