// How each box gets its text from a claim.
#include "print/ClaimFill.h"
#include "print/ClaimPrintRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;
using namespace z6::print;

namespace {

// Builds a layout with its print options set before it is filled, since the fill functions work
// from the options on the layout. The three flags are neighbouring bools in the order punctuation,
// zero, ICD decimal, so a swapped pair compiles without complaint.
FormLayout layout(const char* name, bool punctuation = false, bool printZero = false,
                  bool icdDecimal = false) {
    FormLayout l = FormLayout::create(QString::fromLatin1(name));
    l.showPunctuation = punctuation;
    l.printZero = printZero;
    l.icdDecimal = icdDecimal;
    return l;
}

// A hidden element gives "<hidden>", so it cannot be mistaken for a visible one with empty text.
// An unknown id aborts the whole run through qFatal, because the QVERIFY macros contain a bare
// return and cannot be used in a function that returns a value.
QString textOf(FormLayout& l, const char* id) {
    const FormElement* e = l.element(QString::fromLatin1(id));
    if (!e)
        qFatal("no element %s in %s", id, qPrintable(l.name()));
    return e->visible ? e->text : QStringLiteral("<hidden>");
}

} // namespace

// Most tests follow one path: make a layout, set its options, fill it from a Row holding just the
// fields of interest, then read the elements back by id. Fields left out of the Row count as
// empty. The layout's edition and options, not the claim, decide most of the formatting checked
// here.
class TestClaimFill : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutsHaveTheirElements_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("elements");
        QTest::addColumn<bool>("picture");
        // Box elements of the edition plus 6 lines x service-line elements.
        QTest::newRow("red 08/05") << "TqrHCFAForm" << 127 + 6 * 21 << false;
        QTest::newRow("colour 08/05") << "TqrCMSForm" << 127 + 6 * 21 << true;
        QTest::newRow("black 08/05") << "TqrCMSBlackForm" << 127 + 6 * 21 << true;
        // The 02/12 edition has one more box element and one more element on each service line:
        // 128 + 6 x 22 = 260, against 127 + 6 x 21 = 253 for 08/05.
        QTest::newRow("red 02/12") << "TqrHCFAForm0212" << 128 + 6 * 22 << false;
        QTest::newRow("colour 02/12") << "TqrCMSForm0212" << 128 + 6 * 22 << true;
        QTest::newRow("black 02/12") << "TqrCMSBlackForm0212" << 128 + 6 * 22 << true;
        // The backs carry a picture and no elements, so tests that look elements up by id have to
        // skip them.
        QTest::newRow("back colour") << "TqrCMSBackForm0212" << 0 << true;
        QTest::newRow("back black") << "TqrCMSBlackBackForm0212" << 0 << true;
    }
    void layoutsHaveTheirElements() {
        QFETCH(QString, name);
        QFETCH(int, elements);
        QFETCH(bool, picture);
        const FormLayout l = FormLayout::create(name);
        QCOMPARE(int(l.elements().size()), elements);
        QCOMPARE(!l.picture().isEmpty(), picture);
        QStringList ids;
        for (const FormElement& e : l.elements()) {
            // Ids must be unique because elements are looked up by id; with a duplicate, one of
            // the two could not be reached that way.
            QVERIFY2(!ids.contains(e.id), qPrintable(e.id));
            ids << e.id;
            // Everything stays on the page's printing area.
            QVERIFY(e.left >= 0 && e.left + e.width <= 771 && e.top + e.height <= 1016);
        }
        // The back is tested first because its rows also expect a picture, but one of 770 by 980
        // and not 771 by 1016.
        if (l.isBack())
            QCOMPARE(l.pictureSize(), QSizeF(770, 980));
        else if (picture)
            QCOMPARE(l.pictureSize(), QSizeF(771, 1016));
        // An unknown name must throw instead of giving an empty layout, which would print a blank
        // page without a word.
        QVERIFY_THROWS_EXCEPTION(Error, FormLayout::create(QStringLiteral("TqrNothing")));
    }

    void designedFonts() {
        // 24J prints at 9 point on every layout but the plain 02/12 ones.
        for (const QString& n : FormLayout::names()) {
            FormLayout l = FormLayout::create(n);
            if (l.isBack())
                continue;
            // Two conditions together single out the colour and black 02/12 fronts; the red 02/12
            // form keeps 9 point like the 08/05 layouts.
            const bool plain0212 = !l.isRed() && l.edition() == Edition::Form0212;
            QCOMPARE(l.element(QStringLiteral("edt_rendprov_npi_4"))->font.pointSize(),
                     plain0212 ? 10 : 9);
            QCOMPARE(l.element(QStringLiteral("edt_rendprov_nonnpi_1"))->font.pointSize(),
                     plain0212 ? 10 : 9);
            // Box 24D serves as the contrast: it stays at 10 point on each front layout, whatever
            // 24J does.
            QCOMPARE(l.element(QStringLiteral("edt_24d_4"))->font.pointSize(), 10);
            QCOMPARE(l.element(QStringLiteral("edt_24d_4"))->font.family(), QString("Arial"));
        }
    }

    void amounts_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("punctuation");
        QTest::addColumn<bool>("printZero");
        QTest::addColumn<QString>("printed");
        QTest::newRow("125 plain") << "125" << false << false << "125 00";
        QTest::newRow("125 punctuated") << "125" << true << false << "125.00";
        QTest::newRow("125.5 plain") << "125.5" << false << false << "125 50";
        QTest::newRow("125.5 punctuated") << "125.5" << true << false << "125.50";
        // Blank is not zero: it prints nothing even with zero printing on.
        QTest::newRow("empty") << "  " << true << true << "";
        QTest::newRow("zero, zero off") << "0" << true << false << "";
        // With punctuation off, a space takes the place of the decimal point, so a printed zero is
        // "0 00" and not "0.00".
        QTest::newRow("zero, zero on") << "0.00" << false << true << "0 00";
        QTest::newRow("zero, both on") << "0" << true << true << "0.00";
    }
    void amounts() {
        QFETCH(QString, value);
        QFETCH(bool, punctuation);
        QFETCH(bool, printZero);
        QFETCH(QString, printed);
        FormLayout l = layout("TqrHCFAForm", punctuation, printZero);
        // One value goes to a service-line charge and to three boxes at the foot of the form,
        // which shows that they share the same amount rule.
        fillClaim(
            l, Row{{"edt_24f_2", value}, {"edt_28", value}, {"edt_29", value}, {"edt_30", value}});
        for (const char* id : {"edt_24f_2", "edt_28", "edt_29", "edt_30"})
            QCOMPARE(textOf(l, id), printed);
    }

    // The job asks for punctuation in each pass, but makeLayout honours it for the red form alone.
    // On blank paper 125.5 therefore prints as "125 50".
    void punctuationOnlyOnTheRedForm() {
        PrintJob job;
        job.showPunctuation = true;
        for (PrintOn on : {PrintOn::RedForm, PrintOn::BlankColor, PrintOn::BlankBlack}) {
            job.printOn = on;
            FormLayout l = ClaimPrintRun::makeLayout(job);
            fillClaim(l, Row{{"edt_28", "125.5"}});
            QCOMPARE(textOf(l, "edt_28"), on == PrintOn::RedForm ? "125.50" : "125 50");
        }
    }

    void outsideLabAsCents_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("printZero");
        QTest::addColumn<QString>("printed");
        QTest::newRow("45") << "45" << false << "4500";
        QTest::newRow("45.5") << "45.5" << false << "4550";
        QTest::newRow("zero off") << "0" << false << "";
        // A decimal comma is read as well. The result is "000": one digit for the whole part
        // followed by two for the cents.
        QTest::newRow("zero on") << "0,00" << true << "000";
    }
    void outsideLabAsCents() {
        QFETCH(QString, value);
        QFETCH(bool, printZero);
        QFETCH(QString, printed);
        // Punctuation is switched on here on purpose: box 20 must still print its amount as bare
        // cents, 45.5 giving "4550".
        FormLayout l = layout("TqrCMSForm0212", true, printZero);
        fillClaim(l, Row{{"edt_20", value}});
        QCOMPARE(textOf(l, "edt_20"), printed);
    }

    void namesPhonesAndCityLines() {
        FormLayout l = layout("TqrHCFAForm0212");
        // Names lose their outer blanks. A ten-digit phone number is split after the third digit
        // with two spaces, while a seven-digit one has no area code and stays whole.
        fillClaim(l, Row{{"edt_2", "  DOE JOHN A "},
                         {"edt_4", "DOE JANE"},
                         {"edt_5_PHONE", "2125551234"},
                         {"edt_7_PHONE", "5551234"},
                         {"edt_33_4", "2125550000"},
                         {"edt_Title_City", "  "},
                         {"edt_Title_State", "NY"},
                         {"edt_Title_Zip", "10001"},
                         {"edt_32_3", "ALBANY"},
                         {"edt_32_5", "NY"},
                         {"edt_32_6", "12207"}});
        QCOMPARE(textOf(l, "edt_2"), QString("DOE JOHN A"));
        QCOMPARE(textOf(l, "edt_4"), QString("DOE JANE"));
        QCOMPARE(textOf(l, "edt_5_PHONE"), QString("212  5551234"));
        QCOMPARE(textOf(l, "edt_7_PHONE"), QString("5551234"));
        QCOMPARE(textOf(l, "edt_33_4"), QString("212  5550000"));
        // The state and ZIP are joined onto the city element. A city of blanks counts as missing,
        // so no leading space is left in front of "NY 10001".
        QCOMPARE(textOf(l, "edt_Title_City"), QString("NY 10001"));
        QCOMPARE(textOf(l, "edt_32_3"), QString("ALBANY NY 12207"));
        QCOMPARE(textOf(l, "edt_33_city"), QString(" ")); // state and ZIP both empty
    }

    void dates_data() {
        // The flag is the text stored in the claim, "Y" or "N". The birth year has four digits in
        // both rows, since the flag does not reach it.
        QTest::addColumn<QString>("fourDigits");
        QTest::addColumn<QStringList>("expected");
        // birth m/d/y, box 14 y, box 18 to y, service from y, service to y, box 12, box 31
        QTest::newRow("two-digit years")
            << "N"
            << QStringList{"03", "09", "1981", "24", "24", "24", "24", "05 20 24", "05 21 24"};
        QTest::newRow("four-digit years")
            << "Y" << QStringList{"03",   "09",   "1981",       "2024",      "2024",
                                  "2024", "2024", "05 20 2024", "05 21 2024"};
    }
    void dates() {
        QFETCH(QString, fourDigits);
        QFETCH(QStringList, expected);
        FormLayout l = layout("TqrCMSForm0212");
        // Stored form (ISO) and typed form are both read.
        fillClaim(l, Row{{"use4DigitSvcYear", fourDigits},
                         {"edtD_3", "1981-03-09"},
                         {"edtD_14", "05/02/2024"},
                         {"edtD_18_2", QDate(2024, 5, 6)},
                         {"edtD_24a_3", "2024-05-08"},
                         {"edtD_24a_TO3", "2024-05-10"},
                         {"edtD_12_2", "2024-05-20"},
                         {"edD_31_3", "05/21/2024"}});
        // The order here must match the expected lists in dates_data, because the two are compared
        // position by position.
        const QStringList got{
            textOf(l, "edtD_3.m"),       textOf(l, "edtD_3.d"),    textOf(l, "edtD_3.y"),
            textOf(l, "edtD_14.y"),      textOf(l, "edtD_18_2.y"), textOf(l, "edtD_24a_3.y"),
            textOf(l, "edtD_24a_TO3.y"), textOf(l, "edtD_12_2"),   textOf(l, "edD_31_3")};
        QCOMPARE(got, expected);
        // Four-digit years need more room in the service-date columns, so those year elements move
        // 6 units to the left. Box 14 also prints four digits in that case but does not move.
        const double shift = fourDigits == QLatin1String("Y") ? -6 : 0;
        QCOMPARE(l.element(QStringLiteral("edtD_24a_3.y"))->shiftLeft, shift);
        QCOMPARE(l.element(QStringLiteral("edtD_24a_TO3.y"))->shiftLeft, shift);
        QCOMPARE(l.element(QStringLiteral("edtD_14.y"))->shiftLeft, 0.0);
        // Empty dates print nothing in any of their parts.
        QCOMPARE(textOf(l, "edtD_11a.m"), QString());
        // A service line without a date gets neither text nor shift, even when four-digit years
        // are on.
        QCOMPARE(textOf(l, "edtD_24a_1.y"), QString());
        QCOMPARE(l.element(QStringLiteral("edtD_24a_1.y"))->shiftLeft, 0.0);
    }

    // On the 02/12 edition the layout's icdDecimal flag chooses between a point and a space. The
    // 08/05 edition prints the space even with the flag on, so 250.01 becomes "250 01". A code
    // typed without a point is not split: "4019" stays as it is.
    void diagnosisCodes_data() {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<bool>("icdDecimal");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("printed");
        QTest::newRow("02/12 without decimals") << "TqrHCFAForm0212" << false << "E11.9"
                                                << "E11 9";
        QTest::newRow("02/12 with decimals") << "TqrHCFAForm0212" << true << "E11.9"
                                             << "E11.9";
        QTest::newRow("02/12 long") << "TqrCMSForm0212" << false << "J45.909"
                                    << "J45 909";
        QTest::newRow("08/05 decimal") << "TqrHCFAForm" << true << "250.01"
                                       << "250 01";
        QTest::newRow("08/05 no point") << "TqrCMSForm" << false << "4019"
                                        << "4019";
    }
    void diagnosisCodes() {
        QFETCH(QString, layoutName);
        QFETCH(bool, icdDecimal);
        QFETCH(QString, code);
        QFETCH(QString, printed);
        // The pointer from qPrintable lives until the end of this statement, which is long enough
        // because layout turns it into a QString of its own.
        FormLayout l = layout(qPrintable(layoutName), false, false, icdDecimal);
        // The indicator is supplied for both editions. The 08/05 layouts have no element for it,
        // and filling them has to pass over the field without an error.
        fillClaim(l, Row{{"edt_21_1", code}, {"edt_21_4", code}, {"edt_21_icd_ind", "0"}});
        QCOMPARE(textOf(l, "edt_21_1"), printed);
        QCOMPARE(textOf(l, "edt_21_4"), printed);
        if (l.edition() == Edition::Form0212)
            QCOMPARE(textOf(l, "edt_21_icd_ind"), QString("0"));
        else
            QVERIFY(!l.element(QStringLiteral("edt_21_icd_ind")));
    }

    // Units follow a rule of their own: the value is printed as typed, with no cents added, so 10
    // keeps its final zero and 0.5 its point. A plain zero prints nothing here.
    void unitsZeroPrintsNothing() {
        FormLayout l = layout("TqrHCFAForm0212");
        fillClaim(l, Row{{"edt_24g_1", "0"}, {"edt_24g_2", "10"}, {"edt_24g_3", "0.5"}});
        QCOMPARE(textOf(l, "edt_24g_1"), QString());
        QCOMPARE(textOf(l, "edt_24g_2"), QString("10"));
        QCOMPARE(textOf(l, "edt_24g_3"), QString("0.5"));
    }

    void marks_data() {
        QTest::addColumn<QVariant>("value");
        // The code of the one box that must show, or 0 for none; the loop in marks runs from 1 to
        // 7, so 0 matches no box.
        QTest::addColumn<int>("visibleCode");
        QTest::newRow("empty") << QVariant() << 0;
        QTest::newRow("zero") << QVariant(0) << 0;
        QTest::newRow("group health plan") << QVariant(5) << 5;
        // The code may arrive as text or as a number, and both must pick the same box.
        QTest::newRow("text code") << QVariant("7") << 7;
        // There are boxes for 1 to 7, so a code of 9 leaves them all blank and raises no error.
        QTest::newRow("out of range") << QVariant(9) << 0;
    }
    void marks() {
        QFETCH(QVariant, value);
        QFETCH(int, visibleCode);
        FormLayout l = layout("TqrCMSBlackForm0212");
        fillClaim(l, Row{{"chk_1", value}});
        for (int code = 1; code <= 7; ++code) {
            const FormElement* e = l.element(QStringLiteral("chk_1.%1").arg(code));
            QCOMPARE(e->visible, code == visibleCode);
            // The X is there whether or not the box is marked. Visibility alone decides what
            // prints, so code that looks only at the text would take each box for marked.
            QCOMPARE(e->text, QString("X"));
        }
    }

    void signaturePicture() {
        QTemporaryDir folder;
        QImage img(40, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(folder.filePath(QStringLiteral("drsig.png"))));
        QFile bad(folder.filePath(QStringLiteral("broken.png")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        // Closing flushes the bytes, so the later fill reads a file that exists and has contents
        // but is no picture.
        bad.close();
        QTemporaryDir outside;
        QVERIFY(img.save(outside.filePath(QStringLiteral("elsewhere.png"))));
        // Both temporary folders normally share a parent, so this relative path leads to a real,
        // readable picture. If the text prints in its place, the reason is that the path leaves
        // the program folder and not that the file is missing.
        const QString escape = QStringLiteral("../") + QDir(outside.path()).dirName() +
                               QStringLiteral("/elsewhere.png");

        FormLayout l = layout("TqrHCFAForm0212");
        // Picture names are resolved against this folder, so it has to be set before the claim is
        // filled.
        l.programFolder = folder.path();
        fillClaim(l, Row{{"edt_31_2", "drsig.png"}});
        // The box has two elements, one for text and one for the picture, and a fill shows one of
        // them and hides the other.
        QVERIFY(!l.element(QStringLiteral("edt_31_2"))->visible);
        const FormElement* image = l.element(QStringLiteral("edt_31_2.image"));
        QVERIFY(image->visible);
        QCOMPARE(image->image.size(), QSize(40, 10));

        // A missing file, a path that leaves the program folder: the text prints.
        for (const QString& value : {QStringLiteral("nosuch.png"), escape}) {
            // The same layout is filled again on purpose: the picture is still visible from the
            // previous fill and has to be hidden again, with the text brought back.
            fillClaim(l, Row{{"edt_31_2", value}});
            QCOMPARE(textOf(l, "edt_31_2"), value);
            QVERIFY(!l.element(QStringLiteral("edt_31_2.image"))->visible);
        }
        // A file that is not a picture ends the run with a message.
        QVERIFY_THROWS_EXCEPTION(Error, fillClaim(l, Row{{"edt_31_2", "broken.png"}}));
    }

    void alignmentSample() {
        // Zero printing is on and punctuation off, so the sample amounts below appear with a space
        // before the cents.
        FormLayout l = layout("TqrHCFAForm0212", false, true);
        fillSample(l);
        for (const FormElement& e : l.elements()) {
            // The signature picture has no sample, so it is the one kind of element that stays
            // hidden; the others must be visible and have text, or their position could not be
            // checked on paper.
            if (e.fill == Fill::SignatureImage) {
                QVERIFY(!e.visible);
                continue;
            }
            QVERIFY2(e.visible && !e.text.isEmpty(), qPrintable(e.id));
            if (e.fill == Fill::Mark)
                QCOMPARE(e.text, QString("X"));
        }
        QCOMPARE(textOf(l, "edt_Title_1"), QString("INSURANCE NAME"));
        QCOMPARE(textOf(l, "edt_5_PHONE"), QString("555  555  5555"));
        QCOMPARE(textOf(l, "edt_24f_1"), QString("100 00"));
        QCOMPARE(textOf(l, "edt_24f_6"), QString("600 00"));
        QCOMPARE(textOf(l, "edt_24d_3"), QString("99393"));
        // The total is a fixed sample text and not the sum of the six lines, so it must not be
        // expected to follow them.
        QCOMPARE(textOf(l, "edt_28"), QString("200 00"));
        QCOMPARE(textOf(l, "edt_33_a"), QString("PRO NPI ID"));
        QCOMPARE(textOf(l, "edt_st_1"), QString("ST"));
        // Only the line-number placeholder changes; the letters of the sample texts stay.
        QCOMPARE(textOf(l, "edt_additional_2"), QString("SUPPLEMENTAL INFORMATION"));
        QCOMPARE(textOf(l, "edt_rendprov_npi_4"), QString("REND NPI ID"));
    }
};

// Layout elements carry fonts, which need a GUI application object, so the guiless main would not
// do here.
QTEST_MAIN(TestClaimFill)
#include "tst_claimfill.moc"
