#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace z6 {

// One text line of a claim batch block, built by placing values at fixed character columns
// (counted from 1). Placing a value first pads the line with spaces up to the column before it,
// or cuts the line back to that length, so a later value overwrites what an earlier one wrote
// from its column on. The end of the line is never padded beyond what the placings did.
// Values are plain ASCII by the time they get here (EchFormat::toAscii); any other character
// is written as "?".
class EchLine {
public:
    // The value starts at the column; a column of 0 or less writes nothing.
    void put(int column, QStringView value);
    // The value's last character lands in the column (never starting before column 1). An
    // empty value still pads the line up to the column.
    void putRight(int column, QStringView value);
    // Diagnosis code aligned on its decimal point: a "." at position 1 to 4 of the code lands
    // in the column; a code without "." but with a space has its first space turned into ".";
    // a code with neither ends in the column before. Surrounding blanks are ignored.
    void putDecimal(int column, QStringView code);

    // Empties the line, keeping its memory for the next one.
    void clear() { m_size = 0; }
    QByteArrayView bytes() const { return QByteArrayView(m_buffer.data(), m_size); }
    QString text() const { return QString::fromLatin1(m_buffer.data(), m_size); }

private:
    // A line is written thousands of times in a run: its own buffer, grown when needed and
    // never cleared, and the length used.
    std::vector<char> m_buffer;
    qsizetype m_size = 0;
};

} // namespace z6
