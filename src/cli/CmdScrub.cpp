// scrub: run the claim scrubber on stored claims and print the findings it stored.
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "scrub/ScrubFindings.h"
#include "scrub/Scrubber.h"

#include <QSet>

namespace z6::cli {
namespace {

int runScrub(Context& ctx) {
    if (ctx.args.isEmpty())
        throw Error(QStringLiteral("usage: zentrix6-cli scrub KEY..."));
    // A claim named twice is scrubbed once, in the place it was first named.
    QStringList keys;
    QSet<QString> seen;
    for (const QString& k : ctx.args) {
        if (!seen.contains(k)) {
            seen.insert(k);
            keys << k;
        }
    }
    openDatabase();
    MainDB& db = MainDB::instance();
    {
        // All or nothing: a key that names no claim leaves the findings table as it was.
        Transaction tx(db);
        const Scrubber::Outcome outcome = Scrubber(db).scrubClaims(keys);
        if (!outcome.missing.isEmpty())
            throw Error(QStringLiteral("No claim has the key %1.").arg(outcome.missing.first()));
        tx.commit();
    }
    // One finding a line, with the claim and patient it is about: key, patient, rule, text.
    for (const auto& f : ScrubFindings::all(db))
        ctx.out << f.claimKey << '\t' << f.patientName << '\t' << f.field << '\t' << f.description
                << '\n';
    return 0;
}

const Registrar r(QStringLiteral("scrub"),
                  QStringLiteral("scrub KEY...                 check claims, print their findings"),
                  runScrub);

} // namespace
} // namespace z6::cli
