#pragma once

#include <QHeaderView>
#include <QTableView>

namespace z6 {

// The column header of the list grids. The grid asks for the header's size hint at every change
// of its geometry (the last column stretches, so every resize of the grid counts, and there are
// several while a screen opens), and the header measures every caption in bold each time. The
// size measured for a column is kept with what it was measured from (caption, font, style,
// sort indicator, screen) and measured again only when one of them differs.
class RecordGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RecordGridHeader(QWidget* parent = nullptr);

    // Times a caption was measured (the style asked), for the tests.
    int measurements() const { return m_measurements; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    struct Measured {
        QString caption;
        QFont font;
        const QStyle* style = nullptr;
        bool sortIndicator = false;
        qreal dpi = 0;
        QSize size;
    };
    mutable QList<Measured> m_measured; // by logical index
    mutable int m_measurements = 0;
};

// The grid of the list screens. The highlighted rows always include the current row after a
// keyboard move or a move made by the screen itself, so that what the clerk sees highlighted,
// the detail pane and the bulk actions all mean the same rows. Only Ctrl+click and Ctrl+Space
// (toggle) and Shift moves (extend) build a selection apart from the current row.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The rows the bulk actions act on: the highlighted rows, or the current row when none is
    // highlighted. In ascending order; empty when the grid has no current row.
    QList<int> actedRows() const;

    // Groups of a grouped list: the arrow on a group row, a double-click on it, Left/Right and
    // -/+ on it collapse and expand it. A collapsed group keeps what was selected in it and
    // gives it back when expanded; the current claim moves to its group row meanwhile.
    void setGroupExpanded(int groupRow, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    // Width of the arrow at the start of a group row that takes the click.
    static constexpr int GroupArrowWidth = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct GroupRange {
        int first; // the group row
        int last;  // its last row
    };
    GroupRange groupRange(int groupRow) const;
    // The grid lines are the table view's own lines, in the same places, filled as one-pixel
    // rectangles: the view strokes each line pixel by pixel, which cost as much as the text of
    // a screenful of cells. Left to the view while a cell in sight spans several (the view
    // keeps its lines out of such cells) and right to left.
    // Grouped lists span their group rows: the view draws their lines.
    bool ownGridLines() const;
    bool spansInSight() const;
    // The view's own lines go with no pen while the grid draws them (a change of pen asks for
    // one more paint, so it is made before the paint where it can).
    void syncGridStyle();
    void drawGridLines(const QRegion& region);
    QMetaObject::Connection m_modelReset;
    // Hides the group's selection in the model before its rows go.
    void hideGroupSelection(int groupRow);
    void showGroupSelection(int groupRow);
};

} // namespace z6
