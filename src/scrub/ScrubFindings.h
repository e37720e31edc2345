#pragma once

#include "data/MainDB.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace z6 {

// The ScrubMaster table: the findings of the last scrub run, one row per finding, no key.
// Each statement on it lives here, one function per statement.
namespace ScrubFindings {

// Field keeps at most this many characters ("24 (1A) From" is stored as "24 (1A) Fr").
constexpr int FieldWidth = 10;

// One stored finding, with the claim columns it was stamped with.
struct Stored {
    QString claimKey;    // ID_Claim_Master
    QString serviceDate; // DoS, MM/DD/YYYY
    QString patientName; // PatientName
    QString amount;      // Amount
    QString field;       // Field, the rule code as cut
    QString description; // Description
};

// A row of the findings list: the stored finding and the claim's current patient name.
struct ListRow {
    Stored finding;
    QString claimPatientName; // Claim.edt_2
};

// "Delete From ScrubMaster".
void clear(MainDB& db);
// The parameterised insert of one finding, in column order.
QString insertStatement();
// Every stored finding in the order it was written.
std::vector<Stored> all(MainDB& db);
// The same, one finding at a time as it is read (findings of a run of any size).
void forEach(MainDB& db, const std::function<void(const Stored&)>& visit);
// "Select distinct ID_Claim_Master from ScrubMaster".
QStringList claimKeys(MainDB& db);
// The findings list: findings joined to their claims (findings of deleted claims drop out),
// ordered by Field.
std::vector<ListRow> listRows(MainDB& db);

} // namespace ScrubFindings
} // namespace z6
