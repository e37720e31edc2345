// The list grids: the column header's measured captions kept only while they still hold.
#include "screens/RecordGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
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

} // namespace

class TstRecordGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
