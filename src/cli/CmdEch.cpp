// ech: write stored claims to a claim batch (.ech) file.
#include "batch/ClaimStatus.h"
#include "batch/EchBatch.h"
#include "batch/EchJournal.h"
#include "batch/EchWriter.h"
#include "cli/ClaimKeys.h"
#include "cli/CliCommand.h"
#include "common/CrashPoint.h"
#include "common/OutputFile.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/PageCache.h"
#include "data/RecordTable.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace z6::cli {
namespace {

const QString Usage = QStringLiteral("usage: zentrix6-cli ech --out FILE [--append|--overwrite] ") +
                      ClaimKeys::usage();

// Claims written and marked per round: the rows of one round are all that is held.
constexpr qsizetype KeysPerRound = 5000;

int runEch(Context& ctx) {
    QStringList args = ctx.args;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const bool append = takeFlag(args, QStringLiteral("--append"));
    const bool overwrite = takeFlag(args, QStringLiteral("--overwrite"));
    const ClaimKeys source = ClaimKeys::take(args);
    for (const QString& a : std::as_const(args))
        if (a.startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("Unknown option %1.\n%2").arg(a, Usage));
    if (out.isEmpty() || (args.isEmpty() && !source.given()) || (append && overwrite))
        throw Error(Usage);

    const bool exists = QFileInfo::exists(out);
    if (exists && !append && !overwrite)
        throw Error(QStringLiteral("%1 already exists. Give --append to add the claims to it or "
                                   "--overwrite to replace it.")
                        .arg(QDir::toNativeSeparators(out)));
    const OutputFile::Existing mode = !exists  ? OutputFile::Existing::Refuse
                                      : append ? OutputFile::Existing::Append
                                               : OutputFile::Existing::Replace;

    openDatabase();
    MainDB& db = MainDB::instance();
    // Claims are read and marked in the order named, not as they are stored.
    // Bounded so that a run over a million claims stays small: 32 MB of cache, 32 MB mapped.
    const PageCache cache(db, 32768, false, qint64(32) << 20);
    // A claim named twice is written once, in the place it was first named: a payer paid
    // twice is worse than a claim left out.
    KeyList repeated(true);
    const KeyList keys = source.read(db, args, true, &repeated);
    if (keys.isEmpty())
        throw Error(source.all() ? QStringLiteral("There are no claims to write.") : Usage);
    OutputFile::checkTarget(out, mode);
    // Every key is checked before the file is touched.
    if (const auto missing = RecordTable(db, QStringLiteral("Claim")).firstMissing(keys))
        throw Error(QStringLiteral("Claim %1 does not exist; nothing was written.").arg(*missing));

    // The file and the claims' marks agree whenever the run is killed: the run is first
    // recorded in a transaction of its own (with the length it appends after, or the part file
    // a new batch is written to), and the claims are marked in the transaction that records the
    // file's new length; the next run undoes or finishes what a killed one left (EchJournal).
    // The database's write lock is taken before the file is touched and held until the marks
    // are stored: a locked or read-only database fails before the file holds claims whose
    // mark could not be stored. The statement changes no row; it only starts the write.
    const QString takeLock = QStringLiteral("UPDATE Claim SET Status = Status WHERE 1 = 0");
    EchJournal::Run run = EchJournal::plan(out, mode == OutputFile::Existing::Append);
    std::optional<Transaction> tx;
    for (int attempt = 0;; ++attempt)
        try {
            {
                Transaction announce(db);
                db.exec(takeLock);
                for (const QString& note : EchJournal::mendAll(db))
                    ctx.err << note << '\n';
                if (mode == OutputFile::Existing::Append)
                    run.startLength = QFileInfo(run.target).size();
                EchJournal::announce(db, run);
                announce.commit();
            }
            crashPoint("ech-announced");
            tx.emplace(db);
            db.exec(takeLock);
            if (EchJournal::stillOwned(db, run))
                break;
            // Another run took the file between the two transactions: announce again.
            tx.reset();
            if (attempt == 4)
                throw Error(QStringLiteral("Another run keeps writing to %1; nothing was written.")
                                .arg(QDir::toNativeSeparators(out)));
        } catch (const DbError& e) {
            // A locked or read-only database: the file has not been touched.
            throw Error(QStringLiteral("%1\nNothing was written to %2; no claim was marked.")
                            .arg(e.message(), QDir::toNativeSeparators(out)));
        }

    OutputFile file(out, mode);
    try {
        if (mode == OutputFile::Existing::Append)
            file.open();
        else
            file.openPart(run.partFile);
        // A new or emptied batch starts with a form-feed line; appended claims follow what
        // the file holds.
        if (mode != OutputFile::Existing::Append)
            file.write(EchWriter::formFeedLine());
        EchWriter writer = EchWriter::fromSettings(db);
        for (qsizetype from = 0; from < keys.size(); from += KeysPerRound)
            EchBatch::writeClaimsTo(db, writer, keys.mid(from, KeysPerRound),
                                    [&file](const QByteArray& block) { file.write(block); });
        crashPoint("ech-written");
        // On disk before the claims are marked; a new or replaced batch stays in its part
        // file until the marks are stored, so that a failure leaves the old file as it was.
        file.commit();
    } catch (const Error& e) {
        // The file got back what it held (a part file went); the record of the run is
        // cleared by the next one.
        file.discard();
        throw Error(QStringLiteral("%1\nNothing was written to %2; no claim was marked.")
                        .arg(e.message(), file.displayPath()));
    }
    crashPoint("ech-synced");
    const QString written = mode == OutputFile::Existing::Append ? run.target : run.partFile;
    try {
        ClaimStatus::set(db, keys, ClaimStatus::Batched);
        EchJournal::finish(db, run, QFileInfo(written).size());
        crashPoint("ech-marked");
        tx->commit();
    } catch (const Error& e) {
        // Undone here, or by the next run from the record of this one.
        file.revertCommit();
        throw Error(
            QStringLiteral("%1\nNothing was written to %2.").arg(e.message(), file.displayPath()));
    }
    tx.reset();
    crashPoint("ech-committed");
    try {
        EchJournal::putInPlace(db, run);
    } catch (const Error& e) {
        throw Error(
            QStringLiteral("%1\nThe claims are marked as batched; their batch waits in "
                           "%2 and is moved to %3 when the program next opens the "
                           "database.")
                .arg(e.message(), QDir::toNativeSeparators(run.partFile), file.displayPath()));
    }
    for (qsizetype i = 0; i < repeated.size(); ++i)
        ctx.err << QStringLiteral("Claim %1 was named more than once; it was written once.\n")
                       .arg(repeated.at(i));
    ctx.out
        << QStringLiteral("%1 claim(s) written to %2\n").arg(keys.size()).arg(file.displayPath());
    return 0;
}

const Registrar r(QStringLiteral("ech"),
                  QStringLiteral("ech --out FILE [--append|--overwrite] ") + ClaimKeys::usage() +
                      QStringLiteral("  write claims to a batch file"),
                  runEch);

} // namespace
} // namespace z6::cli
