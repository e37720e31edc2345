#include "backup/CommaText.h"

namespace z6::backup::CommaText {

namespace {

bool needsQuotes(QByteArrayView value) {
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == ',' || c == '"')
            return true;
    }
    return false;
}

bool isBlank(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 1 && c <= ' ';
}

} // namespace

void append(QByteArray& line, QByteArrayView value, bool first) {
    if (!first)
        line.append(',');
    if (value.isEmpty()) {
        line.append("\"\"", 2);
        return;
    }
    if (!needsQuotes(value)) {
        line.append(value);
        return;
    }
    line.append('"');
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '"') {
            line.append(value.sliced(from, i + 1 - from));
            line.append('"');
            from = i + 1;
        }
    }
    line.append(value.sliced(from));
    line.append('"');
}

void appendNull(QByteArray& line, bool first) {
    if (!first)
        line.append(',');
}

void Splitter::split(QByteArrayView line) {
    m_line = line;
    m_scratch.resize(0);
    m_fields.clear();
    m_unclosed = false;
    const char* const begin = line.data();
    const qsizetype n = line.size();
    qsizetype p = 0;
    // A zero byte ends the text, as it always did for these lines.
    auto at = [&](qsizetype i) -> char { return i < n ? begin[i] : '\0'; };
    while (isBlank(at(p)))
        ++p;
    while (at(p) != '\0') {
        Field f;
        if (at(p) == '"') {
            ++p;
            const qsizetype start = p;
            bool doubled = false;
            qsizetype end = -1;
            while (p < n) {
                if (begin[p] == '"') {
                    if (at(p + 1) == '"') {
                        doubled = true;
                        p += 2;
                        continue;
                    }
                    end = p;
                    ++p;
                    break;
                }
                ++p;
            }
            if (end < 0) {
                m_unclosed = true;
                end = n;
            }
            if (!doubled) {
                f.start = start;
                f.length = end - start;
            } else {
                f.inScratch = true;
                f.start = m_scratch.size();
                for (qsizetype i = start; i < end; ++i) {
                    m_scratch.append(begin[i]);
                    if (begin[i] == '"')
                        ++i;
                }
                f.length = m_scratch.size() - f.start;
            }
        } else {
            const qsizetype start = p;
            while (p < n) {
                const auto c = static_cast<unsigned char>(begin[p]);
                if (c <= ' ' || c == ',')
                    break;
                ++p;
            }
            f.start = start;
            f.length = p - start;
            f.null = f.length == 0;
        }
        m_fields.push_back(f);
        while (isBlank(at(p)))
            ++p;
        if (at(p) == ',') {
            if (at(p + 1) == '\0') {
                Field last;
                last.start = p + 1;
                last.null = true;
                m_fields.push_back(last);
            }
            do
                ++p;
            while (isBlank(at(p)));
        }
    }
}

QByteArrayView Splitter::value(int i) const {
    const Field& f = m_fields[size_t(i)];
    if (f.inScratch)
        return QByteArrayView(m_scratch.constData() + f.start, f.length);
    return QByteArrayView(m_line.data() + f.start, f.length);
}

} // namespace z6::backup::CommaText
