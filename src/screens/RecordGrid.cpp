#include "screens/RecordGrid.h"

#include "screens/ListCellDelegate.h"
#include "screens/SqlListModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace z6 {

namespace {
SqlListModel* listModel(const QAbstractItemModel* m) {
    return qobject_cast<SqlListModel*>(const_cast<QAbstractItemModel*>(m));
}
} // namespace

RecordGridHeader::RecordGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QSize RecordGridHeader::sectionSizeFromContents(int logicalIndex) const {
    const QAbstractItemModel* m = model();
    if (!m || logicalIndex < 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // A size or a picture of the model's own, or a caption font: as the header has it.
    for (int role : {int(Qt::SizeHintRole), int(Qt::DecorationRole), int(Qt::FontRole)})
        if (m->headerData(logicalIndex, orientation(), role).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
    ensurePolished();
    const QString caption = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0;
    const QStyle* st = style();
    const bool sortShown = isSortIndicatorShown();
    if (logicalIndex < m_measured.size()) {
        const Measured& k = m_measured[logicalIndex];
        if (k.style == st && k.sortIndicator == sortShown && k.dpi == dpi &&
            k.caption == caption && k.font == font() && k.size.isValid())
            return k.size;
    }
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    ++m_measurements;
    if (logicalIndex >= m_measured.size())
        m_measured.resize(logicalIndex + 1);
    m_measured[logicalIndex] = Measured{caption, font(), st, sortShown, dpi, size};
    return size;
}

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent) {
    // The header a table view makes for itself, measuring its captions once.
    auto* header = new RecordGridHeader(this);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    setHorizontalHeader(header);
    setItemDelegate(new ListCellDelegate(this));
}

bool RecordGrid::spansInSight() const {
    const QHeaderView* vertical = verticalHeader();
    const QHeaderView* horizontal = horizontalHeader();
    int first = vertical->visualIndexAt(0);
    int last = vertical->visualIndexAt(viewport()->height());
    if (first < 0)
        first = 0;
    if (last < 0)
        last = vertical->count() - 1;
    for (int visual = first; visual <= last; ++visual) {
        const int row = vertical->logicalIndex(visual);
        for (int column = 0; column < horizontal->count(); ++column)
            if (rowSpan(row, column) > 1 || columnSpan(row, column) > 1)
                return true;
    }
    return false;
}

bool RecordGrid::ownGridLines() const {
    const SqlListModel* m = listModel(model());
    return showGrid() && isLeftToRight() && model() && !(m && m->groupColumn() >= 0) &&
           !spansInSight();
}

void RecordGrid::syncGridStyle() {
    const Qt::PenStyle lines = ownGridLines() ? Qt::NoPen : Qt::SolidLine;
    if (gridStyle() != lines)
        setGridStyle(lines);
}

void RecordGrid::setModel(QAbstractItemModel* model) {
    const bool other = model != this->model();
    QTableView::setModel(model);
    if (other) {
        disconnect(m_modelReset);
        if (model)
            m_modelReset = connect(model, &QAbstractItemModel::modelReset, this,
                                   [this] { syncGridStyle(); });
    }
    syncGridStyle();
}

void RecordGrid::paintEvent(QPaintEvent* event) {
    syncGridStyle();
    const bool own = gridStyle() == Qt::NoPen && showGrid();
    QTableView::paintEvent(event);
    if (own)
        drawGridLines(event->region());
}

void RecordGrid::drawGridLines(const QRegion& region) {
    // The lines the table view draws after the cells of each part of the region (a solid pen
    // one pixel wide along the pixel row under each row and the pixel column right of each
    // column), with the same bounds.
    const QHeaderView* vertical = verticalHeader();
    const QHeaderView* horizontal = horizontalHeader();
    if (!model() || horizontal->count() == 0 || vertical->count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leftTop = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines,
                                            &option, this);
    const int x = horizontal->length() - horizontal->offset() - 1;
    const int y = vertical->length() - vertical->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : region) {
        area.setBottom(qMin(area.bottom(), y));
        area.setRight(qMin(area.right(), x));
        if (!area.isValid())
            continue;
        int left = horizontal->visualIndexAt(area.left());
        int right = horizontal->visualIndexAt(area.right());
        if (left == -1)
            left = 0;
        if (right == -1)
            right = horizontal->count() - 1;
        int bottom = vertical->visualIndexAt(area.bottom());
        if (bottom == -1)
            bottom = vertical->count() - 1;
        int top = 0;
        if (alternatingRowColors() && vertical->sectionsHidden()) {
            // The view finds the first row by walking the rows above the offset.
            const int offset = vertical->offset();
            for (int at = 0; ((at += vertical->sectionSize(top)) <= offset) && (top < bottom);
                 ++top) {
            }
        } else {
            top = vertical->visualIndexAt(area.top());
        }
        if (top == -1 || top > bottom)
            continue;
        while (vertical->isSectionHidden(vertical->logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = vertical->logicalIndex(visual);
            if (vertical->isSectionHidden(row))
                continue;
            const int lineY = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(area.left(), lineY, area.width(), 1), colour);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = horizontal->logicalIndex(visual);
            if (horizontal->isSectionHidden(column))
                continue;
            const int lineX = columnViewportPosition(column) + columnWidth(column) - 1;
            painter.fillRect(QRect(lineX, area.top(), 1, area.height()), colour);
        }
        if (leftTop && horizontal->isHidden()) {
            const int row = vertical->logicalIndex(top);
            if (!vertical->isSectionHidden(row) && rowViewportPosition(row) == area.top())
                painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), colour);
        }
        if (leftTop && vertical->isHidden()) {
            const int column = horizontal->logicalIndex(left);
            if (!horizontal->isSectionHidden(column) &&
                columnViewportPosition(column) == area.left())
                painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), colour);
        }
    }
}

QList<int> RecordGrid::actedRows() const {
    QList<int> rows;
    if (selectionModel()) {
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows << i.row();
    }
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QItemSelectionModel::SelectionFlags RecordGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags rows = selectionBehavior() == SelectRows
                                                         ? QItemSelectionModel::Rows
                                                         : QItemSelectionModel::NoUpdate;
    if (selectionMode() == ExtendedSelection || selectionMode() == MultiSelection) {
        if (!event) {
            // A move made by the screen (a re-read list, a saved row): the highlight follows,
            // whatever keys happen to be held.
            return index.isValid() ? QItemSelectionModel::ClearAndSelect | rows
                                   : QItemSelectionModel::NoUpdate;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers();
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // Ctrl+Home and the like would move the current row away from the highlight.
                if ((mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier))
                    return QItemSelectionModel::ClearAndSelect | rows;
                break;
            default:
                break;
            }
        }
    }
    return QTableView::selectionCommand(index, event);
}

void RecordGrid::hideGroupSelection(int groupRow) {
    SqlListModel* m = listModel(model());
    const GroupRange range = groupRange(groupRow);
    SqlListModel::HiddenSelection hidden;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (i.row() > range.first && i.row() <= range.last)
            hidden.selected << m->keyOf(i.row());
    const int current = currentIndex().row();
    if (currentIndex().isValid() && current > range.first && current <= range.last) {
        hidden.current = m->keyOf(current);
        // The group row stands in for the claim while its group is collapsed.
        selectionModel()->setCurrentIndex(m->index(groupRow, 0), QItemSelectionModel::NoUpdate);
    }
    m->setHiddenSelection(groupRow, hidden);
}

RecordGrid::GroupRange RecordGrid::groupRange(int groupRow) const {
    SqlListModel* m = listModel(model());
    const QList<int> groups = m->groupRows();
    const int at = int(groups.indexOf(groupRow));
    const int end = at >= 0 && at + 1 < groups.size() ? groups[at + 1] : m->rowCount();
    return {groupRow, end - 1};
}

void RecordGrid::showGroupSelection(int groupRow) {
    SqlListModel* m = listModel(model());
    const SqlListModel::HiddenSelection hidden = m->takeHiddenSelection(groupRow);
    QItemSelection selection;
    for (const QString& key : hidden.selected) {
        const int r = m->rowOfKey(key);
        if (r >= 0)
            selection.select(m->index(r, 0), m->index(r, m->columnCount() - 1));
    }
    if (!selection.isEmpty())
        selectionModel()->select(selection, QItemSelectionModel::Select);
    // The claim that was current comes back when the group row still stands in for it.
    if (!hidden.current.isEmpty() && currentIndex().row() == groupRow) {
        const int r = m->rowOfKey(hidden.current);
        if (r >= 0)
            selectionModel()->setCurrentIndex(m->index(r, qMax(currentIndex().column(), 0)),
                                              QItemSelectionModel::NoUpdate);
    }
}

void RecordGrid::setGroupExpanded(int groupRow, bool expanded) {
    SqlListModel* m = listModel(model());
    if (!m || !m->isGroupRow(groupRow) || m->isGroupExpanded(groupRow) == expanded)
        return;
    if (!expanded) {
        hideGroupSelection(groupRow);
        m->setGroupExpanded(groupRow, false);
    } else {
        m->setGroupExpanded(groupRow, true);
        showGroupSelection(groupRow);
    }
}

void RecordGrid::setAllGroupsExpanded(bool expanded) {
    SqlListModel* m = listModel(model());
    if (!m || m->groupColumn() < 0)
        return;
    // Group by group, so that each keeps its selection, from the last up so that the rows
    // of the groups not yet done stay where they are.
    const QList<int> groups = m->groupRows();
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        setGroupExpanded(*it, expanded);
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    SqlListModel* m = listModel(model());
    const int row = currentIndex().row();
    if (m && currentIndex().isValid() && m->isGroupRow(row) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Minus:
            setGroupExpanded(row, false);
            event->accept();
            return;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            setGroupExpanded(row, true);
            event->accept();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void RecordGrid::mousePressEvent(QMouseEvent* event) {
    SqlListModel* m = listModel(model());
    const QModelIndex at = indexAt(event->position().toPoint());
    if (m && at.isValid() && event->button() == Qt::LeftButton && m->isGroupRow(at.row()) &&
        event->position().x() - visualRect(m->index(at.row(), 0)).left() < GroupArrowWidth) {
        setGroupExpanded(at.row(), !m->isGroupExpanded(at.row()));
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void RecordGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    SqlListModel* m = listModel(model());
    const QModelIndex at = indexAt(event->position().toPoint());
    if (m && at.isValid() && event->button() == Qt::LeftButton && m->isGroupRow(at.row())) {
        // The arrow took the first click already.
        if (event->position().x() - visualRect(m->index(at.row(), 0)).left() >= GroupArrowWidth)
            setGroupExpanded(at.row(), !m->isGroupExpanded(at.row()));
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace z6
