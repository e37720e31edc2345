#include "data/KeyTexts.h"

#include <QSet>

#include <algorithm>

namespace z6 {

QString positionalMarks(qsizetype n) {
    return n <= 0 ? QString() : QStringLiteral("?") + QStringLiteral(",?").repeated(n - 1);
}

void KeyTexts::assign(const QStringList& keys, qsizetype from, qsizetype n, bool distinct) {
    from = std::clamp<qsizetype>(from, 0, keys.size());
    n = std::clamp<qsizetype>(n, 0, keys.size() - from);
    m_bytes.resize(0);
    m_ends.clear();
    m_views.clear();
    QSet<QStringView> seen;
    if (distinct)
        seen.reserve(n);
    for (qsizetype i = from; i < from + n; ++i) {
        const QString& key = keys[i];
        if (distinct) {
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        // Keys are nearly always plain ASCII: narrowed in place, without a text of their own.
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + key.size());
        char* d = m_bytes.data() + at;
        bool ascii = true;
        for (const QChar c : key) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                ascii = false;
                break;
            }
            *d++ = char(u);
        }
        if (!ascii) {
            m_bytes.resize(at);
            m_bytes += key.toUtf8();
        }
        m_ends.push_back(m_bytes.size());
    }
    // The buffer is complete: views into it cannot move any more.
    qsizetype start = 0;
    for (const qsizetype end : m_ends) {
        m_views.emplace_back(m_bytes.constData() + start, end - start);
        start = end;
    }
}

} // namespace z6
