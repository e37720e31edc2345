#include "cli/CliCommand.h"

#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Schema.h"

#include <QFile>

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
    return Schema::openAndPrepare(MainDB::instance(), path, isDefault);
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

std::unique_ptr<QFile> openInput(const QString& path) {
    auto f = std::make_unique<QFile>();
    if (path == QLatin1String("-")) {
        if (!f->open(stdin, QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot read standard input."));
    } else {
        f->setFileName(path);
        if (!f->open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot open %1: %2").arg(path, f->errorString()));
    }
    return f;
}

QByteArray readInput(const QString& path) {
    return openInput(path)->readAll();
}

} // namespace z6::cli
