#include "backup/BackupPaths.h"

#include "backup/BackupWriter.h"
#include "data/DataFolder.h"

#include <QDir>
#include <QSettings>

namespace z6::backup {

namespace {
const QString LastPathKey = QStringLiteral("Backup/LastPath");
}

QString lastPath() {
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    return ini.value(LastPathKey).toString();
}

void setLastPath(const QString& folder) {
    QSettings ini(DataFolder::appSettingsIni(), QSettings::IniFormat);
    ini.setValue(LastPathKey, folder);
}

QString proposedPath(const QDate& date) {
    const QString folder = lastPath();
    const QString name = proposedFileName(date);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

} // namespace z6::backup
