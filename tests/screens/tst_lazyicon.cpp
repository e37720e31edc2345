// Icons read when first drawn look exactly like icons read at once.
#include "screens/LazyIcon.h"
#include "screens/PackedPicture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace z6;

class TstLazyIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsAsTheFile_data();
    void drawsAsTheFile();
    void missingFileIsNull();
    void packedIconsAreTheirDrawings();
    void packedPathsFollowTheDrawing_data();
    void packedPathsFollowTheDrawing();
};

void TstLazyIcon::drawsAsTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::newRow("toolbar") << QStringLiteral(":/ui/icons/new.svg") << 24;
    QTest::newRow("module, small") << QStringLiteral(":/ui/icons/module1.svg") << 16;
    QTest::newRow("module, large") << QStringLiteral(":/ui/icons/module0.svg") << 48;
    // The program picture at the size packed at build time (as are the toolbar's), and at one
    // that is not.
    QTest::newRow("program, packed") << QStringLiteral(":/ui/icons/app.svg") << 32;
    QTest::newRow("program, not packed") << QStringLiteral(":/ui/icons/app.svg") << 40;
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

// Every icon is packed at the toolbar size when the program is built (and the program picture
// at the header's size too); each packed picture is its drawing drawn now, pixel for pixel, so
// an icon looks the same whether its pixels were packed or drawn, and an edited drawing that
// was not packed again fails here.
void TstLazyIcon::packedIconsAreTheirDrawings() {
    struct Packed {
        QString file;
        QSize box;
    };
    std::vector<Packed> packed;
    const QStringList icons =
        QDir(QStringLiteral(":/ui/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    QVERIFY(icons.contains(QStringLiteral("new.svg")));
    for (const QString& name : icons)
        packed.push_back({QStringLiteral(":/ui/icons/") + name, QSize(24, 24)});
    packed.push_back({QStringLiteral(":/ui/icons/app.svg"), QSize(32, 32)});
    for (const auto& [file, box] : packed) {
        const QString where = file + QLatin1Char(' ') + QString::number(box.width());
        const QImage pixels = packedPicture(packedDrawingPath(file, box));
        QVERIFY2(!pixels.isNull(), qPrintable(where + QStringLiteral(": not packed")));
        QSvgRenderer drawing(file);
        QVERIFY2(drawing.isValid(), qPrintable(where));
        QSize fitted = drawing.defaultSize();
        fitted.scale(box, Qt::KeepAspectRatio);
        QImage drawn(fitted, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            drawing.render(&p, QRectF(QPointF(0, 0), QSizeF(fitted)));
        }
        QVERIFY2(pixels == drawn, qPrintable(where + QStringLiteral(": differs from its drawing")));
        // And the icon shows those pixels.
        QVERIFY2(lazyIcon(file).pixmap(box).toImage() == drawn, qPrintable(where));
    }
}

// Where a drawing's packed picture is looked for: beside it among the resources, by name and
// box; never for a drawing from the disk.
void TstLazyIcon::packedPathsFollowTheDrawing_data() {
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QString>("packed");
    QTest::newRow("toolbar") << QStringLiteral(":/ui/icons/new.svg") << QSize(24, 24)
                             << QStringLiteral(":/ui/icons/packed/new-24x24.pixels");
    QTest::newRow("not square") << QStringLiteral(":/ui/icons/app.svg") << QSize(32, 20)
                                << QStringLiteral(":/ui/icons/packed/app-32x20.pixels");
    QTest::newRow("dotted name") << QStringLiteral(":/ui/a.b.svg") << QSize(16, 16)
                                 << QStringLiteral(":/ui/packed/a.b-16x16.pixels");
    QTest::newRow("from the disk")
        << QStringLiteral("/tmp/icons/new.svg") << QSize(24, 24) << QString();
    QTest::newRow("not a drawing")
        << QStringLiteral(":/ui/product.png") << QSize(24, 24) << QString();
    QTest::newRow("no size") << QStringLiteral(":/ui/icons/new.svg") << QSize(0, 24) << QString();
}

void TstLazyIcon::packedPathsFollowTheDrawing() {
    QFETCH(QString, drawing);
    QFETCH(QSize, box);
    QFETCH(QString, packed);
    QCOMPARE(packedDrawingPath(drawing, box), packed);
}

QTEST_MAIN(TstLazyIcon)
#include "tst_lazyicon.moc"
