#include "data/Row.h"

#include "data/DateText.h"

namespace z6 {

Row::Row(std::initializer_list<std::pair<QString, QVariant>> init) {
    for (const auto& [name, value] : init)
        set(name, value);
}

int Row::indexOf(const QString& column) const {
    return m_index.value(column.toLower(), -1);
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
        m_index.insert(column.toLower(), int(m_names.size()));
        m_names.append(column);
        m_values.append(value);
    } else {
        m_values[i] = value;
    }
}

void Row::remove(const QString& column) {
    int i = indexOf(column);
    if (i >= 0) {
        m_names.removeAt(i);
        m_values.removeAt(i);
        m_index.clear();
        for (int k = 0; k < m_names.size(); ++k)
            m_index.insert(m_names[k].toLower(), k);
    }
}

} // namespace z6
