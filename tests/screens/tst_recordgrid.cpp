// The list grids: their lines where the table view draws its own, and the column header's
// measured captions kept only while they still hold.
#include "screens/ListCellDelegate.h"
#include "screens/RecordGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace z6;

namespace {

void fill(QStandardItemModel& model) {
    model.setRowCount(60);
    model.setColumnCount(7);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("R%1 C%2").arg(r).arg(c)));
    for (int c = 0; c < model.columnCount(); ++c)
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("Column %1").arg(c));
}

// The viewport of a grid set up as the list screens set theirs up, with one hidden column and
// one hidden row, scrolled away from the top left corner.
QImage picture(QTableView& view, QAbstractItemModel& model, bool spans) {
    view.setItemDelegate(new ListCellDelegate(&view));
    view.setModel(&model);
    view.setAlternatingRowColors(true);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.verticalHeader()->hide();
    view.horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < model.columnCount(); ++c)
        view.setColumnWidth(c, 60 + 13 * c);
    view.setColumnHidden(2, true);
    view.setRowHidden(5, true);
    view.resize(430, 300);
    view.show();
    if (spans) {
        view.setSpan(8, 0, 1, 3);
        view.setSpan(12, 1, 2, 2);
    }
    view.verticalScrollBar()->setValue(3);
    view.horizontalScrollBar()->setValue(40);
    view.setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
    return view.viewport()->grab().toImage();
}

} // namespace

class TstRecordGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesWhereTheTableViewDrawsThem_data() {
        QTest::addColumn<bool>("spans");
        QTest::newRow("plain") << false;
        QTest::newRow("with spans") << true;
    }
    void linesWhereTheTableViewDrawsThem() {
        QFETCH(bool, spans);
        QStandardItemModel model;
        fill(model);
        QTableView plain;
        RecordGrid grid;
        const QImage expected = picture(plain, model, spans);
        const QImage got = picture(grid, model, spans);
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(got, expected);
        // Lines and cells come back alike after the spans are cleared.
        plain.clearSpans();
        grid.clearSpans();
        QCoreApplication::processEvents();
        QCOMPARE(grid.viewport()->grab().toImage(), plain.viewport()->grab().toImage());
    }

    void captionsMeasuredOnceWhileTheyHold() {
        QStandardItemModel model;
        fill(model);
        RecordGrid grid;
        grid.setModel(&model);
        grid.horizontalHeader()->setSortIndicatorShown(true);
        grid.resize(400, 300);
        grid.show();
        QCoreApplication::processEvents();
        auto* header = qobject_cast<RecordGridHeader*>(grid.horizontalHeader());
        QVERIFY(header);
        QHeaderView plain(Qt::Horizontal);
        plain.setModel(&model);
        plain.setSortIndicatorShown(true);
        plain.setFont(header->font());
        QCOMPARE(header->sizeHint(), plain.sizeHint());
        const int measured = header->measurements();
        QVERIFY(measured > 0);
        // Resizing the grid asks for the header's size again: nothing is measured again.
        for (int w = 410; w < 460; w += 10) {
            grid.resize(w, 300);
            QCoreApplication::processEvents();
        }
        QCOMPARE(header->sizeHint(), plain.sizeHint());
        QCOMPARE(header->measurements(), measured);
        // A longer caption is measured again, and only it.
        model.setHeaderData(3, Qt::Horizontal,
                            QStringLiteral("A caption much longer than the others"));
        QCOMPARE(header->sectionSizeHint(3), plain.sectionSizeHint(3));
        QCOMPARE(header->measurements(), measured + 1);
        // So is every caption in a bigger font, and without the sort indicator.
        QFont big = header->font();
        big.setPointSizeF(big.pointSizeF() * 2);
        header->setFont(big);
        plain.setFont(big);
        QCOMPARE(header->sizeHint(), plain.sizeHint());
        header->setSortIndicatorShown(false);
        plain.setSortIndicatorShown(false);
        QCOMPARE(header->sizeHint(), plain.sizeHint());
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(header->sectionSizeHint(c), plain.sectionSizeHint(c));
    }
};

QTEST_MAIN(TstRecordGrid)
#include "tst_recordgrid.moc"
