#include "batch/ClaimStatus.h"

#include "data/KeyList.h"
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
    return set(db, KeyList::fromList(claimIds, true), status);
}

int set(MainDB& db, const KeyList& claimIds, const QString& status) {
    // Bulk runs touch thousands of claims: a few hundred keys per statement, with positional
    // values (the engine looks up each named one in a list, which grows with the square of
    // their number), all in one transaction. Each key counts once however often it is named.
    constexpr qsizetype KeysPerStatement = 500;
    Transaction t(db);
    int changed = 0;
    if (db.isServer()) {
        const QByteArray value = status.toUtf8();
        KeyTexts keys;
        std::vector<QByteArrayView> values;
        for (qsizetype from = 0; from < claimIds.size(); from += KeysPerStatement) {
            keys.assign(claimIds.mid(from, KeysPerStatement), true);
            values.assign(1, QByteArrayView(value));
            values.insert(values.end(), keys.views().begin(), keys.views().end());
            changed += db.execPositionalTexts(
                QStringLiteral("Update Claim Set Status = ? Where ID_Claim IN (%1)")
                    .arg(keys.marks()),
                values);
        }
    } else {
        // The rows are changed in the order they are stored, whatever the order of the keys:
        // claims named by key lie all over the file, and changing them in that order would
        // write most pages of a large table several times over, as the page cache spills.
        // Finding the rows reads only the key index.
        std::vector<qint64> rows;
        rows.reserve(size_t(claimIds.size()));
        KeyTexts keys;
        for (qsizetype from = 0; from < claimIds.size(); from += KeysPerStatement) {
            keys.assign(claimIds.mid(from, KeysPerStatement), true);
            db.selectTexts(
                QStringLiteral("SELECT rowid FROM Claim WHERE ID_Claim IN (%1)").arg(keys.marks()),
                keys.views(), [&rows](const std::vector<QStringView>& row) {
                    rows.push_back(row[0].toLongLong());
                });
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        QVariantList values;
        for (size_t from = 0; from < rows.size(); from += size_t(KeysPerStatement)) {
            const size_t n = std::min(rows.size() - from, size_t(KeysPerStatement));
            values.clear();
            values << status;
            for (size_t i = from; i < from + n; ++i)
                values << rows[i];
            changed +=
                db.execPositional(QStringLiteral("Update Claim Set Status = ? Where rowid IN (%1)")
                                      .arg(positionalMarks(qsizetype(n))),
                                  values);
        }
    }
    t.commit();
    return changed;
}

} // namespace z6::ClaimStatus
