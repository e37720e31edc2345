#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace z6 {

// Pictures packed when the program is built (tools/pack_picture.cpp): the pixels as the window
// draws them, so that showing one is a copy instead of a decode.

// The picture in DATA; a null image when DATA is not a whole packed picture.
QImage unpackPicture(const QByteArray& data);

// The packed picture in the program's resource PATH (":/ui/product.pixels"); null when missing.
QImage packedPicture(const QString& path);

// Where the build puts the drawing (SVG) of the program's resources DRAWING drawn to fit BOX
// (":/ui/icons/new.svg" in 24x24: ":/ui/icons/packed/new-24x24.pixels"); the picture's own size
// is the fitted one. Empty for a drawing that is not among the resources.
QString packedDrawingPath(const QString& drawing, const QSize& box);

} // namespace z6
