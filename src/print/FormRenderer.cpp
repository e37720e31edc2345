/*
 * Draws a laid-out form through a QPainter: the background picture first, then the visible
 * elements over it, with layout units scaled to the device's logical resolution. In raster mode
 * the constructor fetches the picture as a bitmap from a cache shared by the whole process, while
 * vector mode renders the SVG again on each paint. Single lines too wide for their span are set in
 * smaller type, and paint returns the elements whose text was still cut. The returned pointers
 * refer to the layout's elements, so they must not be deleted or outlive them.
 */
#include "print/FormRenderer.h"

#include "data/DbError.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <deque>
#include <limits>

namespace z6::print {

namespace {

void drawPicture(QPainter& p, const QString& resource, const QRectF& target) {
    QSvgRenderer svg(resource);
    // On the way from picture() this throws before the cache insert, so a failed load is tried
    // again at the next call.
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
    // Held while rendering too, so threads asking for the same picture at once render it only
    // once.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QSizeF inches = layout.pictureSize() / UnitsPerInch;
    // Layout units become inches, then pixels: 8.5 inches at 300 dpi give 2550 pixels.
    const QSize px(qRound(inches.width() * dpi), qRound(inches.height() * dpi));
    QImage img(px, QImage::Format_RGB32);
    // A new QImage has undefined content and this format has no transparency, so the paper must be
    // painted in.
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is copied into the cache.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawPicture(p, layout.picture(), QRectF(QPointF(0, 0), QSizeF(px)));
    }
    // Qt stores the resolution per metre, and an inch is 0.0254 m: 300 dpi become 11811.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    cache.insert(key, img);
    return img;
}

std::vector<const FormElement*> FormRenderer::paint(QPainter& p) const {
    const QPaintDevice* dev = p.device();
    const double dpiX = dev->logicalDpiX();
    const double dpiY = dev->logicalDpiY();
    const double kx = dpiX / UnitsPerInch;
    const double ky = dpiY / UnitsPerInch;
    // Margins are in inches, unlike the element geometry, so they are multiplied by the dpi and
    // not by kx and ky.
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
    std::deque<FontMetrics> metricsCache; // keeps references valid as it grows
    auto metricsOf = [&](const QFont& f) -> const QFontMetricsF& {
        for (const FontMetrics& m : metricsCache) {
            if (m.font == f)
                return m.metrics;
        }
        // Measured for the paint device, so that text widths compare directly with spans in its
        // pixels.
        metricsCache.push_back({f, QFontMetricsF(f, p.device())});
        return metricsCache.back().metrics;
    };
    QFont current;
    bool haveFont = false;
    auto useFont = [&](const QFont& f) {
        // Without haveFont, a first font equal to the default QFont would never be set on the
        // painter.
        if (!haveFont || !(current == f)) {
            p.setFont(f);
            current = f;
            haveFont = true;
        }
    };
    std::vector<const FormElement*> cut;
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
        const double width = e.width * kx;
        const double height = e.height * ky;
        if (e.text.contains(QLatin1Char('\n'))) {
            // Typed line breaks: wrapped inside the box, cut where the box ends.
            useFont(e.font);
            int flags = Qt::AlignTop | Qt::TextWordWrap;
            flags |= e.align == Align::Center  ? Qt::AlignHCenter
                     : e.align == Align::Right ? Qt::AlignRight
                                               : Qt::AlignLeft;
            const QRectF box(left, top, width, height);
            p.drawText(box, flags, e.text);
            // Text with line breaks is not shrunk. The half pixel of tolerance keeps rounding from
            // reporting text that fits.
            const QRectF needed = metricsOf(e.font).boundingRect(box, flags, e.text);
            if (needed.width() > box.width() + 0.5 || needed.height() > box.height() + 0.5)
                cut.push_back(&e);
            continue;
        }

        // The span the text may take: the element's box or the room given for it, anchored by
        // the alignment (a fit element without a room grows as far as its text).
        double spanLeft = left;
        double spanWidth = width;
        // With left 100, width 50 and room 80, right alignment spans 70 to 150 and centring spans
        // 85 to 165.
        if (e.room > 0) {
            spanWidth = e.room * kx;
            spanLeft = e.align == Align::Center  ? left + (width - spanWidth) / 2
                       : e.align == Align::Right ? left + width - spanWidth
                                                 : left;
        } else if (e.fit) {
            spanWidth = std::numeric_limits<double>::infinity();
        }
        const QFontMetricsF* fm = &metricsOf(e.font);
        // Smaller type keeps the line's baseline, in line with its neighbours.
        const double baseline = top + fm->ascent();
        double textWidth = fm->horizontalAdvance(e.text);
        QFont font = e.font;
        bool isCut = false;
        if (textWidth > spanWidth) {
            // Smaller type until it fits. Widths follow the size closely, so the proportional
            // size nearly always fits at once; hinting may want a step or two more.
            const double size = font.pointSizeF();
            // A font already below the smallest size keeps its own size instead of being enlarged.
            const double smallest = std::min(size, SmallestPointSize);
            // Rounded down to a tenth of a point: 12 point text 130 wide in a span of 100 starts
            // at 9.2. This needs fonts sized in points, as pointSizeF() is -1 for pixel sizes.
            double next = std::floor(size * spanWidth / textWidth * 10) / 10;
            for (;;) {
                // Each round goes at least 0.1 point lower until the smallest size, which ends the
                // loop.
                const double s = std::max(smallest, std::min(next, size - 0.1));
                font.setPointSizeF(s);
                fm = &metricsOf(font);
                textWidth = fm->horizontalAdvance(e.text);
                if (textWidth <= spanWidth)
                    break;
                if (s <= smallest) {
                    isCut = true;
                    break;
                }
                next = s - 0.1;
            }
        }
        useFont(font);
        // One line, placed by the alignment (a fit element's box follows its text).
        double x = left;
        // Placed by the box, not the span: text 70 wide, right-aligned in a box from 100 to 150,
        // starts at 80 and still ends at 150.
        if (e.align == Align::Center)
            x = left + (width - textWidth) / 2;
        else if (e.align == Align::Right)
            x = left + width - textWidth;
        if (isCut) {
            // Too wide even in the smallest type: the element's edges cut it.
            p.save();
            // Three box heights tall, so that only the sides cut the text and not its ascenders or
            // descenders. Intersecting keeps a clip the caller has set.
            p.setClipRect(QRectF(spanLeft, top - height, spanWidth, 3 * height), Qt::IntersectClip);
            p.drawText(QPointF(x, baseline), e.text);
            p.restore();
            cut.push_back(&e);
            continue;
        }
        p.drawText(QPointF(x, baseline), e.text);
    }
    p.restore();
    return cut;
}

} // namespace z6::print
