#include "claims/ui/TfrmClaimRuns.h"

#include "batch/ClaimStatus.h"
#include "batch/EchBatch.h"
#include "batch/EchWriter.h"
#include "data/DbError.h"
#include "data/MainDB.h"

namespace z6::ClaimRuns {

Outcome batchClaims(QWidget* parent, MainDB& db, EchBatch& batch, const QStringList& keys) {
    Outcome out;
    out.total = int(keys.size());
    WorkerRun::Options options;
    options.caption = QStringLiteral("ECH Generation");
    options.operation = QStringLiteral("ECH Generation");
    options.databasePath = db.path();
    int at = 0; // the claim being worked on
    out.result = WorkerRun::run(
        parent, options,
        [&](JobContext& job) {
            job.setMaximum(out.total);
            EchWriter writer = EchWriter::fromSettings(job.db());
            for (at = 0; at < out.total; ++at) {
                job.throwIfCancelled();
                const QString& key = keys[at];
                // One claim at a time: its status follows its block into the file, so a run
                // that stops leaves no claim marked that is not in the batch.
                batch.writeClaims(job.db(), writer, {key});
                if (!ClaimStatus::set(job.db(), key, ClaimStatus::Batched))
                    throw Error(QStringLiteral("Claim %1 does not exist.").arg(key));
                out.done = at + 1;
                job.setProgress(out.done);
            }
            batch.sync();
        },
        &out.error);
    if (out.result == WorkerRun::Result::Failed && at < out.total)
        out.failedAt = keys[at];
    return out;
}

void markPrinted(MainDB& db, const QStringList& keys) {
    ClaimStatus::set(db, keys, ClaimStatus::Printed);
}

QString failureText(const Outcome& o, const QString& doneVerb,
                    const std::function<QString(const QString&)>& describe) {
    if (o.ok())
        return {};
    QString text;
    if (o.result == WorkerRun::Result::Cancelled)
        text = QStringLiteral("The run was cancelled.");
    else {
        text = o.error;
        if (!o.failedAt.isEmpty()) {
            const QString name = describe ? describe(o.failedAt) : QString();
            text += QStringLiteral("\nThe run stopped at the claim of %1.")
                        .arg(name.isEmpty() ? o.failedAt : name);
        }
    }
    return text +
           QStringLiteral("\n%1 of %2 claims were %3.").arg(o.done).arg(o.total).arg(doneVerb);
}

QString scrubQuestion(const QString& what) {
    return QStringLiteral("Would you like to check the minimum requirements for every selected "
                          "claim before %1 ?\n(\"Yes\" will cancel the %1 and start the claim "
                          "scrubbing)")
        .arg(what);
}

} // namespace z6::ClaimRuns
