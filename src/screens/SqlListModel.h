#pragma once

#include "export/ListQuery.h"
#include "screens/GroupedListRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVector>
#include <functional>

namespace z6 {

class MainDB;
class Row;

// A read-only table model over a list query that loads its rows a page at a time as the view
// scrolls (canFetchMore/fetchMore). Each page is its own short statement, so an open list
// holds no lock on the database between pages, and starts after the last row read by its
// order values (never by skipping rows), so that pages far down cost what the first does.
// Sorting and the find run in SQL. A grouped list puts a group row before each group's rows,
// with the group's row count and the sums of its money columns; its rows are laid out and read
// by GroupedListRows.
class SqlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageSize = 256;
    // Pages whose values stay in memory; older ones keep only their keys and are read again
    // (from where they started) when they are shown again.
    static constexpr int PagesKept = 48;

    // When the first page is read: at once, or at open() (a screen that still restores its
    // sort and layout reads the list once, with them in place).
    enum class FirstRead { Now, AtOpen };

    SqlListModel(MainDB& db, ListQuery query, QObject* parent = nullptr,
                 FirstRead first = FirstRead::Now);

    // Reads the first page unless the list was read already.
    void open();
    bool isOpen() const { return m_open; }

    const ListQuery& query() const { return m_query; }

    // Re-reads from the first page (after a find, a sort or changes to the table).
    void reload();
    void setFind(int column, const QString& text);
    void clearFind();
    // Changes the query (find, condition) and re-reads once.
    void changeQuery(const std::function<void(ListQuery&)>& change);

    // Groups the rows by this column (-1: no groups) and re-reads. Group rows carry the sums
    // of these money columns. Another column opens every group.
    void setGrouping(int column, const QList<int>& sumColumns = {});
    int groupColumn() const { return m_query.groupColumn(); }
    // A group row: no claim of its own; its key is empty.
    bool isGroupRow(int row) const;
    // The rows of the group rows, top to bottom.
    QList<int> groupRows() const;
    // Collapsing takes a group's rows out of the list (the group row stays, with its count and
    // sums); expanding puts them back, read again as they are shown. Groups keep their state
    // while the list is read again, until it is grouped by another column.
    bool isGroupExpanded(int groupRow) const;
    void setGroupExpanded(int groupRow, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    // The claims selected in a group and the current one when it was collapsed, handed back
    // (and forgotten) when it is expanded, so that collapsing loses no selection.
    struct HiddenSelection {
        QStringList selected;
        QString current;
    };
    void setHiddenSelection(int groupRow, const HiddenSelection& hidden);
    HiddenSelection hiddenSelection(int groupRow) const;
    HiddenSelection takeHiddenSelection(int groupRow);
    // The group's stored value, row count and sums (ten-thousandths, by sum column).
    using GroupTotals = GroupedListRows::Totals;
    const GroupTotals* groupTotals(int row) const;
    // The text of a group row: "<caption> : <value> (<count>)".
    QString groupCaption(int row) const;

    // Rows whose column holds this text are drawn on this background.
    void setRowBackground(int column, const QString& value, const QColor& colour);
    // Changes a value of a loaded row in place, without reading the list again: the row stays
    // where it is until the next re-read, even when the find would no longer let it through.
    // The value outlives the row's page being let go and read again.
    void setLoadedValue(int row, int column, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // True when the list has no rows at all (after the first page was read).
    bool isEmpty() const { return rowCount() == 0 && m_atEnd; }
    // Every value of a loaded row by field name (the key under its own name too).
    Row rowValues(int row) const;
    QString keyOf(int row) const;
    // Pages read so far, and those of them holding their values.
    int pagesRead() const;
    int pagesHeld() const;
    // The row with this key, -1 when it is not in the list. A row not read yet is reached
    // by reading the keys of the rows before it (their values are read as they are shown).
    int rowOfKey(const QString& key);

    // Sees every statement the lists run, with its bound values (a benchmark runs the same
    // statements in the sqlite3 tool). Empty: none.
    using StatementObserver = std::function<void(const QString& sql, const QVariantMap& params)>;
    static void setStatementObserver(StatementObserver observer);

Q_SIGNALS:
    void loadFailed(const QString& message);

private:
    void loadPage();
    void readPage(QVector<QVector<QVariant>>* out, QString* failure);
    void readKeysUpTo(const QVariantList& upTo, QString* failure);
    int keyIndex() const { return m_query.columnCount(); }
    // The values of a row, read again when its page was let go (empty when it cannot be).
    const QVector<QVariant>& rowData(int row) const;
    void rereadPage(int page) const;
    void keepPage(int page) const;
    // The group whose own row this is; -1 for any other row (and in a list without groups).
    int groupOf(int row) const;
    int groupedRowOfKey(const QString& key);
    // The order values of the row with this key, when the list holds it at all (throws Error).
    bool readOrderValues(const QString& key, QVariantList* values);
    QSqlQuery run(const QString& sql, const QVariantMap& params) const;

    MainDB& m_db;
    ListQuery m_query;
    bool m_atEnd = false;
    bool m_fetching = false;
    bool m_open = false;
    // Values set in loaded rows (by key, then column), put back when their page is read again.
    GroupedListRows::SetValues m_setValues;

    // --- a list without groups: pages read one after another as the view scrolls -----------
    // A page as read: its first row, its row count and the order values it started after.
    struct Page {
        int first = 0;
        int count = 0;
        QVariantList after;
    };
    QVector<Page> m_pages;
    // The key of every row read: finding a row never reads pages again.
    QStringList m_keys;
    // Pages holding their values, least recently used first.
    mutable QList<int> m_kept;
    // Rows read so far; a row of a page that was let go is empty.
    mutable QVector<QVector<QVariant>> m_rows;
    // Order values of the last row read: where the next page starts.
    QVariantList m_after;

    // --- a grouped list ----------------------------------------------------------------------
    bool m_grouped = false;
    QList<int> m_sumColumns;
    GroupedListRows m_groupedRows;
    // The hidden selections of collapsed groups, by group value.
    QHash<QString, HiddenSelection> m_hidden;

    int m_backgroundColumn = -1;
    QString m_backgroundValue;
    QColor m_background;
};

} // namespace z6
