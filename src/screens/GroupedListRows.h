#pragma once

#include "export/ListQuery.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <vector>

namespace z6 {

// The rows of a list grouped by a column, laid out from the groups' counts at once: each
// group's row, then (while the group is expanded) a place for each of its rows. A group's rows
// are read a page at a time as they are shown, from wherever they are shown first, and a
// collapsed group's rows are not read at all. A page let go keeps its rows' keys, so that a
// row is found again without reading; it is read again from its first row.
class GroupedListRows {
public:
    // A group's stored value, row count and sums (ten-thousandths, by sum column).
    struct Totals {
        QVariant value;
        int count = 0;
        QHash<int, qint64> sums;
    };
    // Runs one of the list's statements (throws Error).
    using Run = std::function<QSqlQuery(const QString& sql, const QVariantMap& params)>;
    // Values set in loaded rows, by key, then column: put back whenever a row is read.
    using SetValues = QHash<QString, QHash<int, QVariant>>;

    GroupedListRows(const ListQuery& query, const SetValues& setValues, Run run, int pageSize,
                    int pagesKept);

    // A group value as the text that names it among the groups (null apart from empty).
    static QString valueKey(const QVariant& value);
    // Puts the values set in a loaded row back into it as read again.
    static void putBack(const SetValues& set, const QString& key, QVector<QVariant>& values);

    // Reads the groups with their counts and sums, lays them out and reads the first rows
    // shown. Throws Error; the list is then empty.
    void read(const QList<int>& sumColumns);
    // No groups and nothing read. Which groups are collapsed is kept.
    void clear();
    // Every group expanded again (the list is grouped by another column).
    void forgetCollapsed() { m_collapsed.clear(); }

    int rowCount() const { return m_rowCount; }
    // The group of a row and its place in the group (-1: the group's row); false when none.
    bool locate(int row, int* group, int* place) const;
    // The group whose own row this is; -1 for any other row.
    int groupOfRow(int row) const;
    int groupCount() const { return int(m_groups.size()); }
    const Totals& totals(int group) const { return m_groups[group]; }
    int groupRow(int group) const { return m_places[size_t(group)].row; }
    QList<int> groupRows() const;
    bool isExpanded(int group) const { return m_places[size_t(group)].expanded; }
    // Collapsing lets the group's pages go (their keys stay); the rows after it move.
    void setExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);

    // The values of a row (its columns, its key, then the order values past the key), its page
    // read when its values were let go, and its key; nullptr for a group's row, a row that is
    // not there or one that cannot be read.
    QVector<QVariant>* values(int row, QString* key = nullptr) const;
    // Pages read so far, and those of them holding their values.
    int pagesRead() const;
    int pagesHeld() const { return int(m_kept.size()); }

    // The row a key has among the rows read, with its group (as it stands once the group is
    // expanded); -1 when none read holds it.
    int loadedRow(const QString& key, int* group) const;
    // The row of the key whose order values (group value first) are these, from its place in
    // its group counted by one statement: the rows before it are not read; the page from it on
    // is. As it stands once the group is expanded; -1 when its group or place is not in the
    // list as read. Throws Error.
    int placeRow(const QVariantList& orderValues, int* group);

private:
    // A stretch of a group's rows, read by one statement.
    struct Page {
        int count = 0;
        bool held = false;
        QStringList keys;                // empty: a row no longer there
        QVector<QVector<QVariant>> rows; // values, while held
        QVariantList first, last;        // order values of its first and last row read
    };
    struct Place {
        int row = 0; // the group's row
        bool expanded = true;
        std::map<int, Page> pages; // by the place in the group of their first row
    };

    void layOut();
    // The page holding this place of the group, read when it is not held (nullptr when the
    // group has no such place).
    Page* page(int group, int place, int* first) const;
    void readPage(int group, int first, Page& page, const QVariantList& from, bool fromIncluded,
                  int offset) const;
    void keep(int group, int first) const;
    // Marks the group expanded or collapsed without laying the list out again.
    void mark(int group, bool expanded);
    void dropPages(int group);

    const ListQuery& m_query;
    const SetValues& m_setValues;
    Run m_run;
    int m_pageSize;
    int m_pagesKept;
    QVector<Totals> m_groups;
    QHash<QString, int> m_groupOfValue;
    int m_rowCount = 0;
    mutable std::vector<Place> m_places;
    // Pages holding their values (group, first place), least recently used first.
    mutable QList<QPair<int, int>> m_kept;
    // Collapsed groups, by value key.
    QSet<QString> m_collapsed;
};

} // namespace z6
