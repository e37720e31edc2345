#include "screens/ListCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTransform>

namespace z6 {

QStaticText ListCellDelegate::laidOut(const QString& text, const QFont& font) const {
    if (font != m_textFont || m_texts.size() > 4096) {
        m_texts.clear();
        m_textFont = font;
    }
    auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        return *it;
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    m_texts.insert(text, laid);
    return laid;
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrics(opt.font);
    // Wrapped text in a row one line high shows its first line elided, as one line would.
    const bool wraps = (opt.features & QStyleOptionViewItem::WrapText) &&
                       opt.rect.height() >= 2 * metrics.lineSpacing();
    const auto special =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    if ((opt.features & special) || wraps || (opt.state & QStyle::State_Editing) ||
        opt.direction != Qt::LeftToRight || opt.text.contains(QLatin1Char('\n')) ||
        opt.text.contains(QChar::LineSeparator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    opt.text.clear();
    if (opt.state & QStyle::State_HasFocus) {
        // The focus frame is the style's own.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    } else {
        // The panel as the style draws it for a cell without check box or icon: the highlight
        // when selected, else the cell's own background (the view draws the row's).
        QPalette::ColorGroup panel =
            (widget ? widget->isEnabled() : bool(opt.state & QStyle::State_Enabled))
                ? QPalette::Normal
                : QPalette::Disabled;
        if (panel == QPalette::Normal && !(opt.state & QStyle::State_Active))
            panel = QPalette::Inactive;
        if (opt.state & QStyle::State_Selected) {
            const QRect area =
                style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &opt, widget)
                    ? opt.rect
                    : style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
            painter->fillRect(area, opt.palette.brush(panel, QPalette::Highlight));
        } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
            const QPointF origin = painter->brushOrigin();
            painter->setBrushOrigin(opt.rect.topLeft());
            painter->fillRect(opt.rect, opt.backgroundBrush);
            painter->setBrushOrigin(origin);
        }
    }
    if (text.isEmpty())
        return;

    // The colours and margins the style uses for the text of an item.
    QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
    QStaticText shown = laidOut(text, opt.font);
    if (shown.size().width() > box.width())
        shown = laidOut(metrics.elidedText(text, opt.textElideMode, box.width()), opt.font);
    const QSizeF size = shown.size();
    const Qt::Alignment align = opt.displayAlignment;
    qreal x = box.left();
    if (align & Qt::AlignRight)
        x = box.left() + box.width() - size.width();
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (align & Qt::AlignTop)
        y = box.top();
    else if (align & Qt::AlignBottom)
        y = box.top() + box.height() - size.height();
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawStaticText(QPointF(qRound(x), qRound(y)), shown);
    painter->restore();
}

} // namespace z6
