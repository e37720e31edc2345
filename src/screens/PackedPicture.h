#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace z6 {

// Pictures packed when the program is built (tools/pack_picture.cpp): the pixels as the window
// draws them, so that showing one is a copy instead of a decode.

// The picture in DATA; a null image when DATA is not a whole packed picture.
QImage unpackPicture(const QByteArray& data);

// The packed picture in the program's resource PATH (":/ui/product.pixels"); null when missing.
QImage packedPicture(const QString& path);

} // namespace z6
