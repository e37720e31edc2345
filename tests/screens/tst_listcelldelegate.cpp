// The list grids' cell drawing puts text where, and in the colour, the style would.
#include "screens/ListCellDelegate.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>
#include <functional>

using namespace z6;

namespace {

// Each data row describes one table cell, and the test draws it twice: first with Qt's own
// QStyledItemDelegate, then with ListCellDelegate, so the stock drawing is the reference and no
// picture is stored. The cell's corners must match exactly and its text may stray by one pixel,
// while a cell with a check box or without text must match in full.
struct Cell {
    QString text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor foreground;
    QColor background;
    bool selected = false;
    bool checkable = false;
    int rowHeight = 20;
};

// The grid's one cell drawn by the delegate given, as the window shows it.
QImage render(QAbstractItemDelegate* delegate, const Cell& c) {
    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem(c.text);
    item->setTextAlignment(c.align);
    // An invalid colour, the default, leaves the role unset, so the delegate has to fall back on
    // its own choice of colour.
    if (c.foreground.isValid())
        item->setForeground(c.foreground);
    if (c.background.isValid())
        item->setBackground(c.background);
    if (c.checkable) {
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
    }
    // The model takes ownership of the item here and frees it when it goes out of scope.
    model.setItem(0, 0, item);
    // Declared after the model, so the view is destroyed first.
    QTableView view;
    view.setItemDelegate(delegate);
    // setItemDelegate does not take ownership; with the view as parent the delegate dies when this
    // function returns, so a caller must pass a fresh one each time.
    delegate->setParent(&view);
    view.setModel(&model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.setShowGrid(false);
    view.setColumnWidth(0, 140);
    view.setRowHeight(0, c.rowHeight);
    view.resize(160, c.rowHeight + 20);
    view.show();
    if (c.selected)
        view.selectRow(0);
    else
        view.setCurrentIndex(QModelIndex());
    // Handles the events queued by showing and selecting before the pixels are taken.
    QCoreApplication::processEvents();
    // Only the cell's rectangle is grabbed, so pixel (0, 0) of the image is the cell's own corner,
    // which the helpers below read as background.
    return view.viewport()->grab(view.visualRect(model.index(0, 0))).toImage();
}

// The rectangle of the pixels that differ from the cell's background (its top-left pixel).
QRect ink(const QImage& image) {
    const QRgb back = image.pixel(0, 0);
    // Uniting with a null rectangle gives the other one, so a blank image returns an empty result.
    // Ink at (3, 5) and (10, 8) gives left 3, top 5, 8 wide and 4 high.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The ink pixel farthest from the background: the text's colour where a glyph covers a pixel.
QColor strongestInk(const QImage& image) {
    const QColor back(image.pixel(0, 0));
    QColor best = back;
    // Below any real distance, so the first pixel is taken even at distance 0 and a blank image
    // returns its background.
    int bestDistance = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            const int d = qAbs(c.red() - back.red()) + qAbs(c.green() - back.green()) +
                          qAbs(c.blue() - back.blue());
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}

// Leaves room for smoothed glyph edges: (200, 0, 0) is near (170, 30, 20) but not (150, 0, 0),
// whose red is 50 away.
bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 40 && qAbs(a.green() - b.green()) <= 40 &&
           qAbs(a.blue() - b.blue()) <= 40;
}

} // namespace

// Lets a Cell travel through addColumn and QFETCH, and has to stand outside the namespace.
Q_DECLARE_METATYPE(Cell)

class TstListCellDelegate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsAsTheStyle_data();
    void drawsAsTheStyle();
};

void TstListCellDelegate::drawsAsTheStyle_data() {
    QTest::addColumn<Cell>("cell");
    // The second argument is optional: an empty function tests false and the cell keeps its
    // defaults.
    const auto cell = [](const QString& text, const std::function<void(Cell&)>& set = {}) {
        Cell c;
        c.text = text;
        if (set)
            set(c);
        return c;
    };
    const QString wrapping = QStringLiteral("10/08/2026 12:02:00 PM AND MORE WORDS");
    QTest::newRow("left text") << cell(QStringLiteral("SMITH, JOHN"));
    QTest::newRow("money on the right") << cell(
        QStringLiteral("1,234.50"), [](Cell& c) { c.align = Qt::AlignRight | Qt::AlignVCenter; });
    QTest::newRow("centred") << cell(QStringLiteral("Y"),
                                     [](Cell& c) { c.align = Qt::AlignCenter; });
    QTest::newRow("too long, elided")
        << cell(QStringLiteral("A NAME MUCH TOO LONG FOR THE COLUMN IT IS SHOWN IN"));
    QTest::newRow("status colour")
        << cell(QStringLiteral("FORM"), [](Cell& c) { c.foreground = QColor(200, 0, 0); });
    QTest::newRow("row colour") << cell(QStringLiteral("ECH"),
                                        [](Cell& c) { c.background = QColor(255, 255, 160); });
    QTest::newRow("highlighted") << cell(QStringLiteral("SAVE"),
                                         [](Cell& c) { c.selected = true; });
    QTest::newRow("highlighted over a row colour") << cell(QStringLiteral("SAVE"), [](Cell& c) {
        c.selected = true;
        c.background = QColor(192, 192, 192);
    });
    QTest::newRow("empty, on a row colour")
        << cell(QString(), [](Cell& c) { c.background = QColor(192, 192, 192); });
    QTest::newRow("words that would wrap, one line high") << cell(wrapping);
    QTest::newRow("wrapped in a tall row") << cell(wrapping, [](Cell& c) { c.rowHeight = 60; });
    QTest::newRow("check box") << cell(QStringLiteral("Y"), [](Cell& c) { c.checkable = true; });
}

void TstListCellDelegate::drawsAsTheStyle() {
    QFETCH(Cell, cell);
    const QImage expected = render(new QStyledItemDelegate, cell);
    const QImage got = render(new ListCellDelegate, cell);
    QCOMPARE(got.size(), expected.size());
    // Same panel: background or highlight, to the cell's corners.
    for (const QPoint& p : {QPoint(0, 0), QPoint(got.width() - 1, 0), QPoint(0, got.height() - 1),
                            QPoint(got.width() - 1, got.height() - 1)})
        QCOMPARE(QColor(got.pixel(p)), QColor(expected.pixel(p)));
    // A check mark would count as ink and an empty cell has none to measure, so these two are
    // compared whole.
    if (cell.checkable || cell.text.isEmpty()) {
        QCOMPARE(got, expected);
        return;
    }
    // The text in the same place, to a pixel, and as wide (elided alike).
    const QRect e = ink(expected);
    const QRect g = ink(got);
    // Two blank drawings would otherwise agree with each other and pass.
    QVERIFY(!e.isEmpty());
    QVERIFY2(qAbs(g.left() - e.left()) <= 1 && qAbs(g.right() - e.right()) <= 1 &&
                 qAbs(g.top() - e.top()) <= 1 && qAbs(g.bottom() - e.bottom()) <= 1,
             qPrintable(QStringLiteral("style %1,%2 %3x%4; drawn %5,%6 %7x%8")
                            .arg(e.x())
                            .arg(e.y())
                            .arg(e.width())
                            .arg(e.height())
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())));
    // In the colour the style uses (the row's status colour, the highlight's text colour).
    const QColor styleInk = strongestInk(expected);
    const QColor drawnInk = strongestInk(got);
    QVERIFY2(near(drawnInk, styleInk),
             qPrintable(styleInk.name() + QStringLiteral(" / ") + drawnInk.name()));
    // Checks against the colour asked for too, not just against the reference drawing.
    if (cell.foreground.isValid())
        QVERIFY(near(drawnInk, cell.foreground));
}

QTEST_MAIN(TstListCellDelegate)
#include "tst_listcelldelegate.moc"
