#include "common/TextFormat.h"

#include "common/Money.h"

#include <QRegularExpression>

namespace z6::TextFormat {

QString FormatName(const QString& text, bool insertCommas) {
    QString t = text.trimmed();
    if (insertCommas && !t.isEmpty() && !t.contains(QLatin1Char(','))) {
        static const QRegularExpression spaces(QStringLiteral(" +"));
        t.replace(spaces, QStringLiteral(","));
    }
    return t;
}

QString FormatPhone(const QString& text) {
    if (text.size() != 10)
        return text;
    return text.left(3) + QStringLiteral("  ") + text.mid(3);
}

bool isZeroAmount(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String("0.00") || t == QLatin1String("0,00") || t == QLatin1String("0") ||
           t == QLatin1String("00");
}

QString FormatAmount(const QString& text, bool showPunctuation, bool printZero) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (isZeroAmount(t)) {
        if (!printZero)
            return {};
        return showPunctuation ? QStringLiteral("0.00") : QStringLiteral("0 00");
    }
    QString v = Money::completeDecimals(t);
    if (!showPunctuation) {
        v.replace(QLatin1Char('.'), QLatin1Char(' '));
        v.replace(QLatin1Char(','), QLatin1Char(' '));
    }
    return v;
}

QString FormatAmountDigits(const QString& text, bool printZero) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (isZeroAmount(t))
        return printZero ? QStringLiteral("000") : QString();
    QString v = Money::completeDecimals(t);
    v.remove(QLatin1Char('.'));
    v.remove(QLatin1Char(','));
    return v;
}

QString DigitsOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

} // namespace z6::TextFormat
