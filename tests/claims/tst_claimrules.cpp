/*
 * Checks the rules for text typed into a claim's boxes, namely money, dates and diagnosis
 * pointers, then the choice of a claim's first service date and the decimal arithmetic of Money.
 * For the table-driven checks Qt Test calls the slot ending in _data first, then runs the slot of
 * the same name once per row, where QFETCH reads the columns back by name and type. A column
 * renamed or retyped in one slot must therefore change in the other. The slots share no state, so
 * they can run singly and in any order.
 */
#include "claims/ClaimRules.h"
#include "common/Money.h"

#include <QtTest>

using namespace z6;

class TestClaimRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Normalising works on the text and does not turn it into a number: it completes the decimals
    // to two and leaves the rest as typed. That is why ".5" becomes ".50" without a leading zero.
    void moneyNormalisation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing point") << "12."
                                        << "12.00";
        QTest::newRow("one decimal") << "12.5"
                                     << "12.50";
        QTest::newRow("whole") << "12"
                               << "12.00";
        QTest::newRow("empty") << ""
                               << "0.00";
        // More than two decimals are kept, not rounded; rounding belongs to Money, which shows
        // 10.005 as 10.01.
        QTest::newRow("three decimals untouched") << "12.345"
                                                  << "12.345";
        QTest::newRow("two decimals untouched") << "7.05"
                                                << "7.05";
        QTest::newRow("point first") << ".5"
                                     << ".50";
        // Normalising does not validate: letters get their ".00" like a whole number, so a caller
        // cannot take the result as proof of an amount.
        QTest::newRow("not a number untouched") << "abc"
                                                << "abc.00";
    }
    void moneyNormalisation() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(ClaimRules::normalizeMoney(typed), stored);
    }

    // Two shapes are taken: MM/DD/YYYY with ten characters, and MMDDYYYY with eight digits.
    void dateCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");
        QTest::newRow("slashes") << "03/15/2012" << true << QDate(2012, 3, 15);
        QTest::newRow("eight digits") << "03152012" << true << QDate(2012, 3, 15);
        QTest::newRow("leap day") << "02/29/2012" << true << QDate(2012, 2, 29);
        // Blank counts as valid yet parses to a null date, the same null date that a refused text
        // gives. Only isValidDate tells the two apart.
        QTest::newRow("empty") << "" << true << QDate();
        QTest::newRow("blanks") << "   " << true << QDate();
        // A month without its leading zero gives nine characters, which fits neither shape.
        QTest::newRow("nine characters") << "3/15/2012" << false << QDate();
        QTest::newRow("month 13") << "13/01/2012" << false << QDate();
        QTest::newRow("month 13 digits") << "13012012" << false << QDate();
        QTest::newRow("no leap day") << "02/29/2013" << false << QDate();
        QTest::newRow("ten without slash") << "2012-03-15" << false << QDate();
        QTest::newRow("eight with letters") << "0315201a" << false << QDate();
    }
    void dateCheck() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QDate, date);
        // Both functions get the same text, so a change to one that leaves the other behind fails
        // here.
        QCOMPARE(ClaimRules::isValidDate(typed), valid);
        QCOMPARE(ClaimRules::parseTypedDate(typed), date);
    }

    // The letters from A to L pass, in any number up to the three tried here; M is already
    // outside. Case counts, and a digit or a space spoils the whole pointer.
    void diagnosisPointer_data() {
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ABL") << "ABL" << true;
        QTest::newRow("A") << "A" << true;
        QTest::newRow("empty passes") << "" << true;
        QTest::newRow("AM") << "AM" << false;
        QTest::newRow("lower case") << "a" << false;
        QTest::newRow("digit") << "A1" << false;
        QTest::newRow("space") << "A B" << false;
    }
    void diagnosisPointer() {
        QFETCH(QString, pointer);
        QFETCH(bool, valid);
        QCOMPARE(ClaimRules::isValidPointer(pointer), valid);
    }

    void firstServiceDate() {
        // The date is passed in, so the fallback for a claim without service dates can be compared
        // with a fixed value.
        const QDate today(2026, 12, 16);
        Row claim;
        QCOMPARE(ClaimRules::firstServiceDate(claim, today), today);
        claim.set(QStringLiteral("edtD_24a_4"), QDate(2026, 5, 4));
        claim.set(QStringLiteral("edtD_24a_6"), QDate(2026, 1, 1));
        QCOMPARE(ClaimRules::firstServiceDate(claim, today), QDate(2026, 5, 4));
        // The upper-case name must reach the same box as the lower-case ones, and ISO text must
        // serve as well as a QDate.
        claim.set(QStringLiteral("EDTD_24A_2"), QStringLiteral("2026-03-02")); // as stored
        QCOMPARE(ClaimRules::firstServiceDate(claim, today), QDate(2026, 3, 2));
    }

    void moneySumsAreExact() {
        // 0.10 has no exact binary form, so a thousand additions in floating point would drift
        // away from 100.
        Money sum;
        for (int i = 0; i < 1000; ++i)
            sum += *Money::parse(QStringLiteral("0.10"));
        QCOMPARE(sum.toString(), QStringLiteral("100.00"));
        QCOMPARE(Money::parseOrZero(QStringLiteral("45.00")).times(QStringLiteral("3")).toString(),
                 QStringLiteral("135.00"));
        // Parsing keeps four decimals and toString rounds to two, with a half going away from zero
        // on both sides of it.
        QCOMPARE(Money::parseOrZero(QStringLiteral("10.005")).toString(), QStringLiteral("10.01"));
        QCOMPARE(Money::parseOrZero(QStringLiteral("-10.005")).toString(),
                 QStringLiteral("-10.01"));
        // toString4 is used because two decimals would round 49.995 and hide the digits being
        // checked.
        QCOMPARE(
            Money::parseOrZero(QStringLiteral("33.33")).times(QStringLiteral("1.5")).toString4(),
            QStringLiteral("49.9950"));
        QCOMPARE(Money::parseOrZero(QStringLiteral("1,234.5")).toString(),
                 QStringLiteral("1234.50"));
        // parse gives an empty optional for text it refuses, while parseOrZero turns the same
        // refusal into zero.
        QVERIFY(!Money::parse(QStringLiteral("12a")));
        QVERIFY(!Money::parse(QStringLiteral(".")));
        QCOMPARE(Money::parseOrZero(QStringLiteral("junk")).toString(), QStringLiteral("0.00"));
    }

    // What an amount box may hold: a sign in front only, commas and dollar signs anywhere,
    // digits on at least one side of one point; blank is zero; digits past the fourth decimal
    // round the fourth.
    void moneyParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed"); // toString4(), or "-" when refused
        // Fifteen nines are refused because, counted in ten-thousandths, they exceed a signed
        // 64-bit integer; fourteen fit. Rounding happens once, on the digits as typed: 1.000049
        // gives 1.0000, whereas rounding it first to 1.00005 would end at 1.0001.
        const QList<std::pair<const char*, const char*>> cases = {
            {"", "0.0000"},           {"   ", "0.0000"},         {"$", "0.0000"},
            {",", "0.0000"},          {"12", "12.0000"},          {" 12.5 ", "12.5000"},
            {"$1,234.56", "1234.5600"}, {"-$5", "-5.0000"},       {"$-5", "-5.0000"},
            {"+7.25", "7.2500"},      {".5", "0.5000"},           {"5.", "5.0000"},
            {"-.5", "-0.5000"},       {"1.00005", "1.0001"},      {"1.00004", "1.0000"},
            {"1.000049", "1.0000"},   {"-1.00005", "-1.0001"},    {"00012", "12.0000"},
            {"99999999999999", "99999999999999.0000"},            {"999999999999999", "-"},
            {"-", "-"},               {"+", "-"},                 {".", "-"},
            {"-.", "-"},              {"5-", "-"},                {"--5", "-"},
            {"+-5", "-"},             {"1.2.3", "-"},             {"1 000", "-"},
            {"$ 5", "-"},             {"12a", "-"},               {"1e3", "-"},
        };
        for (const auto& [text, parsed] : cases)
            QTest::newRow(text[0] ? text : "(empty)") << QString::fromLatin1(text)
                                                      << QString::fromLatin1(parsed);
        // Unicode calls these characters digits too, but an amount takes ASCII digits only.
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << "-";
    }
    void moneyParse() {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        const auto m = Money::parse(text);
        QCOMPARE(m ? m->toString4() : QStringLiteral("-"), parsed);
    }

    // Products keep four decimals, rounded half away from zero, whatever the signs; a product
    // beyond the range stops at the largest amount instead of wrapping round.
    void moneyTimes_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("product");
        QTest::newRow("whole") << "45.00"
                               << "3"
                               << "135.0000";
        QTest::newRow("fractional quantity") << "33.33"
                                             << "1.5"
                                             << "49.9950";
        // The exact product is 0.00005, half of the last kept decimal, so it goes up; 0.4999 in
        // the next row falls just short of the half.
        QTest::newRow("rounded up") << "0.0001"
                                    << "0.5"
                                    << "0.0001";
        QTest::newRow("rounded down") << "0.0001"
                                      << "0.4999"
                                      << "0.0000";
        QTest::newRow("negative amount") << "-0.0001"
                                         << "0.5"
                                         << "-0.0001";
        QTest::newRow("negative quantity") << "12.3456"
                                           << "-2.25"
                                           << "-27.7776";
        QTest::newRow("both negative") << "-12.3456"
                                       << "-2.25"
                                       << "27.7776";
        // The exact product is 100000009989.999999, which rounds to the value expected. Counted in
        // ten-thousandths, the two factors multiply to about 1.00000010e19, beyond a signed 64-bit
        // integer, although the rounded result fits.
        QTest::newRow("large") << "99999999.99"
                               << "1000.0001"
                               << "100000009990.0000";
        QTest::newRow("quantity not a number") << "10.00"
                                               << "x"
                                               << "0.0000";
        // The largest amount is 2^63 - 1 ten-thousandths.
        QTest::newRow("beyond the range") << "99999999999999"
                                          << "99999999999999"
                                          << "922337203685477.5807";
    }
    void moneyTimes() {
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        QFETCH(QString, product);
        QCOMPARE(Money::parseOrZero(amount).times(quantity).toString4(), product);
    }
};

QTEST_GUILESS_MAIN(TestClaimRules)
#include "tst_claimrules.moc"
