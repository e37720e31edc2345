// The form pictures against the element positions: every value of a filled claim must land on
// blank paper inside its box, clear of the picture's lines and captions.
#include "PdfWords.h"
#include "print/ClaimFill.h"
#include "print/FormRenderer.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace z6;
using namespace z6::print;

namespace {

constexpr int Dpi = 300;

// Ink of the form (lines, captions); the light shading of the form is paper.
bool isInk(QRgb p) {
    return std::min({qRed(p), qGreen(p), qBlue(p)}) < 150;
}

// Places where a printed value's ink meets the picture's ink, with the elements there.
QStringList overlaps(const FormLayout& l, const QImage& picture) {
    const double k = Dpi / UnitsPerInch;
    QImage text(QSize(qRound(8.5 * Dpi), 11 * Dpi), QImage::Format_ARGB32_Premultiplied);
    text.setDotsPerMeterX(qRound(Dpi / 0.0254));
    text.setDotsPerMeterY(qRound(Dpi / 0.0254));
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        FormRenderer(l, FormRenderer::PictureMode::None).paint(p);
    }
    const int ox = qRound(l.margins().left() * Dpi);
    const int oy = qRound(l.margins().top() * Dpi);
    QStringList bad;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* t = reinterpret_cast<const QRgb*>(text.constScanLine(y + oy));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(t[x + ox]) < 128 || !isInk(picture.pixel(x, y)))
                continue;
            QStringList ids;
            for (const FormElement& e : l.elements()) {
                const QRectF r((e.curLeft + e.shiftLeft - 40) * k, e.curTop * k, (e.width + 80) * k,
                               e.height * k);
                if (e.visible && !e.text.isEmpty() && r.contains(x, y))
                    ids << e.id + QStringLiteral(" \"") + e.text + QStringLiteral("\"");
            }
            bad << QStringLiteral("%1,%2 units near %3")
                       .arg(x / k, 0, 'f', 1)
                       .arg(y / k, 0, 'f', 1)
                       .arg(ids.join(QStringLiteral(", ")));
            if (bad.size() > 20)
                return bad;
            x += Dpi / 24; // one report per spot
        }
    }
    return bad;
}

} // namespace

class TestFormPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void picturesLoad() {
        for (const QString& n : FormLayout::names()) {
            const FormLayout l = FormLayout::create(n);
            if (l.picture().isEmpty())
                continue;
            QSvgRenderer svg(l.picture());
            QVERIFY2(svg.isValid(), qPrintable(l.picture()));
            QCOMPARE(svg.viewBoxF().size(), l.pictureSize());
            const QImage img = FormRenderer::picture(l, 50);
            QCOMPARE(img.size(), (l.pictureSize() * 50 / 96).toSize());
        }
    }

    void valuesClearOfTheForm_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("sample");
        for (const char* n :
             {"TqrCMSForm", "TqrCMSBlackForm", "TqrCMSForm0212", "TqrCMSBlackForm0212"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 claim").arg(n))) << n << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 sample").arg(n))) << n << true;
        }
    }
    void valuesClearOfTheForm() {
        QFETCH(QString, layout);
        QFETCH(bool, sample);
        FormLayout l = FormLayout::create(layout);
        l.printZero = true;
        if (sample) {
            fillSample(l);
        } else {
            Row claim = z6::test::claimFromJson(
                QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/print/data/sample-claim.json"));
            // Four-digit service years move left into the space before them.
            claim.set(QStringLiteral("use4DigitSvcYear"), QStringLiteral("Y"));
            // The 08/05 form's diagnosis boxes have a printed point after three places.
            if (l.edition() == Edition::Form0805) {
                claim.set(QStringLiteral("edt_21_1"), QStringLiteral("250.01"));
                claim.set(QStringLiteral("edt_21_2"), QStringLiteral("401.9"));
                claim.set(QStringLiteral("edt_21_3"), QStringLiteral("V70.0"));
                claim.set(QStringLiteral("edt_21_4"), QStringLiteral("780.79"));
            }
            fillClaim(l, claim);
        }
        const QImage picture = FormRenderer::picture(l, Dpi);
        const QStringList bad = overlaps(l, picture);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestFormPictures)
#include "tst_formpictures.moc"
