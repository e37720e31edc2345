#include "print/FormRenderer.h"

#include "data/DbError.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

namespace z6::print {

namespace {

void drawPicture(QPainter& p, const QString& resource, const QRectF& target) {
    QSvgRenderer svg(resource);
    if (!svg.isValid())
        throw Error(QStringLiteral("Cannot load the form picture %1.").arg(resource));
    svg.render(&p, target);
}

} // namespace

FormRenderer::FormRenderer(const FormLayout& layout, PictureMode mode, int pictureDpi)
    : m_layout(layout), m_mode(mode) {
    if (!layout.picture().isEmpty() && mode == PictureMode::Raster)
        m_picture = picture(layout, pictureDpi);
}

QImage FormRenderer::picture(const FormLayout& layout, int dpi) {
    if (layout.picture().isEmpty())
        return {};
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    const QString key = layout.picture() + QLatin1Char('@') + QString::number(dpi);
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QSizeF inches = layout.pictureSize() / UnitsPerInch;
    const QSize px(qRound(inches.width() * dpi), qRound(inches.height() * dpi));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawPicture(p, layout.picture(), QRectF(QPointF(0, 0), QSizeF(px)));
    }
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    cache.insert(key, img);
    return img;
}

void FormRenderer::paint(QPainter& p) const {
    const QPaintDevice* dev = p.device();
    const double dpiX = dev->logicalDpiX();
    const double dpiY = dev->logicalDpiY();
    const double kx = dpiX / UnitsPerInch;
    const double ky = dpiY / UnitsPerInch;
    const QMarginsF m = m_layout.margins();
    const double ox = m.left() * dpiX;
    const double oy = m.top() * dpiY;

    p.save();
    if (!m_layout.picture().isEmpty() && m_mode != PictureMode::None) {
        const QRectF target(ox, oy, m_layout.pictureSize().width() * kx,
                            m_layout.pictureSize().height() * ky);
        if (m_mode == PictureMode::Vector) {
            drawPicture(p, m_layout.picture(), target);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::LosslessImageRendering);
            p.drawImage(target, m_picture);
        }
    }

    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // Most elements share one or two fonts: keep their metrics instead of asking per element.
    struct FontMetrics {
        QFont font;
        QFontMetricsF metrics;
    };
    std::vector<FontMetrics> metricsCache;
    auto metricsOf = [&](const QFont& f) -> const QFontMetricsF& {
        for (const FontMetrics& m : metricsCache) {
            if (m.font == f)
                return m.metrics;
        }
        metricsCache.push_back({f, QFontMetricsF(f, p.device())});
        return metricsCache.back().metrics;
    };
    metricsCache.reserve(8);
    QFont current;
    bool haveFont = false;
    for (const FormElement& e : m_layout.elements()) {
        if (!e.visible)
            continue;
        const double left = ox + (e.curLeft + e.shiftLeft) * kx;
        const double top = oy + e.curTop * ky;
        if (e.fill == Fill::SignatureImage) {
            if (!e.image.isNull())
                p.drawImage(QRectF(left, top, e.width * kx, e.height * ky), e.image);
            continue;
        }
        if (e.text.isEmpty())
            continue;
        if (!haveFont || !(current == e.font)) {
            p.setFont(e.font);
            current = e.font;
            haveFont = true;
        }
        const QFontMetricsF& fm = metricsOf(e.font);
        const double textWidth = fm.horizontalAdvance(e.text);
        const double width = e.width * kx;
        if (e.fit || (textWidth <= width && !e.text.contains(QLatin1Char('\n')))) {
            // One line, anchored by the alignment (a fit element's box follows its text).
            double x = left;
            if (e.align == Align::Center)
                x = left + (width - textWidth) / 2;
            else if (e.align == Align::Right)
                x = left + width - textWidth;
            p.drawText(QPointF(x, top + fm.ascent()), e.text);
            continue;
        }
        // Too long for its box: wrap inside the box and let the box cut off the rest.
        int flags = Qt::AlignTop | Qt::TextWordWrap;
        flags |= e.align == Align::Center  ? Qt::AlignHCenter
                 : e.align == Align::Right ? Qt::AlignRight
                                           : Qt::AlignLeft;
        p.drawText(QRectF(left, top, width, e.height * ky), flags, e.text);
    }
    p.restore();
}

} // namespace z6::print
