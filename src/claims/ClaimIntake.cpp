#include "claims/ClaimIntake.h"

#include "claims/ClaimEntry.h"
#include "claims/ClaimJson.h"
#include "claims/ClaimStore.h"
#include "data/DbError.h"
#include "data/SettingsRow.h"

namespace z6::ClaimIntake {

Result importWithWriteBack(MainDB& db, const QByteArray& json,
                           ReferenceWriteBack::Answer onDiffer) {
    const std::vector<Row> rows = ClaimJson::parse(json);
    auto where = [&rows](size_t i) {
        return rows.size() > 1 ? QStringLiteral("Claim %1: ").arg(i + 1) : QString();
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = rows[i].text(QStringLiteral("ID_Claim"));
        if (!key.isEmpty() && ClaimStore::claimExists(db, key))
            throw Error(where(i) + QStringLiteral("claim %1 already exists.").arg(key));
    }

    const ClaimEdition& edition =
        SettingsRow(db).is0805() ? ClaimEdition::form0805() : ClaimEdition::form0212();
    ClaimEntry entry(db, edition);
    entry.reloadSettings();
    entry.setWriteBackAsk([onDiffer](const QString&) { return onDiffer; });
    Result result;
    // One transaction for the whole file, the write-backs inside it: a run stopped by an
    // error or a kill leaves nothing, so that running it again stores no claim twice.
    Transaction tx(db);
    for (size_t i = 0; i < rows.size(); ++i) {
        entry.startNewFrom(rows[i]);
        const ClaimEntry::SaveResult saved = entry.save();
        if (!saved.saved) {
            result.error = where(i) + saved.error;
            break;
        }
        result.keys << saved.key;
        if (!saved.writeBackError.isEmpty()) {
            result.error =
                where(i) + QStringLiteral("saved as %1, but the reference write-back stopped: %2")
                               .arg(saved.key, saved.writeBackError);
            break;
        }
    }
    if (!result.error.isEmpty()) {
        result.keys.clear();
        result.error += QStringLiteral("\nNothing was imported.");
        return result; // rolled back as the guard goes
    }
    tx.commit();
    return result;
}

} // namespace z6::ClaimIntake
