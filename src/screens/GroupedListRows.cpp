#include "screens/GroupedListRows.h"

#include "data/DbError.h"

#include <algorithm>
#include <iterator>

namespace z6 {

GroupedListRows::GroupedListRows(const ListQuery& query, const SetValues& setValues, Run run,
                                 int pageSize, int pagesKept)
    : m_query(query), m_setValues(setValues), m_run(std::move(run)), m_pageSize(pageSize),
      m_pagesKept(pagesKept) {}

QString GroupedListRows::valueKey(const QVariant& value) {
    return value.isNull() ? QStringLiteral("\x01") : value.toString();
}

void GroupedListRows::putBack(const SetValues& set, const QString& key, QVector<QVariant>& values) {
    if (set.isEmpty())
        return;
    const auto it = set.constFind(key);
    if (it != set.cend())
        for (auto v = it->cbegin(); v != it->cend(); ++v)
            values[v.key()] = v.value();
}

void GroupedListRows::clear() {
    m_groups.clear();
    m_groupOfValue.clear();
    m_places.clear();
    m_kept.clear();
    m_rowCount = 0;
}

void GroupedListRows::read(const QList<int>& sumColumns) {
    clear();
    QVariantMap params;
    try {
        QSqlQuery q = m_run(m_query.groupTotalsSql(sumColumns, &params), params);
        while (q.next()) {
            Totals t;
            t.value = q.value(0);
            t.count = q.value(1).toInt();
            for (int i = 0; i < sumColumns.size(); ++i)
                t.sums.insert(sumColumns[i], q.value(2 + i).toLongLong());
            m_groupOfValue.insert(valueKey(t.value), int(m_groups.size()));
            m_groups << t;
        }
    } catch (const Error&) {
        clear();
        throw;
    }
    m_places.assign(size_t(m_groups.size()), Place());
    for (int g = 0; g < int(m_groups.size()); ++g)
        m_places[size_t(g)].expanded = !m_collapsed.contains(valueKey(m_groups[g].value));
    layOut();
    // The first rows shown.
    for (int g = 0; g < int(m_places.size()); ++g) {
        if (m_places[size_t(g)].expanded && m_groups[g].count > 0) {
            int first = 0;
            page(g, 0, &first);
            break;
        }
    }
}

void GroupedListRows::layOut() {
    int row = 0;
    for (int g = 0; g < int(m_places.size()); ++g) {
        m_places[size_t(g)].row = row;
        row += 1 + (m_places[size_t(g)].expanded ? m_groups[g].count : 0);
    }
    m_rowCount = row;
}

bool GroupedListRows::locate(int row, int* group, int* place) const {
    if (row < 0 || row >= m_rowCount || m_places.empty())
        return false;
    auto it = std::upper_bound(m_places.cbegin(), m_places.cend(), row,
                               [](int r, const Place& p) { return r < p.row; });
    if (it == m_places.cbegin())
        return false;
    --it;
    *group = int(it - m_places.cbegin());
    *place = row - it->row - 1;
    return *place < 0 || (it->expanded && *place < m_groups[*group].count);
}

int GroupedListRows::groupOfRow(int row) const {
    int g = 0, place = 0;
    return locate(row, &g, &place) && place < 0 ? g : -1;
}

QList<int> GroupedListRows::groupRows() const {
    QList<int> rows;
    for (const Place& p : m_places)
        rows << p.row;
    return rows;
}

void GroupedListRows::dropPages(int group) {
    // The keys stay: a row of a collapsed group is found again without reading.
    for (auto& [first, page] : m_places[size_t(group)].pages) {
        page.held = false;
        page.rows.clear();
        m_kept.removeOne(qMakePair(group, first));
    }
}

void GroupedListRows::mark(int group, bool expanded) {
    Place& p = m_places[size_t(group)];
    if (p.expanded == expanded)
        return;
    p.expanded = expanded;
    const QString value = valueKey(m_groups[group].value);
    if (expanded) {
        m_collapsed.remove(value);
    } else {
        m_collapsed.insert(value);
        dropPages(group);
    }
}

void GroupedListRows::setExpanded(int group, bool expanded) {
    mark(group, expanded);
    layOut();
}

void GroupedListRows::setAllExpanded(bool expanded) {
    for (int g = 0; g < int(m_places.size()); ++g)
        mark(g, expanded);
    layOut();
}

QVector<QVariant>* GroupedListRows::values(int row, QString* key) const {
    int g = 0, place = 0, first = 0;
    if (!locate(row, &g, &place) || place < 0)
        return nullptr;
    Page* p = page(g, place, &first);
    if (!p)
        return nullptr;
    if (key)
        *key = p->keys[place - first];
    return &p->rows[place - first];
}

int GroupedListRows::pagesRead() const {
    int n = 0;
    for (const Place& p : m_places)
        n += int(p.pages.size());
    return n;
}

void GroupedListRows::keep(int group, int first) const {
    const QPair<int, int> id(group, first);
    m_kept.removeOne(id);
    m_kept << id;
    while (m_kept.size() > m_pagesKept) {
        const QPair<int, int> old = m_kept.takeFirst();
        Page& p = m_places[size_t(old.first)].pages[old.second];
        p.held = false;
        p.rows.clear();
    }
}

void GroupedListRows::readPage(int group, int first, Page& page, const QVariantList& from,
                               bool fromIncluded, int offset) const {
    const bool again = !page.keys.isEmpty();
    QVariantMap params;
    const QString sql = m_query.groupPageSql(m_groups[group].value, from, fromIncluded, page.count,
                                             offset, &params);
    const int extra = m_query.extraOrderValues();
    const int keyIndex = m_query.columnCount();
    const int n = keyIndex + 1 + extra;
    QVector<QVector<QVariant>> rows(page.count);
    QStringList keys = again ? page.keys : QStringList();
    QVariantList last = page.last;
    QVariantList firstValues = page.first;
    try {
        QSqlQuery q = m_run(sql, params);
        int i = 0;
        while (i < page.count && q.next()) {
            QVector<QVariant> values(n);
            for (int c = 0; c < n; ++c)
                values[c] = q.value(c);
            const QString key = values[keyIndex].toString();
            QVariantList order;
            for (int e = 0; e < extra; ++e)
                order << values[keyIndex + 1 + e];
            order << values[keyIndex];
            if (again && key != keys[i]) {
                // Rows changed meanwhile keep their places until the list is read again.
                ++i;
                continue;
            }
            putBack(m_setValues, key, values);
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
    keep(group, first);
}

GroupedListRows::Page* GroupedListRows::page(int group, int place, int* first) const {
    if (group < 0 || group >= int(m_places.size()) || place < 0 || place >= m_groups[group].count)
        return nullptr;
    auto& pages = m_places[size_t(group)].pages;
    auto next = pages.upper_bound(place);
    int prevEnd = 0;
    const Page* prev = nullptr;
    if (next != pages.begin()) {
        auto it = std::prev(next);
        if (place < it->first + it->second.count) {
            *first = it->first;
            Page& found = it->second;
            if (!found.held) {
                if (!found.first.isEmpty())
                    readPage(group, it->first, found, found.first, true, 0);
                else
                    readPage(group, it->first, found, {}, false, it->first);
            } else {
                keep(group, it->first);
            }
            return &found;
        }
        prevEnd = it->first + it->second.count;
        prev = &it->second;
    }
    // A page of its own for the place, filling the gap between the pages around it: it starts
    // at the place, or ends where the next page starts when that is near.
    const int nextStart = next != pages.end() ? next->first : m_groups[group].count;
    const int start = qMax(prevEnd, qMin(place, nextStart - m_pageSize));
    Page fresh;
    fresh.count = qMin(start + m_pageSize, nextStart) - start;
    const QVariantList prevLast = prev ? prev->last : QVariantList();
    auto it = pages.emplace(start, std::move(fresh)).first;
    // Right after a page read before: from its last row, as scrolling down reads; elsewhere by
    // the place in the group.
    if (start == prevEnd && start > 0 && !prevLast.isEmpty())
        readPage(group, start, it->second, prevLast, false, 0);
    else
        readPage(group, start, it->second, {}, false, start);
    *first = start;
    return &it->second;
}

int GroupedListRows::loadedRow(const QString& key, int* group) const {
    for (int g = 0; g < int(m_places.size()); ++g) {
        for (const auto& [first, page] : m_places[size_t(g)].pages) {
            const int i = int(page.keys.indexOf(key));
            if (i < 0)
                continue;
            *group = g;
            return m_places[size_t(g)].row + 1 + first + i;
        }
    }
    return -1;
}

int GroupedListRows::placeRow(const QVariantList& orderValues, int* group) {
    const int g = m_groupOfValue.value(valueKey(orderValues.first()), -1);
    if (g < 0)
        return -1; // a group that came into being after the list was read
    QVariantMap params;
    QSqlQuery c = m_run(m_query.groupCountUpToSql(m_groups[g].value, orderValues, &params), params);
    const int place = c.next() ? c.value(0).toInt() - 1 : -1;
    if (place < 0 || place >= m_groups[g].count)
        return -1; // the group changed meanwhile
    auto& pages = m_places[size_t(g)].pages;
    auto next = pages.upper_bound(place);
    const bool inPage =
        next != pages.begin() && place < std::prev(next)->first + std::prev(next)->second.count;
    if (!inPage) {
        // A page that starts at the row itself, read from its order values.
        const int nextStart = next != pages.end() ? next->first : m_groups[g].count;
        Page fresh;
        fresh.count = qMin(place + m_pageSize, nextStart) - place;
        auto it = pages.emplace(place, std::move(fresh)).first;
        readPage(g, place, it->second, orderValues, true, 0);
    }
    *group = g;
    return m_places[size_t(g)].row + 1 + place;
}

} // namespace z6
