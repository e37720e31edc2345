#include "data/AppConfig.h"

#include "data/DataFolder.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace z6::AppConfig {

namespace {

QSettings settings() {
    return QSettings(DataFolder::configFile(), QSettings::IniFormat);
}

} // namespace

QString value(const QString& key, const QString& fallback) {
    return settings().value(key, fallback).toString();
}

void setValue(const QString& key, const QString& v) {
    DataFolder::ensureExists();
    // The file holds the cipher key: its owner's alone. Made so before anything is written
    // to it; rewriting keeps the permissions.
    const QString path = DataFolder::configFile();
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path)) {
        QFile create(path);
        if (create.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            create.close();
    } else if (QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        QFile::setPermissions(path, ownerOnly);
    }
    QSettings s = settings();
    s.setValue(key, v);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw Error(QStringLiteral("Cannot save %1 in %2: the file cannot be written.")
                        .arg(key, QDir::toNativeSeparators(DataFolder::configFile())));
}

QString cipherKey() {
    QString key = value(QStringLiteral("Cipher/Key"));
    if (!key.isEmpty())
        return key;
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    for (int i = 0; i < 16; ++i)
        key += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    // A key that cannot be kept would encipher what nothing can decipher later.
    setValue(QStringLiteral("Cipher/Key"), key);
    return key;
}

QString supportPhone() {
    return value(QStringLiteral("Support/Phone"), QStringLiteral("(800) 555-0142"));
}

QString supportContact() {
    return value(
        QStringLiteral("Support/Contact"),
        QStringLiteral("\nFor help call Tarsel Claims support at %1.").arg(supportPhone()));
}

QString supportEmail() {
    return value(QStringLiteral("Support/Email"), QStringLiteral("support@tarselsoft.example"));
}

QString feedbackUrl() {
    return value(QStringLiteral("Web/Feedback"),
                 QStringLiteral("https://tarselsoft.example/feedback"));
}

QString homePageUrl() {
    return value(QStringLiteral("Web/HomePage"), QStringLiteral("https://tarselsoft.example/"));
}

QString tutorialsUrl() {
    return value(QStringLiteral("Web/Tutorials"),
                 QStringLiteral("https://tarselsoft.example/tutorials"));
}

QString adminPasswordHash() {
    return value(QStringLiteral("Admin/PasswordHash"));
}

QString legacyDatabasePassword() {
    return value(QStringLiteral("Legacy/DatabasePassword"));
}

} // namespace z6::AppConfig
