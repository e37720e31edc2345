#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace z6 {

// One record: column names with their values. Names are matched without regard to case,
// as the engine does, so "edt_5_CITY" and "edt_5_City" address the same value.
class Row {
public:
    Row() = default;
    Row(std::initializer_list<std::pair<QString, QVariant>> init);

    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    int indexOf(const QString& column) const;
    int size() const { return int(m_names.size()); }
    bool isEmpty() const { return m_names.isEmpty(); }
    const QStringList& columns() const { return m_names; }
    const QString& columnAt(int i) const { return m_names.at(i); }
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
    void remove(const QString& column);

private:
    QStringList m_names;
    QVector<QVariant> m_values;
    QHash<QString, int> m_index; // lower-case name -> position
};

} // namespace z6
