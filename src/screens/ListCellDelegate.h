#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace z6 {

// Draws the plain text cells of the list grids: the style draws the cell's panel (row colour,
// highlight, focus frame) and the text goes on with one call, elided only when it does not
// fit. The style's own text drawing lays every cell's text out three times, which made a
// screenful of a list cost more than reading its rows. Cells with a check box, an icon,
// several lines or an open editor are drawn by the style as before.
class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // Texts come back screen after screen (states, cities, statuses, dates): each is laid out
    // once for the font it is drawn in.
    QStaticText laidOut(const QString& text, const QFont& font) const;

    mutable QHash<QString, QStaticText> m_texts;
    mutable QFont m_textFont;
};

} // namespace z6
