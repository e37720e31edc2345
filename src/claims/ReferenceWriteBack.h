#pragma once

#include "claims/ClaimEdition.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace z6 {

// Keeps the reference records in step with a newly saved claim: links each block of the
// claim (referring provider, billing provider, facility, payer, patient) to its matching
// record, creates a record from the claim, or (after asking) updates the record the claim
// was linked to; on 02/12 also adds unknown diagnosis and procedure codes. Works on the
// claim as stored and changes the claim only in its link columns. Each step commits on its
// own: a failure stops the remaining steps and keeps what earlier steps wrote.
class ReferenceWriteBack {
public:
    enum class Answer { Update, Create, Leave };
    // Asked with the table name ("RefProvider", "Provider", "Facility", "Insurance",
    // "Patient") when the linked record differs from the claim. The screen shows the update
    // question; scripts answer it from an option.
    using Ask = std::function<Answer(const QString& table)>;

    ReferenceWriteBack(MainDB& db, const ClaimEdition& edition, Ask ask);

    // Runs every step for the stored claim. Throws (DbError/Error) on the first failure.
    void run(const QString& claimKey);
    // Runs the patient step alone (after "Patient Name has changed..." was answered Yes).
    void runPatientStep(const QString& claimKey);

    // What the last run did, one line per step that changed something ("Insurance: created",
    // "Patient: linked", "Diagnosis: added J45.909"): for the command-line tool's report.
    const QStringList& report() const { return m_report; }

private:
    // claim: the claim as stored; its link column is kept up to date.
    void runBlock(const QString& claimKey, Row& claim, const WriteBackBlock& block, int step);
    void runCodes(const Row& claim);

    MainDB& m_db;
    const ClaimEdition& m_edition;
    Ask m_ask;
    QStringList m_report;
};

} // namespace z6
