#include "data/ValueRules.h"

#include "data/ClaimColumns.h"
#include "data/Keys.h"

#include <QDate>

namespace z6::ValueRules {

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

bool isDate(QByteArrayView v) {
    int y, m, d;
    return v.size() >= 10 && v[4] == '-' && v[7] == '-' && digits(v, 0, 4, y) &&
           digits(v, 5, 2, m) && digits(v, 8, 2, d) && QDate::isValid(y, m, d);
}

bool isWholeNumber(QByteArrayView v) {
    qsizetype i = (v.startsWith('-') || v.startsWith('+')) ? 1 : 0;
    if (i == v.size() || v.size() - i > 18)
        return false;
    for (; i < v.size(); ++i)
        if (v[i] < '0' || v[i] > '9')
            return false;
    return true;
}

bool isClaimTable(const QString& table) {
    return table.compare(QLatin1String("Claim"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("ClaimDefault"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isStoredTimestamp(QByteArrayView v) {
    if (v.size() == 10)
        return isDate(v);
    int h, m, s;
    return v.size() == 19 && isDate(v) && v[10] == ' ' && v[13] == ':' && v[16] == ':' &&
           digits(v, 11, 2, h) && digits(v, 14, 2, m) && digits(v, 17, 2, s) && h < 24 && m < 60 &&
           s < 60;
}

bool isMoney(QStringView t) {
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    int whole = 0, sinceComma = -1, decimals = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u',') {
            // Thousands set off by commas: groups of three, none after the point.
            if (decimals >= 0 || whole == 0 || (sinceComma >= 0 && sinceComma != 3) ||
                (sinceComma < 0 && whole > 3))
                return false;
            sinceComma = 0;
        } else if (c == u'.') {
            if (decimals >= 0)
                return false;
            decimals = 0;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (decimals >= 0) {
                if (++decimals > 2)
                    return false;
            } else {
                ++whole;
                if (sinceComma >= 0)
                    ++sinceComma;
            }
        } else {
            return false;
        }
    }
    if (sinceComma >= 0 && sinceComma != 3)
        return false;
    return whole > 0 || decimals > 0;
}

Rule ruleFor(const QString& table, const QString& column, const QString& declaredType,
             bool firstColumn) {
    const QString type = declaredType.toUpper();
    const bool keyLike = column.startsWith(QLatin1String("ID_"), Qt::CaseInsensitive) &&
                         type == QLatin1String("VARCHAR(38)");
    if (keyLike)
        return firstColumn ? Rule::Key : Rule::KeyOrEmpty;
    if (column.compare(QLatin1String("IsActive"), Qt::CaseInsensitive) == 0)
        return Rule::Flag;
    if (isClaimTable(table) && ClaimColumns::indexOf(column) >= 0) {
        switch (ClaimColumns::kindOf(column)) {
        case ClaimColumns::Kind::Amount:
            return Rule::Money;
        case ClaimColumns::Kind::Code:
            return Rule::BoxCode;
        case ClaimColumns::Kind::Flag:
            return Rule::Flag;
        default:
            break;
        }
    }
    if (type == QLatin1String("DATE"))
        return Rule::Date;
    if (type == QLatin1String("DATETIME") || type == QLatin1String("TIMESTAMP"))
        return Rule::Timestamp;
    if (type == QLatin1String("SMALLINT") || type == QLatin1String("INTEGER") ||
        type == QLatin1String("BIGINT") || type == QLatin1String("INT"))
        return Rule::WholeNumber;
    return Rule::None;
}

QString check(Rule rule, QByteArrayView v) {
    if (v.isEmpty())
        return rule == Rule::Key ? QStringLiteral("is empty; a record needs its key") : QString();
    switch (rule) {
    case Rule::None:
        return {};
    case Rule::WholeNumber:
        return isWholeNumber(v) ? QString() : QStringLiteral("is not a whole number");
    case Rule::BoxCode: {
        int n = 0;
        return v.size() == 1 && digits(v, 0, 1, n)
                   ? QString()
                   : QStringLiteral("is not a box of the group (0 to 9)");
    }
    case Rule::Date:
        return v.size() == 10 && isDate(v) ? QString() : QStringLiteral("is not a date");
    case Rule::Timestamp:
        return isStoredTimestamp(v) ? QString() : QStringLiteral("is not a date and time");
    case Rule::Money:
        return isMoney(QString::fromUtf8(v)) ? QString() : QStringLiteral("is not an amount");
    case Rule::Flag:
        return v == "Y" || v == "N" ? QString() : QStringLiteral("is not Y or N");
    case Rule::Key:
    case Rule::KeyOrEmpty:
        return isKey(QString::fromLatin1(v)) ? QString() : QStringLiteral("is not a key");
    }
    return {};
}

} // namespace z6::ValueRules
