#include "screens/HeaderBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace z6 {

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
    m_caption->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(m_picture);
    layout->addWidget(m_caption);
    layout->addStretch(1);

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("helpBanner"));
    m_banner->setTextFormat(Qt::RichText);
    m_banner->setStyleSheet(QStringLiteral("QLabel { background: #fff6d5; color: #5a4500;"
                                           " border: 1px solid #e0c060; border-radius: 11px;"
                                           " padding: 3px 12px; }"));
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
    m_banner->setText(QStringLiteral("Need Help?&nbsp;&nbsp;<b>%1</b>&nbsp;&nbsp;Free Support!")
                          .arg(phone.toHtmlEscaped()));
    m_banner->adjustSize();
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
