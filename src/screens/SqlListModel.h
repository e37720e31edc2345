#pragma once

#include "export/ListQuery.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>
#include <functional>

namespace z6 {

class MainDB;
class Row;

// A read-only table model over a list query that loads its rows a page at a time as the view
// scrolls (canFetchMore/fetchMore). Each page is its own short statement, so an open list
// holds no lock on the database between pages. Sorting and the find run in SQL.
class SqlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageSize = 256;

    SqlListModel(MainDB& db, ListQuery query, QObject* parent = nullptr);

    const ListQuery& query() const { return m_query; }

    // Re-reads from the first page (after a find, a sort or changes to the table).
    void reload();
    void setFind(int column, const QString& text);
    void clearFind();
    // Changes the query (find, condition) and re-reads once.
    void changeQuery(const std::function<void(ListQuery&)>& change);

    // Rows whose column holds this text are drawn on this background.
    void setRowBackground(int column, const QString& value, const QColor& colour);
    // Changes a value of a loaded row in place, without reading the list again: the row stays
    // where it is until the next re-read, even when the find would no longer let it through.
    void setLoadedValue(int row, int column, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // True when the list has no rows at all (after the first page was read).
    bool isEmpty() const { return m_rows.isEmpty() && m_atEnd; }
    // Every value of a loaded row by field name (the key under its own name too).
    Row rowValues(int row) const;
    QString keyOf(int row) const;
    // Loads pages until the row with this key is found; -1 when it is not in the list.
    int rowOfKey(const QString& key);

Q_SIGNALS:
    void loadFailed(const QString& message);

private:
    void loadPage();
    void readPage(QVector<QVector<QVariant>>* out, QString* failure);

    MainDB& m_db;
    ListQuery m_query;
    QVector<QVector<QVariant>> m_rows;
    bool m_atEnd = false;
    bool m_fetching = false;
    int m_backgroundColumn = -1;
    QString m_backgroundValue;
    QColor m_background;
};

} // namespace z6
