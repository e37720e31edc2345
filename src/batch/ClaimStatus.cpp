#include "batch/ClaimStatus.h"

#include "data/MainDB.h"

#include <QSqlError>
#include <QSqlQuery>

namespace z6::ClaimStatus {

namespace {

const QString UpdateStatus =
    QStringLiteral("Update Claim Set Status = :Status Where ID_Claim = :ClaimID");

} // namespace

bool set(MainDB& db, const QString& claimId, const QString& status) {
    QSqlQuery q = db.exec(
        UpdateStatus, {{QStringLiteral(":Status"), status}, {QStringLiteral(":ClaimID"), claimId}});
    return q.numRowsAffected() > 0;
}

int set(MainDB& db, const QStringList& claimIds, const QString& status) {
    if (claimIds.isEmpty())
        return 0;
    Transaction t(db);
    // One prepared statement for the whole list: bulk runs touch thousands of claims.
    QSqlQuery q(db.database());
    if (!q.prepare(UpdateStatus))
        throw DbError(q.lastError().text());
    int changed = 0;
    for (const QString& id : claimIds) {
        q.bindValue(QStringLiteral(":Status"), status);
        q.bindValue(QStringLiteral(":ClaimID"), id);
        if (!q.exec())
            throw DbError(q.lastError().text());
        changed += q.numRowsAffected();
    }
    t.commit();
    return changed;
}

} // namespace z6::ClaimStatus
