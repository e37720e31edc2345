#pragma once

#include "data/Row.h"

#include <QDate>
#include <QString>

namespace z6 {

// The value rules every part of the program applies to claim columns.
namespace ClaimRules {

// Two decimals for an amount box: "" -> "0.00", "12" -> "12.00", "12." -> "12.00",
// "12.5" -> "12.50"; anything else (such as "12.345") is returned unchanged.
QString normalizeMoney(const QString& text);

// A date as typed: empty is valid; ten characters with "/" must read as MM/DD/YYYY; eight
// characters must read as MMDDYYYY; anything else is not valid.
bool isValidDate(const QString& typed);
// The date such a text stands for (invalid for empty or bad text).
QDate parseTypedDate(const QString& typed);
// The message the finds show for a bad date.
QString badDateMessage();

// 02/12 diagnosis pointer: every character one of "A".."L" (empty passes).
bool isValidPointer(const QString& pointer);

// From date of the lowest-numbered service line that has one; today when none has.
QDate firstServiceDate(const Row& claim, const QDate& today = QDate::currentDate());

} // namespace ClaimRules
} // namespace z6
