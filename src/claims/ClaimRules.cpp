/*
 * Checks and converts amounts, dates and diagnosis pointers as typed for claim columns.
 * isValidDate rests on parseTypedDate, so a text passes only when it is blank or gives a valid
 * date.
 */
#include "claims/ClaimRules.h"

#include "common/Money.h"
#include "data/ClaimColumns.h"
#include "data/DateText.h"

namespace z6::ClaimRules {

QString normalizeMoney(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("0.00");
    return Money::completeDecimals(text);
}

QDate parseTypedDate(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.size() == 10 && t.contains(QLatin1Char('/')))
        return DateText::parseDisplay(t);
    if (t.size() == 8) {
        for (QChar c : t)
            if (!c.isDigit())
                return {};
        // "01312024" is cut into 01, 31 and 2024 and read as "01/31/2024", so both typed forms
        // meet the same parser.
        return DateText::parseDisplay(t.left(2) + QLatin1Char('/') + t.mid(2, 2) +
                                      QLatin1Char('/') + t.mid(4));
    }
    return {};
}

bool isValidDate(const QString& typed) {
    if (typed.trimmed().isEmpty())
        return true;
    return parseTypedDate(typed).isValid();
}

QString badDateMessage() {
    return QStringLiteral("Date must be in the format MM/DD/YYYY.");
}

bool isValidPointer(const QString& pointer) {
    for (QChar c : pointer) {
        // Only capitals pass: "a" sorts after "L".
        if (c < QLatin1Char('A') || c > QLatin1Char('L'))
            return false;
    }
    return true;
}

QDate firstServiceDate(const Row& claim, const QDate& today) {
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        // A line whose date is empty or invalid is passed over.
        QDate d = claim.date(ClaimColumns::line(QStringLiteral("edtD_24a_"), n));
        if (d.isValid())
            return d;
    }
    return today;
}

} // namespace z6::ClaimRules
