#include "screens/SvgPicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace z6 {

QSize fittedDrawingSize(const QSvgRenderer& drawing, const QSize& box) {
    if (!drawing.isValid() || box.isEmpty())
        return {};
    QSize s = drawing.defaultSize();
    if (s.isEmpty())
        return box;
    s.scale(box, Qt::KeepAspectRatio);
    return s;
}

QImage drawingPixels(QSvgRenderer& drawing, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawing.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

} // namespace z6
