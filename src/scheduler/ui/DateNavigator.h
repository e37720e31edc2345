#pragma once

#include <QDate>
#include <QWidget>

namespace z6 {

// The scheduler's date navigator: a grid of small months (columns by rows). A click picks a
// day, a drag over days picks them all; the arrows in the first and last month step by month.
// The dates the view shows are highlighted.
class DateNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DateNavigator(QWidget* parent = nullptr);

    int columns() const { return m_cols; }
    int rows() const { return m_rows; }
    // The rows the navigator's height has room for (at most rows()).
    int shownRows() const;
    // At least one of each; the "Col :" box offers up to 7.
    void setColumns(int columns);
    void setRows(int rows);
    QDate firstMonth() const { return m_first; }
    void setFirstMonth(const QDate& month);
    // Highlights [first, last] and brings it into view.
    void setSelection(const QDate& first, const QDate& last);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static QSize monthSize();

Q_SIGNALS:
    // A click on one day, or a drag over several (ordered).
    void datesPicked(const QList<QDate>& dates);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect monthRect(int index) const;
    QDate dateAt(const QPoint& pos) const;
    QDate firstCellOf(const QDate& month) const;

    int m_cols = 1;
    int m_rows = 1;
    QDate m_first;
    QDate m_selFirst, m_selLast;
    QDate m_pressDate, m_dragDate;
};

} // namespace z6
