// migrate: copies the database in use onto a PostgreSQL server, for practices whose
// workstations share one database.
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Migration.h"
#include "data/ServerAddress.h"

namespace z6::cli {
namespace {

const QString Usage =
    QStringLiteral("usage: zentrix6-cli migrate --to postgresql://HOST[:PORT]/DATABASE?user=USER");

int runMigrate(Context& ctx) {
    QStringList args = ctx.args;
    const QString to = takeOption(args, QStringLiteral("--to"));
    if (to.isEmpty() || !args.isEmpty())
        throw Error(Usage);
    const ServerAddress address = ServerAddress::parse(to); // refuses a password in the text
    openDatabase();
    MainDB target(QStringLiteral("MigrateTarget"));
    target.open(address.toText());
    qint64 rows = 0;
    try {
        rows = Migration::copyAll(MainDB::instance(), target);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& e) {
        // The copy is one transaction on the server: a failure half-way leaves nothing there.
        if (e.message().contains(QLatin1String("Nothing was copied")))
            throw;
        throw Error(QStringLiteral("%1\nNothing was copied to %2; the database in use is "
                                   "unchanged.")
                        .arg(e.message(), address.display()));
    }
    target.close();
    ctx.out << rows << " Records Copied to " << address.display() << ".\n";
    return 0;
}

const Registrar migrateReg(
    QStringLiteral("migrate"),
    QStringLiteral("migrate --to postgresql://HOST[:PORT]/DB?user=U   copy the database onto an "
                   "empty PostgreSQL database"),
    runMigrate);

} // namespace
} // namespace z6::cli
