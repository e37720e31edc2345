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

namespace {

bool isDateType(const QString& type) {
    return type == QLatin1String("DATE") || type == QLatin1String("DATETIME") ||
           type == QLatin1String("TIMESTAMP");
}

// Whether a value read now, brought to what readers see, is the one read for editing.
bool sameAsRead(const QVariant& now, const QVariant& read, const QString& type) {
    if (type == QLatin1String("DATE"))
        return DateText::toDate(now) == DateText::toDate(read);
    if (isDateType(type))
        return DateText::toTimestamp(now) == DateText::toTimestamp(read);
    const bool nowBlank = now.isNull() || now.toString().isEmpty();
    const bool readBlank = read.isNull() || read.toString().isEmpty();
    if (nowBlank || readBlank)
        return nowBlank == readBlank;
    return now == read || now.toString() == read.toString();
}

} // namespace

void RecordTable::updateIfUnchanged(const QString& keyValue, Row values, const Row& read) const {
    const QString key = keyColumn();
    values.remove(key);
    stamp(values, false);
    QStringList sets;
    QVariantList setParams;
    for (int i = 0; i < values.size(); ++i) {
        sets << QStringLiteral("\"%1\" = ?").arg(column(values.columnAt(i)));
        setParams << values.valueAt(i);
    }
    // Every column the editor read is compared in the statement itself (between a look and a
    // write another workstation could still save): the change stamp alone is kept to the
    // second, so two saves within one second would not be told apart. A row that is truly as
    // it was read is overwritten; saving what is already there loses nothing.
    const QHash<QString, QString> types = m_db.columnTypes(m_table);
    struct Compared {
        QString column;
        QString type;
        QVariant read;
    };
    std::vector<Compared> compared;
    for (int i = 0; i < read.size(); ++i) {
        if (!hasColumn(read.columnAt(i)))
            continue;
        const QString col = column(read.columnAt(i));
        if (col.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        compared.push_back({col, types.value(col.toLower()), read.valueAt(i)});
    }
    const auto conditional = [&](bool asRead,
                                 const std::function<QVariant(const Compared&)>& value) {
        QStringList where{QStringLiteral("\"%1\" = ?").arg(key)};
        QVariantList params = setParams;
        params << keyValue;
        for (const Compared& c : compared) {
            // A date the editor holds is a date or nothing: a stored empty text reads as none.
            where << (asRead && isDateType(c.type)
                          ? QStringLiteral("NULLIF(\"%1\", '') IS NOT DISTINCT FROM ?")
                          : QStringLiteral("\"%1\" IS NOT DISTINCT FROM ?"))
                         .arg(c.column);
            params << value(c);
        }
        return m_db.execPositional(
            QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3")
                .arg(m_table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND "))),
            params);
    };
    if (conditional(true, [](const Compared& c) { return c.read; }) > 0)
        return;

    // Not written: either someone saved the row since, or a value is stored in a form other
    // than the one it is read as (an older date text, say). The row as it is now tells.
    const auto current = [&]() -> Row {
        std::vector<Row> rows =
            m_db.select(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = :k").arg(m_table, key),
                        {{QStringLiteral(":k"), keyValue}});
        if (rows.empty())
            throw DbError(QStringLiteral("Record %1 not found in %2.").arg(keyValue, m_table));
        return std::move(rows.front());
    };
    const auto changed = [](const Row& now) {
        const QString user = now.text(QStringLiteral("ChangeUser"));
        const QString when = DateText::toAuditDisplay(
            DateText::toTimestamp(now.value(QStringLiteral("ChangeDate"))));
        return RecordChanged(
            QStringLiteral("This record was changed by %1 at %2 since you opened it.")
                .arg(user.isEmpty() ? QStringLiteral("another user") : user, when),
            user, when);
    };
    const Row now = current();
    for (const Compared& c : compared)
        if (!sameAsRead(now.value(c.column), c.read, c.type))
            throw changed(now);
    // What the editor read is what is there: written against the stored values themselves, so
    // that a save made in the meantime still stops it.
    if (conditional(false, [&now](const Compared& c) { return now.value(c.column); }) > 0)
        return;
    throw changed(current());
}

bool RecordTable::remove(const QString& keyValue) const {
    QSqlQuery q = m_db.exec(
        QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = :key").arg(m_table, keyColumn()),
        {{QStringLiteral(":key"), keyValue}});
    return q.numRowsAffected() > 0;
}

} // namespace z6
