#pragma once

#include <QString>

class QHeaderView;

namespace z6 {

// Grid layouts kept in the data folder: "grid" + screen name + ".ini" holds the user's layout
// (under the screen name), "grid" + screen name + "_clean.ini" the designed one (under the
// screen name + "_clean"). A layout is the header's state: column order, widths, visibility
// and sorting.
namespace GridLayoutFile {

QString userFile(const QString& screenName);
QString cleanFile(const QString& screenName);

// True when the file was written; a layout the file holds already is not written again.
bool saveUser(const QString& screenName, const QHeaderView* header);
bool saveClean(const QString& screenName, const QHeaderView* header);
// False when the file is missing or does not fit the grid; the header is then unchanged.
bool loadUser(const QString& screenName, QHeaderView* header);
bool loadClean(const QString& screenName, QHeaderView* header);

} // namespace GridLayoutFile
} // namespace z6
