#pragma once

#include <QString>

namespace z6 {

// The program's data folder (common application data + TarselSoft/VoviduDuzedav6/, or the
// folder named by ZENTRIX6_DATA_DIR) and the files it holds.
namespace DataFolder {

QString path();
// Points the data folder elsewhere for the rest of the run (the --data-dir option, tests).
void setPath(const QString& folder);
// Creates the folder when missing; throws z6::Error when it cannot.
void ensureExists();

QString filePath(const QString& name);
QString defaultDatabasePath();
QString dbPathCfg();
QString appSettingsIni();
QString configFile();

// The database path named by DBPath.cfg, or empty when the file is absent (local database).
// Throws z6::Error when the file exists but cannot be read or deciphered.
QString remoteDatabasePath();
// Writes (enciphered, as its only line) or deletes DBPath.cfg.
void writeRemoteDatabasePath(const QString& databasePath);
void removeRemoteDatabasePath();
// The database to open at start: DBPath.cfg's path when present, else the default file.
QString databaseToOpen();

} // namespace DataFolder
} // namespace z6
