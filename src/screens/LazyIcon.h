#pragma once

#include <QIcon>
#include <QString>

namespace z6 {

// An icon read from its (SVG) file the first time it is drawn. Screens carry dozens of
// actions whose icons are mostly never shown; reading every picture at creation made each
// screen slow to build.
QIcon lazyIcon(const QString& file);

} // namespace z6
