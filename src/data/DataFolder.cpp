#include "data/DataFolder.h"

#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/TextCipher.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace z6::DataFolder {

namespace {

QString& overridePath() {
    static QString p;
    return p;
}

QString commonAppDataFolder() {
#ifdef Q_OS_WIN
    QString base = qEnvironmentVariable("ProgramData");
    if (!base.isEmpty())
        return base;
#endif
    // The shared (all users) application data folder where there is one, else the user's.
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& d : dirs) {
        if (QFileInfo(d).isWritable())
            return d;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

QString path() {
    if (!overridePath().isEmpty())
        return overridePath();
    QString env = qEnvironmentVariable("ZENTRIX6_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    return QDir::cleanPath(commonAppDataFolder() + QStringLiteral("/TarselSoft/VoviduDuzedav6"));
}

void setPath(const QString& folder) {
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void ensureExists() {
    if (!QDir().mkpath(path()))
        throw Error(QStringLiteral("Cannot create the data folder %1.")
                        .arg(QDir::toNativeSeparators(path())));
}

QString filePath(const QString& name) {
    return QDir(path()).filePath(name);
}

QString defaultDatabasePath() {
    return filePath(QStringLiteral("formsdb.abs"));
}

QString dbPathCfg() {
    return filePath(QStringLiteral("DBPath.cfg"));
}

QString appSettingsIni() {
    return filePath(QStringLiteral("AppSettings.ini"));
}

QString configFile() {
    return filePath(QStringLiteral("zentrix6.conf"));
}

QString remoteDatabasePath() {
    QFile f(dbPathCfg());
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Cannot read %1.").arg(QDir::toNativeSeparators(f.fileName())));
    const QString line = QString::fromLatin1(f.readLine()).trimmed();
    const QString path = TextCipher::decipher(line, AppConfig::cipherKey());
    // Deciphered with another installation's key the text is noise: say so rather than
    // show it as a path.
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            throw Error(QStringLiteral("%1 does not decipher with this installation's key "
                                       "(Cipher/Key in %2).")
                            .arg(QDir::toNativeSeparators(f.fileName()),
                                 QDir::toNativeSeparators(configFile())));
    }
    return path;
}

void writeRemoteDatabasePath(const QString& databasePath) {
    ensureExists();
    QSaveFile f(dbPathCfg());
    const QString line = TextCipher::encipher(databasePath, AppConfig::cipherKey());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(line.toLatin1() + "\n") < 0 ||
        !f.commit())
        throw Error(QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(dbPathCfg())));
}

void removeRemoteDatabasePath() {
    if (QFile::exists(dbPathCfg()) && !QFile::remove(dbPathCfg()))
        throw Error(QStringLiteral("Cannot delete %1.").arg(QDir::toNativeSeparators(dbPathCfg())));
}

QString databaseToOpen() {
    QString remote = remoteDatabasePath();
    return remote.isEmpty() ? defaultDatabasePath() : remote;
}

} // namespace z6::DataFolder
