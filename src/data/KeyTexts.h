#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace z6 {

// "?,?,...": n positional values, which the engine numbers as it reads them (named ones are
// looked up in a list, which grows with the square of their number).
QString positionalMarks(qsizetype n);

// A slice of record keys as UTF-8 texts for a kept statement "... WHERE key IN (?,?,...)":
// one buffer for all of them, views into it for MainDB::selectTexts / execPositionalTexts.
// The views stay valid until the next assign.
class KeyTexts {
public:
    // Keys from..from+n (as many as there are); with distinct, each key once, in the order
    // first named.
    void assign(const QStringList& keys, qsizetype from, qsizetype n, bool distinct = false);
    void assign(const QStringList& keys, bool distinct = false) {
        assign(keys, 0, keys.size(), distinct);
    }

    qsizetype size() const { return qsizetype(m_views.size()); }
    const std::vector<QByteArrayView>& views() const { return m_views; }
    // The marks for as many values as the slice holds.
    QString marks() const { return positionalMarks(size()); }

private:
    QByteArray m_bytes;
    std::vector<QByteArrayView> m_views;
    std::vector<qsizetype> m_ends;
};

} // namespace z6
