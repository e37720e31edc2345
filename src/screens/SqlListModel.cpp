#include "screens/SqlListModel.h"

#include "common/Money.h"
#include "data/DateText.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QFont>

#include <algorithm>

namespace z6 {

SqlListModel::SqlListModel(MainDB& db, ListQuery query, QObject* parent, FirstRead first)
    : QAbstractTableModel(parent), m_db(db), m_query(std::move(query)) {
    if (first == FirstRead::Now)
        reload();
}

void SqlListModel::open() {
    if (!m_open)
        reload();
}

void SqlListModel::reload() {
    m_open = true;
    m_setValues.clear();
    // The first page is read inside the reset, so views see the new list whole at once.
    m_fetching = true; // no page is fetched while the reset is being announced
    beginResetModel();
    m_rows.clear();
    m_keys.clear();
    m_pages.clear();
    m_kept.clear();
    m_after.clear();
    m_haveLastGroup = false;
    m_atEnd = false;
    QString failure;
    readGroupTotals(&failure);
    if (failure.isEmpty()) {
        const QVariantList after = m_after;
        readPage(&m_rows, &failure);
        m_pages << Page{0, int(m_rows.size()), after};
        keepPage(0);
    }
    endResetModel();
    m_fetching = false;
    if (!failure.isEmpty())
        Q_EMIT loadFailed(failure);
}

void SqlListModel::setFind(int column, const QString& text) {
    m_query.setFind(column, text);
    reload();
}

void SqlListModel::clearFind() {
    m_query.clearFind();
    reload();
}

void SqlListModel::changeQuery(const std::function<void(ListQuery&)>& change) {
    change(m_query);
    reload();
}

void SqlListModel::setGrouping(int column, const QList<int>& sumColumns) {
    m_sumColumns = sumColumns;
    m_query.setGroup(column);
    reload();
}

bool SqlListModel::isGroupRow(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows[row].size() == 1;
}

const SqlListModel::GroupTotals* SqlListModel::groupTotals(int row) const {
    if (!isGroupRow(row))
        return nullptr;
    const int g = m_rows[row][0].toInt();
    return g >= 0 && g < m_groups.size() ? &m_groups[g] : nullptr;
}

QString SqlListModel::groupCaption(int row) const {
    const GroupTotals* t = groupTotals(row);
    if (!t || m_query.groupColumn() < 0)
        return {};
    const ListColumn& c = m_query.columns()[m_query.groupColumn()];
    // The value as the grid shows it in its own column.
    QString value = t->value.toString();
    if (c.kind == ColumnKind::Date || c.kind == ColumnKind::DateTime) {
        const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
        if (d.isValid())
            value = d.toString(QStringLiteral("MM/dd/yyyy"));
    }
    if (t->value.isNull() || value.isEmpty())
        value = QStringLiteral("(empty)");
    return QStringLiteral("%1 : %2 (%3)").arg(c.caption, value).arg(t->count);
}

namespace {
// "$1,234.50": the sums of a group as currency with two decimals.
QString currency(qint64 units) {
    QString digits = Money::fromUnits(units).toString();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const int dot = int(digits.indexOf(QLatin1Char('.')));
    for (int i = (dot < 0 ? int(digits.size()) : dot) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString groupKey(const QVariant& v) {
    return v.isNull() ? QStringLiteral("\x01") : v.toString();
}
} // namespace

void SqlListModel::readGroupTotals(QString* failure) {
    m_groups.clear();
    m_groupByValue.clear();
    if (m_query.groupColumn() < 0)
        return;
    QVariantMap params;
    try {
        QSqlQuery q = m_db.exec(m_query.groupTotalsSql(m_sumColumns, &params), params);
        while (q.next()) {
            GroupTotals t;
            t.value = q.value(0);
            t.count = q.value(1).toInt();
            for (int i = 0; i < m_sumColumns.size(); ++i)
                t.sums.insert(m_sumColumns[i], q.value(2 + i).toLongLong());
            m_groupByValue.insert(groupKey(t.value), int(m_groups.size()));
            m_groups << t;
        }
    } catch (const Error& e) {
        m_atEnd = true;
        *failure = e.message();
    }
}

void SqlListModel::setRowBackground(int column, const QString& value, const QColor& colour) {
    m_backgroundColumn = column;
    m_backgroundValue = value;
    m_background = colour;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole});
}

void SqlListModel::setLoadedValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount() ||
        isGroupRow(row) || rowData(row).isEmpty())
        return;
    m_rows[row][column] = value;
    m_setValues[m_keys[row]].insert(column, value);
    // The whole row: its background may follow the value.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int SqlListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_query.columnCount();
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnCount())
        return {};
    if (isGroupRow(index.row())) {
        const GroupTotals* t = groupTotals(index.row());
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return groupCaption(index.row());
            if (t && t->sums.contains(index.column()))
                return currency(t->sums.value(index.column()));
            return {};
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        case Qt::BackgroundRole:
            return QColor(0xE4, 0xEA, 0xF4);
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    const QVector<QVariant>& values = rowData(index.row());
    if (values.isEmpty())
        return {};
    const QVariant& v = values[index.column()];
    const ColumnKind kind = m_query.columns()[index.column()].kind;
    if (role == Qt::BackgroundRole) {
        if (m_backgroundColumn >= 0 && m_backgroundColumn < columnCount() &&
            values[m_backgroundColumn].toString() == m_backgroundValue)
            return m_background;
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return kind == ColumnKind::Number || kind == ColumnKind::Money
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (v.isNull())
        return {};
    const QString s = v.toString();
    switch (kind) {
    case ColumnKind::Date: {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : s;
    }
    case ColumnKind::DateTime: {
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        return dt.isValid() ? DateText::toAuditDisplay(dt) : s;
    }
    default:
        return v;
    }
}

Qt::ItemFlags SqlListModel::flags(const QModelIndex& index) const {
    // A group row is shown, never selected: the bulk actions pass it by.
    if (index.isValid() && isGroupRow(index.row()))
        return Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index);
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_query.columns()[section].caption;
}

bool SqlListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_atEnd && !m_fetching;
}

void SqlListModel::fetchMore(const QModelIndex& parent) {
    // Views may ask again while the rows of a page are being inserted.
    if (parent.isValid() || m_atEnd || m_fetching)
        return;
    loadPage();
}

void SqlListModel::loadPage() {
    if (m_fetching)
        return;
    m_fetching = true;
    QVector<QVector<QVariant>> page;
    QString failure;
    const QVariantList after = m_after;
    const int keysBefore = int(m_keys.size());
    readPage(&page, &failure);
    if (!page.isEmpty()) {
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(page.size()) - 1);
        m_rows += std::move(page);
        m_pages << Page{first, int(m_rows.size()) - first, after};
        keepPage(int(m_pages.size()) - 1);
        endInsertRows();
    } else {
        m_keys.resize(keysBefore);
    }
    m_fetching = false;
    if (!failure.isEmpty())
        Q_EMIT loadFailed(failure);
}

void SqlListModel::appendRead(QVector<QVector<QVariant>>& rows, QVector<QVariant>&& values,
                              const QString& key, const QVariant& groupValue, QString& lastGroup,
                              bool& haveLast) {
    if (m_query.groupColumn() >= 0) {
        const QString g = groupKey(groupValue);
        if (!haveLast || g != lastGroup) {
            int index = m_groupByValue.value(g, -1);
            if (index < 0) {
                // A group that came into being after the totals were read.
                GroupTotals t;
                t.value = groupValue;
                index = int(m_groups.size());
                m_groups << t;
                m_groupByValue.insert(g, index);
            }
            rows << QVector<QVariant>{index};
            m_keys << QString();
            lastGroup = g;
            haveLast = true;
        }
    }
    m_keys << key;
    rows << std::move(values);
}

void SqlListModel::readPage(QVector<QVector<QVariant>>* out, QString* failure) {
    QVariantMap params;
    const QString sql = m_query.pageSqlAfter(PageSize, m_after, &params);
    const int extra = m_query.extraOrderValues();
    const int grouped = m_query.groupColumn();
    // The group of the row before this page.
    QString lastGroup = m_lastGroup;
    bool haveLast = m_haveLastGroup;
    QVector<QVector<QVariant>> page;
    page.reserve(PageSize + 8);
    int read = 0;
    const qsizetype keysBefore = m_keys.size();
    try {
        // Read as the data layer ran it: switching a run query to forward-only leaves the
        // server's driver reading one row.
        QSqlQuery q = m_db.exec(sql, params);
        // The columns, the key, then the order values past the key.
        const int n = m_query.columnCount() + 1 + extra;
        QVector<QVariant> values;
        while (q.next()) {
            values.resize(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            const QString key = values[keyIndex()].toString();
            const QVariant group = grouped >= 0 ? values[grouped] : QVariant();
            appendRead(page, std::move(values), key, group, lastGroup, haveLast);
            ++read;
        }
        m_lastGroup = lastGroup;
        m_haveLastGroup = haveLast;
        if (read > 0) {
            // Where the next page starts: the group and sort values, then the key.
            const QVector<QVariant>& last = page.last();
            m_after.clear();
            for (int i = 0; i < extra; ++i)
                m_after << last[keyIndex() + 1 + i];
            m_after << last[keyIndex()];
        }
    } catch (const Error& e) {
        m_keys.resize(keysBefore);
        m_atEnd = true;
        *failure = e.message();
        return;
    }
    if (read < PageSize)
        m_atEnd = true;
    *out += std::move(page);
}

void SqlListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    m_query.setSort(column, order == Qt::AscendingOrder);
    // Before the list is opened only the order is taken: the first read comes with it.
    if (m_open)
        reload();
}

const QVector<QVariant>& SqlListModel::rowData(int row) const {
    if (m_rows[row].isEmpty()) {
        // A page let go: find it by its first row and read it again.
        auto it = std::upper_bound(m_pages.cbegin(), m_pages.cend(), row,
                                   [](int r, const Page& p) { return r < p.first; });
        if (it != m_pages.cbegin())
            rereadPage(int(it - m_pages.cbegin()) - 1);
    }
    return m_rows[row];
}

void SqlListModel::rereadPage(int page) const {
    const Page& p = m_pages[page];
    QVariantMap params;
    const QString sql = m_query.pageSqlAfter(PageSize, p.after, &params);
    const int n = m_query.columnCount() + 1 + m_query.extraOrderValues();
    try {
        QSqlQuery q = m_db.exec(sql, params);
        int row = p.first;
        const int end = p.first + p.count;
        while (q.next()) {
            while (row < end && m_rows[row].size() == 1)
                ++row; // group rows stay as they were
            if (row >= end)
                break;
            QVector<QVariant> values(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            // Rows changed meanwhile keep their place until the list is read again.
            if (values[keyIndex()].toString() == m_keys[row]) {
                if (!m_setValues.isEmpty()) {
                    const auto set = m_setValues.constFind(m_keys[row]);
                    if (set != m_setValues.cend())
                        for (auto it = set->cbegin(); it != set->cend(); ++it)
                            values[it.key()] = it.value();
                }
                m_rows[row] = std::move(values);
            }
            ++row;
        }
    } catch (const Error&) {
        return; // shown empty; the next re-read of the list says what is wrong
    }
    keepPage(page);
}

void SqlListModel::keepPage(int page) const {
    m_kept.removeOne(page);
    m_kept << page;
    while (m_kept.size() > PagesKept) {
        const Page& p = m_pages[m_kept.takeFirst()];
        for (int r = p.first; r < p.first + p.count; ++r)
            if (m_rows[r].size() != 1)
                m_rows[r] = QVector<QVariant>();
    }
}

Row SqlListModel::rowValues(int row) const {
    Row out;
    if (row < 0 || row >= m_rows.size() || isGroupRow(row))
        return out;
    const auto& values = rowData(row);
    if (values.isEmpty())
        return out;
    for (int c = 0; c < m_query.columnCount(); ++c)
        out.set(m_query.columns()[c].field, values[c]);
    return out;
}

QString SqlListModel::keyOf(int row) const {
    if (row < 0 || row >= m_keys.size())
        return {};
    return m_keys[row];
}

int SqlListModel::rowOfKey(const QString& key) {
    if (key.isEmpty())
        return -1;
    if (!m_open)
        reload();
    const int loaded = int(m_keys.indexOf(key));
    if (loaded >= 0 || m_atEnd)
        return loaded;
    // Where the row stands in the list: its order values, when the list holds it at all.
    QVariantList upTo;
    QString failure;
    try {
        QVariantMap params;
        QSqlQuery q = m_db.exec(m_query.orderValuesSql(key, &params), params);
        if (!q.next())
            return -1;
        const int parts = m_query.extraOrderValues() + 1;
        for (int i = 0; i < parts; ++i)
            upTo << q.value(i);
    } catch (const Error& e) {
        failure = e.message();
    }
    if (failure.isEmpty()) {
        const int from = int(m_keys.size());
        readKeysUpTo(upTo, &failure);
        if (failure.isEmpty())
            return int(m_keys.indexOf(key, from));
    }
    Q_EMIT loadFailed(failure);
    return -1;
}

void SqlListModel::readKeysUpTo(const QVariantList& upTo, QString* failure) {
    if (m_fetching)
        return;
    m_fetching = true;
    QVariantMap params;
    const QString sql = m_query.keysSqlBetween(m_after, upTo, &params);
    const int extra = m_query.extraOrderValues();
    const bool grouped = m_query.groupColumn() >= 0;
    QString lastGroup = m_lastGroup;
    bool haveLast = m_haveLastGroup;
    QVector<QVector<QVariant>> rows;
    QVector<Page> pages;
    const int first = int(m_rows.size());
    const qsizetype keysBefore = m_keys.size();
    // Pages of the usual size, each starting after the last row of the one before, so that
    // showing a row reads its page as scrolling there would have.
    Page page{first, 0, m_after};
    int inPage = 0;
    QVariantList after = m_after;
    try {
        // Read as the data layer ran it: switching a run query to forward-only leaves the
        // server's driver reading one row.
        QSqlQuery q = m_db.exec(sql, params);
        while (q.next()) {
            if (inPage == PageSize) {
                page.count = first + int(rows.size()) - page.first;
                pages << page;
                page = Page{first + int(rows.size()), 0, after};
                inPage = 0;
            }
            // The key, then the order values past it.
            after.clear();
            for (int i = 0; i < extra; ++i)
                after << q.value(1 + i);
            const QVariant key = q.value(0);
            after << key;
            appendRead(rows, {}, key.toString(), grouped ? after.first() : QVariant(), lastGroup,
                       haveLast);
            ++inPage;
        }
    } catch (const Error& e) {
        m_keys.resize(keysBefore);
        m_fetching = false;
        *failure = e.message();
        return;
    }
    if (inPage > 0) {
        page.count = first + int(rows.size()) - page.first;
        pages << page;
    }
    if (!rows.isEmpty()) {
        // The rows come in with their keys only; their values are read as they are shown.
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        m_rows += std::move(rows);
        m_pages += pages;
        m_after = after;
        m_lastGroup = lastGroup;
        m_haveLastGroup = haveLast;
        endInsertRows();
    }
    m_fetching = false;
}

} // namespace z6
