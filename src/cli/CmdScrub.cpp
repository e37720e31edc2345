// scrub: run the claim scrubber on stored claims and print the findings it stored.
#include "cli/ClaimKeys.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "scrub/ScrubFindings.h"
#include "scrub/Scrubber.h"

namespace z6::cli {
namespace {

int runScrub(Context& ctx) {
    const QString usage = QStringLiteral("usage: zentrix6-cli scrub ") + ClaimKeys::usage();
    QStringList args = ctx.args;
    const ClaimKeys source = ClaimKeys::take(args);
    if (args.isEmpty() && !source.given())
        throw Error(usage);
    openDatabase();
    MainDB& db = MainDB::instance();
    // A claim named twice is scrubbed once, in the place it was first named.
    const KeyList keys = source.read(db, args, true);
    if (keys.isEmpty() && !source.all())
        throw Error(usage);
    try {
        // All or nothing: a key that names no claim leaves the findings table as it was.
        Transaction tx(db);
        const Scrubber::Outcome outcome = Scrubber(db).scrubClaims(keys);
        if (!outcome.missing.isEmpty())
            throw Error(QStringLiteral("No claim has the key %1.").arg(outcome.missing.first()));
        tx.commit();
    } catch (const DbError& e) {
        // A locked database: the findings of the last check are still there, untouched.
        throw Error(QStringLiteral("%1\nNothing was checked; the findings were not changed.")
                        .arg(e.message()));
    }
    // One finding a line, with the claim and patient it is about: key, patient, rule, text.
    ScrubFindings::forEach(db, [&ctx](const ScrubFindings::Stored& f) {
        ctx.out << f.claimKey << '\t' << f.patientName << '\t' << f.field << '\t' << f.description
                << '\n';
    });
    return 0;
}

const Registrar r(QStringLiteral("scrub"),
                  QStringLiteral("scrub ") + ClaimKeys::usage() +
                      QStringLiteral("  check claims, print their findings"),
                  runScrub);

} // namespace
} // namespace z6::cli
