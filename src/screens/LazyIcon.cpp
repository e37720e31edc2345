#include "screens/LazyIcon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace z6 {

namespace {

class LazyIconEngine final : public QIconEngine {
public:
    explicit LazyIconEngine(QString file) : m_file(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        if (scale <= 0)
            scale = 1;
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Asked often (actions, menus); a missing file is null without reading the picture, and
    // the file is looked for once.
    bool isNull() override {
        if (m_loaded)
            return m_icon.isNull();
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

    QString m_file;
    QIcon m_icon;
    bool m_loaded = false;
    std::optional<bool> m_exists;
};

} // namespace

QIcon lazyIcon(const QString& file) {
    return QIcon(new LazyIconEngine(file));
}

} // namespace z6
