#pragma once

#include <QDate>
#include <QString>

namespace z6::backup {

// The folder of the last backup: LastPath in section Backup of AppSettings.ini.
QString lastPath();
void setLastPath(const QString& folder);

// "Backup_" + the date as mmddyyyy + ".tsd" in the folder of the last backup (or the bare
// name when there is none).
QString proposedPath(const QDate& date);

} // namespace z6::backup
