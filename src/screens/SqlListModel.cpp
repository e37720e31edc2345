#include "screens/SqlListModel.h"

#include "data/DateText.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"

namespace z6 {

SqlListModel::SqlListModel(MainDB& db, ListQuery query, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_query(std::move(query)) {
    reload();
}

void SqlListModel::reload() {
    // The first page is read inside the reset, so views see the new list whole at once.
    m_fetching = true; // no page is fetched while the reset is being announced
    beginResetModel();
    m_rows.clear();
    m_atEnd = false;
    QString failure;
    readPage(&m_rows, &failure);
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

void SqlListModel::setRowBackground(int column, const QString& value, const QColor& colour) {
    m_backgroundColumn = column;
    m_backgroundValue = value;
    m_background = colour;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole});
}

void SqlListModel::setLoadedValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount())
        return;
    m_rows[row][column] = value;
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
    const QVariant& v = m_rows[index.row()][index.column()];
    const ColumnKind kind = m_query.columns()[index.column()].kind;
    if (role == Qt::BackgroundRole) {
        if (m_backgroundColumn >= 0 && m_backgroundColumn < columnCount() &&
            m_rows[index.row()][m_backgroundColumn].toString() == m_backgroundValue)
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
    readPage(&page, &failure);
    if (!page.isEmpty()) {
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(page.size()) - 1);
        m_rows += std::move(page);
        endInsertRows();
    }
    m_fetching = false;
    if (!failure.isEmpty())
        Q_EMIT loadFailed(failure);
}

void SqlListModel::readPage(QVector<QVector<QVariant>>* out, QString* failure) {
    QVariantMap params;
    const QString sql = m_query.pageSql(PageSize, int(m_rows.size()), &params);
    QVector<QVector<QVariant>> page;
    page.reserve(PageSize);
    try {
        QSqlQuery q = m_db.exec(sql, params);
        const int n = m_query.columnCount() + 1; // the key rides last
        while (q.next()) {
            QVector<QVariant> values(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            page << std::move(values);
        }
    } catch (const Error& e) {
        m_atEnd = true;
        *failure = e.message();
        return;
    }
    if (page.size() < PageSize)
        m_atEnd = true;
    *out += std::move(page);
}

void SqlListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    m_query.setSort(column, order == Qt::AscendingOrder);
    reload();
}

Row SqlListModel::rowValues(int row) const {
    Row out;
    if (row < 0 || row >= m_rows.size())
        return out;
    const auto& values = m_rows[row];
    for (int c = 0; c < m_query.columnCount(); ++c)
        out.set(m_query.columns()[c].field, values[c]);
    return out;
}

QString SqlListModel::keyOf(int row) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].last().toString();
}

int SqlListModel::rowOfKey(const QString& key) {
    for (int r = 0;; ++r) {
        if (r >= m_rows.size()) {
            if (m_atEnd)
                return -1;
            loadPage();
            if (r >= m_rows.size())
                return -1;
        }
        if (m_rows[r].last().toString() == key)
            return r;
    }
}

} // namespace z6
