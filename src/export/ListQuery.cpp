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
    m_findExpression = list.hasFind() ? list.findExpressionInUse() : QString();
    if (!list.m_sortExpression.isEmpty())
        m_sortExpression = list.m_sortExpression;
    else if (!list.m_columns.empty())
        m_sortExpression = sortExpression(list.m_columns[list.m_sortColumn]);
    m_sortAscending = list.m_sortAscending;
    m_key = list.m_key;
    m_groupColumn = -1;
    m_groupExpression = list.m_groupExpression;
    if (m_groupExpression.isEmpty() && list.m_groupColumn >= 0)
        m_groupExpression = groupExpression(list.m_columns[list.m_groupColumn]);
}

void ListQuery::setGroup(int column) {
    m_groupColumn = (column >= 0 && column < columnCount()) ? column : -1;
    m_groupExpression.clear();
}

std::vector<ListQuery::OrderPart> ListQuery::orderParts() const {
    std::vector<OrderPart> parts;
    if (m_columns.empty())
        return parts;
    if (!m_groupExpression.isEmpty())
        parts.push_back({m_groupExpression, true});
    else if (m_groupColumn >= 0)
        parts.push_back({groupExpression(m_columns[m_groupColumn]), true});
    parts.push_back(
        {m_sortExpression.isEmpty() ? sortExpression(m_columns[m_sortColumn]) : m_sortExpression,
         m_sortAscending});
    if (!m_key.isEmpty())
        parts.push_back({m_key, m_sortAscending});
    return parts;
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

QString ListQuery::groupExpression(const ListColumn& column) {
    if (column.kind != ColumnKind::DateTime)
        return column.expression;
    // Stored as YYYY-MM-DD HH:MM:SS: the first ten characters are the day.
    return QStringLiteral("SUBSTR(CAST(%1 AS VARCHAR(30)), 1, 10)").arg(column.expression);
}

QString ListQuery::findExpression(const ListColumn& column) {
    if (column.kind != ColumnKind::Date && column.kind != ColumnKind::DateTime)
        return column.expression;
    // Stored as YYYY-MM-DD[ HH:MM:SS]; rearranged to MM/DD/YYYY (empty stays empty, so that no
    // "//" of an empty date matches a find for "/").
    const QString text = QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(column.expression);
    return QStringLiteral("CASE WHEN LENGTH(%1) >= 10 THEN SUBSTR(%1, 6, 2) || '/' || "
                          "SUBSTR(%1, 9, 2) || '/' || SUBSTR(%1, 1, 4) ELSE %1 END")
        .arg(text);
}

QString ListQuery::likePattern(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ListQuery::findExpressionInUse() const {
    if (!m_findExpression.isEmpty())
        return m_findExpression;
    if (m_findColumn < 0 || m_findColumn >= columnCount())
        return {};
    const ListColumn& c = m_columns[m_findColumn];
    // An equality find compares the stored value; a contains find what the grid shows.
    return m_findEquals ? c.expression : findExpression(c);
}

QString ListQuery::whereClause(QVariantMap* params) const {
    QStringList parts;
    if (!m_condition.isEmpty()) {
        parts << QLatin1Char('(') + m_condition + QLatin1Char(')');
        for (auto it = m_conditionParams.cbegin(); it != m_conditionParams.cend(); ++it)
            params->insert(it.key(), it.value());
    }
    if (hasFind()) {
        const QString expression = findExpressionInUse();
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

namespace {

// The key and the order values read beside the shown columns carry names of their own: a
// server binds a bare name in ORDER BY to the result column of that name and refuses one that
// several result columns share (the key column shown, read again as the key, and sorted on).
QString keyAlias(const QString& key) {
    return key + QStringLiteral(" AS z6_key");
}

QString orderAlias(const QString& expression, size_t i) {
    return expression + QStringLiteral(" AS z6_order%1").arg(i);
}

} // namespace

QString ListQuery::orderClause() const {
    const std::vector<OrderPart> parts = orderParts();
    if (parts.empty())
        return {};
    QStringList terms;
    for (const OrderPart& p : parts)
        terms << p.expression + (p.ascending ? QStringLiteral(" ASC NULLS FIRST")
                                             : QStringLiteral(" DESC NULLS LAST"));
    // The key comes last: a stable order for paging.
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString ListQuery::pageSql(int limit, int offset, QVariantMap* params) const {
    QStringList exprs;
    for (const ListColumn& c : m_columns)
        exprs << c.expression;
    if (!m_key.isEmpty())
        exprs << keyAlias(m_key);
    return QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           m_source + whereClause(params) + orderClause() +
           QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

QString ListQuery::pageColumns() const {
    const std::vector<OrderPart> parts = orderParts();
    QStringList exprs;
    for (const ListColumn& c : m_columns)
        exprs << c.expression;
    if (!m_key.isEmpty())
        exprs << keyAlias(m_key);
    // The order values past the key (the key's own value is the key).
    for (size_t i = 0; i + (m_key.isEmpty() ? 0 : 1) < parts.size(); ++i)
        exprs << orderAlias(parts[i].expression, i);
    return exprs.join(QStringLiteral(", "));
}

QString ListQuery::pageSqlAfter(int limit, const QVariantList& after, QVariantMap* params) const {
    QString where = whereClause(params);
    const QString cond = orderCondition(after, Side::After, QStringLiteral(":after"), params);
    if (!cond.isEmpty())
        where = where.isEmpty() ? QStringLiteral(" WHERE ") + cond
                                : where + QStringLiteral(" AND ") + cond;
    return QStringLiteral("SELECT ") + pageColumns() + QStringLiteral(" FROM ") + m_source + where +
           orderClause() + QStringLiteral(" LIMIT %1").arg(limit);
}

QString ListQuery::groupWhereClause(const QVariant& groupValue, QVariantMap* params) const {
    const std::vector<OrderPart> parts = orderParts();
    QString where = whereClause(params);
    const QString e = QLatin1Char('(') + parts.front().expression + QLatin1Char(')');
    QString cond;
    if (groupValue.isNull()) {
        cond = e + QStringLiteral(" IS NULL");
    } else {
        params->insert(QStringLiteral(":grp"), groupValue);
        cond = e + QStringLiteral(" = :grp");
    }
    return where.isEmpty() ? QStringLiteral(" WHERE ") + cond
                           : where + QStringLiteral(" AND ") + cond;
}

QString ListQuery::groupPageSql(const QVariant& groupValue, const QVariantList& from,
                                bool fromIncluded, int limit, int offset,
                                QVariantMap* params) const {
    QString where = groupWhereClause(groupValue, params);
    const QString cond = orderCondition(from, fromIncluded ? Side::From : Side::After,
                                        QStringLiteral(":from"), params);
    if (!cond.isEmpty())
        where += QStringLiteral(" AND ") + cond;
    QString sql = QStringLiteral("SELECT ") + pageColumns() + QStringLiteral(" FROM ") + m_source +
                  where + orderClause() + QStringLiteral(" LIMIT %1").arg(limit);
    if (from.isEmpty() && offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    return sql;
}

QString ListQuery::groupCountUpToSql(const QVariant& groupValue, const QVariantList& upTo,
                                     QVariantMap* params) const {
    QString where = groupWhereClause(groupValue, params);
    const QString cond = orderCondition(upTo, Side::UpTo, QStringLiteral(":upto"), params);
    if (!cond.isEmpty())
        where += QStringLiteral(" AND ") + cond;
    return QStringLiteral("SELECT COUNT(*) FROM ") + m_source + where;
}

QString ListQuery::orderCondition(const QVariantList& values, Side side, const QString& prefix,
                                  QVariantMap* params) const {
    const std::vector<OrderPart> parts = orderParts();
    if (values.isEmpty() || values.size() != qsizetype(parts.size()))
        return {};
    // Rows after the given one in list order: equal on the first parts and after it on the
    // next. A null is the least value (first going up, last going down). Rows before it are
    // those after it in the opposite direction.
    QStringList alternatives;
    QStringList equalSoFar;
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString e = QLatin1Char('(') + parts[i].expression + QLatin1Char(')');
        const bool ascending = parts[i].ascending == (side != Side::UpTo);
        const QVariant& v = values[qsizetype(i)];
        const QString name = prefix + QString::number(i);
        QString later;
        if (v.isNull())
            later = ascending ? e + QStringLiteral(" IS NOT NULL") : QString();
        else {
            params->insert(name, v);
            later = ascending ? e + QStringLiteral(" > ") + name
                              : QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(e, name);
        }
        if (!later.isEmpty()) {
            QStringList all = equalSoFar;
            all << later;
            alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        }
        equalSoFar << (v.isNull() ? e + QStringLiteral(" IS NULL")
                                  : e + QStringLiteral(" = ") + name);
    }
    if (side != Side::After)
        alternatives << QLatin1Char('(') + equalSoFar.join(QStringLiteral(" AND ")) +
                            QLatin1Char(')');
    if (alternatives.isEmpty())
        return QStringLiteral("1 = 0");
    QString cond = QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // Every row wanted lies on one side of the first value: said on its own, it lets the
    // engine start at that value in an index instead of walking the rows before it.
    const QVariant& first = values.first();
    if (!first.isNull() && parts.front().ascending == (side != Side::UpTo))
        cond = QStringLiteral("(%1) >= %2 AND ")
                   .arg(parts.front().expression, prefix + QStringLiteral("0")) +
               cond;
    return cond;
}

QString ListQuery::orderValuesSql(const QString& key, QVariantMap* params) const {
    QStringList exprs;
    for (const OrderPart& p : orderParts())
        exprs << p.expression;
    QString where = whereClause(params);
    params->insert(QStringLiteral(":rowkey"), key);
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + m_key +
             QStringLiteral(" = :rowkey");
    return QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           m_source + where;
}

QString ListQuery::keysSqlBetween(const QVariantList& after, const QVariantList& upTo,
                                  QVariantMap* params) const {
    const std::vector<OrderPart> parts = orderParts();
    QStringList exprs{keyAlias(m_key)};
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        exprs << orderAlias(parts[i].expression, i);
    QString where = whereClause(params);
    for (const QString& cond :
         {orderCondition(after, Side::After, QStringLiteral(":after"), params),
          orderCondition(upTo, Side::UpTo, QStringLiteral(":upto"), params)}) {
        if (!cond.isEmpty())
            where = where.isEmpty() ? QStringLiteral(" WHERE ") + cond
                                    : where + QStringLiteral(" AND ") + cond;
    }
    return QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           m_source + where + orderClause();
}

QString ListQuery::groupTotalsSql(const QList<int>& moneyColumns, QVariantMap* params) const {
    const std::vector<OrderPart> parts = orderParts();
    const bool grouped = !m_groupExpression.isEmpty() || m_groupColumn >= 0;
    const QString group = grouped ? parts.front().expression : QStringLiteral("NULL");
    QStringList exprs{group, QStringLiteral("COUNT(*)")};
    for (int c : moneyColumns) {
        if (c < 0 || c >= columnCount())
            continue;
        // Ten-thousandths, so that the sums are exact.
        exprs << QStringLiteral("SUM(CAST(ROUND(CAST(NULLIF(%1, '') AS REAL) * 10000) AS "
                                "INTEGER))")
                     .arg(m_columns[c].expression);
    }
    QString sql = QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + m_source + whereClause(params);
    // In list order, so that the groups can be laid out from their counts alone.
    if (grouped)
        sql += QStringLiteral(" GROUP BY ") + group + QStringLiteral(" ORDER BY ") + group +
               QStringLiteral(" ASC NULLS FIRST");
    return sql;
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
