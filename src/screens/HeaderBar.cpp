#include "screens/HeaderBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace z6 {

// "Need Help?  (phone)  Free Support!" in a rounded box, the phone in bold. Drawn as plain
// text: a rich-text label lays out a whole text document, a noticeable part of the first paint.
class HelpBanner final : public QWidget {
public:
    explicit HelpBanner(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("helpBanner"));
        m_bold = font();
        m_bold.setBold(true);
    }

    void setPhone(const QString& phone) {
        m_phone = phone;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics plain(font()), bold(m_bold);
        const int text = plain.horizontalAdvance(before()) + bold.horizontalAdvance(m_phone) +
                         plain.horizontalAdvance(after());
        return {text + 2 * (kPadX + 1), qMax(plain.height(), bold.height()) + 2 * (kPadY + 1)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0xe0, 0xc0, 0x60));
        p.setBrush(QColor(0xff, 0xf6, 0xd5));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        p.setPen(QColor(0x5a, 0x45, 0x00));
        const QFontMetrics plain(font()), bold(m_bold);
        const int baseline = (height() - qMax(plain.height(), bold.height())) / 2 +
                             qMax(plain.ascent(), bold.ascent());
        int x = kPadX + 1;
        p.drawText(x, baseline, before());
        x += plain.horizontalAdvance(before());
        p.setFont(m_bold);
        p.drawText(x, baseline, m_phone);
        x += bold.horizontalAdvance(m_phone);
        p.setFont(font());
        p.drawText(x, baseline, after());
    }

private:
    static constexpr int kPadX = 12, kPadY = 3;
    static constexpr qreal kRadius = 11;
    static QString before() { return QStringLiteral("Need Help?  "); }
    static QString after() { return QStringLiteral("  Free Support!"); }

    QString m_phone;
    QFont m_bold;
};

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("headerBar"));
    setFixedHeight(48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(8);
    m_picture = new QLabel(this);
    m_picture->setFixedSize(32, 32);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("headerCaption"));
    QFont f = m_caption->font();
    f.setPointSizeF(f.pointSizeF() * 1.45);
    f.setBold(true);
    m_caption->setFont(f);
    QPalette white = m_caption->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(white);
    layout->addWidget(m_picture);
    layout->addWidget(m_caption);
    layout->addStretch(1);

    m_banner = new HelpBanner(this);
    setSupportPhone(QString());
}

void HeaderBar::setCaption(const QString& caption) {
    m_caption->setText(caption);
    placeBanner();
}

QString HeaderBar::caption() const {
    return m_caption->text();
}

void HeaderBar::setPicture(const QIcon& icon) {
    m_picture->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
}

void HeaderBar::setSupportPhone(const QString& phone) {
    m_banner->setPhone(phone);
    placeBanner();
}

QWidget* HeaderBar::helpBanner() const {
    return m_banner;
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBanner();
}

void HeaderBar::placeBanner() {
    m_banner->adjustSize();
    const QSize s = m_banner->size();
    int x = (width() - s.width()) / 2;
    // Never over the caption: on a narrow bar the banner moves right of it, or goes.
    const int captionEnd =
        m_caption->x() + m_caption->fontMetrics().horizontalAdvance(m_caption->text()) + 16;
    if (x < captionEnd)
        x = captionEnd;
    m_banner->setVisible(x + s.width() <= width() - 8);
    m_banner->move(x, (height() - s.height()) / 2);
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x3d, 0x5f, 0x8c));
    g.setColorAt(1, QColor(0x27, 0x43, 0x6a));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x1b, 0x30, 0x4d));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace z6
