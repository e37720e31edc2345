/*
 * Builds one fixed-column text line in a reused buffer. Right-aligned and decimal-aligned values
 * are first turned into a start column and then go through the same placing step, which also sets
 * the new line length.
 */
#include "batch/EchLine.h"

#include <algorithm>

namespace z6 {

void EchLine::put(int column, QStringView value) {
    if (column <= 0)
        return;
    const qsizetype before = column - 1;
    const qsizetype size = before + value.size();
    if (size_t(size) > m_buffer.size())
        m_buffer.resize(std::max<size_t>(size_t(size), 2 * m_buffer.size() + 64));
    char* p = m_buffer.data();
    for (qsizetype i = m_size; i < before; ++i)
        p[i] = ' ';
    p += before;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        *p++ = u >= 0x20 && u < 0x7F ? char(u) : '?';
    }
    m_size = size;
}

void EchLine::putRight(int column, QStringView value) {
    put(int(std::max<qsizetype>(1, column - value.size() + 1)), value);
}

void EchLine::putDecimal(int column, QStringView code) {
    QString c = code.trimmed().toString();
    qsizetype dot = c.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        dot = c.indexOf(QLatin1Char(' '));
        if (dot >= 0)
            c[dot] = QLatin1Char('.');
    }
    qsizetype start;
    // With the point at index 3 and column 10 the code starts at 7. The shift is capped at 4, so a
    // point further right lands beyond the column.
    if (dot >= 0)
        start = column + 1 - std::min<qsizetype>(dot + 1, 4);
    else
        start = column - c.size();
    put(int(std::max<qsizetype>(1, start)), c);
}

} // namespace z6
