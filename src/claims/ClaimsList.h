#pragma once

#include "export/ListQuery.h"

#include <QDate>
#include <QHash>
#include <QStringList>

namespace z6 {

class MainDB;

// The claims list as the window and the command line show it: one query, one set of
// conditions, one way of writing a cell.
namespace ClaimsList {

// "Show Previous :" entries.
enum class Range { TwelveMonths, AllClaims };
QStringList rangeCaptions();

// The grid's columns, shown ones first in grid order, then the ones the actions read
// (IsActive, the claim links, box 11d). The key rides last. Sorted by "Patient Name".
ListQuery baseQuery();

// Field names of the columns the actions and colours read.
inline constexpr const char* kIsActive = "IsActive";
inline constexpr const char* kIsPaid = "isPaid";
inline constexpr const char* kStatus = "Status";
inline constexpr const char* kPrimary = "ID_Claim_Primary";
inline constexpr const char* kSecondary = "ID_Claim_Secondary";
inline constexpr const char* kOtherPlan = "chk_11d";

struct Conditions {
    Range range = Range::TwelveMonths;
    bool includeInactive = false;
    // The find: a caption of a shown column and the text typed ("Look For:"). On a date column
    // the text is a date, a year or two of them joined by "-".
    QString findCaption;
    QString findText;
    // An extra service-date range (either end may be null).
    QDate serviceFrom;
    QDate serviceTo;
};

// A date find: first day and last day (both included).
struct DateSpan {
    QDate first;
    QDate last;
};
// Reads a date find text: MM/DD/YYYY (or what the claim boxes accept), a bare year, or two of
// them joined by "-" (split at the first "-", each part trimmed). Throws Error with "Date must
// be in the format MM/DD/YYYY." when a part is not a date.
DateSpan parseDateFind(const QString& text);

// Whether the find on this column is a date find.
bool isDateColumn(const ListColumn& column);

// Puts the conditions on the query (range, inactive rows, find). Every value from outside is
// bound. Throws Error for a bad date find (the query is then left unchanged).
void apply(ListQuery& query, const Conditions& conditions, const QDate& today);

// A cell as the grid shows it: dates MM/DD/YYYY, times of day in the audit form, the rest as
// stored.
QString cellText(const ListColumn& column, const QVariant& value);

// Every row the conditions let through, in list order: the shown columns' cell texts.
// Throws Error when the database cannot be read.
std::vector<QStringList> readAll(MainDB& db, const ListQuery& query);

// --- export ---------------------------------------------------------------------------------

// The list's Export: the short list (false) or every claim column (true), the check-box codes
// as their texts, under the exported headers, with the rows and order of `list` (its range,
// inactive condition, find and sort; every outside value stays bound).
ListQuery exportQuery(const ListQuery& list, bool full);

// --- what the list's actions write; each call is one transaction -------------------------

// Deletes the claims. Links of other claims to them and their scrub findings stay.
void deleteClaims(MainDB& db, const QStringList& keys);
// Archive (active false) or Restore: only rows whose IsActive differs change. Returns the
// number changed.
int setActive(MainDB& db, const QStringList& keys, bool active);
// "Paid" ticked or not, posted at once.
void setPaid(MainDB& db, const QString& key, bool paid);
// The cells the grid edits: Amount Paid, Balance Due, Ref Provider, Notes (field -> value).
// Amounts are checked and written with two decimals; notes at most 100 characters. Throws
// Error naming the bad value; then nothing is written.
void postCellEdits(MainDB& db, const QHash<QString, QHash<QString, QVariant>>& editsByKey);
// Whether the grid edits this field.
bool isEditableField(const QString& field);

// Quick copy: F7 moves every filled service date (and box 31's date) seven days on, F9 puts
// today in them.
enum class CopyDates { WeekLater, Today };
// Copies the claim as a new active, unpaid, saved claim with no links; returns the new key.
// Throws Error when the claim cannot be read.
QString quickCopy(MainDB& db, const QString& key, CopyDates dates, const QDate& today);

// "Secondary Claim" may start from this row: no primary, no secondary, box 11d Yes.
bool canMakeSecondary(const QString& primary, const QString& secondary, const QVariant& box11d);

} // namespace ClaimsList
} // namespace z6
