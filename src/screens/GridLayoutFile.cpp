#include "screens/GridLayoutFile.h"

#include "data/DataFolder.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>

namespace z6::GridLayoutFile {

namespace {
const QString kState = QStringLiteral("HeaderState");
const QString kColumns = QStringLiteral("Columns");

void save(const QString& file, const QString& group, const QHeaderView* header) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(group);
    ini.setValue(kState, header->saveState());
    ini.setValue(kColumns, header->count());
    ini.endGroup();
    ini.sync();
}

bool load(const QString& file, const QString& group, QHeaderView* header) {
    if (!QFileInfo::exists(file))
        return false;
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    ini.beginGroup(group);
    const QByteArray state = ini.value(kState).toByteArray();
    const int columns = ini.value(kColumns, -1).toInt();
    ini.endGroup();
    // A layout made for other columns would scramble the grid.
    if (state.isEmpty() || columns != header->count())
        return false;
    return header->restoreState(state);
}
} // namespace

QString userFile(const QString& screenName) {
    return DataFolder::filePath(QStringLiteral("grid") + screenName + QStringLiteral(".ini"));
}

QString cleanFile(const QString& screenName) {
    return DataFolder::filePath(QStringLiteral("grid") + screenName + QStringLiteral("_clean.ini"));
}

void saveUser(const QString& screenName, const QHeaderView* header) {
    save(userFile(screenName), screenName, header);
}

void saveClean(const QString& screenName, const QHeaderView* header) {
    save(cleanFile(screenName), screenName + QStringLiteral("_clean"), header);
}

bool loadUser(const QString& screenName, QHeaderView* header) {
    return load(userFile(screenName), screenName, header);
}

bool loadClean(const QString& screenName, QHeaderView* header) {
    return load(cleanFile(screenName), screenName + QStringLiteral("_clean"), header);
}

} // namespace z6::GridLayoutFile
