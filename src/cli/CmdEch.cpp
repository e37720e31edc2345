// ech: write stored claims to a claim batch (.ech) file.
#include "batch/ClaimStatus.h"
#include "batch/EchBatch.h"
#include "batch/EchWriter.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QDir>
#include <QFileInfo>

namespace z6::cli {
namespace {

const QString Usage = QStringLiteral(
    "usage: zentrix6-cli ech --out FILE [--append|--overwrite] [--keys-file FILE|-] KEY...");

QStringList keysFrom(const QString& path) {
    QStringList keys;
    const QString text = QString::fromUtf8(readInput(path));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString k = line.trimmed();
        if (!k.isEmpty())
            keys << k;
    }
    return keys;
}

int runEch(Context& ctx) {
    QStringList args = ctx.args;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const bool append = takeFlag(args, QStringLiteral("--append"));
    const bool overwrite = takeFlag(args, QStringLiteral("--overwrite"));
    const QString keysFile = takeOption(args, QStringLiteral("--keys-file"));
    for (const QString& a : std::as_const(args))
        if (a.startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("Unknown option %1.\n%2").arg(a, Usage));
    QStringList keys = args;
    if (!keysFile.isEmpty())
        keys += keysFrom(keysFile);
    if (out.isEmpty() || keys.isEmpty() || (append && overwrite))
        throw Error(Usage);

    const bool exists = QFileInfo::exists(out);
    if (exists && !append && !overwrite)
        throw Error(QStringLiteral("%1 already exists. Give --append to add the claims to it or "
                                   "--overwrite to replace it.")
                        .arg(QDir::toNativeSeparators(out)));

    openDatabase();
    MainDB& db = MainDB::instance();
    // Every key is checked before the file is touched.
    const QStringList missing = EchBatch::missingClaims(db, keys);
    if (!missing.isEmpty())
        throw Error(
            QStringLiteral("Claim %1 does not exist; nothing was written.").arg(missing.first()));

    EchBatch batch;
    batch.open(out, !exists  ? EchBatch::OpenMode::Create
                    : append ? EchBatch::OpenMode::Append
                             : EchBatch::OpenMode::Overwrite);
    EchWriter writer = EchWriter::fromSettings(db);
    int written = 0;
    try {
        batch.writeClaims(db, writer, keys, [&written](int i) { written = i + 1; });
        batch.sync();
    } catch (const Error&) {
        // The claims that reached the file before the failure are in the batch: mark them.
        try {
            batch.sync();
            ClaimStatus::set(db, keys.mid(0, written), ClaimStatus::Batched);
        } catch (const Error&) {
        }
        throw;
    }
    ClaimStatus::set(db, keys, ClaimStatus::Batched);
    const QString name = batch.fileName();
    batch.close();
    ctx.out << QStringLiteral("%1 claim(s) written to %2\n")
                   .arg(keys.size())
                   .arg(QDir::toNativeSeparators(name));
    return 0;
}

const Registrar r(QStringLiteral("ech"),
                  QStringLiteral("ech --out FILE [--append|--overwrite] [--keys-file F] KEY...  "
                                 "write claims to a batch file"),
                  runEch);

} // namespace
} // namespace z6::cli
