#include "batch/ClaimStatus.h"

#include "data/MainDB.h"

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
    // The same update for many keys at once: bulk runs touch thousands of claims.
    constexpr int KeysPerStatement = 500;
    Transaction t(db);
    int changed = 0;
    for (int from = 0; from < claimIds.size(); from += KeysPerStatement) {
        QStringList chunk = claimIds.mid(from, KeysPerStatement);
        chunk.removeDuplicates();
        QVariantMap params{{QStringLiteral(":Status"), status}};
        QStringList marks;
        for (int i = 0; i < chunk.size(); ++i) {
            marks << QStringLiteral(":k%1").arg(i);
            params.insert(marks.last(), chunk[i]);
        }
        QSqlQuery q =
            db.exec(QStringLiteral("Update Claim Set Status = :Status Where ID_Claim IN (%1)")
                        .arg(marks.join(QLatin1Char(','))),
                    params);
        changed += q.numRowsAffected();
    }
    t.commit();
    return changed;
}

} // namespace z6::ClaimStatus
