#pragma once

#include <QString>
#include <vector>

namespace z6::legacy {

// Values the conversion could not store (a date that is no date, a number that is no number).
// The conversion goes on without them; they are counted, shown with the closing message and
// written to a report so that nothing goes missing unseen.
struct SkippedValue {
    QString table;  // the table the value was meant for
    QString key;    // the row's key in the legacy data (a claim number for claims)
    QString column; // the column the value was meant for
    QString value;  // the value as the legacy data held it
};

class SkippedValues {
public:
    void add(SkippedValue v) { m_values.push_back(std::move(v)); }
    int count() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    const std::vector<SkippedValue>& values() const { return m_values; }
    void clear() { m_values.clear(); }

    // The report as text: a heading line, then one line a value (tab-separated table, legacy
    // key, column, value; tabs and line breaks inside a value are written as \t, \n, \r).
    QByteArray reportText(const QString& sourceFile) const;
    // Writes the report into the folder as "Legacy Conversion Skipped Values.txt", or, when
    // such a file exists, with the first free number ("... (2).txt"): an earlier report is
    // never overwritten. Written whole or not at all. Returns the path. Throws z6::Error.
    QString writeReport(const QString& folder, const QString& sourceFile) const;

private:
    std::vector<SkippedValue> m_values;
};

} // namespace z6::legacy
