#pragma once

#include "export/ListQuery.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace z6 {

class MainDB;
class Row;

// The rules of the patient records that need no window: the list and its export, the account
// number made from name and birth date, the birth-date find, new-record values, Archive and
// Restore.
namespace PatientRules {

// The patient list: Name, Address, City, State, Zip Code, Phone, Date Of Birth, Account #,
// Insured ID # and the hidden "Is Active", keyed on ID_Patient.
ListQuery listQuery();
// The condition that lets only active patients through.
QString activeOnlyCondition();

// The export of the list: every column under its caption with code descriptions and Yes/No
// texts, the same rows (find and active condition of `list`) in the same order.
ListQuery exportQuery(const ListQuery& list);

// Box 26 made from name and birth date. Returns the account number the record should hold:
// `currentId` when it is not empty or there is nothing to make one from. `birthDateShown` is the
// text the birth date box shows (MM/DD/YYYY).
QString accountNumber(const QString& currentId, const QString& name, const QString& birthDateShown);

// A "Date Of Birth" find text: MM/DD/YYYY (10 characters with "/") or MMDDYYYY (8 digits).
// Nothing when it is neither or not a real date.
std::optional<QDate> parseBirthDateFind(const QString& text);
// The message a refused "Date Of Birth" find shows.
QString birthDateFindError();

// Values every new patient starts with.
void newRecordDefaults(Row& row);
// Columns copied from the patient to the insured when the relation becomes Self, in order.
const std::vector<std::pair<QString, QString>>& selfCopyColumns();
// Relation code meaning Self.
constexpr int RelationSelf = 1;
// Clears the other insured's columns unless "Another Benefit Plan?" is ticked (In_AnotherPlan 1).
void clearOtherInsured(Row& row);

// Archive (active false) or Restore (true): rows with these keys whose IsActive is "Y" become
// "N" (or the reverse), in one transaction. Returns the keys that changed.
QStringList setActive(MainDB& db, const QStringList& keys, bool active);

} // namespace PatientRules
} // namespace z6
