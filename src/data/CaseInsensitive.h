#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <unordered_map>

namespace z6 {

// Hashing and comparing names without regard to case, without making lower-case copies:
// column names are looked up for every value of every row.
struct CaseInsensitiveHash {
    size_t operator()(QStringView s) const noexcept {
        size_t h = 1469598103934665603ull;
        for (QChar c : s) {
            char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            else if (u > 0x7f)
                u = c.toLower().unicode();
            h = (h ^ u) * 1099511628211ull;
        }
        return h;
    }
    size_t operator()(const QString& s) const noexcept { return (*this)(QStringView(s)); }
};

struct CaseInsensitiveEqual {
    bool operator()(QStringView a, QStringView b) const noexcept {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }
    bool operator()(const QString& a, const QString& b) const noexcept {
        return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive) == 0;
    }
};

template <typename V>
using CaseInsensitiveMap =
    std::unordered_map<QString, V, CaseInsensitiveHash, CaseInsensitiveEqual>;

} // namespace z6
