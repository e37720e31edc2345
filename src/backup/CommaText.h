#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace z6::backup {

// The comma text of backup lines, on UTF-8 bytes. Written: values joined by commas; a value
// holding a comma, a double quote, a space or a control character is quoted with its quotes
// doubled. An empty text is written as two quotes and a missing value (null) as nothing, so
// that both come back as they were; older readers see an empty value either way.
namespace CommaText {

// Appends one value (with the comma before it when it is not the first of the line).
void append(QByteArray& line, QByteArrayView value, bool first);
// Appends a null value: nothing (the comma before it when it is not the first).
void appendNull(QByteArray& line, bool first);

// Splits a line: at commas outside quotes and at unquoted runs of spaces and control
// characters; a quoted value ends at its closing quote, a doubled quote standing for one.
// The splitter keeps its buffers from line to line.
class Splitter {
public:
    void split(QByteArrayView line);
    int size() const { return int(m_fields.size()); }
    QByteArrayView value(int i) const;
    // An unquoted empty value: the writer's null.
    bool isNull(int i) const { return m_fields[size_t(i)].null; }
    // The line ended inside a quoted value.
    bool unclosedQuote() const { return m_unclosed; }

private:
    struct Field {
        qsizetype start = 0;
        qsizetype length = 0;
        bool inScratch = false; // unquoted into m_scratch (a doubled quote inside)
        bool null = false;
    };
    QByteArrayView m_line;
    QByteArray m_scratch;
    std::vector<Field> m_fields;
    bool m_unclosed = false;
};

} // namespace CommaText
} // namespace z6::backup
