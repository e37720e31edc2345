#include "claims/ui/TfrmClaimRuns.h"

#include "batch/ClaimStatus.h"
#include "batch/EchBatch.h"
#include "batch/EchWriter.h"
#include "common/OutputFile.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace z6::ClaimRuns {

namespace {

// The run's own handle on the batch file: the window's batch object stays on the window
// thread, and the worker owns everything it writes with. Each claim's block can be taken back
// (the file cut to where it ended before) when the claim's status cannot be recorded.
class BatchAppender {
public:
    explicit BatchAppender(const QString& path) : m_file(path) {
        // Unbuffered: a cut-back never meets a buffered write flushed after it.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw Error(OutputFile::failure(path, m_file));
    }
    qint64 size() const { return m_file.size(); }
    void write(const QByteArray& block) {
        qsizetype done = 0;
        while (done < block.size()) {
            const qint64 n = m_file.write(block.constData() + done, block.size() - done);
            if (n <= 0)
                throw Error(OutputFile::failure(m_file.fileName(), m_file));
            done += qsizetype(n);
        }
    }
    // Cuts the file back to this length; false when the system refuses.
    bool cutBack(qint64 length) { return m_file.resize(length); }
    void sync() {
        if (!m_file.flush())
            throw Error(OutputFile::failure(m_file.fileName(), m_file));
#ifdef Q_OS_WIN
        const int rc = _commit(m_file.handle());
#else
        const int rc = ::fsync(m_file.handle());
#endif
        if (rc != 0)
            throw Error(
                QStringLiteral("Cannot write %1: %2")
                    .arg(QDir::toNativeSeparators(m_file.fileName()), qt_error_string(errno)));
    }

private:
    QFile m_file;
};

} // namespace

Outcome batchClaims(QWidget* parent, MainDB& db, EchBatch& batch, const QStringList& keys) {
    Outcome out;
    out.total = int(keys.size());
    const QString path = batch.fileName();
    if (!batch.isOpen() || path.isEmpty()) {
        out.result = WorkerRun::Result::Failed;
        out.error = QStringLiteral("No batch file is open.");
        return out;
    }
    WorkerRun::Options options;
    options.caption = QStringLiteral("ECH Generation");
    options.operation = QStringLiteral("ECH Generation");
    options.databasePath = db.path();
    // What the worker reports back; the window reads it once the run has ended.
    int done = 0;
    int at = 0; // the claim being worked on
    out.result = WorkerRun::run(
        parent, options,
        [&](JobContext& job) {
            job.setMaximum(out.total);
            BatchAppender file(path);
            EchWriter writer = EchWriter::fromSettings(job.db());
            for (at = 0; at < out.total; ++at) {
                job.throwIfCancelled();
                const QString& key = keys[at];
                // One claim at a time, its block and its status as one step: the status is
                // committed only after the block is in the file, and a status that cannot be
                // recorded takes the block back out, so that the batch holds exactly the
                // claims marked as sent.
                const qint64 good = file.size();
                try {
                    Transaction t(job.db());
                    EchBatch::writeClaimsTo(
                        job.db(), writer, {key},
                        [&file](const QByteArray& block) { file.write(block); });
                    if (!ClaimStatus::set(job.db(), key, ClaimStatus::Batched))
                        throw Error(QStringLiteral("Claim %1 does not exist.").arg(key));
                    t.commit();
                } catch (...) {
                    if (!file.cutBack(good))
                        throw Error(QStringLiteral("The batch file %1 could not be cut back: "
                                                   "its last claim has no \"ECH\" status.")
                                        .arg(QDir::toNativeSeparators(path)));
                    throw;
                }
                done = at + 1;
                job.setProgress(done);
            }
            file.sync();
        },
        &out.error);
    out.done = done;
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
