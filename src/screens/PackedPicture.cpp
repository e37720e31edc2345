#include "screens/PackedPicture.h"

#include <QResource>
#include <QtEndian>

#include <cstring>

namespace z6 {

QImage unpackPicture(const QByteArray& data) {
    constexpr qsizetype header = 16;
    if (data.size() < header || std::memcmp(data.constData(), "Z6PIXELS", 8) != 0)
        return {};
    const char* p = data.constData() + 8;
    const quint32 width = qFromLittleEndian<quint32>(p);
    const quint32 height = qFromLittleEndian<quint32>(p + 4);
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        data.size() - header != qsizetype(width) * height * 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    p += 8;
    for (int y = 0; y < image.height(); ++y, p += qsizetype(width) * 4) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            std::memcpy(row, p, size_t(width) * 4);
        else
            for (quint32 x = 0; x < width; ++x)
                row[x] = qFromLittleEndian<quint32>(p + 4 * x);
    }
    return image;
}

QImage packedPicture(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    // Stored uncompressed, the resource's bytes are read where they lie in the program.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return unpackPicture(QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                     qsizetype(resource.size())));
    return unpackPicture(resource.uncompressedData());
}

QString packedDrawingPath(const QString& drawing, const QSize& box) {
    if (!drawing.startsWith(QLatin1String(":/")) || !drawing.endsWith(QLatin1String(".svg")) ||
        box.isEmpty())
        return {};
    const qsizetype slash = drawing.lastIndexOf(QLatin1Char('/'));
    return QStringLiteral("%1packed/%2-%3x%4.pixels")
        .arg(drawing.left(slash + 1), drawing.mid(slash + 1).chopped(4),
             QString::number(box.width()), QString::number(box.height()));
}

} // namespace z6
