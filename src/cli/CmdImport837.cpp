// import-837: new claims from an 837P file; admin-password: sets the administrator password.
#include "cli/CliCommand.h"
#include "common/InputFile.h"
#include "common/SecretInput.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/PasswordHash.h"
#include "x12/Import837.h"

#include <QDir>

namespace z6::cli {
namespace {

// The import reader stops at 512 MB itself; this refuses devices and pipes before it starts.
constexpr qint64 MaxImport837Bytes = qint64(512) * 1024 * 1024;

int runImport(Context& ctx) {
    if (ctx.args.size() != 1)
        throw Error(QStringLiteral("usage: zentrix6-cli import-837 FILE"));
    const QString path = ctx.args.first();
    // An 837P file is read whole: a device or a pipe is refused before the database is opened.
    InputFile::checkRegular(path, MaxImport837Bytes);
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
    // At a terminal the password is asked for and not shown; from a script it is the first
    // line of standard input, as typed: only the line break is not part of it.
    const std::optional<QString> typed =
        SecretInput::isTerminal()
            ? SecretInput::readHidden(QStringLiteral("Administrator password: "))
            : SecretInput::readLine();
    const QString password = typed.value_or(QString());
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
