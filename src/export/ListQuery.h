#pragma once

#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace z6 {

class MainDB;

// How a column's stored value is shown, sorted and exported. Money is text with two decimals
// that sorts by its value.
enum class ColumnKind { Text, Number, Date, DateTime, Time, Money };

// One column of a list: the name it is read under, the SQL expression that yields it (a
// column name, or a fixed expression such as "CAST(Code AS integer)"), its caption in the grid
// and its designed width.
struct ListColumn {
    QString field;
    QString expression;
    QString caption;
    ColumnKind kind = ColumnKind::Text;
    int width = 120;
    bool visible = true;
};

// The query behind a list screen and its export: the columns of one table (or fixed select),
// an optional find ("column contains text", case-insensitive, the text always bound), and the
// sort order. Everything that goes into the statement text comes from the program itself;
// the find text and nothing else from outside is bound as a parameter.
class ListQuery {
public:
    ListQuery() = default;
    ListQuery(QString source, QString keyExpression, std::vector<ListColumn> columns);

    // The table's columns in table order, captions from the given map (field -> caption;
    // fields not in the map keep their name as caption), kinds from the declared types.
    static ListQuery forTable(MainDB& db, const QString& table,
                              const std::vector<std::pair<QString, QString>>& captions = {});

    const QString& source() const { return m_source; }
    const std::vector<ListColumn>& columns() const { return m_columns; }
    std::vector<ListColumn>& columns() { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // Position of the column with this caption (-1 when none).
    int columnByCaption(const QString& caption) const;
    int columnByField(const QString& field) const;

    // The find: rows whose column contains the text (ignoring case). An empty text clears it.
    void setFind(int column, const QString& text);
    void clearFind() { setFind(-1, {}); }
    bool hasFind() const {
        return m_findColumn >= 0 && (m_findEquals ? !m_findValue.isNull() : !m_findText.isEmpty());
    }
    int findColumn() const { return m_findColumn; }
    const QString& findText() const { return m_findText; }
    // The find: rows whose column equals the value (bound; a QDate is compared in its stored
    // form). A null value clears it.
    void setFindEquals(int column, const QVariant& value);
    bool findIsEquality() const { return m_findEquals; }
    const QVariant& findValue() const { return m_findValue; }

    // A condition the program itself writes (never text from outside), applied together with
    // the find, e.g. "IsActive = 'Y'". An empty text removes it.
    void setCondition(const QString& sql) {
        m_condition = sql;
        m_conditionParams.clear();
    }
    // The same with values bound by name (":name" in the text); values from outside go here.
    void setCondition(const QString& sql, const QVariantMap& params) {
        m_condition = sql;
        m_conditionParams = params;
    }
    const QString& condition() const { return m_condition; }
    const QVariantMap& conditionParams() const { return m_conditionParams; }

    // Lets this query through the same rows in the same order as `list`, a query over the same
    // source with other columns (an export that shows descriptions in place of codes): the
    // find, condition and sort of `list` are taken by their SQL expressions.
    void followFilterAndOrder(const ListQuery& list);

    void setSort(int column, bool ascending);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // Grouping: the rows come ordered by this column first (by its stored value, so that each
    // group's rows lie together), then by the sort. -1: not grouped.
    void setGroup(int column);
    int groupColumn() const { return m_groupColumn; }

    // One part of the list order: an expression and its direction. Nulls come first going up
    // and last going down, on every engine.
    struct OrderPart {
        QString expression;
        bool ascending = true;
    };
    // The list order whole: the group, the sort, then the key (so that no two rows tie).
    std::vector<OrderPart> orderParts() const;

    // One page of rows in the current order: every column, then the key last.
    QString pageSql(int limit, int offset, QVariantMap* params) const;
    // One page of rows that follow the row whose order values (one per orderParts(), in that
    // order) are `after`; an empty list gives the first page. Every column, the key, then the
    // order values of the group and the sort (the key's is the key), so that the next page can
    // start after the last row read. Keeps the engine from skipping rows as OFFSET does.
    QString pageSqlAfter(int limit, const QVariantList& after, QVariantMap* params) const;
    // The order values (one per orderParts()) of the row with this key, when the find and
    // condition let it through; no row when they do not.
    QString orderValuesSql(const QString& key, QVariantMap* params) const;
    // The keys of the rows after `after` (empty: from the first) up to and including the row
    // whose order values are `upTo`, in list order: the key, then the order values past it as
    // pageSqlAfter reads them. Lets a list reach a row far down without reading every column
    // of the rows before it.
    QString keysSqlBetween(const QVariantList& after, const QVariantList& upTo,
                           QVariantMap* params) const;
    // The rows of one group of a grouped list (the group's stored value) in list order, with
    // the columns pageSqlAfter reads: those after the row whose order values are `from` (at it
    // and after when `fromIncluded`), or, with no `from`, those from the `offset`-th row of the
    // group on.
    QString groupPageSql(const QVariant& groupValue, const QVariantList& from, bool fromIncluded,
                         int limit, int offset, QVariantMap* params) const;
    // The number of rows of one group up to and including the row whose order values are
    // `upTo`: the row's place in its group, counted from 1.
    QString groupCountUpToSql(const QVariant& groupValue, const QVariantList& upTo,
                              QVariantMap* params) const;
    // How many values pageSqlAfter reads past the key.
    int extraOrderValues() const { return int(orderParts().size()) - 1; }
    // One row per group: the group's stored value, its row count, then the sum of each of the
    // money columns given, in ten-thousandths.
    QString groupTotalsSql(const QList<int>& moneyColumns, QVariantMap* params) const;
    // Number of rows the find lets through.
    QString countSql(QVariantMap* params) const;
    // The export statement: every column under its caption, the find applied, in list order.
    QString exportSql(QVariantMap* params) const;

    // What a column sorts on: text without regard to case, money by its value, the rest as
    // stored (dates and times are stored so that they sort by value).
    static QString sortExpression(const ListColumn& column);

    // What a "contains" find compares with: dates (and the date of a time stamp) as the grid
    // shows and the user types them, MM/DD/YYYY, not as stored; other columns as they are.
    static QString findExpression(const ListColumn& column);
    // What a list grouped by the column groups by: a date and time by its date alone (one
    // group a day, as the group's caption names it), anything else by its stored value.
    static QString groupExpression(const ListColumn& column);

    // The LIKE pattern for a find text: % and _ and \ in the text match themselves.
    static QString likePattern(const QString& text);

private:
    enum class Side { After, UpTo, From };
    // The rows after the one with these order values, those up to and including it, or those
    // from it on (it included); empty when no values are given.
    QString orderCondition(const QVariantList& values, Side side, const QString& prefix,
                           QVariantMap* params) const;
    QString whereClause(QVariantMap* params) const;
    // The find and condition, and the rows of one group only.
    QString groupWhereClause(const QVariant& groupValue, QVariantMap* params) const;
    // The shown columns, the key and the order values past it.
    QString pageColumns() const;
    QString findExpressionInUse() const;
    QString orderClause() const;

    QString m_source;
    QString m_key;
    std::vector<ListColumn> m_columns;
    int m_findColumn = -1;
    QString m_findText;
    bool m_findEquals = false;
    QVariant m_findValue;
    QString m_condition;
    QVariantMap m_conditionParams;
    // Set by followFilterAndOrder: expressions that take the place of the own columns'.
    QString m_findExpression;
    QString m_sortExpression;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    int m_groupColumn = -1;
    // Set by followFilterAndOrder: the list's group expression.
    QString m_groupExpression;
};

} // namespace z6
