#pragma once

#include <QString>

namespace z6 {

// Configuration values kept in zentrix6.conf in the data folder (INI). Nothing secret is built
// into the program: the encipherment key is made per installation the first time it is needed,
// and the administrator password exists only once someone configures its hash.
namespace AppConfig {

QString value(const QString& key, const QString& fallback = {});
// Throws z6::Error when the file cannot be written.
void setValue(const QString& key, const QString& value);

// 16-character key of the text encipherment (DBPath.cfg, backup files). Created at random and
// stored on first use when the file has none; copy it to another installation to move backups.
// Throws z6::Error when a new key cannot be stored.
QString cipherKey();

QString supportPhone();   // help banner of the main window
QString supportContact(); // appended to start-up failure messages; begins with a line break
QString supportEmail();   // About box
QString feedbackUrl();
QString homePageUrl();
QString tutorialsUrl();
// Salted hash of the administrator password; empty when none is configured.
QString adminPasswordHash();
// Password of databases of the previous generation (legacy conversion); empty when unknown.
QString legacyDatabasePassword();

} // namespace AppConfig
} // namespace z6
