// Build tool: turns a PNG, or a drawing (SVG) drawn at a size, into the program's packed picture
// form, the pixels as a window draws them (32-bit premultiplied ARGB, little-endian words, rows
// top to bottom) after a 16-byte header: "Z6PIXELS", then width and height as little-endian
// 32-bit numbers. Reading one back is a copy; a PNG of the same picture took more decoding than
// the rest of the window's start, and the icons of the first window took more parsing and
// drawing of their SVGs.
//   pack_picture IN.png OUT.pixels
//   pack_picture IN.svg WIDTHxHEIGHT OUT.pixels
// A drawing is fitted into WIDTHxHEIGHT and drawn as an icon is drawn when the program shows it
// (src/screens/SvgPicture.h); the picture has the fitted size.
#include "screens/SvgPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>
#include <memory>

namespace {

bool write(const QImage& picture, const char* path) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    QSaveFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        std::fprintf(stderr, "pack_picture: %s: %s\n", path, qPrintable(out.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        QImageReader reader(QString::fromLocal8Bit(argv[1]));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "pack_picture: %s: %s\n", argv[1],
                         qPrintable(reader.errorString()));
            return 1;
        }
        return write(image, argv[2]) ? 0 : 1;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: pack_picture IN.png OUT.pixels\n"
                             "       pack_picture IN.svg WIDTHxHEIGHT OUT.pixels\n");
        return 2;
    }
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$"))
            .match(QString::fromLocal8Bit(argv[2]));
    if (!size.hasMatch()) {
        std::fprintf(stderr, "pack_picture: %s: not a size (WIDTHxHEIGHT)\n", argv[2]);
        return 2;
    }
    const QSize box(size.captured(1).toInt(), size.captured(2).toInt());
    // Drawing needs the program's fonts and painting set up, but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    const QSize fitted = z6::fittedDrawingSize(drawing, box);
    if (fitted.isEmpty()) {
        std::fprintf(stderr, "pack_picture: %s: not a drawing that can be read\n", argv[1]);
        return 1;
    }
    return write(z6::drawingPixels(drawing, fitted), argv[3]) ? 0 : 1;
}
