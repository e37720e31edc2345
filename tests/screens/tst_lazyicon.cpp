// Icons read when first drawn look exactly like icons read at once.
#include "screens/LazyIcon.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace z6;

class TstLazyIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsAsTheFile_data();
    void drawsAsTheFile();
    void missingFileIsNull();
};

void TstLazyIcon::drawsAsTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::newRow("toolbar") << QStringLiteral(":/ui/icons/new.svg") << 24;
    QTest::newRow("module, small") << QStringLiteral(":/ui/icons/module1.svg") << 16;
    QTest::newRow("module, large") << QStringLiteral(":/ui/icons/module0.svg") << 48;
}

void TstLazyIcon::drawsAsTheFile() {
    QFETCH(QString, file);
    QFETCH(int, size);
    const QIcon direct(file);
    QVERIFY(!direct.isNull());
    const QIcon lazy = lazyIcon(file);
    QVERIFY(!lazy.isNull());
    const QImage expected = direct.pixmap(size, size).toImage();
    QCOMPARE(lazy.pixmap(size, size).toImage(), expected);
    QCOMPARE(lazy.actualSize(QSize(size, size)), direct.actualSize(QSize(size, size)));
    // Greyed (disabled buttons) and on a screen of twice the density, asked twice (the second
    // answer is the one kept).
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(lazy.pixmap(size, size, QIcon::Disabled).toImage(),
                 direct.pixmap(size, size, QIcon::Disabled).toImage());
        const QPixmap dense = lazy.pixmap(QSize(size, size), 2.0);
        QCOMPARE(dense.toImage(), direct.pixmap(QSize(size, size), 2.0).toImage());
        QCOMPARE(dense.devicePixelRatio(), 2.0);
    }
    // Drawn through a painter as buttons draw it, and after a copy (actions copy icons).
    QAction action(nullptr);
    action.setIcon(lazy);
    QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter p(&painted);
        action.icon().paint(&p, QRect(0, 0, size, size));
    }
    QImage reference(size, size, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter p(&reference);
        direct.paint(&p, QRect(0, 0, size, size));
    }
    QCOMPARE(painted, reference);
    // Something was drawn at all.
    int inked = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            inked += qAlpha(painted.pixel(x, y)) > 0 ? 1 : 0;
    QVERIFY(inked > 0);
}

void TstLazyIcon::missingFileIsNull() {
    const QIcon lazy = lazyIcon(QStringLiteral(":/ui/icons/no-such-icon.svg"));
    QVERIFY(lazy.isNull());
    QVERIFY(lazy.pixmap(24, 24).isNull());
}

QTEST_MAIN(TstLazyIcon)
#include "tst_lazyicon.moc"
