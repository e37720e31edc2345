#include "batch/ClaimStatus.h"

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
    QStringList keys = claimIds;
    keys.removeDuplicates();
    const QByteArray value = status.toUtf8();
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(std::min(keys.size(), KeysPerStatement)));
    std::vector<QByteArrayView> values;
    Transaction t(db);
    int changed = 0;
    for (qsizetype from = 0; from < keys.size(); from += KeysPerStatement) {
        const qsizetype n = std::min(KeysPerStatement, keys.size() - from);
        utf8.clear();
        values.assign(1, QByteArrayView(value));
        for (qsizetype i = 0; i < n; ++i)
            utf8.push_back(keys[from + i].toUtf8());
        for (const QByteArray& k : utf8)
            values.emplace_back(k);
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(",?").repeated(n - 1);
        changed += db.execPositionalTexts(
            QStringLiteral("Update Claim Set Status = ? Where ID_Claim IN (%1)").arg(marks),
            values);
    }
    t.commit();
    return changed;
}

} // namespace z6::ClaimStatus
