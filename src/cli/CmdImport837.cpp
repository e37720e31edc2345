// import-837: new claims from an 837P file; admin-password: sets the administrator password.
#include "cli/CliCommand.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/PasswordHash.h"
#include "x12/Import837.h"

#include <QDir>
#include <QFile>

namespace z6::cli {
namespace {

int runImport(Context& ctx) {
    if (ctx.args.size() != 1)
        throw Error(QStringLiteral("usage: zentrix6-cli import-837 FILE"));
    const QString path = ctx.args.first();
    openDatabase();
    QStringList keys;
    try {
        keys = Import837::importFile(MainDB::instance(), path);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1\nNothing was imported from %2.")
                        .arg(e.message(), QDir::toNativeSeparators(path)));
    }
    for (const QString& k : keys)
        ctx.out << k << '\n';
    return 0;
}

int runAdminPassword(Context& ctx) {
    if (!ctx.args.isEmpty())
        throw Error(QStringLiteral("usage: zentrix6-cli admin-password  (reads the password from "
                                   "standard input)"));
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read standard input."));
    // The first line is the password, as typed: only the line break is not part of it.
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString password = QString::fromUtf8(line);
    if (password.trimmed().isEmpty())
        throw Error(QStringLiteral("The administrator password must not be empty; nothing was "
                                   "changed."));
    AppConfig::setValue(QStringLiteral("Admin/PasswordHash"), PasswordHash::hash(password));
    ctx.out << "The administrator password is set.\n";
    return 0;
}

const Registrar importCmd(QStringLiteral("import-837"),
                          QStringLiteral("import-837 FILE              new claims from an 837P "
                                         "file, print their keys"),
                          runImport);
const Registrar passwordCmd(QStringLiteral("admin-password"),
                            QStringLiteral("admin-password               set the administrator "
                                           "password (read from standard input)"),
                            runAdminPassword);

} // namespace
} // namespace z6::cli
