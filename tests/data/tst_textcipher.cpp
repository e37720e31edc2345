/*
 * Checks the text cipher from two sides: text must come back unchanged after enciphering and
 * deciphering, and the letters themselves must match a pinned string, so that a change of format
 * shows up. The QString calls and the calls that append to byte arrays are held to the same pinned
 * letters. Input the cipher cannot represent must throw Error. The tests share no state, so they
 * do not depend on their order.
 */
#include "data/DbError.h"
#include "data/TextCipher.h"

#include <QtTest>

using namespace z6;

class TestTextCipher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrips_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("key");
        QTest::newRow("path") << QStringLiteral("C:\\Data\\formsdb.abs")
                              << QStringLiteral("0123456789ABCDEF");
        QTest::newRow("short key padded") << QStringLiteral("tblClaim") << QStringLiteral("abc");
        QTest::newRow("quotes and latin-1")
            << QStringLiteral("O'Neil \"Renée\"\t;") << QStringLiteral("K3y-With-16-Chr!");
        QTest::newRow("one byte") << QStringLiteral("x") << QStringLiteral("0123456789ABCDEF");
        QTest::newRow("at the limit")
            << QString(TextCipher::MaxPlainBytes, QLatin1Char('z')) << QStringLiteral("k");
    }
    void roundTrips() {
        QFETCH(QString, plain);
        QFETCH(QString, key);
        const QString letters = TextCipher::encipher(plain, key);
        // Each Latin-1 byte becomes two letters: "x" gives 2, and the é in the quotes row counts
        // as one byte, where UTF-8 would make it two.
        QCOMPARE(letters.size(), plain.toLatin1().size() * 2);
        for (QChar c : letters)
            QVERIFY(c >= QLatin1Char('a') && c <= QLatin1Char('p'));
        QCOMPARE(TextCipher::decipher(letters, key), plain);
        // Another key does not give the text back.
        if (plain.size() > 1)
            QVERIFY(TextCipher::decipher(letters, QStringLiteral("another key 123")) != plain);
    }

    void stateStartsFreshForEveryText() {
        const QString key = QStringLiteral("0123456789ABCDEF");
        QCOMPARE(TextCipher::encipher(QStringLiteral("same"), key),
                 TextCipher::encipher(QStringLiteral("same"), key));
        // The stream depends on what came before: equal bytes encipher differently.
        const QString letters = TextCipher::encipher(QStringLiteral("aaaa"), key);
        // Fails only when the first three pairs are all equal, so one chance match between
        // neighbouring pairs is tolerated.
        QVERIFY(letters.mid(0, 2) != letters.mid(2, 2) || letters.mid(2, 2) != letters.mid(4, 2));
    }

    // The second key in the first comparison has 18 characters, as QStringLiteral keeps the
    // embedded zeros; two zeros at the end of this key must change nothing.
    void keepsFilesReadableAcrossReleases() {
        // Pinned output: DBPath.cfg and backup files written by earlier builds must still read.
        QCOMPARE(
            TextCipher::encipher(QStringLiteral("formsdb.abs"), QStringLiteral("0123456789ABCDEF")),
            TextCipher::encipher(QStringLiteral("formsdb.abs"),
                                 QStringLiteral("0123456789ABCDEF\0\0")));
        const QString pinned = TextCipher::encipher(QStringLiteral("C:\\formsdb.abs"),
                                                    QStringLiteral("0123456789ABCDEF"));
        // A change made to both directions alike would pass roundTrips but fail here, where 14
        // characters must give these 28 letters.
        QCOMPARE(pinned, QStringLiteral("kahcbocgedhgknonpbbimcjglocf"));
    }

    // The line-wise calls give the same letters, append to what the buffer holds, and leave
    // it as it was when the letters are bad.
    void lineWiseCallsMatch() {
        const QByteArray key("0123456789ABCDEF");
        const TextCipher::Key k(key);
        QByteArray out("head:");
        TextCipher::encipherAppend("C:\\formsdb.abs", k, out);
        QCOMPARE(out, QByteArray("head:kahcbocgedhgknonpbbimcjglocf"));
        QByteArray plain("x");
        TextCipher::decipherAppend(out.mid(5), k, plain);
        QCOMPARE(plain, QByteArray("xC:\\formsdb.abs"));
        // The length is even and the first two pairs are valid, with only the z out of range.
        // Appending pair by pair before checking would leave two extra bytes in plain.
        QVERIFY_THROWS_EXCEPTION(Error, TextCipher::decipherAppend("kahcbz", k, plain));
        QCOMPARE(plain, QByteArray("xC:\\formsdb.abs"));
    }

    void emptyTextStaysEmpty() {
        QCOMPARE(TextCipher::encipher(QString(), QStringLiteral("key")), QString());
        QCOMPARE(TextCipher::decipher(QString(), QStringLiteral("key")), QString());
    }

    void refusesWhatItCannotHandle_data() {
        QTest::addColumn<bool>("encipher");
        QTest::addColumn<QString>("text");
        QTest::newRow("too long") << true
                                  << QString(TextCipher::MaxPlainBytes + 1, QLatin1Char('z'));
        // The literal has three characters with the zero in the middle; QStringLiteral keeps all
        // three, so the zero reaches the cipher.
        QTest::newRow("zero byte") << true << QStringLiteral("a\0b");
        QTest::newRow("odd letters") << false << QStringLiteral("abc");
        // An even length, so the refusal has to come from the q, one past p.
        QTest::newRow("letter past p") << false << QStringLiteral("aq");
        QTest::newRow("upper case") << false << QStringLiteral("AB");
    }
    void refusesWhatItCannotHandle() {
        QFETCH(bool, encipher);
        QFETCH(QString, text);
        const QString key = QStringLiteral("0123456789ABCDEF");
        if (encipher)
            QVERIFY_THROWS_EXCEPTION(Error, TextCipher::encipher(text, key));
        else
            QVERIFY_THROWS_EXCEPTION(Error, TextCipher::decipher(text, key));
    }
};

QTEST_GUILESS_MAIN(TestTextCipher)
#include "tst_textcipher.moc"
