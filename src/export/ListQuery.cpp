#include "export/ListQuery.h"

#include "data/DbError.h"
#include "data/MainDB.h"

namespace z6 {

namespace {
QString quotedName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

ColumnKind kindOfType(const QString& type) {
    if (type.startsWith(QLatin1String("DATETIME")) || type.startsWith(QLatin1String("TIMESTAMP")))
        return ColumnKind::DateTime;
    if (type.startsWith(QLatin1String("DATE")))
        return ColumnKind::Date;
    if (type.startsWith(QLatin1String("TIME")))
        return ColumnKind::Time;
    if (type.contains(QLatin1String("INT")) || type.startsWith(QLatin1String("REAL")) ||
        type.startsWith(QLatin1String("FLOAT")) || type.startsWith(QLatin1String("DOUBLE")) ||
        type.startsWith(QLatin1String("NUMERIC")) || type.startsWith(QLatin1String("DECIMAL")))
        return ColumnKind::Number;
    return ColumnKind::Text;
}
} // namespace

ListQuery::ListQuery(QString source, QString keyExpression, std::vector<ListColumn> columns)
    : m_source(std::move(source)), m_key(std::move(keyExpression)), m_columns(std::move(columns)) {}

ListQuery ListQuery::forTable(MainDB& db, const QString& table,
                              const std::vector<std::pair<QString, QString>>& captions) {
    const QStringList cols = db.columns(table);
    if (cols.isEmpty())
        throw DbError(QStringLiteral("Table %1 does not exist.").arg(table));
    const auto types = db.columnTypes(table);
    std::vector<ListColumn> list;
    for (const QString& c : cols) {
        ListColumn col;
        col.field = c;
        col.expression = quotedName(c);
        col.caption = c;
        for (const auto& [field, caption] : captions)
            if (field.compare(c, Qt::CaseInsensitive) == 0)
                col.caption = caption;
        col.kind = kindOfType(types.value(c.toLower()));
        list.push_back(col);
    }
    return ListQuery(quotedName(table), quotedName(cols.first()), std::move(list));
}

int ListQuery::columnByCaption(const QString& caption) const {
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].caption == caption)
            return i;
    return -1;
}

int ListQuery::columnByField(const QString& field) const {
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ListQuery::setFind(int column, const QString& text) {
    m_findEquals = false;
    m_findValue.clear();
    m_findExpression.clear();
    if (column < 0 || column >= columnCount() || text.isEmpty()) {
        m_findColumn = -1;
        m_findText.clear();
        return;
    }
    m_findColumn = column;
    m_findText = text;
}

void ListQuery::setFindEquals(int column, const QVariant& value) {
    setFind(-1, {});
    if (column < 0 || column >= columnCount() || value.isNull())
        return;
    m_findColumn = column;
    m_findEquals = true;
    m_findValue = value;
}

void ListQuery::followFilterAndOrder(const ListQuery& list) {
    m_condition = list.m_condition;
    m_conditionParams = list.m_conditionParams;
    m_findEquals = list.m_findEquals;
    m_findValue = list.m_findValue;
    m_findText = list.m_findText;
    m_findColumn = list.hasFind() ? 0 : -1;
    m_findExpression = list.hasFind() ? (list.m_findExpression.isEmpty()
                                             ? list.m_columns[list.m_findColumn].expression
                                             : list.m_findExpression)
                                      : QString();
    if (!list.m_sortExpression.isEmpty())
        m_sortExpression = list.m_sortExpression;
    else if (!list.m_columns.empty())
        m_sortExpression = sortExpression(list.m_columns[list.m_sortColumn]);
    m_sortAscending = list.m_sortAscending;
    m_key = list.m_key;
}

void ListQuery::setSort(int column, bool ascending) {
    m_sortColumn = (column >= 0 && column < columnCount()) ? column : 0;
    m_sortAscending = ascending;
}

QString ListQuery::sortExpression(const ListColumn& column) {
    switch (column.kind) {
    case ColumnKind::Text:
        return column.expression + QStringLiteral(" COLLATE NOCASE");
    case ColumnKind::Money:
        return QStringLiteral("CAST(%1 AS DECIMAL(18,4))").arg(column.expression);
    default:
        return column.expression;
    }
}

QString ListQuery::likePattern(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ListQuery::whereClause(QVariantMap* params) const {
    QStringList parts;
    if (!m_condition.isEmpty()) {
        parts << QLatin1Char('(') + m_condition + QLatin1Char(')');
        for (auto it = m_conditionParams.cbegin(); it != m_conditionParams.cend(); ++it)
            params->insert(it.key(), it.value());
    }
    if (hasFind()) {
        const QString expression =
            m_findExpression.isEmpty() ? m_columns[m_findColumn].expression : m_findExpression;
        if (m_findEquals) {
            params->insert(QStringLiteral(":find"), m_findValue);
            parts << expression + QStringLiteral(" = :find");
        } else {
            params->insert(QStringLiteral(":find"), likePattern(m_findText));
            // UPPER on both sides keeps the find case-insensitive on engines whose LIKE is not.
            parts << QStringLiteral(
                         "UPPER(CAST(%1 AS VARCHAR(4000))) LIKE UPPER(:find) ESCAPE '\\'")
                         .arg(expression);
        }
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString ListQuery::orderClause() const {
    if (m_columns.empty())
        return {};
    const QString dir = m_sortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString sort =
        m_sortExpression.isEmpty() ? sortExpression(m_columns[m_sortColumn]) : m_sortExpression;
    QString order = QStringLiteral(" ORDER BY ") + sort + dir;
    if (!m_key.isEmpty())
        order += QStringLiteral(", ") + m_key + dir; // a stable order for paging
    return order;
}

QString ListQuery::pageSql(int limit, int offset, QVariantMap* params) const {
    QStringList exprs;
    for (const ListColumn& c : m_columns)
        exprs << c.expression;
    if (!m_key.isEmpty())
        exprs << m_key;
    return QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           m_source + whereClause(params) + orderClause() +
           QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

QString ListQuery::countSql(QVariantMap* params) const {
    return QStringLiteral("SELECT COUNT(*) FROM ") + m_source + whereClause(params);
}

QString ListQuery::exportSql(QVariantMap* params) const {
    QStringList lines;
    for (int i = 0; i < columnCount(); ++i) {
        const ListColumn& c = m_columns[i];
        lines << (i == 0 ? QStringLiteral("Select ") : QStringLiteral(",")) + c.expression +
                     QStringLiteral(" as ") + quotedName(c.caption);
    }
    lines << QStringLiteral("From ") + m_source;
    const QString where = whereClause(params);
    if (!where.isEmpty())
        lines << where.trimmed();
    lines << orderClause().trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace z6
