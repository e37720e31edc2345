// Build tool: turns a PNG into the program's packed picture form, the pixels as a window draws
// them (32-bit premultiplied ARGB, little-endian words, rows top to bottom) after a 16-byte
// header: "Z6PIXELS", then width and height as little-endian 32-bit numbers. Reading one back
// is a copy; a PNG of the same picture took more decoding than the rest of the window's start.
//   pack_picture IN.png OUT.pixels
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_picture IN.png OUT.pixels\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "pack_picture: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray data("Z6PIXELS", 8);
    data.resize(16 + qsizetype(image.width()) * image.height() * 4);
    char* p = data.data() + 8;
    qToLittleEndian<quint32>(quint32(image.width()), p);
    qToLittleEndian<quint32>(quint32(image.height()), p + 4);
    p += 8;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, p += 4)
            qToLittleEndian<quint32>(row[x], p);
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        std::fprintf(stderr, "pack_picture: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
