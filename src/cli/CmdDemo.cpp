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
    // Whole numbers only: "12abc" or "-5" would otherwise become 0 and fill something else
    // than was asked.
    auto number = [](const QString& text, const QString& option, qint64 min, qint64 max) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok || n < min || n > max)
            throw Error(QStringLiteral("%1 must be a whole number from %2 to %3; \"%4\" was "
                                       "given.")
                            .arg(option, QString::number(min), QString::number(max), text));
        return n;
    };
    if (!args.isEmpty())
        throw Error(
            QStringLiteral("usage: zentrix6-cli demo [--claims N] [--patients N] [--seed N]"));
    if (!claims.isEmpty())
        options.claims = int(number(claims, QStringLiteral("--claims"), 0, 1000000));
    if (!patients.isEmpty())
        options.patients = int(number(patients, QStringLiteral("--patients"), 1, 1000000));
    if (!seed.isEmpty())
        options.seed = quint32(number(seed, QStringLiteral("--seed"), 0, 4294967295LL));
    openDatabase();
    MainDB& db = MainDB::instance();
    SettingsRow(db).ensureExists();
    const auto r = DemoPractice::fill(db, options, [&ctx](int done, int total) {
        ctx.err << "\r" << done << " / " << total << " claims" << Qt::flush;
    });
    if (options.claims > 0)
        ctx.err << "\n";
    ctx.out << r.patients << " patients, " << r.claims << " claims, " << r.diagnosisCodes
            << " diagnosis codes, " << r.procedureCodes << " procedure codes, " << r.physicians
            << " physicians, " << r.appointments << " appointments\n";
    return 0;
}

const Registrar
    reg(QStringLiteral("demo"),
        QStringLiteral("demo [--claims N]            fill the database with a demo practice"),
        runDemo);

} // namespace
} // namespace z6::cli
