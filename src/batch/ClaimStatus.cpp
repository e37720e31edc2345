#include "batch/ClaimStatus.h"

#include "data/KeyTexts.h"
#include "data/MainDB.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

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
    // Bulk runs touch thousands of claims: a few hundred keys per statement, with positional
    // values (the engine looks up each named one in a list, which grows with the square of
    // their number), all in one transaction. Each key counts once however often it is named.
    constexpr qsizetype KeysPerStatement = 500;
    QStringList distinct = claimIds;
    distinct.removeDuplicates();
    const QByteArray value = status.toUtf8();
    KeyTexts keys;
    std::vector<QByteArrayView> values;
    Transaction t(db);
    int changed = 0;
    for (qsizetype from = 0; from < distinct.size(); from += KeysPerStatement) {
        keys.assign(distinct, from, KeysPerStatement);
        values.assign(1, QByteArrayView(value));
        values.insert(values.end(), keys.views().begin(), keys.views().end());
        changed += db.execPositionalTexts(
            QStringLiteral("Update Claim Set Status = ? Where ID_Claim IN (%1)").arg(keys.marks()),
            values);
    }
    t.commit();
    return changed;
}

} // namespace z6::ClaimStatus
