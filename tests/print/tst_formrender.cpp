// Positions on the printed page, read back from PDF files with their word boxes.
#include "PdfWords.h"
#include "print/ClaimPrintRun.h"
#include "print/HCFAPrintSettings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace z6;
using namespace z6::print;
using z6::test::PdfWord;

namespace {

// Layouts measure in units of 1/96 inch and PDF word boxes in points of 1/72 inch, so 100 units
// are 75 points. Expected positions are built in units and converted with this factor last.
constexpr double PtPerUnit = 72.0 / 96.0;

QString sampleClaimPath() {
    return QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/print/data/sample-claim.json");
}

} // namespace

// Each test prints claims to a real PDF through render() and checks the word boxes read back from
// it, so layout, settings and PDF output are tested together. Most tests compare two prints that
// differ in one setting, which cancels out constants of the font. The files live in m_dir and are
// removed with the test object.
class TestFormRender : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by render() and settings() and raised before each use, so no two calls get the same
    // file name, even across tests. Numbers within one series can have gaps, such as p3.pdf after
    // s2.ini.
    int m_files = 0;

    // Writes the claims to a new PDF and returns the words of all its pages, each with its page
    // number and box in points. Pass a result to also get the page count and the list of cut
    // values.
    std::vector<PdfWord> render(const std::vector<ClaimValues>& claims, PrintJob job,
                                PrintResult* result = nullptr) {
        const QString path = m_dir.filePath(QStringLiteral("p%1.pdf").arg(++m_files));
        const PrintResult r =
            ClaimPrintRun::writePdf(path, claims, job, PdfInfo{QStringLiteral("Test")});
        if (result)
            *result = r;
        return z6::test::pdfWords(path);
    }

    // The fresh file name keeps values from one test out of another. The caller owns the object
    // and must hold it until render() is done, because the print job only keeps a plain pointer to
    // it.
    std::unique_ptr<THCFAPrintSettings> settings() {
        // A file that does not exist yet: every value starts at its default.
        return std::make_unique<THCFAPrintSettings>(
            m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_files)));
    }

    // On the red form only the claim's values come out as words, so tests can compare complete
    // word lists. The settings are borrowed, and null is passed where a test expects the designed
    // positions.
    static PrintJob redJob(Edition e, const THCFAPrintSettings* s) {
        PrintJob job;
        job.edition = e;
        job.printOn = PrintOn::RedForm;
        job.settings = s;
        return job;
    }

    // For words that must occur exactly once on the page. A miss ends the whole test program
    // through qFatal, because a function that returns a reference cannot leave early the way
    // QVERIFY does. Words that may repeat need a search of their own, as in
    // reducedSpacingRaisesTheBottomRow().
    static const PdfWord& word(const std::vector<PdfWord>& words, const QString& text,
                               int page = 1) {
        const PdfWord* w = z6::test::findWord(words, text, page);
        if (!w)
            qFatal("word %s not found once on page %d", qPrintable(text), page);
        return *w;
    }

private Q_SLOTS:
    // The layout must be the one that the edition and print type of the same row select, because
    // the expected edge is computed from it. The printOn numbers are cast straight to PrintOn and
    // have to match its values.
    void amountRightAlignedAtElementEdge_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("printOn");
        QTest::newRow("red 02/12") << "TqrHCFAForm0212" << 1 << 1;
        QTest::newRow("red 08/05") << "TqrHCFAForm" << 0 << 1;
        QTest::newRow("colour 02/12") << "TqrCMSForm0212" << 1 << 2;
        QTest::newRow("black 08/05") << "TqrCMSBlackForm" << 0 << 3;
    }
    void amountRightAlignedAtElementEdge() {
        QFETCH(QString, layout);
        QFETCH(int, edition);
        QFETCH(int, printOn);
        PrintJob job;
        job.edition = edition == 0 ? Edition::Form0805 : Edition::Form0212;
        job.printOn = static_cast<PrintOn>(printOn);
        // The two amounts have different cents, so "47" and "00" each name one line on the page.
        // The plain "9" also shows that a whole amount gets its cents printed.
        const Row claim{{QStringLiteral("edt_24f_3"), QStringLiteral("1375.47")},
                        {QStringLiteral("edt_24f_1"), QStringLiteral("9")}};
        const auto words = render({claim}, job);
        const FormLayout l = FormLayout::create(layout);
        const FormElement* e = l.element(QStringLiteral("edt_24f_3"));
        QVERIFY(e);
        // Margins are in inches, so they are turned into units before the element's right edge is
        // added. With a margin of 0.33 inch, an element at 500 that is 60 wide ends at (31.68 +
        // 560) * 0.75 = 443.76 points.
        const double right = (l.margins().left() * 96 + e->left + e->width) * PtPerUnit;
        QVERIFY(z6::test::findWord(words, "1375"));
        QCOMPARE_LT(std::abs(word(words, "47").xMax - right), 0.15);
        // Line 1's short amount ends at the same edge.
        QCOMPARE_LT(std::abs(word(words, "00").xMax - right), 0.15);
        QCOMPARE_GT(word(words, "47").yMin, word(words, "00").yMin + 2 * 32 * PtPerUnit - 1);
    }

    void formOffsetMovesEveryElement_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("02/12 X=5") << 1 << 5 << 0;
        QTest::newRow("02/12 Y=-5") << 1 << 0 << -5;
        QTest::newRow("08/05 X=-3 Y=7") << 0 << -3 << 7;
    }
    // Prints the same claim with and without the offset and pairs the words by index. That only
    // works while both prints yield the same words in the same order, so count and text are
    // checked along with the positions.
    void formOffsetMovesEveryElement() {
        QFETCH(int, edition);
        QFETCH(int, x);
        QFETCH(int, y);
        const Row claim = z6::test::claimFromJson(sampleClaimPath());
        const Edition e = edition == 0 ? Edition::Form0805 : Edition::Form0212;
        auto base = settings();
        auto moved = settings();
        moved->formOffsetX = x;
        moved->formOffsetY = y;
        const auto before = render({claim}, redJob(e, base.get()));
        const auto after = render({claim}, redJob(e, moved.get()));
        // Without this, two empty pages would pass the loop below.
        QVERIFY(before.size() > 100);
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].text, before[i].text);
            // One step of the form offset is 0.02 inch, or 1.44 points: X=5 moves a word 7.2
            // points right, and Y=-5 moves it 7.2 points up.
            QCOMPARE_LT(std::abs(after[i].xMin - before[i].xMin - x * 0.02 * 72), 0.06);
            QCOMPARE_LT(std::abs(after[i].yMin - before[i].yMin - y * 0.02 * 72), 0.06);
        }
    }

    void carrierOffsetMovesOnlyThePayerBlock() {
        const Row claim = z6::test::claimFromJson(sampleClaimPath());
        auto base = settings();
        auto moved = settings();
        moved->carrierOffsetX = 3;
        moved->carrierOffsetY = -2;
        const auto before = render({claim}, redJob(Edition::Form0212, base.get()));
        const auto after = render({claim}, redJob(Edition::Form0212, moved.get()));
        QCOMPARE(after.size(), before.size());
        const QStringList carrier = {"NORTHWIND", "HEALTH", "PLAN",  "CLAIMS",   "DEPARTMENT",
                                     "PO",        "BOX",    "45210", "HARTFORD", "06145-0210"};
        int carrierWords = 0;
        // Decided from the unmoved print, so the carrier offset cannot push a word across the
        // limit and change its group.
        for (size_t i = 0; i < before.size(); ++i) {
            // "CT" is also the patient's state; the carrier's is the one at the top.
            // The payer block is all that prints above box 1 (which starts below 100 pt).
            const bool isCarrier = before[i].yMin < 80;
            // Guards the 80 point limit: if a word from another box ever printed this high, it
            // would fail here instead of being taken for part of the payer block.
            if (isCarrier)
                QVERIFY(carrier.contains(before[i].text) || before[i].text == "CT");
            // A carrier step is 2 units, not the 0.02 inch of the form offset: 3 steps are 6 units
            // or 4.5 points, while form steps would give 4.32. The tolerance of 0.06 is tight
            // enough to tell the two apart.
            const double dx = isCarrier ? 6 * PtPerUnit : 0;
            const double dy = isCarrier ? -4 * PtPerUnit : 0;
            carrierWords += isCarrier;
            QCOMPARE_LT(std::abs(after[i].xMin - before[i].xMin - dx), 0.06);
            QCOMPARE_LT(std::abs(after[i].yMin - before[i].yMin - dy), 0.06);
        }
        // The ten listed words plus the state. A smaller count means part of the block was not
        // printed or lies below the limit, where it would have been tested as unmoved.
        QCOMPARE(carrierWords, 11);
    }

    void verticalSpacingScalesFromTheTop() {
        const Row claim = z6::test::claimFromJson(sampleClaimPath());
        auto base = settings();
        auto stretched = settings();
        stretched->verticalSpacing = 16;
        const auto before = render({claim}, redJob(Edition::Form0212, base.get()));
        const auto after = render({claim}, redJob(Edition::Form0212, stretched.get()));
        // Word top = origin + element top + a constant of the font, so the shift is 10 % of the
        // element's designed top: nothing for the carrier line at 0, 0.1 inch at 1 inch.
        const FormLayout l = FormLayout::create(QStringLiteral("TqrHCFAForm0212"));
        // Pairs a word of the sample claim with the element that prints it, from the top of the
        // form to the bottom. Each word must be unique on the page, because word() accepts no
        // duplicates.
        const struct {
            const char* word;
            const char* element;
        } cases[] = {{"CLAIMS", "edt_Title_2"},
                     {"NWH884410275", "edt_1a"},
                     {"G0283", "edt_24d_6"},
                     {"06-1234567", "edt_25"}};
        for (const auto& c : cases) {
            const double top = l.element(QString::fromLatin1(c.element))->top;
            // Subtracting the two tops removes the origin and the font's constant, leaving only
            // the stretch. An element designed at 400 units moves 40 units, which is 30 points.
            const double shift = word(after, c.word).yMin - word(before, c.word).yMin;
            QCOMPARE_LT(std::abs(shift - top * 0.1 * PtPerUnit), 0.06);
            // Vertical spacing must leave the horizontal position alone.
            QCOMPARE_LT(std::abs(word(after, c.word).xMin - word(before, c.word).xMin), 0.06);
        }
        // An element designed 1 inch below the printing area's top ends 1.1 inch below it.
        FormLayout adjusted = FormLayout::create(QStringLiteral("TqrHCFAForm0212"));
        // The designed top is set before applySettings(), which derives curTop from it, so the
        // expected 96 * 1.1 = 105.6 does not depend on where the form really has box 1a. QCOMPARE
        // compares doubles with a small relative tolerance, so rounding does no harm.
        FormElement* e = adjusted.element(QStringLiteral("edt_1a"));
        e->top = 96;
        adjusted.applySettings(stretched.get());
        QCOMPARE(e->curTop, 105.6);
    }

    void horizontalSpacingOnlyOn0212() {
        const Row claim = z6::test::claimFromJson(sampleClaimPath());
        auto base = settings();
        auto wide = settings();
        wide->horizontalSpacing = 16;
        // Both editions get the same widened settings, so the 08/05 pass shows that the setting is
        // ignored there and not merely unset.
        for (Edition e : {Edition::Form0212, Edition::Form0805}) {
            const auto before = render({claim}, redJob(e, base.get()));
            const auto after = render({claim}, redJob(e, wide.get()));
            const double left = e == Edition::Form0212 ? 476 : 476; // box 1a on both
            // The stretch grows with the distance from the left: 476 units * 0.1 is 47.6 units, or
            // 35.7 points, on the 02/12 form. On the 08/05 form the word must stay where it was.
            const double expected = e == Edition::Form0212 ? left * 0.1 * PtPerUnit : 0;
            const double shift =
                word(after, "NWH884410275").xMin - word(before, "NWH884410275").xMin;
            QCOMPARE_LT(std::abs(shift - expected), 0.06);
        }
    }

    void fontSizeKeepsBox24JOnePointSmaller() {
        const Row claim = z6::test::claimFromJson(sampleClaimPath());
        auto ten = settings();
        auto twelve = settings();
        twelve->font.setPointSize(12);
        auto reduced = settings();
        reduced->font.setPointSize(12);
        reduced->bottomRowOption = THCFAPrintSettings::ReducedFont;
        const auto at10 = render({claim}, redJob(Edition::Form0212, ten.get()));
        const auto at12 = render({claim}, redJob(Edition::Form0212, twelve.get()));
        const auto bottom = render({claim}, redJob(Edition::Form0212, reduced.get()));
        // The height of a word box grows in proportion to the type size, so ratios of heights
        // stand for ratios of point sizes: 12 over 10 must give 1.2.
        const double h10 = word(at10, "NWH884410275").height();
        const double h12 = word(at12, "NWH884410275").height();
        QCOMPARE_LT(std::abs(h12 / h10 - 1.2), 0.01);
        // 24J (rendering provider) is designed at 9 point: 9 at 10, 11 at 12.
        const double j10 = word(at10, "CT55821").height();
        const double j12 = word(at12, "CT55821").height();
        QCOMPARE_LT(std::abs(j10 / h10 - 0.9), 0.01);
        // Tells "one point smaller" from "nine tenths of the size": 11/12 is 0.917, while scaling
        // 9 point along with the rest would give 10.8/12 = 0.9, outside the tolerance.
        QCOMPARE_LT(std::abs(j12 / h12 - 11.0 / 12), 0.01);
        // Reduced font: boxes 31 to 33 at 11, the rest unchanged.
        QCOMPARE_LT(std::abs(word(bottom, "1669554132").height() / h12 - 11.0 / 12), 0.01);
        QCOMPARE_LT(std::abs(word(bottom, "DPT").height() / h12 - 11.0 / 12), 0.01);
        QCOMPARE_LT(std::abs(word(bottom, "NWH884410275").height() / h12 - 1), 0.01);
    }

    void reducedSpacingRaisesTheBottomRow() {
        const Row claim = z6::test::claimFromJson(sampleClaimPath());
        auto base = settings();
        auto tight = settings();
        tight->bottomRowOption = THCFAPrintSettings::ReducedSpacing;
        const auto before = render({claim}, redJob(Edition::Form0212, base.get()));
        const auto after = render({claim}, redJob(Edition::Form0212, tight.get()));
        // The rise in layout units. It grows line by line down the bottom row, so the gaps between
        // its lines shrink; 3 units are 2.25 points. The zeros check that the first lines of the
        // row and box 1a stay put.
        const struct {
            const char* word;
            double up;
        } cases[] = {{"GRACE", 0},      {"RIVERSIDE", 0},  {"88", 1},
                     {"06051-3300", 2}, {"5550100", 3},    {"1669554132", 4},
                     {"ZZ8842113", 4},  {"1558443021", 3}, {"NWH884410275", 0}};
        // Searched by hand because word() would abort on the repeated words. Taking the rightmost
        // match in both prints yields the same word twice, since this setting only moves text
        // vertically.
        for (const auto& c : cases) {
            const PdfWord* b = nullptr;
            const PdfWord* a = nullptr;
            // "88" and "RIVERSIDE" appear in both boxes 32 and 33; take box 33's (further right).
            for (const PdfWord& w : before)
                if (w.text == QLatin1String(c.word) && (!b || w.xMin > b->xMin))
                    b = &w;
            for (const PdfWord& w : after)
                if (w.text == QLatin1String(c.word) && (!a || w.xMin > a->xMin))
                    a = &w;
            QVERIFY2(a && b, c.word);
            // Before minus after, because a word that moves up gets a smaller y.
            QCOMPARE_LT(std::abs(b->yMin - a->yMin - c.up * PtPerUnit), 0.06);
        }
    }

    void fourDigitServiceYearShiftsOncePerClaim() {
        Row claim{{QStringLiteral("use4DigitSvcYear"), QStringLiteral("Y")},
                  {QStringLiteral("edtD_24a_1"), QStringLiteral("05/06/2024")}};
        // A copy that differs only in the flag, so page 3 shows what that flag alone changes.
        Row other = claim;
        other.set(QStringLiteral("use4DigitSvcYear"), QStringLiteral("N"));
        PrintJob job = redJob(Edition::Form0212, nullptr);
        // All three claims go through one print run. A shift left over from one claim would show
        // on the next page, either doubled or on the claim that wants two digits.
        const auto words = render({claim, claim, other}, job);
        const FormLayout l = FormLayout::create(QStringLiteral("TqrHCFAForm0212"));
        // In units from the paper's edge: the 0.33 inch margin is 31.68 units, and the year is an
        // element of its own within the date. The shift of 6 units comes to 4.5 points.
        const double left = (0.33 * 96 + l.element(QStringLiteral("edtD_24a_1.y"))->left);
        // Pages 1 and 2: moved 6 units left, not 12; page 3: two digits at the designed place.
        QCOMPARE_LT(std::abs(word(words, "2024", 1).xMin - (left - 6) * PtPerUnit), 0.1);
        QCOMPARE_LT(std::abs(word(words, "2024", 2).xMin - (left - 6) * PtPerUnit), 0.1);
        QCOMPARE_LT(std::abs(word(words, "24", 3).xMin - left * PtPerUnit), 0.1);
    }

    void copiesPrintEveryClaimAgain() {
        const Row a{{QStringLiteral("edt_26"), QStringLiteral("ACCT-A")}};
        const Row b{{QStringLiteral("edt_26"), QStringLiteral("ACCT-B")}};
        PrintJob job = redJob(Edition::Form0212, nullptr);
        job.copies = 3;
        const auto words = render({a, b}, job);
        QStringList pages;
        for (const PdfWord& w : words)
            pages << QStringLiteral("%1:%2").arg(w.page).arg(w.text);
        // All copies of a claim come out before the next claim starts, so 2 claims in 3 copies
        // fill pages 1 to 3 and 4 to 6. Comparing the whole list also proves that no page carries
        // any further word.
        QCOMPARE(pages, QStringList({"1:ACCT-A", "2:ACCT-A", "3:ACCT-A", "4:ACCT-B", "5:ACCT-B",
                                     "6:ACCT-B"}));
    }

    // A value a little too wide for its box prints whole in smaller type, inside the box.
    void wideValuePrintsSmallerAndWhole_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("printOn");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("smaller");
        // Every print type with both editions, since the boxes differ in width between layouts: 3
        // types * 2 editions * 3 boxes make 18 rows.
        for (int printOn = 1; printOn <= 3; ++printOn) {
            for (int edition = 0; edition <= 1; ++edition) {
                const QString name = QStringLiteral("%1 type %2 ")
                                         .arg(edition == 0 ? "08/05" : "02/12")
                                         .arg(printOn);
                QTest::newRow(qPrintable(name + "box 31")) << edition << printOn << "edt_31_2"
                                                           << "SIGNATURE ON FILE" << true;
                // Four pointers only crowd the narrower box of the 08/05 form picture.
                QTest::newRow(qPrintable(name + "box 24E"))
                    << edition << printOn << "edt_24e_3"
                    << "DCBA" << (edition == 0 && printOn > 1);
                QTest::newRow(qPrintable(name + "box 2"))
                    << edition << printOn << "edt_2"
                    << "WOLFENSCHLEGELSTEINHAUSEN, MAXIMILIAN W" << true;
            }
        }
    }
    // Checks only the first and last word of the value: if the first starts inside the box and the
    // last ends inside it on the same line, the value lies within. Finding the last word also
    // shows that the end was not cut off. A value of one word, such as DCBA, serves as both.
    void wideValuePrintsSmallerAndWhole() {
        QFETCH(int, edition);
        QFETCH(int, printOn);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, smaller);
        PrintJob job;
        job.edition = edition == 0 ? Edition::Form0805 : Edition::Form0212;
        job.printOn = static_cast<PrintOn>(printOn);
        // Box 1a for the height of 10-point type.
        const Row claim{{column, value}, {QStringLiteral("edt_1a"), QStringLiteral("ID")}};
        PrintResult result;
        const auto words = render({claim}, job, &result);
        // Shrinking must be enough here; a value that was cut would be listed in the result.
        QVERIFY2(result.cut.empty(), qPrintable(result.cutSummary()));
        // The layout depends on edition and print type, so it is made from the job instead of
        // being named in the test.
        const FormLayout l = ClaimPrintRun::makeLayout(job);
        const FormElement* e = l.element(column);
        QVERIFY(e);
        const double left = (l.margins().left() * 96 + e->curLeft) * PtPerUnit;
        const double right = left + e->width * PtPerUnit;
        const QStringList parts = value.split(QLatin1Char(' '));
        const PdfWord& first = word(words, parts.first());
        const PdfWord& last = word(words, parts.last());
        QCOMPARE_GE(first.xMin, left - 0.1);
        QCOMPARE_LE(last.xMax, right + 0.1);
        // Equal bottoms mean the value was not wrapped onto a second line.
        QCOMPARE(last.yMax, first.yMax);
        // Smaller than the rest, but not below 6 of its 10 points; a value that fits keeps its
        // size.
        const double ratio = first.height() / word(words, "ID").height();
        // The ratio is the size used divided by 10 points, so 8-point type gives 0.8.
        if (smaller) {
            QCOMPARE_LT(ratio, 0.99);
            QCOMPARE_GE(ratio, SmallestPointSize / 10 - 0.01);
        } else {
            QCOMPARE_LT(std::abs(ratio - 1), 0.01);
        }
    }

    // A value too wide even in the smallest type is cut at its box, and the run names the claim
    // and the box as the form numbers it.
    void valueTooWideIsCutAndReported_data() {
        // Column names do not reveal the box number: edt_24i_2 is reported as box 24C. The table
        // covers single boxes, service lines, where the line number is part of the label, and the
        // payer block, which has no number.
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("box");
        QTest::newRow("12") << 1 << "edt_12_1"
                            << "12";
        QTest::newRow("carrier") << 1 << "edt_Title_2"
                                 << "carrier";
        QTest::newRow("5 state") << 1 << "edt_st_1"
                                 << "5";
        QTest::newRow("10b state") << 0 << "edt_st_3"
                                   << "10b";
        QTest::newRow("11b other claim") << 1 << "edt_11b_OtherClaimID"
                                         << "11b";
        QTest::newRow("17a") << 1 << "edt_17a"
                             << "17a";
        QTest::newRow("24C") << 1 << "edt_24i_2"
                             << "24C line 2";
        QTest::newRow("24D modifier") << 0 << "edt_mod_3_5"
                                      << "24D line 5";
        QTest::newRow("24E") << 0 << "edt_24e_3"
                             << "24E line 3";
        QTest::newRow("24J") << 1 << "edt_rendprov_npi_6"
                             << "24J line 6";
        QTest::newRow("24 shaded") << 1 << "edt_additional_4"
                                   << "24 shaded line 4";
        QTest::newRow("32b") << 1 << "edt_32_4"
                             << "32b";
        QTest::newRow("33") << 0 << "edt_33_1"
                            << "33";
    }
    void valueTooWideIsCutAndReported() {
        QFETCH(int, edition);
        QFETCH(QString, column);
        QFETCH(QString, box);
        PrintJob job;
        job.edition = edition == 0 ? Edition::Form0805 : Edition::Form0212;
        job.printOn = PrintOn::BlankBlack;
        // Two copies show that a cut value is reported once per claim and not once per printed
        // page.
        job.copies = 2;
        const QString tooWide(120, QLatin1Char('W'));
        // The claim that fits comes first, so the cut one has index 1 in the result, counted from
        // zero, while the summary text counts from one and calls it claim 2.
        const Row fits{{QStringLiteral("edt_26"), QStringLiteral("ACCT-1")}};
        const Row cut{{column, tooWide},
                      {QStringLiteral("edt_2"), QStringLiteral("DOE, JANE")},
                      {QStringLiteral("edt_26"), QStringLiteral("ACCT-2")}};
        PrintResult result;
        const auto words = render({fits, cut}, job, &result);
        QCOMPARE(result.pages, 4);
        QCOMPARE(result.cut.size(), size_t(1));
        QCOMPARE(result.cut[0].claim, 1);
        QCOMPARE(result.cut[0].boxes, QStringList{box});
        QVERIFY2(result.cutSummary().contains(
                     QStringLiteral("Claim 2, DOE, JANE (account ACCT-2): box %1").arg(box)),
                 qPrintable(result.cutSummary()));
        // On paper in the smallest type.
        const PdfWord* w = nullptr;
        // Page 3 is the first copy of the second claim. The cut leaves an unknown number of
        // letters, so the word is found by its beginning and not by its full text.
        for (const PdfWord& x : words)
            if (x.page == 3 && x.text.startsWith(QLatin1String("WW")))
                w = &x;
        QVERIFY(w);
        // The smallest type is 6 points against the 10 points of the account number, hence 0.6.
        QCOMPARE_LT(std::abs(w->height() / word(words, "ACCT-2", 3).height() - 0.6), 0.02);
    }

    // Reads the properties back with the external program pdfinfo, which must be on the search
    // path. If it cannot start, waitForFinished() returns false and the test fails there.
    void pdfPropertiesAreSet() {
        const QString path = m_dir.filePath(QStringLiteral("props.pdf"));
        PrintJob job;
        // The alignment test prints its one page without any claims, so the list can be empty.
        job.alignTest = true;
        // Parentheses enclose text strings in PDF syntax, so this title only survives if they are
        // escaped when written.
        ClaimPrintRun::writePdf(path, {}, job, PdfInfo{QStringLiteral("ACCT (7)")});
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression("Title:\\s+ACCT \\(7\\)\n")), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression("Author:\\s+TarselSoft\n")));
        QVERIFY(info.contains(QRegularExpression("Creator:\\s+TarselSoft\n")));
        QVERIFY(info.contains(QRegularExpression("Subject:\\s+CMS1500 Claims\n")));
        QVERIFY(info.contains(QRegularExpression("Pages:\\s+1\n")));
        // US Letter: 8.5 * 72 = 612 and 11 * 72 = 792 points.
        QVERIFY(info.contains(QStringLiteral("612 x 792 pts (letter)")));
    }
};

// Creates the application object, which Qt needs for fonts and painting, and runs each private
// slot as a test, once per row of its _data slot. The class is declared in this source file, so
// its moc output has to be included after it.
QTEST_MAIN(TestFormRender)
#include "tst_formrender.moc"
