#pragma once

#include <QByteArrayView>
#include <QString>

namespace z6 {

// The rules a stored value of a column must meet, whoever writes it: the screens, the claim
// import and the restore of a backup. Values are checked in their stored form (dates ISO).
namespace ValueRules {

enum class Rule {
    None,
    WholeNumber, // an integer column: optional sign and digits
    BoxCode,     // a check-box group of the claim: 0 (none ticked) to 9
    Date,        // YYYY-MM-DD of a real day
    Timestamp,   // YYYY-MM-DD HH:MM:SS of a real moment
    Money,       // an amount box
    Flag,        // Y or N
    Key,         // a record's own key: a braced upper-case GUID
    KeyOrEmpty,  // a key naming another record, or nothing
};

// The rule of a column from its table, name, declared type and place (the first column is
// the record's key).
Rule ruleFor(const QString& table, const QString& column, const QString& declaredType,
             bool firstColumn);

// Why a value (UTF-8) breaks the rule, as "is not a date" and the like; empty when it does
// not. An empty value passes every rule but Key.
QString check(Rule rule, QByteArrayView value);

// A date (YYYY-MM-DD) or time stamp (YYYY-MM-DD HH:MM:SS) in its stored form, of a real day and
// moment.
bool isStoredTimestamp(QByteArrayView value);

// An amount as the amount boxes take it: optional minus, digits (thousands may be set off by
// commas in groups of three), at most two decimals. "abc", "1,0,0" and "ten dollars" are not.
bool isMoney(QStringView text);

} // namespace ValueRules
} // namespace z6
