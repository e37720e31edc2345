// The form pictures against the element positions: every value of a filled claim must land on
// blank paper inside its box, clear of the picture's lines and captions.
#include "PdfWords.h"
#include "data/ClaimColumns.h"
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
    QSet<QString> reported;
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
                    ids << e.id + QStringLiteral(" \"") + e.text.left(12) + QStringLiteral("\"");
            }
            // One report per group of elements, at the first place they meet the form.
            const QString near = ids.join(QStringLiteral(", "));
            if (!reported.contains(near)) {
                reported.insert(near);
                bad << QStringLiteral("%1,%2 units near %3")
                           .arg(x / k, 0, 'f', 1)
                           .arg(y / k, 0, 'f', 1)
                           .arg(near);
            }
            if (bad.size() > 40)
                return bad;
            x += Dpi / 24;
        }
    }
    return bad;
}

// The widest value every column can hold: its whole width in the widest capital. Boxes that only
// take numbers (telephones, places of service, date qualifiers, 08/05 diagnoses, whose point the
// form prints) get digits of the same length.
Row widestClaim(Edition edition) {
    using namespace ClaimColumns;
    Row claim;
    for (const Column& c : all()) {
        switch (c.kind) {
        case Kind::Text:
            if (c.width > 0)
                claim.set(c.name, QString(c.width, QLatin1Char('W')));
            break;
        case Kind::Date:
            claim.set(c.name, QStringLiteral("12/28/2088"));
            break;
        case Kind::Amount:
            claim.set(c.name, QString(c.width - 3, QLatin1Char('8')) + QStringLiteral(".88"));
            break;
        case Kind::Code:
            claim.set(c.name, 1);
            break;
        case Kind::Flag:
            claim.set(c.name, QStringLiteral("Y"));
            break;
        case Kind::Timestamp:
            break;
        }
    }
    for (const char* phone : {"edt_5_PHONE", "edt_7_PHONE", "edt_33_4"})
        claim.set(QString::fromLatin1(phone), QStringLiteral("8888888888"));
    for (const char* qualifier : {"edt_14_qualifier", "edt_15_qualifier"})
        claim.set(QString::fromLatin1(qualifier), QStringLiteral("888"));
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n)
        claim.set(ClaimColumns::line(QStringLiteral("edt_24b_"), n), QStringLiteral("88"));
    if (edition == Edition::Form0805) {
        for (const char* code : {"edt_21_1", "edt_21_2", "edt_21_3", "edt_21_4"})
            claim.set(QString::fromLatin1(code), QStringLiteral("888.88"));
    }
    return claim;
}

// Where an element's text may print, in layout units from the printing area's origin: its box,
// or the room given for it around its anchor. Empty for fit elements of a fixed width.
QRectF span(const FormElement& e) {
    const double left = e.curLeft + e.shiftLeft;
    if (e.room <= 0)
        return e.fit ? QRectF() : QRectF(left, e.curTop, e.width, e.height);
    const double x = e.align == Align::Center  ? left + (e.width - e.room) / 2
                     : e.align == Align::Right ? left + e.width - e.room
                                               : left;
    return QRectF(x, e.curTop, e.room, e.height);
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
        QTest::addColumn<QString>("fill");
        for (const char* n :
             {"TqrCMSForm", "TqrCMSBlackForm", "TqrCMSForm0212", "TqrCMSBlackForm0212"}) {
            for (const char* fill : {"claim", "sample", "widest"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(n, fill))) << n << fill;
        }
    }
    void valuesClearOfTheForm() {
        QFETCH(QString, layout);
        QFETCH(QString, fill);
        FormLayout l = FormLayout::create(layout);
        l.printZero = true;
        if (fill == QLatin1String("sample")) {
            fillSample(l);
        } else if (fill == QLatin1String("widest")) {
            fillClaim(l, widestClaim(l.edition()));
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

    // Every element's ink stays inside the element, however wide its value: smaller type, and
    // what does not fit even then is cut at the element's edge and reported.
    void valuesStayInsideTheirElements_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("fill");
        for (const QString& n : FormLayout::names()) {
            if (FormLayout::create(n).isBack())
                continue;
            for (const char* fill : {"claim", "sample", "widest"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(n, fill))) << n << fill;
        }
    }
    void valuesStayInsideTheirElements() {
        QFETCH(QString, layout);
        QFETCH(QString, fill);
        FormLayout l = FormLayout::create(layout);
        l.printZero = true;
        if (fill == QLatin1String("sample"))
            fillSample(l);
        else if (fill == QLatin1String("widest"))
            fillClaim(l, widestClaim(l.edition()));
        else
            fillClaim(l, z6::test::claimFromJson(QStringLiteral(
                             ZENTRIX6_SOURCE_DIR "/tests/print/data/sample-claim.json")));
        // The whole page reports what it cut; each element painted alone shows where its ink is.
        QImage page(QSize(qRound(8.5 * Dpi), 11 * Dpi), QImage::Format_ARGB32_Premultiplied);
        page.setDotsPerMeterX(qRound(Dpi / 0.0254));
        page.setDotsPerMeterY(qRound(Dpi / 0.0254));
        page.fill(Qt::transparent);
        QStringList cutIds;
        {
            QPainter p(&page);
            for (const FormElement* e : FormRenderer(l, FormRenderer::PictureMode::None).paint(p))
                cutIds << e->id;
        }
        std::vector<bool> shown;
        for (FormElement& e : l.elements()) {
            shown.push_back(e.visible && e.isText() && !e.text.isEmpty());
            e.visible = false;
        }
        const double k = Dpi / UnitsPerInch;
        const QPointF origin(l.margins().left() * Dpi, l.margins().top() * Dpi);
        QStringList outside;
        QStringList wide; // elements whose value is wider than the element
        for (size_t i = 0; i < l.elements().size(); ++i) {
            FormElement& e = l.elements()[i];
            const QRectF room = span(e);
            if (!shown[i] || room.isEmpty())
                continue;
            // A strip of the page around the element, twice the element's width either side.
            const QRectF strip(origin + QPointF((room.left() - 2 * room.width()) * k,
                                                (room.top() - room.height()) * k),
                               QSizeF(5 * room.width() * k, 3 * room.height() * k));
            QImage img(strip.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            img.setDotsPerMeterX(page.dotsPerMeterX());
            img.setDotsPerMeterY(page.dotsPerMeterY());
            img.fill(Qt::transparent);
            e.visible = true;
            {
                QPainter p(&img);
                p.translate(-strip.topLeft());
                FormRenderer(l, FormRenderer::PictureMode::None).paint(p);
            }
            e.visible = false;
            // One pixel of antialiasing either side.
            const double x0 = origin.x() + room.left() * k - strip.left() - 1;
            const double x1 = origin.x() + room.right() * k - strip.left() + 1;
            bool inkOutside = false;
            for (int y = 0; y < img.height() && !inkOutside; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    if (qAlpha(line[x]) > 0 && (x < x0 || x > x1)) {
                        inkOutside = true;
                        break;
                    }
                }
            }
            if (inkOutside)
                outside << e.id + QStringLiteral(" \"") + e.text + QStringLiteral("\"");
            const QFontMetricsF fm(e.font, &img);
            if (fm.horizontalAdvance(e.text) > room.width() * k)
                wide << e.id;
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("\n"))));
        // Only values too wide for their element are cut; the claim and the sample fit whole.
        for (const QString& id : cutIds)
            QVERIFY2(wide.contains(id), qPrintable(id));
        if (fill != QLatin1String("widest"))
            QVERIFY2(cutIds.isEmpty(), qPrintable(cutIds.join(QStringLiteral(", "))));
        if (fill == QLatin1String("widest"))
            qInfo("%s: %lld of %lld wide values cut: %s", qPrintable(layout),
                  qlonglong(cutIds.size()), qlonglong(wide.size()),
                  qPrintable(cutIds.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestFormPictures)
#include "tst_formpictures.moc"
