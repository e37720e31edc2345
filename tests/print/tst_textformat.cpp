// The text formatting shared by the printed form and the batch file.
#include "common/TextFormat.h"

#include <QtTest>

using namespace z6::TextFormat;

// Table-driven tests: a function ending in _data fills the rows, and Qt Test runs the function of
// the same name once per row. The names and types in QFETCH must match the columns. Plain literals
// in a row are stored as QString, which is why the text columns have that type.
class TestTextFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("commas");
        QTest::addColumn<QString>("expected");
        QTest::newRow("printed as stored") << "DOE JOHN A" << false << "DOE JOHN A";
        // Trimming also removes tabs and happens with or without commas.
        QTest::newRow("trimmed") << "  DOE JOHN A \t" << false << "DOE JOHN A";
        QTest::newRow("inner runs kept without commas") << "DOE  JOHN" << false << "DOE  JOHN";
        QTest::newRow("commas between parts") << "DOE JOHN A" << true << "DOE,JOHN,A";
        // The ends are trimmed before the runs are replaced; otherwise this row would begin and
        // end with a comma.
        QTest::newRow("a run of spaces is one comma") << " DOE   JOHN " << true << "DOE,JOHN";
        // A comma already in the text switches the replacement off, which avoids "DOE,,JOHN,A".
        QTest::newRow("text with a comma kept") << "DOE, JOHN A" << true << "DOE, JOHN A";
        QTest::newRow("blank") << "   " << true << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void formatName() {
        QFETCH(QString, text);
        QFETCH(bool, commas);
        QFETCH(QString, expected);
        QCOMPARE(FormatName(text, commas), expected);
    }

    // The length decides, not the content: a text of exactly ten characters gets two spaces after
    // the third, and other lengths pass through unchanged.
    void formatPhone_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ten digits") << "2125551234"
                                    << "212  5551234";
        QTest::newRow("nine digits unchanged") << "212555123"
                                               << "212555123";
        QTest::newRow("eleven digits unchanged") << "12125551234"
                                                 << "12125551234";
        QTest::newRow("already punctuated unchanged") << "212-555-1234"
                                                      << "212-555-1234";
        // Ten characters counting the blanks: "212", two added spaces, then the rest " 555 12",
        // which makes three spaces in a row.
        QTest::newRow("ten characters of any kind") << "212 555 12"
                                                    << "212   555 12";
        // Already spaced and 14 characters long, so it is not split a second time.
        QTest::newRow("sample text of the alignment test") << "555  555  5555"
                                                           << "555  555  5555";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formatPhone() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FormatPhone(text), expected);
    }

    // Amounts are filled up to two decimals. Without punctuation a space takes the place of the
    // point; zero amounts follow the printZero flag instead.
    void formatAmount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("punctuation");
        QTest::addColumn<bool>("printZero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("125 without punctuation") << "125" << false << false << "125 00";
        QTest::newRow("125 with punctuation") << "125" << true << false << "125.00";
        QTest::newRow("125.5 without punctuation") << "125.5" << false << true << "125 50";
        QTest::newRow("125.5 with punctuation") << "125.5" << true << true << "125.50";
        QTest::newRow("two decimals kept") << "125.50" << true << false << "125.50";
        QTest::newRow("point without decimals") << "12." << false << false << "12 00";
        QTest::newRow("point without decimals, punctuation") << "12." << true << false << "12.00";
        QTest::newRow("surrounding blanks") << " 42.1 " << true << false << "42.10";
        // The thousands comma turns into a space just like the point, so "1,250.5" becomes three
        // groups.
        QTest::newRow("thousands separator") << "1,250.5" << false << false << "1 250 50";
        QTest::newRow("thousands separator kept") << "1,250.5" << true << false << "1,250.50";
        // An empty text is not a zero: it stays empty even when zeros are to be printed.
        QTest::newRow("empty") << "" << true << true << "";
        QTest::newRow("blank") << "   " << true << true << "";
        // Zeros: "0.00" with both flags, "0 00" with only print-zero, nothing without it.
        for (const char* zero : {"0.00", "0,00", "0", "00", " 0.00 "}) {
            // The five spellings give the same output for the same flags; "0,00" does not keep its
            // comma. The spelling is part of the row name so that a failure can be told apart.
            QTest::addRow("%s both flags", zero) << zero << true << true << "0.00";
            QTest::addRow("%s print-zero only", zero) << zero << false << true << "0 00";
            QTest::addRow("%s punctuation only", zero) << zero << true << false << "";
            QTest::addRow("%s no flags", zero) << zero << false << false << "";
        }
    }
    void formatAmount() {
        QFETCH(QString, text);
        QFETCH(bool, punctuation);
        QFETCH(bool, printZero);
        QFETCH(QString, expected);
        QCOMPARE(FormatAmount(text, punctuation, printZero), expected);
    }

    // The digits-only form: decimals are filled up to two and then both point and comma are
    // dropped, so 45.5 becomes 4550.
    void formatAmountDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("printZero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("45 as whole cents") << "45" << false << "4500";
        QTest::newRow("45.5") << "45.5" << false << "4550";
        QTest::newRow("45.25") << "45.25" << true << "4525";
        QTest::newRow("point without decimals") << "12." << false << "1200";
        QTest::newRow("thousands separator removed") << "1,234.56" << false << "123456";
        QTest::newRow("empty") << "" << true << "";
        // A printed zero is one 0 plus two decimals, "000", however it was spelled; "0,00" and
        // "00" below give the same.
        QTest::newRow("zero printed") << "0.00" << true << "000";
        QTest::newRow("zero not printed") << "0.00" << false << "";
        QTest::newRow("0,00 printed") << "0,00" << true << "000";
        QTest::newRow("0 not printed") << "0" << false << "";
        QTest::newRow("00 printed") << "00" << true << "000";
    }
    void formatAmountDigits() {
        QFETCH(QString, text);
        QFETCH(bool, printZero);
        QFETCH(QString, expected);
        QCOMPARE(FormatAmountDigits(text, printZero), expected);
    }

    // A zero may have a comma or point and blanks around it, but it needs at least one digit 0 and
    // no other digit.
    void zeroAmounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zero");
        for (const char* z : {"0.00", "0,00", "0", "00", " 0 "})
            QTest::addRow("'%s'", z) << z << true;
        // The near misses: an empty text, a digit other than 0 far behind the point, and the
        // letter O in place of the digit.
        for (const char* n : {"", "0.01", "10", "000.001", "O"})
            QTest::addRow("'%s'", n) << n << false;
    }
    void zeroAmounts() {
        QFETCH(QString, text);
        QFETCH(bool, zero);
        QCOMPARE(isZeroAmount(text), zero);
    }
};

// Only text is handled here, so the test runs without a GUI application and needs no display.
QTEST_GUILESS_MAIN(TestTextFormat)
#include "tst_textformat.moc"
