#include "screens/LazyIcon.h"

#include "screens/PackedPicture.h"
#include "screens/SvgPicture.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>
#include <optional>
#include <utility>

namespace z6 {

namespace {

// Reads its picture when first drawn. A drawing (SVG) is parsed once and each size and mode
// drawn from it once: the stock SVG icon engine parses the file again for every size, mode and
// size question it is asked, some fifty parses for the icons of the first window. The sizes the
// first window shows are drawn when the program is built (PackedPicture.h): those are copied,
// and the drawing is not parsed at all.
class LazyIconEngine final : public QIconEngine {
public:
    explicit LazyIconEngine(QString file)
        : m_file(std::move(file)), m_drawing(m_file.endsWith(QLatin1String(".svg"))) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        if (!m_drawing) {
            icon().paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = drawn(rect.size() * ratio, mode);
        if (pm.isNull())
            return;
        // Centred in the rectangle at the size it was drawn (a drawing keeps its proportions).
        const QSizeF shown = QSizeF(pm.size()) / ratio;
        painter->drawPixmap(QRectF(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                           rect.y() + (rect.height() - shown.height()) / 2),
                                   shown),
                            pm, QRectF(pm.rect()));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_drawing ? drawn(size, mode) : icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        if (scale <= 0)
            scale = 1;
        // SIZE is in device pixels here.
        return m_drawing ? drawn(size, mode) : icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (!m_drawing)
            return icon().actualSize(size, mode, state);
        return fitted(size);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // A drawing has every size.
        return m_drawing ? QList<QSize>() : icon().availableSizes(mode, state);
    }
    // Asked often (actions, menus); a missing file is null without reading the picture, and
    // the file is looked for once.
    bool isNull() override {
        if (m_drawing ? m_renderer != nullptr : m_loaded)
            return m_drawing ? !m_renderer->isValid() : m_icon.isNull();
        if (!m_exists)
            m_exists = QFile::exists(m_file);
        return !*m_exists;
    }
    QString key() const override { return QStringLiteral("z6lazy"); }
    QIconEngine* clone() const override { return new LazyIconEngine(m_file); }

private:
    const QIcon& icon() {
        if (!m_loaded) {
            m_loaded = true;
            m_icon = QIcon(m_file);
        }
        return m_icon;
    }

    QSvgRenderer& renderer() {
        if (!m_renderer)
            m_renderer = std::make_unique<QSvgRenderer>(m_file);
        return *m_renderer;
    }

    // SIZE shrunk to the drawing's proportions.
    QSize fitted(const QSize& size) {
        if (!size.isEmpty())
            if (const Packed& p = packed(size); p.size.isValid())
                return p.size;
        return fittedDrawingSize(renderer(), size);
    }

    static quint64 sizeKey(const QSize& s) {
        return (quint64(quint32(s.width())) << 32) | (quint64(quint32(s.height())) << 4);
    }

    // The picture drawn at build time to fit BOX, looked for once a box; none for most boxes.
    struct Packed {
        QSize size;    // fitted to the box; invalid when there is no packed picture
        QImage pixels; // given up when drawn
    };
    Packed& packed(const QSize& box) {
        const quint64 key = sizeKey(box);
        auto it = m_packed.find(key);
        if (it == m_packed.end()) {
            const QString path = packedDrawingPath(m_file, box);
            QImage pixels = path.isEmpty() ? QImage() : packedPicture(path);
            const QSize size = pixels.isNull() ? QSize() : pixels.size();
            it = m_packed.insert(key, Packed{size, std::move(pixels)});
        }
        return *it;
    }

    // The drawing at SIZE device pixels in MODE, drawn once.
    QPixmap drawn(const QSize& size, QIcon::Mode mode) {
        const QSize s = fitted(size);
        if (s.isEmpty())
            return {};
        const quint64 key = sizeKey(s) | quint64(mode);
        if (const auto it = m_drawn.constFind(key); it != m_drawn.constEnd())
            return *it;
        QPixmap pm;
        if (mode == QIcon::Normal) {
            Packed& p = packed(size);
            pm = QPixmap::fromImage(!p.pixels.isNull() ? std::exchange(p.pixels, QImage())
                                                       : drawingPixels(renderer(), s));
        } else {
            // Disabled, active and selected looks come from the style, as for any icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, drawn(size, QIcon::Normal),
                                                            &option);
        }
        m_drawn.insert(key, pm);
        return pm;
    }

    QString m_file;
    bool m_drawing;
    QIcon m_icon;
    bool m_loaded = false;
    std::optional<bool> m_exists;
    std::unique_ptr<QSvgRenderer> m_renderer;
    QHash<quint64, Packed> m_packed; // by box
    QHash<quint64, QPixmap> m_drawn;
};

} // namespace

QIcon lazyIcon(const QString& file) {
    return QIcon(new LazyIconEngine(file));
}

} // namespace z6
