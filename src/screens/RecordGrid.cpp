#include "screens/RecordGrid.h"

#include "screens/ListCellDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace z6 {

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new ListCellDelegate(this));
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

} // namespace z6
