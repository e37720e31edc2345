#include "batch/EchLine.h"

#include <algorithm>

namespace z6 {

void EchLine::put(int column, const QString& value) {
    if (column <= 0)
        return;
    const qsizetype before = column - 1;
    if (m_text.size() < before)
        m_text.append(QString(before - m_text.size(), QLatin1Char(' ')));
    else
        m_text.truncate(before);
    m_text.append(value);
}

void EchLine::putRight(int column, const QString& value) {
    put(std::max<qsizetype>(1, column - value.size() + 1), value);
}

void EchLine::putDecimal(int column, const QString& code) {
    QString c = code.trimmed();
    qsizetype dot = c.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        dot = c.indexOf(QLatin1Char(' '));
        if (dot >= 0)
            c[dot] = QLatin1Char('.');
    }
    qsizetype start;
    if (dot >= 0)
        start = column + 1 - std::min<qsizetype>(dot + 1, 4);
    else
        start = column - c.size();
    put(int(std::max<qsizetype>(1, start)), c);
}

} // namespace z6
