#include "screens/SqlListModel.h"

#include "common/Money.h"
#include "data/DateText.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace z6 {

namespace {
SqlListModel::StatementObserver& statementObserver() {
    static SqlListModel::StatementObserver observer;
    return observer;
}

// The arrow before a group's caption: down while its rows are shown, right while collapsed.
QPixmap groupArrow(bool expanded) {
    auto draw = [](bool down) {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x40, 0x48, 0x58));
        QPainterPath path;
        if (down) {
            path.moveTo(1.5, 3.5);
            path.lineTo(10.5, 3.5);
            path.lineTo(6, 9);
        } else {
            path.moveTo(3.5, 1.5);
            path.lineTo(9, 6);
            path.lineTo(3.5, 10.5);
        }
        path.closeSubpath();
        painter.drawPath(path);
        return p;
    };
    static const QPixmap down = draw(true);
    static const QPixmap right = draw(false);
    return expanded ? down : right;
}
} // namespace

void SqlListModel::setStatementObserver(StatementObserver observer) {
    statementObserver() = std::move(observer);
}

QSqlQuery SqlListModel::run(const QString& sql, const QVariantMap& params) const {
    if (statementObserver())
        statementObserver()(sql, params);
    return m_db.exec(sql, params);
}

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
    m_places.clear();
    m_keptGroupPages.clear();
    m_groupedRows = 0;
    m_grouped = m_query.groupColumn() >= 0;
    QString failure;
    readGroupTotals(&failure);
    if (m_grouped) {
        // Every row has its place from the groups' counts: nothing more to fetch.
        m_atEnd = true;
        if (failure.isEmpty()) {
            layOutGroups();
            // The first rows shown, read inside the reset like an ungrouped list's first page.
            for (int g = 0; g < int(m_places.size()); ++g) {
                if (m_places[g].expanded && m_groups[g].count > 0) {
                    int first = 0;
                    groupPage(g, 0, &first);
                    break;
                }
            }
        }
    } else if (failure.isEmpty()) {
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
    if (column != m_query.groupColumn()) {
        m_collapsed.clear();
        m_hidden.clear();
    }
    m_sumColumns = sumColumns;
    m_query.setGroup(column);
    reload();
}

bool SqlListModel::isGroupRow(int row) const {
    if (m_grouped) {
        int g = 0, place = 0;
        return locate(row, &g, &place) && place < 0;
    }
    return row >= 0 && row < m_rows.size() && m_rows[row].size() == 1;
}

const SqlListModel::GroupTotals* SqlListModel::groupTotals(int row) const {
    if (!isGroupRow(row))
        return nullptr;
    int g = -1, place = 0;
    if (m_grouped)
        locate(row, &g, &place);
    else
        g = m_rows[row][0].toInt();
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
        if (QString shown = DateText::storedDateToDisplay(value); !shown.isEmpty())
            value = std::move(shown);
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
        QSqlQuery q = run(m_query.groupTotalsSql(m_sumColumns, &params), params);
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
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || isGroupRow(row) ||
        rowData(row).isEmpty())
        return;
    if (m_grouped) {
        int g = 0, place = 0, first = 0;
        locate(row, &g, &place);
        GroupPage* page = groupPage(g, place, &first);
        if (!page)
            return;
        page->rows[place - first][column] = value;
        m_setValues[page->keys[place - first]].insert(column, value);
    } else {
        m_rows[row][column] = value;
        m_setValues[m_keys[row]].insert(column, value);
    }
    // The whole row: its background may follow the value.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int SqlListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_grouped ? m_groupedRows : int(m_rows.size());
}

int SqlListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_query.columnCount();
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (isGroupRow(index.row())) {
        const GroupTotals* t = groupTotals(index.row());
        switch (role) {
        case Qt::DecorationRole:
            if (index.column() == 0 && m_grouped)
                return groupArrow(isGroupExpanded(index.row()));
            return {};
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
        QString shown = DateText::storedDateToDisplay(s);
        if (!shown.isEmpty())
            return shown;
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : s;
    }
    case ColumnKind::DateTime: {
        QString shown = DateText::storedStampToAuditDisplay(s);
        if (!shown.isEmpty())
            return shown;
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
        QSqlQuery q = run(sql, params);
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
    if (m_grouped) {
        static const QVector<QVariant> none;
        int g = 0, place = 0, first = 0;
        if (!locate(row, &g, &place) || place < 0)
            return none;
        const GroupPage* page = groupPage(g, place, &first);
        return page ? page->rows[place - first] : none;
    }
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
        QSqlQuery q = run(sql, params);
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
    if (row < 0 || row >= rowCount() || isGroupRow(row))
        return out;
    const auto& values = rowData(row);
    if (values.isEmpty())
        return out;
    for (int c = 0; c < m_query.columnCount(); ++c)
        out.set(m_query.columns()[c].field, values[c]);
    return out;
}

QString SqlListModel::keyOf(int row) const {
    if (m_grouped) {
        int g = 0, place = 0, first = 0;
        if (!locate(row, &g, &place) || place < 0)
            return {};
        const GroupPage* page = groupPage(g, place, &first);
        return page ? page->keys[place - first] : QString();
    }
    if (row < 0 || row >= m_keys.size())
        return {};
    return m_keys[row];
}

int SqlListModel::rowOfKey(const QString& key) {
    if (key.isEmpty())
        return -1;
    if (!m_open)
        reload();
    if (m_grouped)
        return groupedRowOfKey(key);
    const int loaded = int(m_keys.indexOf(key));
    if (loaded >= 0 || m_atEnd)
        return loaded;
    // Where the row stands in the list: its order values, when the list holds it at all.
    QVariantList upTo;
    QString failure;
    try {
        if (!readOrderValues(key, &upTo))
            return -1;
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

bool SqlListModel::readOrderValues(const QString& key, QVariantList* values) {
    QVariantMap params;
    QSqlQuery q = run(m_query.orderValuesSql(key, &params), params);
    if (!q.next())
        return false;
    const int parts = m_query.extraOrderValues() + 1;
    for (int i = 0; i < parts; ++i)
        *values << q.value(i);
    return true;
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
        QSqlQuery q = run(sql, params);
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

int SqlListModel::pagesRead() const {
    if (!m_grouped)
        return int(m_pages.size());
    int n = 0;
    for (const GroupPlace& g : m_places)
        n += int(g.pages.size());
    return n;
}

int SqlListModel::pagesHeld() const {
    return m_grouped ? int(m_keptGroupPages.size()) : int(m_kept.size());
}

// --- a grouped list ---------------------------------------------------------------------------

void SqlListModel::layOutGroups() {
    if (qsizetype(m_places.size()) != m_groups.size()) {
        m_places.assign(m_groups.size(), GroupPlace());
        for (int g = 0; g < int(m_groups.size()); ++g)
            m_places[g].expanded = !m_collapsed.contains(groupKey(m_groups[g].value));
    }
    int row = 0;
    for (int g = 0; g < int(m_places.size()); ++g) {
        m_places[g].row = row;
        row += 1 + (m_places[g].expanded ? m_groups[g].count : 0);
    }
    m_groupedRows = row;
}

bool SqlListModel::locate(int row, int* group, int* place) const {
    if (!m_grouped || row < 0 || row >= m_groupedRows || m_places.empty())
        return false;
    auto it = std::upper_bound(m_places.cbegin(), m_places.cend(), row,
                               [](int r, const GroupPlace& p) { return r < p.row; });
    if (it == m_places.cbegin())
        return false;
    --it;
    *group = int(it - m_places.cbegin());
    *place = row - it->row - 1;
    return *place < 0 || (it->expanded && *place < m_groups[*group].count);
}

QList<int> SqlListModel::groupRows() const {
    QList<int> rows;
    for (const GroupPlace& g : m_places)
        rows << g.row;
    return rows;
}

bool SqlListModel::isGroupExpanded(int groupRow) const {
    int g = 0, place = 0;
    if (!locate(groupRow, &g, &place) || place >= 0)
        return true; // an ungrouped list's group rows are always open
    return m_places[g].expanded;
}

void SqlListModel::dropGroupPages(int group) {
    // The keys stay: a claim of a collapsed group is found again without reading.
    for (auto& [first, page] : m_places[group].pages) {
        page.held = false;
        page.rows.clear();
        m_keptGroupPages.removeOne(qMakePair(group, first));
    }
}

void SqlListModel::setGroupExpanded(int groupRow, bool expanded) {
    int g = 0, place = 0;
    if (!locate(groupRow, &g, &place) || place >= 0 || m_places[g].expanded == expanded)
        return;
    const int n = m_groups[g].count;
    const QString value = groupKey(m_groups[g].value);
    if (n > 0) {
        if (expanded)
            beginInsertRows({}, groupRow + 1, groupRow + n);
        else
            beginRemoveRows({}, groupRow + 1, groupRow + n);
    }
    m_places[g].expanded = expanded;
    if (expanded) {
        m_collapsed.remove(value);
    } else {
        m_collapsed.insert(value);
        dropGroupPages(g);
    }
    layOutGroups();
    if (n > 0) {
        if (expanded)
            endInsertRows();
        else
            endRemoveRows();
    }
    const QModelIndex i = index(groupRow, 0);
    Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
}

void SqlListModel::setAllGroupsExpanded(bool expanded) {
    if (!m_grouped)
        return;
    beginResetModel();
    for (int g = 0; g < int(m_places.size()); ++g) {
        if (m_places[g].expanded == expanded)
            continue;
        m_places[g].expanded = expanded;
        const QString value = groupKey(m_groups[g].value);
        if (expanded) {
            m_collapsed.remove(value);
        } else {
            m_collapsed.insert(value);
            dropGroupPages(g);
        }
    }
    layOutGroups();
    endResetModel();
}

void SqlListModel::setHiddenSelection(int groupRow, const HiddenSelection& hidden) {
    const GroupTotals* t = groupTotals(groupRow);
    if (!t)
        return;
    if (hidden.selected.isEmpty() && hidden.current.isEmpty())
        m_hidden.remove(groupKey(t->value));
    else
        m_hidden.insert(groupKey(t->value), hidden);
}

SqlListModel::HiddenSelection SqlListModel::hiddenSelection(int groupRow) const {
    const GroupTotals* t = groupTotals(groupRow);
    return t ? m_hidden.value(groupKey(t->value)) : HiddenSelection();
}

SqlListModel::HiddenSelection SqlListModel::takeHiddenSelection(int groupRow) {
    const GroupTotals* t = groupTotals(groupRow);
    return t ? m_hidden.take(groupKey(t->value)) : HiddenSelection();
}

void SqlListModel::keepGroupPage(int group, int first) const {
    const QPair<int, int> id(group, first);
    m_keptGroupPages.removeOne(id);
    m_keptGroupPages << id;
    while (m_keptGroupPages.size() > PagesKept) {
        const QPair<int, int> old = m_keptGroupPages.takeFirst();
        GroupPage& p = m_places[old.first].pages[old.second];
        p.held = false;
        p.rows.clear();
    }
}

void SqlListModel::readGroupPage(int group, int first, GroupPage& page, const QVariantList& from,
                                 bool fromIncluded, int offset) const {
    const bool again = !page.keys.isEmpty();
    QVariantMap params;
    const QString sql = m_query.groupPageSql(m_groups[group].value, from, fromIncluded, page.count,
                                             offset, &params);
    const int extra = m_query.extraOrderValues();
    const int n = m_query.columnCount() + 1 + extra;
    QVector<QVector<QVariant>> rows(page.count);
    QStringList keys = again ? page.keys : QStringList();
    QVariantList last = page.last;
    QVariantList firstValues = page.first;
    try {
        QSqlQuery q = run(sql, params);
        int i = 0;
        while (i < page.count && q.next()) {
            QVector<QVariant> values(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            const QString key = values[keyIndex()].toString();
            QVariantList order;
            for (int e = 0; e < extra; ++e)
                order << values[keyIndex() + 1 + e];
            order << values[keyIndex()];
            if (again && key != keys[i]) {
                // Rows changed meanwhile keep their places until the list is read again.
                ++i;
                continue;
            }
            if (!m_setValues.isEmpty()) {
                const auto set = m_setValues.constFind(key);
                if (set != m_setValues.cend())
                    for (auto it = set->cbegin(); it != set->cend(); ++it)
                        values[it.key()] = it.value();
            }
            if (!again)
                keys << key;
            if (i == 0 && firstValues.isEmpty())
                firstValues = order;
            if (!again)
                last = order;
            rows[i] = std::move(values);
            ++i;
        }
    } catch (const Error&) {
        // Shown empty; the next re-read of the list says what is wrong.
    }
    while (keys.size() < page.count)
        keys << QString(); // fewer rows than counted: the group shrank meanwhile
    page.keys = std::move(keys);
    page.rows = std::move(rows);
    page.first = firstValues;
    page.last = last;
    page.held = true;
    keepGroupPage(group, first);
}

SqlListModel::GroupPage* SqlListModel::groupPage(int group, int place, int* first) const {
    if (group < 0 || group >= int(m_places.size()) || place < 0 || place >= m_groups[group].count)
        return nullptr;
    auto& pages = m_places[group].pages;
    auto next = pages.upper_bound(place);
    int prevEnd = 0;
    const GroupPage* prev = nullptr;
    if (next != pages.begin()) {
        auto it = std::prev(next);
        if (place < it->first + it->second.count) {
            *first = it->first;
            GroupPage& page = it->second;
            if (!page.held) {
                if (!page.first.isEmpty())
                    readGroupPage(group, it->first, page, page.first, true, 0);
                else
                    readGroupPage(group, it->first, page, {}, false, it->first);
            } else {
                keepGroupPage(group, it->first);
            }
            return &page;
        }
        prevEnd = it->first + it->second.count;
        prev = &it->second;
    }
    // A page of its own for the place, filling the gap between the pages around it: it starts
    // at the place, or ends where the next page starts when that is near.
    const int nextStart = next != pages.end() ? next->first : m_groups[group].count;
    const int start = qMax(prevEnd, qMin(place, nextStart - PageSize));
    GroupPage page;
    page.count = qMin(start + PageSize, nextStart) - start;
    const QVariantList prevLast = prev ? prev->last : QVariantList();
    auto it = pages.emplace(start, std::move(page)).first;
    // Right after a page read before: from its last row, as scrolling down reads; elsewhere by
    // the place in the group.
    if (start == prevEnd && start > 0 && !prevLast.isEmpty())
        readGroupPage(group, start, it->second, prevLast, false, 0);
    else
        readGroupPage(group, start, it->second, {}, false, start);
    *first = start;
    return &it->second;
}

int SqlListModel::loadedGroupedRow(const QString& key) {
    for (int g = 0; g < int(m_places.size()); ++g) {
        for (const auto& [first, page] : m_places[g].pages) {
            const int i = int(page.keys.indexOf(key));
            if (i < 0)
                continue;
            if (!m_places[g].expanded)
                setGroupExpanded(m_places[g].row, true);
            return m_places[g].row + 1 + first + i;
        }
    }
    return -1;
}

int SqlListModel::groupedRowOfKey(const QString& key) {
    const int loaded = loadedGroupedRow(key);
    if (loaded >= 0)
        return loaded;
    // The row's order values, then its place in its group from one count: the rows before it
    // are not read.
    QVariantList upTo;
    int place = -1;
    int g = -1;
    QString failure;
    try {
        if (!readOrderValues(key, &upTo))
            return -1;
        g = m_groupByValue.value(groupKey(upTo.first()), -1);
        if (g < 0)
            return -1; // a group that came into being after the list was read
        QVariantMap countParams;
        QSqlQuery c =
            run(m_query.groupCountUpToSql(m_groups[g].value, upTo, &countParams), countParams);
        if (c.next())
            place = c.value(0).toInt() - 1;
    } catch (const Error& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        Q_EMIT loadFailed(failure);
        return -1;
    }
    if (place < 0 || place >= m_groups[g].count)
        return -1; // the group changed meanwhile
    if (!m_places[g].expanded)
        setGroupExpanded(m_places[g].row, true);
    auto& pages = m_places[g].pages;
    auto next = pages.upper_bound(place);
    const bool inPage =
        next != pages.begin() && place < std::prev(next)->first + std::prev(next)->second.count;
    if (!inPage) {
        // A page that starts at the row itself, read from its order values.
        const int nextStart = next != pages.end() ? next->first : m_groups[g].count;
        GroupPage page;
        page.count = qMin(place + PageSize, nextStart) - place;
        auto it = pages.emplace(place, std::move(page)).first;
        readGroupPage(g, place, it->second, upTo, true, 0);
    }
    const int row = m_places[g].row + 1 + place;
    return keyOf(row) == key ? row : -1;
}

} // namespace z6
