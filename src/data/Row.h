#pragma once

#include "data/CaseInsensitive.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace z6 {

// One record: column names with their values. Names are matched without regard to case,
// as the engine does, so "edt_5_CITY" and "edt_5_City" address the same value.
class Row {
public:
    // Column names shared by the rows of one query, so reading many rows does not index the
    // same names again for each row.
    struct Header {
        QStringList names;
        CaseInsensitiveMap<int> index;
    };
    static std::shared_ptr<Header> makeHeader(const QStringList& names);

    Row() = default;
    Row(std::shared_ptr<Header> header, QVector<QVariant> values);
    Row(std::initializer_list<std::pair<QString, QVariant>> init);

    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    int indexOf(const QString& column) const;
    int size() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.isEmpty(); }
    const QStringList& columns() const;
    const std::shared_ptr<Header>& header() const { return m_header; }
    const QString& columnAt(int i) const { return m_header->names.at(i); }
    const QVariant& valueAt(int i) const { return m_values.at(i); }

    QVariant value(const QString& column) const;
    // Text of a column; null and missing read as an empty text.
    QString text(const QString& column) const;
    int integer(const QString& column, int fallback = 0) const;
    QDate date(const QString& column) const;
    QDateTime timestamp(const QString& column) const;
    // True when the column is missing, null or holds only blanks.
    bool isBlank(const QString& column) const;

    void set(const QString& column, const QVariant& value);
    void setAt(int i, const QVariant& value) { m_values[i] = value; }
    void remove(const QString& column);

private:
    void detach();
    std::shared_ptr<Header> m_header;
    QVector<QVariant> m_values;
};

} // namespace z6
