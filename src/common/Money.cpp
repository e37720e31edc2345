#include "common/Money.h"

#include <algorithm>
#include <limits>

namespace z6 {

namespace {

// Parses a decimal text into an integer scaled by 10^4; rounds further digits.
// Accepts an optional sign, digits and an optional point with digits (at least one digit in
// all); thousands commas and dollar signs anywhere are ignored; blank reads as zero.
std::optional<int64_t> parseScaled(QStringView t) {
    t = t.trimmed();
    bool negative = false, signSeen = false, point = false, anything = false;
    int wholeDigits = 0, fracDigits = 0;
    int64_t whole = 0, frac = 0;
    bool roundUp = false;
    for (QChar ch : t) {
        const char16_t c = ch.unicode();
        if (c == u',' || c == u'$')
            continue;
        if ((c == u'+' || c == u'-') && !signSeen && !anything && !point) {
            signSeen = true;
            negative = c == u'-';
            continue;
        }
        signSeen = true; // a sign only in front
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anything = true;
        const int d = int(c - u'0');
        if (!point) {
            if (++wholeDigits > 14)
                return std::nullopt;
            whole = whole * 10 + d;
        } else {
            ++fracDigits;
            if (fracDigits <= 4)
                frac = frac * 10 + d;
            else if (fracDigits == 5)
                roundUp = d >= 5;
        }
    }
    if (!anything)
        return (signSeen || point) ? std::nullopt : std::optional<int64_t>(0);
    for (int i = std::min(fracDigits, 4); i < 4; ++i)
        frac *= 10;
    int64_t value = whole * 10000 + frac + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

int64_t roundDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    int64_t r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += value < 0 ? -1 : 1;
    return q;
}

QString format(int64_t scaled, int decimals) {
    // Written from the right into a buffer: amounts are formatted by the hundred thousand in
    // batch and print runs.
    Q_ASSERT(decimals >= 0 && decimals <= 18);
    const bool negative = scaled < 0;
    uint64_t a = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    char text[48];
    int at = int(sizeof text);
    for (int i = 0; i < decimals; ++i) {
        text[--at] = char('0' + a % 10);
        a /= 10;
    }
    if (decimals > 0)
        text[--at] = '.';
    do {
        text[--at] = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative)
        text[--at] = '-';
    return QString::fromLatin1(text + at, qsizetype(sizeof text) - at);
}

} // namespace

std::optional<Money> Money::parse(const QString& text) {
    auto v = parseScaled(text);
    if (!v)
        return std::nullopt;
    return fromUnits(*v);
}

Money Money::parseOrZero(const QString& text) {
    return parse(text).value_or(Money());
}

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// a * b, or the largest value of the product's sign when it does not fit.
int64_t saturatingTimes(int64_t a, int64_t b) {
    if (a == 0 || b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    const uint64_t ua = a < 0 ? uint64_t(0) - uint64_t(a) : uint64_t(a);
    const uint64_t ub = b < 0 ? uint64_t(0) - uint64_t(b) : uint64_t(b);
    if (ua > uint64_t(kMax) / ub)
        return negative ? -kMax : kMax;
    const int64_t product = int64_t(ua * ub);
    return negative ? -product : product;
}

int64_t saturatingPlus(int64_t a, int64_t b) {
    if (b > 0 && a > kMax - b)
        return kMax;
    if (b < 0 && a < -kMax - b)
        return -kMax;
    return a + b;
}

} // namespace

Money Money::times(const QString& quantity) const {
    const auto q = parseScaled(quantity);
    if (!q)
        return Money();
    // units * q is scaled by 10^8; bring it back to 10^4 without a wider integer type: the
    // quantity's whole part gives an exact product, its four decimals one that is rounded.
    // Both parts have the sign of the result, so rounding the second rounds the sum.
    const int64_t whole = *q / 10000;
    const int64_t fraction = *q % 10000;
    const int64_t exact = saturatingTimes(m_units, whole);
    const int64_t partial = saturatingTimes(m_units, fraction);
    return fromUnits(saturatingPlus(exact, roundDiv(partial, 10000)));
}

QString Money::completeDecimals(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text + QStringLiteral(".00");
    const qsizetype decimals = text.size() - dot - 1;
    if (decimals == 0)
        return text + QStringLiteral("00");
    if (decimals == 1)
        return text + QLatin1Char('0');
    return text;
}

QString Money::toString() const {
    return format(roundDiv(m_units, 100), 2);
}

QString Money::toString4() const {
    return format(m_units, 4);
}

} // namespace z6
