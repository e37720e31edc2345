/*
 * Feeds a table view from an SQL query read a page at a time, or from groups with counts and sums
 * when the query has a group column. In an ungrouped list each read appends a page that starts
 * after the order values of the last row read (m_after). Keys stay in memory for the rows read,
 * while values are held for a limited number of pages and read again when a row is shown. Changes
 * to the search, query or grouping go through reload(), which starts the list over. Read failures
 * are caught and reported with loadFailed, except in rereadPage(), which leaves the rows empty.
 */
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
// One observer is shared by all the models, held in a function-local static so that it exists from
// the first use on. An empty function means nobody is listening.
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
    // Both arrows are drawn at the first call and then reused. They must stay function-local: a
    // QPixmap needs the GUI application to exist, which it does not while globals are being
    // initialised.
    static const QPixmap down = draw(true);
    static const QPixmap right = draw(false);
    return expanded ? down : right;
}
} // namespace

void SqlListModel::setStatementObserver(StatementObserver observer) {
    statementObserver() = std::move(observer);
}

// The observer is called before the statement runs, so it also sees statements that then fail.
// Errors from exec pass through to the caller.
QSqlQuery SqlListModel::run(const QString& sql, const QVariantMap& params) const {
    if (statementObserver())
        statementObserver()(sql, params);
    return m_db.exec(sql, params);
}

// The callback sends the grouped rows' statements through run() too, so the observer sees them.
// Without FirstRead::Now nothing is read until open(), rowOfKey() with a key, or a change that
// reloads; sort() alone does not start the reading.
SqlListModel::SqlListModel(MainDB& db, ListQuery query, QObject* parent, FirstRead first)
    : QAbstractTableModel(parent), m_db(db), m_query(std::move(query)),
      m_groupedRows(
          m_query, m_setValues,
          [this](const QString& sql, const QVariantMap& params) { return run(sql, params); },
          PageSize, PagesKept) {
    if (first == FirstRead::Now)
        reload();
}

void SqlListModel::open() {
    if (!m_open)
        reload();
}

// Starts the list over from the current query. Values put in with setLoadedValue() are forgotten,
// while the hidden selections of collapsed groups are kept, since they go by group value and not
// by row.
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
    m_atEnd = false;
    m_groupedRows.clear();
    m_grouped = m_query.groupColumn() >= 0;
    QString failure;
    if (m_grouped) {
        // Every row has its place from the groups' counts: nothing more to fetch. The first
        // rows shown are read inside the reset, like an ungrouped list's first page.
        m_atEnd = true;
        try {
            m_groupedRows.read(m_sumColumns);
        } catch (const Error& e) {
            failure = e.message();
        }
    } else {
        // m_after was cleared above, so this is the empty start position. It is copied because
        // readPage() moves m_after on, and page 0 needs its own start to be read again later.
        const QVariantList after = m_after;
        readPage(&m_rows, &failure);
        m_pages << Page{0, int(m_rows.size()), after};
        keepPage(0);
    }
    endResetModel();
    m_fetching = false;
    // Announced only after the reset is over and m_fetching is off, so a slot that calls back into
    // the model finds it in a settled state.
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

// The caller may alter several parts of the query in one call and pay for a single re-read.
void SqlListModel::changeQuery(const std::function<void(ListQuery&)>& change) {
    change(m_query);
    reload();
}

void SqlListModel::setGrouping(int column, const QList<int>& sumColumns) {
    // Collapsed groups and hidden selections are remembered by the values of the grouping column,
    // which mean nothing under another column. Grouping again by the same column, with other sums
    // for instance, keeps both.
    if (column != m_query.groupColumn()) {
        m_groupedRows.forgetCollapsed();
        m_hidden.clear();
    }
    m_sumColumns = sumColumns;
    m_query.setGroup(column);
    reload();
}

int SqlListModel::groupOf(int row) const {
    return m_grouped ? m_groupedRows.groupOfRow(row) : -1;
}

bool SqlListModel::isGroupRow(int row) const {
    return groupOf(row) >= 0;
}

// Null for a row that is not a group row. The pointer leads into m_groupedRows, so do not keep it
// across a reload, which clears the groups.
const SqlListModel::GroupTotals* SqlListModel::groupTotals(int row) const {
    const int g = groupOf(row);
    return g >= 0 ? &m_groupedRows.totals(g) : nullptr;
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
    // A null value and an empty text get the same caption. A group of 12 rows with no value in a
    // column captioned Status reads "Status : (empty) (12)".
    if (t->value.isNull() || value.isEmpty())
        value = QStringLiteral("(empty)");
    return QStringLiteral("%1 : %2 (%3)").arg(c.caption, value).arg(t->count);
}

namespace {
// "$1,234.50": the sums of a group as currency with two decimals.
QString currency(qint64 units) {
    QString digits = Money::fromUnits(units).toString();
    // The sign comes off first, or "-123.00" would get a comma right after the minus.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const int dot = int(digits.indexOf(QLatin1Char('.')));
    // Commas go in from the right, so an insertion does not shift the places still to come. For
    // "1234567.50" the point is at 7: i = 4 gives "1234,567.50", i = 1 gives "1,234,567.50", and i
    // = -2 ends the loop.
    for (int i = (dot < 0 ? int(digits.size()) : dot) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

} // namespace

void SqlListModel::setRowBackground(int column, const QString& value, const QColor& colour) {
    m_backgroundColumn = column;
    m_backgroundValue = value;
    m_background = colour;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole});
}

// Changes a value in the loaded list only; nothing is written to the database here. The range
// checks must come before rowData(), which indexes with the row. rowData() also reads the row's
// page again if it was let go, so the assignments below find a full row.
void SqlListModel::setLoadedValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || isGroupRow(row) ||
        rowData(row).isEmpty())
        return;
    if (m_grouped) {
        QString key;
        QVector<QVariant>* values = m_groupedRows.values(row, &key);
        if (!values)
            return;
        (*values)[column] = value;
        m_setValues[key].insert(column, value);
    } else {
        m_rows[row][column] = value;
        // Kept by key as well, because the row's values are dropped when its page is let go.
        // rereadPage() puts the value back from here.
        m_setValues[m_keys[row]].insert(column, value);
    }
    // The whole row: its background may follow the value.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int SqlListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_grouped ? m_groupedRows.rowCount() : int(m_rows.size());
}

int SqlListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_query.columnCount();
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Group rows are answered apart because they have no column values of their own: column 0
    // carries the arrow and caption, and the other columns show a sum where one was asked for.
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
    // This may run a query when the row's page was let go. The reference holds only until the next
    // call that reads or drops pages, so do not call rowData() again while using it.
    const QVector<QVariant>& values = rowData(index.row());
    if (values.isEmpty())
        return {};
    const QVariant& v = values[index.column()];
    const ColumnKind kind = m_query.columns()[index.column()].kind;
    // Compared as text against one column of the row, whichever cell is asked about, so the whole
    // row takes the colour.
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
        // The fallback when DateText gives nothing: only the first ten characters are parsed, so
        // "2024-03-05 00:00:00" becomes "03/05/2024". Text that is no date is shown as stored.
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : s;
    }
    case ColumnKind::DateTime: {
        QString shown = DateText::storedStampToAuditDisplay(s);
        if (!shown.isEmpty())
            return shown;
        // Cutting at 19 characters drops fractions of a second, which the format would not accept.
        // The ISO attempt after it takes forms such as "2024-03-05T14:30:00".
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

// A grouped list answers false here, because reload() sets m_atEnd for it.
bool SqlListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_atEnd && !m_fetching;
}

void SqlListModel::fetchMore(const QModelIndex& parent) {
    // Views may ask again while the rows of a page are being inserted.
    if (parent.isValid() || m_atEnd || m_fetching)
        return;
    loadPage();
}

// Appends the next page. readPage() adds the new keys to m_keys at once but hands the rows back
// separately, so rowCount(), which goes by m_rows, still gives the old count when
// beginInsertRows() is called.
void SqlListModel::loadPage() {
    if (m_fetching)
        return;
    m_fetching = true;
    QVector<QVector<QVariant>> page;
    QString failure;
    // The start of the page about to be read, taken before readPage() moves m_after to its end.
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
        // m_keys and m_rows must stay the same length, since both are indexed by row.
        m_keys.resize(keysBefore);
    }
    m_fetching = false;
    if (!failure.isEmpty())
        Q_EMIT loadFailed(failure);
}

// Reads one page from m_after on, appending the rows to out and their keys to m_keys. On failure
// the keys are cut back, m_after stays where it was and out is untouched, so no half-read page is
// left behind.
void SqlListModel::readPage(QVector<QVector<QVariant>>* out, QString* failure) {
    QVariantMap params;
    const QString sql = m_query.pageSqlAfter(PageSize, m_after, &params);
    const int extra = m_query.extraOrderValues();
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
            // The vector was moved into the page on the previous turn, so it has to be given its
            // size again.
            values.resize(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            m_keys << values[keyIndex()].toString();
            page << std::move(values);
            ++read;
        }
        if (read > 0) {
            // Where the next page starts: the sort values, then the key.
            const QVector<QVariant>& last = page.last();
            m_after.clear();
            for (int i = 0; i < extra; ++i)
                m_after << last[keyIndex() + 1 + i];
            m_after << last[keyIndex()];
        }
    } catch (const Error& e) {
        m_keys.resize(keysBefore);
        // Without this, views would go on asking for more and repeat the failing statement. The
        // next reload clears it.
        m_atEnd = true;
        *failure = e.message();
        return;
    }
    // A short page is the last one. When the list ends exactly on a full page, the end shows only
    // at the next read, which returns no rows.
    if (read < PageSize)
        m_atEnd = true;
    *out += std::move(page);
}

void SqlListModel::sort(int column, Qt::SortOrder order) {
    // Also turns away column -1, with which Qt views ask for no sorting; the current order then
    // stays.
    if (column < 0 || column >= columnCount())
        return;
    m_query.setSort(column, order == Qt::AscendingOrder);
    // Before the list is opened only the order is taken: the first read comes with it.
    if (m_open)
        reload();
}

// Gives the row's values, reading its page again when they were let go. An empty vector means the
// values are not at hand: a group row, or a row that could not be read again. Callers must check
// for it before indexing.
const QVector<QVariant>& SqlListModel::rowData(int row) const {
    if (m_grouped) {
        static const QVector<QVariant> none;
        const QVector<QVariant>* values = m_groupedRows.values(row);
        return values ? *values : none;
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

// Refills a page from the start position stored with it. Results are matched to rows by position,
// and the key decides whether the values are taken; a row whose key differs stays empty. The row
// count does not change, so this can run inside data() without any insert or remove signals.
void SqlListModel::rereadPage(int page) const {
    const Page& p = m_pages[page];
    QVariantMap params;
    const QString sql = m_query.pageSqlAfter(PageSize, p.after, &params);
    const int n = m_query.columnCount() + 1 + m_query.extraOrderValues();
    try {
        QSqlQuery q = run(sql, params);
        int row = p.first;
        const int end = p.first + p.count;
        while (row < end && q.next()) {
            QVector<QVariant> values(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            // Rows changed meanwhile keep their place until the list is read again.
            if (values[keyIndex()].toString() == m_keys[row]) {
                // Values set by setLoadedValue() go over those just read, or they would vanish
                // once their page had been let go.
                GroupedListRows::putBack(m_setValues, m_keys[row], values);
                m_rows[row] = std::move(values);
            }
            ++row;
        }
    } catch (const Error&) {
        return; // shown empty; the next re-read of the list says what is wrong
    }
    keepPage(page);
}

// Marks a page as the most recently used and lets go of the least recently used ones beyond
// PagesKept. Only the values go: the rows stay as empty vectors and their keys remain, so row
// numbers and keyOf() are unaffected. If three pages were kept and 0, 1, 2 held, using 0 and then
// 3 would drop page 1.
void SqlListModel::keepPage(int page) const {
    m_kept.removeOne(page);
    m_kept << page;
    while (m_kept.size() > PagesKept) {
        const Page& p = m_pages[m_kept.takeFirst()];
        for (int r = p.first; r < p.first + p.count; ++r)
            m_rows[r] = QVector<QVariant>();
    }
}

// Returns an empty Row for a row out of range, a group row, or a row whose values could not be
// read again.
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
        QString key;
        return m_groupedRows.values(row, &key) ? key : QString();
    }
    // Answered from memory without a query, even for rows whose values were let go.
    if (row < 0 || row >= m_keys.size())
        return {};
    return m_keys[row];
}

// Finds the row with this key, extending the list as far as that row when it is not loaded yet.
// Returns -1 when the list does not hold the key or a read fails. It can run queries, insert rows
// and, in a grouped list, expand a group.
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
        // Reads the keys from the end of the loaded rows to the wanted one. Only the new part is
        // searched afterwards, as the earlier keys were looked through above.
        readKeysUpTo(upTo, &failure);
        if (failure.isEmpty())
            return int(m_keys.indexOf(key, from));
    }
    Q_EMIT loadFailed(failure);
    return -1;
}

// Fills in the row's position in the same shape as m_after, the sort values and then the key, so
// the two can bound one range. False means the query does not return such a row.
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

// Extends the list up to a position by keys alone, which spares reading the values of rows that
// are only passed over. m_rows, m_pages and m_after change only after the whole read succeeded, so
// a failure has just the keys to undo.
void SqlListModel::readKeysUpTo(const QVariantList& upTo, QString* failure) {
    if (m_fetching)
        return;
    m_fetching = true;
    QVariantMap params;
    const QString sql = m_query.keysSqlBetween(m_after, upTo, &params);
    const int extra = m_query.extraOrderValues();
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
            // Closes a full page before the current row is taken in. At this point `after` still
            // holds the position of the previous row, which is where the new page has to start. If
            // pages had 100 rows, 250 rows would make pages of 100, 100 and 50.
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
            m_keys << key.toString();
            rows << QVector<QVariant>();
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
        // The next page continues from the last row taken in here, even when the page that holds
        // it is short. m_atEnd is left alone, as rows may follow.
        m_after = after;
        endInsertRows();
    }
    m_fetching = false;
}

// In an ungrouped list this includes pages that readKeysUpTo() brought in with keys only;
// pagesHeld() does not count those until one of their rows is shown.
int SqlListModel::pagesRead() const {
    return m_grouped ? m_groupedRows.pagesRead() : int(m_pages.size());
}

int SqlListModel::pagesHeld() const {
    return m_grouped ? m_groupedRows.pagesHeld() : int(m_kept.size());
}

// --- a grouped list ---------------------------------------------------------------------------

QList<int> SqlListModel::groupRows() const {
    return m_grouped ? m_groupedRows.groupRows() : QList<int>();
}

// A row that is not a group row counts as expanded.
bool SqlListModel::isGroupExpanded(int groupRow) const {
    const int g = groupOf(groupRow);
    return g < 0 || m_groupedRows.isExpanded(g);
}

void SqlListModel::setGroupExpanded(int groupRow, bool expanded) {
    const int g = groupOf(groupRow);
    if (g < 0 || m_groupedRows.isExpanded(g) == expanded)
        return;
    const int n = m_groupedRows.totals(g).count;
    // An empty group has no rows to announce, and Qt does not allow a range that ends before it
    // starts. For a group row at 4 with 3 rows the range is 5 to 7. The begin call must come
    // before setExpanded(), which changes the row count.
    if (n > 0) {
        if (expanded)
            beginInsertRows({}, groupRow + 1, groupRow + n);
        else
            beginRemoveRows({}, groupRow + 1, groupRow + n);
    }
    m_groupedRows.setExpanded(g, expanded);
    if (n > 0) {
        if (expanded)
            endInsertRows();
        else
            endRemoveRows();
    }
    const QModelIndex i = index(groupRow, 0);
    // The group row itself stays, but its arrow has to be painted the other way.
    Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
}

void SqlListModel::setAllGroupsExpanded(bool expanded) {
    if (!m_grouped)
        return;
    // One reset replaces an insert or remove for each group. Selection models clear themselves on
    // a reset, so a caller that wants to keep the selection must save it first.
    beginResetModel();
    m_groupedRows.setAllExpanded(expanded);
    endResetModel();
}

// Stored under the group's value and not its row number, which shifts as groups above open and
// close. Storing an empty selection removes the entry.
void SqlListModel::setHiddenSelection(int groupRow, const HiddenSelection& hidden) {
    const GroupTotals* t = groupTotals(groupRow);
    if (!t)
        return;
    if (hidden.selected.isEmpty() && hidden.current.isEmpty())
        m_hidden.remove(GroupedListRows::valueKey(t->value));
    else
        m_hidden.insert(GroupedListRows::valueKey(t->value), hidden);
}

SqlListModel::HiddenSelection SqlListModel::hiddenSelection(int groupRow) const {
    const GroupTotals* t = groupTotals(groupRow);
    return t ? m_hidden.value(GroupedListRows::valueKey(t->value)) : HiddenSelection();
}

// Unlike hiddenSelection(), this also removes the entry, so a selection is given back once.
SqlListModel::HiddenSelection SqlListModel::takeHiddenSelection(int groupRow) {
    const GroupTotals* t = groupTotals(groupRow);
    return t ? m_hidden.take(GroupedListRows::valueKey(t->value)) : HiddenSelection();
}

int SqlListModel::groupedRowOfKey(const QString& key) {
    int g = -1;
    // The row number is obtained before the group is expanded and returned unchanged, so it must
    // already be the row's place in the open group. Expanding inserts rows only below the group
    // row and does not move that row.
    const int loaded = m_groupedRows.loadedRow(key, &g);
    if (loaded >= 0) {
        if (!m_groupedRows.isExpanded(g))
            setGroupExpanded(m_groupedRows.groupRow(g), true);
        return loaded;
    }
    // The row's order values, then its place in its group from one count: the rows before it
    // are not read.
    QVariantList upTo;
    int row = -1;
    QString failure;
    try {
        if (!readOrderValues(key, &upTo))
            return -1;
        row = m_groupedRows.placeRow(upTo, &g);
    } catch (const Error& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        Q_EMIT loadFailed(failure);
        return -1;
    }
    if (row < 0)
        return -1;
    if (!m_groupedRows.isExpanded(g))
        setGroupExpanded(m_groupedRows.groupRow(g), true);
    // The place came from a count, so the key found there is checked: if the data changed between
    // the statements another row may stand in it, and -1 is returned. The group stays expanded in
    // that case.
    return keyOf(row) == key ? row : -1;
}

} // namespace z6
