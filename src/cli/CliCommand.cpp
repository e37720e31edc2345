#include "cli/CliCommand.h"

#include "batch/EchJournal.h"
#include "common/InputFile.h"
#include "common/SecretInput.h"
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace z6::cli {

namespace {
std::vector<Command>& registry() {
    static std::vector<Command> list;
    return list;
}
} // namespace

Registrar::Registrar(const QString& name, const QString& usage, Handler handler, bool needsGui) {
    registry().push_back({name, usage, std::move(handler), needsGui});
}

const std::vector<Command>& commands() {
    return registry();
}

QString openDatabase() {
    DataFolder::ensureExists();
    const QString path = DataFolder::databaseToOpen();
    const bool isDefault = path == DataFolder::defaultDatabasePath();
    if (MainDB::instance().isOpen() && MainDB::instance().path() == path)
        return {};
    const QString version = Schema::openAndPrepare(MainDB::instance(), path, isDefault);
    checkProgramPassword();
    mendBatchFiles();
    return version;
}

namespace {
QString& passwordFile() {
    static QString path;
    return path;
}
} // namespace

void setPasswordFile(const QString& path) {
    passwordFile() = path;
}

void checkProgramPassword() {
    MainDB& db = MainDB::instance();
    if (!db.tableExists(QStringLiteral("Setting")))
        return;
    const QString stored = SettingsRow(db).text("ProgPassword");
    if (stored.isEmpty())
        return;
    // As the window asks at start: from the file named, at the terminal without echo, or as
    // the first line of standard input (what follows it stays for the command).
    std::optional<QString> typed;
    if (!passwordFile().isEmpty())
        typed = SecretInput::firstLineOf(passwordFile());
    else if (SecretInput::isTerminal())
        typed = SecretInput::readHidden(QStringLiteral("Password: "));
    else
        typed = SecretInput::readLine();
    if (!typed)
        throw Error(QStringLiteral("The program is protected by a password: give it with "
                                   "--password-file FILE or on standard input. Nothing was "
                                   "done."));
    if (!PasswordHash::verify(stored, *typed)) {
        MainDB::instance().close();
        throw Error(QStringLiteral("Incorrect Password. Nothing was done."));
    }
}

void mendBatchFiles() {
    MainDB& db = MainDB::instance();
    if (!EchJournal::anyUnfinished(db))
        return;
    QTextStream err(stderr);
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE Claim SET Status = Status WHERE 1 = 0"));
        const QStringList notes = EchJournal::mendAll(db);
        tx.commit();
        for (const QString& n : notes)
            err << n << '\n';
    } catch (const Error& e) {
        // The next batch run tries again before it writes; this command goes on.
        err << e.message() << '\n';
    }
}

QString takeOption(QStringList& args, const QString& name) {
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size())
                throw Error(QStringLiteral("%1 needs a value.").arg(name));
            QString v = args[i + 1];
            args.remove(i, 2);
            return v;
        }
        if (args[i].startsWith(name + QLatin1Char('='))) {
            QString v = args[i].mid(name.size() + 1);
            args.removeAt(i);
            return v;
        }
    }
    return {};
}

bool takeFlag(QStringList& args, const QString& name) {
    return args.removeAll(name) > 0;
}

std::unique_ptr<QFile> openInput(const QString& path, qint64 maxBytes) {
    return InputFile::open(path, maxBytes);
}

QByteArray readInput(const QString& path, qint64 maxBytes) {
    const std::unique_ptr<QFile> f = openInput(path, maxBytes);
    QByteArray bytes;
    // Standard input may be endless: read no more than the limit and one byte.
    bytes = f->read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        throw Error(QStringLiteral("%1 holds more than %2 MB; nothing was read.")
                        .arg(path == QLatin1String("-") ? QStringLiteral("Standard input")
                                                        : QDir::toNativeSeparators(path))
                        .arg(maxBytes / (1024 * 1024)));
    return bytes;
}

} // namespace z6::cli
