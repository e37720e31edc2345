// claims: the claims the claims list shows under the same conditions, as text.
#include "claims/ClaimRules.h"
#include "claims/ClaimsList.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"

namespace z6::cli {
namespace {

QString csvField(const QString& v) {
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) &&
        !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')))
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString tsvField(QString v) {
    // One row a line, one cell a column: breaks and tabs inside a value become spaces.
    for (QChar& c : v)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return v;
}

QDate optionDate(const QString& option, const QString& text) {
    const QDate d = ClaimRules::parseTypedDate(text.trimmed());
    if (!d.isValid())
        throw Error(QStringLiteral("%1: %2").arg(option, ClaimRules::badDateMessage()));
    return d;
}

int runClaims(Context& ctx) {
    ClaimsList::Conditions c;
    c.range = takeFlag(ctx.args, QStringLiteral("--all")) ? ClaimsList::Range::AllClaims
                                                          : ClaimsList::Range::TwelveMonths;
    c.includeInactive = takeFlag(ctx.args, QStringLiteral("--inactive"));
    const bool csv = takeFlag(ctx.args, QStringLiteral("--csv"));
    const QString from = takeOption(ctx.args, QStringLiteral("--from"));
    const QString to = takeOption(ctx.args, QStringLiteral("--to"));
    c.findText = takeOption(ctx.args, QStringLiteral("--find"));
    c.findCaption = takeOption(ctx.args, QStringLiteral("--in"));
    if (!ctx.args.isEmpty())
        throw Error(QStringLiteral("Unknown argument: %1").arg(ctx.args.first()));
    if (!from.isEmpty())
        c.serviceFrom = optionDate(QStringLiteral("--from"), from);
    if (!to.isEmpty())
        c.serviceTo = optionDate(QStringLiteral("--to"), to);
    if (!c.findText.trimmed().isEmpty() && c.findCaption.isEmpty())
        throw Error(QStringLiteral("--find needs --in COLUMN (a column caption of the list)."));

    ListQuery query = ClaimsList::baseQuery();
    ClaimsList::apply(query, c, QDate::currentDate());

    openDatabase();
    const auto rows = ClaimsList::readAll(MainDB::instance(), query);

    const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
    auto line = [&](const QStringList& cells) {
        QStringList out;
        for (const QString& v : cells)
            out << (csv ? csvField(v) : tsvField(v));
        ctx.out << out.join(sep) << '\n';
    };
    QStringList header;
    for (const ListColumn& col : query.columns())
        if (col.visible)
            header << col.caption;
    line(header);
    for (const QStringList& r : rows)
        line(r);
    return 0;
}

const Registrar r(QStringLiteral("claims"),
                  QStringLiteral("claims [--all] [--inactive] [--from MM/DD/YYYY --to MM/DD/YYYY] "
                                 "[--find TEXT --in COLUMN] [--csv]   list claims as the "
                                 "claims list shows them"),
                  runClaims);

} // namespace
} // namespace z6::cli
