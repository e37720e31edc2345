#include "backup/BackupValues.h"

#include "backup/BackupFormat.h"
#include "data/ValueRules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace z6::backup {

ColumnKind columnKind(const QString& declaredType) {
    const QString t = declaredType.toUpper();
    if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME") ||
        t == QLatin1String("TIMESTAMP"))
        return ColumnKind::Dated;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return ColumnKind::Binary;
    return ColumnKind::Plain;
}

namespace Values {

namespace {

bool digits(QByteArrayView v, qsizetype from, qsizetype n, int& value) {
    value = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char c = v[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool validTime(QByteArrayView v, qsizetype at) {
    int h, m, s;
    return v[at] == ' ' && v[at + 3] == ':' && v[at + 6] == ':' && digits(v, at + 1, 2, h) &&
           digits(v, at + 4, 2, m) && digits(v, at + 7, 2, s) && h < 24 && m < 60 && s < 60;
}

} // namespace

bool appendDisplay(QByteArray& out, QByteArrayView v) {
    if (!ValueRules::isStoredTimestamp(v))
        return false;
    out.append(v.sliced(5, 2))
        .append('/')
        .append(v.sliced(8, 2))
        .append('/')
        .append(v.sliced(0, 4));
    if (v.size() == 19)
        out.append(v.sliced(10));
    return true;
}

bool appendStored(QByteArray& out, QByteArrayView v) {
    if (v.size() == 10 || v.size() == 19) {
        int y, m, d;
        if (v[2] == '/' && v[5] == '/' && digits(v, 0, 2, m) && digits(v, 3, 2, d) &&
            digits(v, 6, 4, y) && QDate::isValid(y, m, d) && (v.size() == 10 || validTime(v, 10))) {
            out.append(v.sliced(6, 4))
                .append('-')
                .append(v.sliced(0, 2))
                .append('-')
                .append(v.sliced(3, 2));
            if (v.size() == 19)
                out.append(v.sliced(10));
            return true;
        }
    }
    // Times with AM/PM, as files of earlier releases have them.
    if (v.size() >= 16 && v.size() <= 22 && (v.endsWith("AM") || v.endsWith("PM"))) {
        const QDateTime t =
            QLocale::c().toDateTime(QString::fromLatin1(v), QStringLiteral("M/d/yyyy h:mm:ss AP"));
        if (t.isValid()) {
            out.append(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
            return true;
        }
    }
    return false;
}

void appendHex(QByteArray& out, QByteArrayView bytes) {
    static const char digitsOf[] = "0123456789abcdef";
    const qsizetype at = out.size();
    out.resize(at + bytes.size() * 2);
    char* p = out.data() + at;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        *p++ = digitsOf[c >> 4];
        *p++ = digitsOf[c & 15];
    }
}

bool appendFromHex(QByteArray& out, QByteArrayView hex) {
    if (hex.size() % 2 != 0)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    const qsizetype at = out.size();
    out.reserve(at + hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            out.resize(at);
            return false;
        }
        out.append(char((hi << 4) | lo));
    }
    return true;
}

} // namespace Values
} // namespace z6::backup
