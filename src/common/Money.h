#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace z6 {

// A money amount in integer ten-thousandths of a dollar, so that sums are exact.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t tenThousandths) {
        Money m;
        m.m_units = tenThousandths;
        return m;
    }
    static constexpr Money fromCents(int64_t cents) { return fromUnits(cents * 100); }

    // Parses "12", "12.5", "-3.25", "1,234.56", "$5" (up to four decimals are kept exactly,
    // further digits are rounded half away from zero). Empty text is zero; anything else that
    // is not a number gives nothing.
    static std::optional<Money> parse(const QString& text);
    // Like parse, but text that is not a number counts as zero.
    static Money parseOrZero(const QString& text);

    int64_t units() const { return m_units; }
    bool isZero() const { return m_units == 0; }

    Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money& operator+=(Money o) {
        m_units += o.m_units;
        return *this;
    }
    bool operator==(const Money&) const = default;
    auto operator<=>(const Money&) const = default;
    // Multiplies by a quantity such as days or units ("2", "1.5"); the result keeps four
    // decimals, rounded half away from zero. A quantity that is not a number gives zero; a
    // product beyond the range of the type stops at its largest value.
    Money times(const QString& quantity) const;

    // The two-decimal form of an amount as typed: "12" -> "12.00", "12." -> "12.00",
    // "12.5" -> "12.50", ".5" -> ".50"; text with two or more decimals is kept as it is, and so
    // are its thousands separators. Amount boxes and the printed forms both complete amounts
    // this way.
    static QString completeDecimals(const QString& text);

    // Two decimals, rounded half away from zero, no thousands separators ("1234.50").
    QString toString() const;
    // Four decimals ("1234.5000").
    QString toString4() const;

private:
    int64_t m_units = 0;
};

} // namespace z6
