#pragma once

#include "claims/ClaimEdition.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace z6 {

// A name box's list: keys, names (for completion) and upper-case names (for the look-up).
struct NameList {
    QStringList keys;
    QStringList names;
    QStringList upperNames;
    // Key of the first entry whose name equals the text, ignoring case; empty when none.
    QString find(const QString& text) const;
};

// The statements of the claim screens, one function each; every value is bound.
namespace ClaimStore {

// The claim row with every Claim column, dates as QDate, codes as int; nothing when no
// claim has the key.
std::optional<Row> readClaim(MainDB& db, const QString& key);
bool claimExists(MainDB& db, const QString& key);
// Inserts a whole claim row (key given) and returns the key; stamps as RecordTable does.
QString insertClaim(MainDB& db, const Row& claim);
// Writes every column of the claim row to the stored claim with that key.
void updateClaim(MainDB& db, const QString& key, const Row& claim);
// The same, but only while the stored claim is still as it was read (opened): otherwise
// RecordChanged (someone else saved it since).
void updateClaimIfUnchanged(MainDB& db, const QString& key, const Row& claim, const Row& read);
// "Update Claim Set ID_Claim_Secondary = :Secondary Where ID_Claim = :Primary".
void setSecondaryLink(MainDB& db, const QString& primaryKey, const QString& secondaryKey);
// Sets one link column of a stored claim without restamping it (write-back).
void setClaimLink(MainDB& db, const QString& claimKey, const QString& linkColumn,
                  const QString& value);

// The name list of a name box (patients active only when asked), ordered by name.
NameList readNameList(MainDB& db, NameBox box, bool activePatientsOnly);
// Every name box's list and the templates (as templateList gives them) in one statement:
// what opening a claim reads, in one exchange with a database server.
struct PickLists {
    std::array<NameList, NameBoxCount> names;
    std::vector<std::pair<QString, QString>> templates;
};
PickLists readPickLists(MainDB& db, bool activePatientsOnly);
// A reference record by key (Patient, Insurance, Facility, Provider, RefProvider, ...).
std::optional<Row> readRecord(MainDB& db, const QString& table, const QString& key);

// Templates (ClaimDefault) by name: key and name.
std::vector<std::pair<QString, QString>> templateList(MainDB& db);
std::optional<Row> readTemplate(MainDB& db, const QString& key);

// A template as the claim screens edit it: every Claim column, the template's key in ID_Claim,
// and ClaimDefaultName; nothing when no template has the key.
std::optional<Row> readTemplateAsClaim(MainDB& db, const QString& key);
// Stores such a row as a new template under its ID_Claim key, or over the template with the
// key; deletes a template (false when none had the key).
void insertTemplate(MainDB& db, const Row& templateRow);
void updateTemplate(MainDB& db, const QString& key, const Row& templateRow);
bool deleteTemplate(MainDB& db, const QString& key);

// Key of the first row of the table whose columns equal the values (text comparison, empty
// and null alike); empty when none. Column names are checked against the table.
QString findMatching(MainDB& db, const QString& table,
                     const std::vector<std::pair<QString, QVariant>>& values);
// Whether a code table (Diagnosis, DiagnosisICD10, ProcedureCode) holds the code.
bool codeExists(MainDB& db, const QString& table, const QString& code);
// Those of the codes the code table does not hold, in the order given (one look-up).
QStringList missingCodes(MainDB& db, const QString& table, const QStringList& codes);
// Adds a code row with only Code filled (new key, stamped).
void insertCode(MainDB& db, const QString& table, const QString& code);

} // namespace ClaimStore
} // namespace z6
