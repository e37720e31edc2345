#pragma once

#include <QTableView>

namespace z6 {

// The grid of the list screens. The highlighted rows always include the current row after a
// keyboard move or a move made by the screen itself, so that what the clerk sees highlighted,
// the detail pane and the bulk actions all mean the same rows. Only Ctrl+click and Ctrl+Space
// (toggle) and Shift moves (extend) build a selection apart from the current row.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr);

    // The rows the bulk actions act on: the highlighted rows, or the current row when none is
    // highlighted. In ascending order; empty when the grid has no current row.
    QList<int> actedRows() const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

} // namespace z6
