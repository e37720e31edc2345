/*
 * Keeps one record as a shared header of names and an own list of values, where value i belongs to
 * name i. Reads go through indexOf, which turns a name into a position, and the typed readers
 * build on value(), so a missing column and a null one look the same to them. Rows may share a
 * header, so set and remove call detach before they change names.
 */
#include "data/Row.h"

#include "data/DateText.h"

namespace z6 {

Row::Row(std::initializer_list<std::pair<QString, QVariant>> init) {
    for (const auto& [name, value] : init)
        set(name, value);
}

std::shared_ptr<Row::Header> Row::makeHeader(const QStringList& names) {
    auto h = std::make_shared<Header>();
    h->names = names;
    for (int i = 0; i < names.size(); ++i)
        h->index.emplace(names[i], i);
    return h;
}

// values must hold one entry for each header name, in the same order; value() indexes it without a
// check of its own.
Row::Row(std::shared_ptr<Header> header, QVector<QVariant> values)
    : m_header(std::move(header)), m_values(std::move(values)) {}

const QStringList& Row::columns() const {
    static const QStringList none;
    return m_header ? m_header->names : none;
}

// After this call m_header exists and belongs to this row alone, so a new or removed name does not
// show up in the other rows of the query.
void Row::detach() {
    if (!m_header)
        m_header = std::make_shared<Header>();
    else if (m_header.use_count() > 1)
        m_header = std::make_shared<Header>(*m_header);
}

int Row::indexOf(const QString& column) const {
    if (!m_header)
        return -1;
    auto it = m_header->index.find(column);
    return it == m_header->index.end() ? -1 : it->second;
}

QVariant Row::value(const QString& column) const {
    int i = indexOf(column);
    return i < 0 ? QVariant() : m_values[i];
}

QString Row::text(const QString& column) const {
    QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return DateText::toDisplay(v.toDate());
    return v.toString();
}

int Row::integer(const QString& column, int fallback) const {
    QVariant v = value(column);
    if (v.isNull())
        return fallback;
    // Conversion goes through text, so " 7 " gives 7, while "2.5" or "abc" gives the fallback.
    bool ok = false;
    int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

QDate Row::date(const QString& column) const {
    return DateText::toDate(value(column));
}

QDateTime Row::timestamp(const QString& column) const {
    return DateText::toTimestamp(value(column));
}

bool Row::isBlank(const QString& column) const {
    QVariant v = value(column);
    return v.isNull() || v.toString().trimmed().isEmpty();
}

void Row::set(const QString& column, const QVariant& value) {
    int i = indexOf(column);
    if (i < 0) {
        detach();
        m_header->index.emplace(column, int(m_header->names.size()));
        m_header->names.append(column);
        m_values.append(value);
    } else {
        m_values[i] = value;
    }
}

void Row::remove(const QString& column) {
    int i = indexOf(column);
    if (i >= 0) {
        detach();
        m_header->names.removeAt(i);
        m_values.removeAt(i);
        // Later positions move down: removing B from A, B, C takes C from 2 to 1, so the index is
        // rebuilt.
        m_header->index.clear();
        for (int k = 0; k < m_header->names.size(); ++k)
            m_header->index.emplace(m_header->names[k], k);
    }
}

} // namespace z6
