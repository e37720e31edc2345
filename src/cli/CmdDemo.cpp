#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"
#include "demo/DemoPractice.h"

namespace z6::cli {
namespace {

int runDemo(Context& ctx) {
    QStringList args = ctx.args;
    DemoPractice::Options options;
    const QString claims = takeOption(args, QStringLiteral("--claims"));
    const QString patients = takeOption(args, QStringLiteral("--patients"));
    const QString seed = takeOption(args, QStringLiteral("--seed"));
    bool ok = true;
    if (!claims.isEmpty())
        options.claims = claims.toInt(&ok);
    if (!ok || options.claims < 0 || !args.isEmpty())
        throw Error(
            QStringLiteral("usage: zentrix6-cli demo [--claims N] [--patients N] [--seed N]"));
    if (!patients.isEmpty())
        options.patients = patients.toInt();
    if (!seed.isEmpty())
        options.seed = seed.toUInt();
    openDatabase();
    MainDB& db = MainDB::instance();
    SettingsRow(db).ensureExists();
    const auto r = DemoPractice::fill(db, options, [&ctx](int done, int total) {
        ctx.err << "\r" << done << " / " << total << " claims" << Qt::flush;
    });
    if (options.claims > 0)
        ctx.err << "\n";
    ctx.out << r.patients << " patients, " << r.claims << " claims, " << r.diagnosisCodes
            << " diagnosis codes, " << r.procedureCodes << " procedure codes\n";
    return 0;
}

const Registrar
    reg(QStringLiteral("demo"),
        QStringLiteral("demo [--claims N]            fill the database with a demo practice"),
        runDemo);

} // namespace
} // namespace z6::cli
