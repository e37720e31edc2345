// x837: write stored claims to one 837P (005010X222A1) file for a clearinghouse.
#include "cli/ClaimKeys.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "x12/X837Run.h"

#include <QDir>
#include <QFileInfo>

namespace z6::cli {
namespace {

const QString Usage = QStringLiteral("usage: zentrix6-cli x837 --out FILE [--overwrite] KEY... | "
                                     "--keys-file FILE|- | --all");

// Exit code when the file was written but some claims failed a check and were left out.
constexpr int SomeLeftOut = 3;

int runX837(Context& ctx) {
    QStringList args = ctx.args;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const bool overwrite = takeFlag(args, QStringLiteral("--overwrite"));
    const ClaimKeys source = ClaimKeys::take(args);
    for (const QString& a : std::as_const(args))
        if (a.startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("Unknown option %1.\n%2").arg(a, Usage));
    if (out.isEmpty() || (args.isEmpty() && !source.given()))
        throw Error(Usage);
    if (QFileInfo::exists(out) && !overwrite)
        throw Error(QStringLiteral("%1 already exists. Give --overwrite to replace it.")
                        .arg(QDir::toNativeSeparators(out)));

    openDatabase();
    MainDB& db = MainDB::instance();
    KeyList repeated(true);
    const KeyList keys = source.read(db, args, true, &repeated);
    if (keys.isEmpty())
        throw Error(source.all() ? QStringLiteral("There are no claims to write.") : Usage);
    const x12::X837Outcome outcome = x12::writeFile(
        db, keys, out, overwrite ? OutputFile::Existing::Replace : OutputFile::Existing::Refuse);
    for (const QString& line : x12::findingLines(outcome.leftOut))
        ctx.err << line << "\n";
    for (qsizetype i = 0; i < repeated.size(); ++i)
        ctx.err << QStringLiteral("Claim %1 was named more than once; it was written once.\n")
                       .arg(repeated.at(i));
    if (outcome.written.isEmpty()) {
        ctx.err << QStringLiteral("No claim passed the checks; no file was written.\n");
        return 1;
    }
    ctx.out << QStringLiteral("%1 claim(s) written to %2 (interchange %3)")
                   .arg(outcome.written.size())
                   .arg(outcome.path)
                   .arg(outcome.controlNumber, 9, 10, QLatin1Char('0'));
    if (!outcome.leftOut.empty())
        ctx.out << QStringLiteral("; %1 claim(s) left out").arg(outcome.leftOut.size());
    ctx.out << "\n";
    return outcome.leftOut.empty() ? 0 : SomeLeftOut;
}

const Registrar r(QStringLiteral("x837"),
                  QStringLiteral("x837 --out FILE [--overwrite] KEY... | --keys-file F|- | --all  "
                                 "write claims to an 837P file (exit 3: some left out)"),
                  runX837);

} // namespace
} // namespace z6::cli
