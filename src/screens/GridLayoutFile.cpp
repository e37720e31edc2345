#include "screens/GridLayoutFile.h"

#include "data/DataFolder.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>

namespace z6::GridLayoutFile {

namespace {
const QString kState = QStringLiteral("HeaderState");
const QString kColumns = QStringLiteral("Columns");

// A header state as this run writes it. The bytes of a state keep the hidden columns' widths
// in hash order, which differs from run to run: two states of the same layout written by two
// runs are compared after both are read back and written again here.
QByteArray asThisRunWrites(const QByteArray& state, const QHeaderView* header) {
    QStandardItemModel columns(header->orientation() == Qt::Horizontal ? 0 : header->count(),
                               header->orientation() == Qt::Horizontal ? header->count() : 0);
    QHeaderView scratch(header->orientation());
    scratch.setModel(&columns);
    if (!scratch.restoreState(state))
        return {};
    return scratch.saveState();
}

bool save(const QString& file, const QString& group, const QHeaderView* header) {
    const QByteArray state = header->saveState();
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(group);
    // A layout as stored already leaves the file alone: screens save theirs at every
    // creation and closing, and each write waits for the disk.
    const QByteArray stored = ini.value(kState).toByteArray();
    if (ini.value(kColumns, -1).toInt() == header->count() &&
        (stored == state ||
         (!stored.isEmpty() && asThisRunWrites(stored, header) == asThisRunWrites(state, header))))
        return false;
    ini.setValue(kState, state);
    ini.setValue(kColumns, header->count());
    ini.endGroup();
    ini.sync();
    return true;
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

bool saveUser(const QString& screenName, const QHeaderView* header) {
    return save(userFile(screenName), screenName, header);
}

bool saveClean(const QString& screenName, const QHeaderView* header) {
    return save(cleanFile(screenName), screenName + QStringLiteral("_clean"), header);
}

bool loadUser(const QString& screenName, QHeaderView* header) {
    return load(userFile(screenName), screenName, header);
}

bool loadClean(const QString& screenName, QHeaderView* header) {
    return load(cleanFile(screenName), screenName + QStringLiteral("_clean"), header);
}

} // namespace z6::GridLayoutFile
