#pragma once

#include <QString>

namespace z6 {

// Text formatting shared by the printed form and the .ech batch file.
namespace TextFormat {

// Trims the text; with insertCommas on, a non-empty text without a comma has every run of
// spaces replaced by one comma ("DOE JANE" -> "DOE,JANE").
QString FormatName(const QString& text, bool insertCommas = false);

// Exactly ten characters become area code, two spaces, the remaining seven
// ("2125551234" -> "212  5551234"); anything else is returned unchanged.
QString FormatPhone(const QString& text);

// Money for the amount boxes: blank prints nothing; a zero ("0.00", "0,00", "0", "00")
// prints "0.00" with both flags on, "0 00" with only printZero on, nothing without printZero;
// otherwise two decimals are completed and, without showPunctuation, every "." and "," becomes
// one space ("125.5" -> "125 50").
QString FormatAmount(const QString& text, bool showPunctuation, bool printZero);

// Box 20 as whole cents: blank prints nothing; a zero prints "000" with printZero, else
// nothing; otherwise two decimals are completed and every "." and "," removed ("45.5" -> "4550").
QString FormatAmountDigits(const QString& text, bool printZero);

// The digits of a text and nothing else ("(212)555-0100" -> "2125550100").
QString DigitsOnly(const QString& text);

// True for the texts that count as a zero amount ("0.00", "0,00", "0", "00").
bool isZeroAmount(const QString& text);

} // namespace TextFormat
} // namespace z6
