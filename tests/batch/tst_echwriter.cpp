// The batch writers: placing values, value formats, the edge cases of both layouts and whole
// claims of each edition against blocks derived by hand (tests/batch/data/*.expected).
#include "ScriptedChooser.h"
#include "TestSupport.h"
#include "batch/EchBatch.h"
#include "batch/EchFormat.h"
#include "batch/EchLine.h"
#include "batch/EchWriter.h"
#include "claims/ClaimJson.h"
#include "data/SettingsRow.h"

#include <QtTest>

using namespace z6;

Q_DECLARE_METATYPE(z6::Row)

namespace {

QString spaces(int n) {
    return QString(n, QLatin1Char(' '));
}

// The lines of a block, without line ends; checks that every line ends with CR LF.
QStringList splitBlock(const QByteArray& bytes) {
    QStringList lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", from);
        if (end < 0) {
            lines << QStringLiteral("<no line end>") + QString::fromLatin1(bytes.mid(from));
            break;
        }
        lines << QString::fromLatin1(bytes.mid(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Expected block lines of a fixture: "NN|text|" rows, comments skipped.
QStringList readExpected(const QString& name) {
    QFile f(QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/batch/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(raw);
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype bar = l.indexOf(QLatin1Char('|'));
        lines << l.mid(bar + 1, l.size() - bar - 2);
    }
    return lines;
}

Row claimRow(std::initializer_list<std::pair<QString, QVariant>> values) {
    return Row(values);
}

} // namespace

class TestEchWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void put_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::newRow("first column") << "" << 1 << "ABC"
                                      << "ABC";
        QTest::newRow("padded to the column") << "" << 5 << "X"
                                              << "    X";
        QTest::newRow("follows directly") << "ABC" << 4 << "x"
                                          << "ABCx";
        QTest::newRow("overwrites from the column") << "ABCDEFGH" << 4 << "x"
                                                    << "ABCx";
        QTest::newRow("column 0 writes nothing") << "ABCDEFGH" << 0 << "X"
                                                 << "ABCDEFGH";
        QTest::newRow("empty value still pads") << "AB" << 5 << ""
                                                << "AB  ";
        QTest::newRow("empty value still cuts") << "ABCDEFG" << 3 << ""
                                                << "AB";
    }
    void put() {
        QFETCH(QString, before);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, after);
        EchLine line;
        line.put(1, before);
        line.put(column, value);
        QCOMPARE(line.text(), after);
    }

    void putRight_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::newRow("last character in the column")
            << "" << 57 << "125.00" << spaces(51) + "125.00";
        QTest::newRow("never before column 1") << "" << 3 << "12345"
                                               << "12345";
        QTest::newRow("nothing written pads to the column") << "AB" << 10 << ""
                                                            << "AB" + spaces(8);
        QTest::newRow("nothing written cuts at the column") << "ABCDEFGHIJKL" << 10 << ""
                                                            << "ABCDEFGHIJ";
        QTest::newRow("overwrites what reaches its start") << "ABCDEFGHIJ" << 10 << "12"
                                                           << "ABCDEFGH12";
    }
    void putRight() {
        QFETCH(QString, before);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, after);
        EchLine line;
        line.put(1, before);
        line.putRight(column, value);
        QCOMPARE(line.text(), after);
    }

    void putDecimal_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("after");
        QTest::newRow("250.01: point in the column") << 6 << "250.01"
                                                     << "  250.01";
        QTest::newRow("4019: columns 2 to 5") << 6 << "4019"
                                              << " 4019";
        QTest::newRow("250 01 becomes 250.01") << 6 << "250 01"
                                               << "  250.01";
        QTest::newRow("82.9: point in the column") << 6 << "82.9"
                                                   << "   82.9";
        QTest::newRow("V70.0") << 6 << "V70.0"
                               << "  V70.0";
        QTest::newRow("point at position 1") << 6 << ".5"
                                             << "     .5";
        QTest::newRow("point beyond position 4") << 6 << "E1165.9"
                                                 << "  E1165.9";
        QTest::newRow("only the first space") << 6 << "250 01 2"
                                              << "  250.01 2";
        QTest::newRow("second column") << 34 << "4019" << spaces(29) + "4019";
        QTest::newRow("long code from column 1") << 3 << "12345"
                                                 << "12345";
        QTest::newRow("blanks around the code ignored") << 6 << " 4019 "
                                                        << " 4019";
        QTest::newRow("no code") << 6 << "" << spaces(5);
    }
    void putDecimal() {
        QFETCH(int, column);
        QFETCH(QString, code);
        QFETCH(QString, after);
        EchLine line;
        line.putDecimal(column, code);
        QCOMPARE(line.text(), after);
    }

    void toAscii_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ascii");
        QTest::newRow("plain") << "DOE JOHN"
                               << "DOE JOHN";
        QTest::newRow("tilde") << QString::fromUtf8("MUÑOZ") << "MUNOZ";
        QTest::newRow("accents") << QString::fromUtf8("José Zoë Çelik") << "Jose Zoe Celik";
        QTest::newRow("sharp s") << QString::fromUtf8("Straße") << "Strasse";
        QTest::newRow("ligatures") << QString::fromUtf8("ÆRØ œuvre ﬁle") << "AERO oeuvre file";
        QTest::newRow("curly quote") << QString::fromUtf8("O’BRIEN") << "O'BRIEN";
        QTest::newRow("dash") << QString::fromUtf8("SMITH–JONES") << "SMITH-JONES";
        QTest::newRow("no-break space") << QString::fromUtf8("A\u00a0B") << "A B";
        QTest::newRow("control characters") << "A\tB\r\nC\fD"
                                            << "A B  C D";
        QTest::newRow("other scripts") << QString::fromUtf8("日本") << "??";
        QTest::newRow("outside the basic plane") << QString::fromUtf8("A😀B") << "A?B";
        QTest::newRow("delete") << QString(QStringLiteral("A") + QChar(0x7F)) << "A ";
    }
    void toAscii() {
        QFETCH(QString, text);
        QFETCH(QString, ascii);
        QCOMPARE(EchFormat::toAscii(text), ascii);
    }

    void formats_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QDate d(2024, 1, 5);
        QTest::newRow("D8S") << EchFormat::d8s(d) << "01 05 2024";
        QTest::newRow("D8") << EchFormat::d8(d) << "01052024";
        QTest::newRow("D6S") << EchFormat::d6s(d) << "01 05 24";
        QTest::newRow("D8S empty") << EchFormat::d8s(QDate()) << "";
        QTest::newRow("D6S empty") << EchFormat::d6s(QDate()) << "";
        QTest::newRow("phone of 10 digits") << EchFormat::phone("2125551234") << "212   555-1234";
        QTest::newRow("phone with spaces") << EchFormat::phone("212 555 1234") << "212   555-1234";
        QTest::newRow("phone of 8 digits") << EchFormat::phone("21255512") << "21255512";
        QTest::newRow("phone with dashes") << EchFormat::phone("212-555-1234") << "212-555-1234";
        QTest::newRow("phone of 9 with spaces kept")
            << EchFormat::phone("212 555 123") << "212 555 123";
        QTest::newRow("city line")
            << EchFormat::cityLine("BUFFALO", "NY", "14201") << "BUFFALO, NY 14201";
        QTest::newRow("city cut") << EchFormat::cityLine("BUFFALO", "NY", "14201", 3)
                                  << "BUF, NY 14201";
        QTest::newRow("no city") << EchFormat::cityLine("", "NY", "14201") << "NY 14201";
        QTest::newRow("blank city") << EchFormat::cityLine("  ", "NY", "14201") << "NY 14201";
        QTest::newRow("cut") << EchFormat::cut("ABCDEF", 4) << "ABCD";
        QTest::newRow("cut of 0 keeps all") << EchFormat::cut("ABCDEF", 0) << "ABCDEF";
    }
    void formats() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Edge cases of the layouts, one line of the block each.
    void layoutLines_data() {
        QTest::addColumn<bool>("is0805");
        QTest::addColumn<bool>("printZero");
        QTest::addColumn<Row>("claim");
        QTest::addColumn<int>("lineNo");
        QTest::addColumn<QString>("expected");

        const QString street60 = QString(60, QLatin1Char('S'));
        QTest::newRow("long street overwritten by chk_6 = 1")
            << false << false << claimRow({{"edt_5", street60}, {"chk_6", 1}, {"edt_7", "88 ELM"}})
            << 8 << QString(32, QLatin1Char('S')) + "X" + spaces(16) + "88 ELM";
        QTest::newRow("long street cut by the next value")
            << false << false << claimRow({{"edt_5", street60}, {"chk_6", 0}, {"edt_7", "88 ELM"}})
            << 8 << QString(49, QLatin1Char('S')) + "88 ELM";
        QTest::newRow("chk_1 = 6 at column 39")
            << false << false << claimRow({{"chk_1", 6}, {"edt_1a", "ID1"}}) << 6
            << spaces(38) + "X" + spaces(10) + "ID1";
        QTest::newRow("chk_1 = 0 writes nothing")
            << false << false << claimRow({{"chk_1", 0}, {"edt_1a", "ID1"}}) << 6
            << spaces(49) + "ID1";
        QTest::newRow("chk_1 with no box writes nothing")
            << true << false << claimRow({{"chk_1", 8}, {"edt_1a", "ID1"}}) << 6
            << spaces(49) + "ID1";
        QTest::newRow("chk_1 = 1 at column 2")
            << true << false << claimRow({{"chk_1", QStringLiteral("1")}, {"edt_1a", "ID1"}}) << 6
            << " X" + spaces(47) + "ID1";

        // Charges of line 1: 125 ends at 57; a zero writes nothing whatever ShowWindow3 holds.
        const Row charge125 = claimRow({{"edt_24f_1", "125"}, {"edt_24g_1", "1"}});
        const Row charge0 = claimRow({{"edt_24f_1", "0.00"}, {"edt_24g_1", "1"}});
        QTest::newRow("charge 125 ends at 57")
            << false << false << charge125 << 28 << spaces(51) + "125.00  1" + spaces(7);
        QTest::newRow("zero charge, zeros printed")
            << false << true << charge0 << 28 << spaces(59) + "1" + spaces(7);
        QTest::newRow("zero charge, zeros not printed")
            << false << false << charge0 << 28 << spaces(59) + "1" + spaces(7);
        QTest::newRow("zero charge 08/05, zeros printed")
            << true << true << claimRow({{"edt_24f_6", "0"}, {"edt_24g_6", "1"}}) << 38
            << spaces(59) + "1" + spaces(7);

        // Totals: box 28 of 0 writes "0.00" ending at 59 only when zeros are printed.
        const Row total0 = claimRow({{"edt_28", "0.00"}, {"edt_29", "0"}, {"edt_30", "0,00"}});
        QTest::newRow("box 28 and 29 zero printed")
            << false << true << total0 << 39 << spaces(55) + "0.00" + spaces(6) + "0.00";
        QTest::newRow("box 28 and 29 zero not printed")
            << false << false << total0 << 39 << spaces(69);
        QTest::newRow("box 30 zero printed on 08/05")
            << true << true << total0 << 39
            << spaces(55) + "0.00" + spaces(6) + "0.00" + spaces(6) + "0.00";
        QTest::newRow("box 30 zero not printed on 08/05")
            << true << false << total0 << 39 << spaces(79);
        QTest::newRow("box 28 amount")
            << false << false << claimRow({{"edt_28", "1234.5"}, {"edt_29", "12.00"}}) << 39
            << spaces(52) + "1234.50" + spaces(5) + "12.00";
        QTest::newRow("box 30 not on 02/12")
            << false << true << claimRow({{"edt_30", "55.00"}}) << 39 << spaces(69);

        // Box 20: as stored, right-aligned to 73; a zero never written.
        QTest::newRow("box 20 as stored")
            << false << false << claimRow({{"chk_20", 1}, {"edt_20", "45"}}) << 21
            << spaces(51) + "X" + spaces(19) + "45";
        QTest::newRow("box 20 zero, zeros printed")
            << false << true << claimRow({{"chk_20", 2}, {"edt_20", "0.00"}}) << 21
            << spaces(56) + "X" + spaces(16);
        QTest::newRow("box 20 zero on 08/05")
            << true << true << claimRow({{"edt_20", "0"}}) << 23 << spaces(73);

        // Diagnosis codes: aligned on 08/05, as stored on 02/12.
        QTest::newRow("08/05 250.01 starts at 3")
            << true << false << claimRow({{"edt_21_1", "250.01"}, {"edt_21_3", "4019"}}) << 24
            << "  250.01" + spaces(21) + "4019" + spaces(16) + spaces(12);
        QTest::newRow("08/05 4019 from 2 to 5")
            << true << false << claimRow({{"edt_21_2", "4019"}, {"edt_21_4", "250 01"}}) << 25
            << " 4019" + spaces(25) + "250.01" + spaces(13);
        QTest::newRow("02/12 codes as stored")
            << false << false
            << claimRow({{"edt_21_1", "250 01"}, {"edt_21_2", "4019"}, {"edt_21_3", "E11.9"}}) << 23
            << "  250 01" + spaces(7) + "4019" + spaces(9) + "E11.9" + spaces(28);

        // Telephones.
        QTest::newRow("phone of 10 digits at 15")
            << false << false << claimRow({{"edt_5_ZIP", "14604"}, {"edt_5_PHONE", "2125551234"}})
            << 10 << "14604" + spaces(9) + "212   555-1234" + spaces(21) + spaces(15);
        QTest::newRow("billing phone at 66")
            << true << false << claimRow({{"edt_33_4", "2125551234"}}) << 40
            << spaces(65) + "212   555-1234";

        // Payer block: city line when there is no city, and the cut of the whole value.
        QTest::newRow("payer without city")
            << false << false << claimRow({{"edt_Title_State", "NY"}, {"edt_Title_Zip", "14201"}})
            << 4 << spaces(47) + "NY 14201";
        QTest::newRow("payer city line cut to 30")
            << false << false
            << claimRow({{"edt_Title_City", "SOUTH CHARLESTOWN HEIGHTS"},
                         {"edt_Title_State", "WV"},
                         {"edt_Title_Zip", "25309-1234"}})
            << 4 << spaces(47) + "SOUTH CHARLESTOWN HEIGHTS, WV ";
        QTest::newRow("non-ASCII counts as written")
            << false << false << claimRow({{"edt_Title_1", QString::fromUtf8("ÆTNA ŒUVRE ß")}}) << 1
            << spaces(47) + "AETNA OEUVRE ss";

        // Dates read from the database as ISO text or given as dates.
        QTest::newRow("birth date as stored text")
            << false << false << claimRow({{"edtD_3", "1961-03-14"}}) << 7
            << spaces(29) + "03 14 1961" + spaces(10);
        QTest::newRow("service dates")
            << false << false
            << claimRow({{"edtD_24a_2", QDate(2024, 2, 5)}, {"edtD_24a_TO2", "2024-02-06"}}) << 30
            << "02 05 24 02 06 24" + spaces(50);

        // 08/05 only boxes.
        QTest::newRow("08/05 marital and employment")
            << true << false << claimRow({{"chk_8_1", 3}, {"chk_8_2_1", 1}, {"chk_8_2", 2}}) << 10
            << spaces(34) + "X     X" + spaces(8) + spaces(15);
        QTest::newRow("02/12 writes no box 8")
            << false << false << claimRow({{"chk_8_1", 3}, {"edt_5_CITY", "X"}}) << 9
            << "X" + spaces(72);
        QTest::newRow("08/05 units whole") << true << false << claimRow({{"edt_24g_3", "12345"}})
                                           << 32 << spaces(59) + "123" + spaces(5);
        QTest::newRow("02/12 units cut to 3")
            << false << false << claimRow({{"edt_24g_3", "12345"}, {"edt_24h_3", ""}}) << 32
            << spaces(59) + "123" + spaces(5);
    }
    void layoutLines() {
        QFETCH(bool, is0805);
        QFETCH(bool, printZero);
        QFETCH(Row, claim);
        QFETCH(int, lineNo);
        QFETCH(QString, expected);
        EchWriter writer(is0805, printZero);
        const QStringList lines = writer.lines(claim);
        QCOMPARE(lines.size(), EchWriter::LinesPerClaim);
        QCOMPARE(lines.at(lineNo - 1), expected);
    }

    void blockShape_data() {
        QTest::addColumn<bool>("is0805");
        QTest::newRow("02/12") << false;
        QTest::newRow("08/05") << true;
    }
    void blockShape() {
        QFETCH(bool, is0805);
        EchWriter writer(is0805, true);
        // Line breaks and form feeds inside values must not change the block's shape.
        const Row claim = claimRow(
            {{"edt_2", "DOE\r\nJOHN"}, {"edt_19", "PAGE\fBREAK"}, {"edt_additional_1", "A\nB"}});
        const QByteArray block = writer.block(claim);
        QVERIFY(block.endsWith("\f\r\n"));
        QCOMPARE(block.count("\r\n"), EchWriter::LinesPerClaim + 1);
        QCOMPARE(block.count('\n'), EchWriter::LinesPerClaim + 1);
        QCOMPARE(block.count('\f'), 1);
        for (char c : block)
            QVERIFY2(uchar(c) < 0x80, "only ASCII is written");
        const QStringList lines = splitBlock(block);
        QCOMPARE(lines.size(), EchWriter::LinesPerClaim + 1);
        QCOMPARE(lines.last(), QStringLiteral("\f"));
        QVERIFY(lines.at(6).startsWith(QStringLiteral("DOE  JOHN")));
        QCOMPARE(lines.at(4), QString());  // line 5 is empty
        QCOMPARE(lines.at(25), QString()); // line 26 is empty
    }

    // A fully filled claim of each edition, stored, batched into a new file and read back.
    void wholeClaim_data() {
        QTest::addColumn<QString>("claimFile");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<int>("formType");
        QTest::addColumn<int>("showZero");
        QTest::newRow("02/12") << "claim0212.json"
                               << "claim0212.expected" << 2 << 2;
        QTest::newRow("08/05") << "claim0805.json"
                               << "claim0805.expected" << 1 << 1;
    }
    void wholeClaim() {
        QFETCH(QString, claimFile);
        QFETCH(QString, expectedFile);
        QFETCH(int, formType);
        QFETCH(int, showZero);

        test::TempDatabase tdb;
        SettingsRow settings(tdb.db());
        settings.ensureExists();
        settings.set(Row{{"FormType", formType}, {"ShowWindow3", showZero}});
        QFile json(QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/batch/data/") + claimFile);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QStringList keys = ClaimJson::import(tdb.db(), json.readAll());
        QCOMPARE(keys.size(), 1);

        ScriptedChooser chooser;
        chooser.file = tdb.dataDir() + QStringLiteral("/claims.ech");
        EchBatch batch;
        QVERIFY(batch.addClaim(tdb.db(), keys.first(), chooser));
        batch.close();

        QFile out(chooser.file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QStringList lines = splitBlock(out.readAll());
        const QStringList expected = readExpected(expectedFile);
        QCOMPARE(expected.size(), EchWriter::LinesPerClaim);
        QCOMPARE(lines.size(), 1 + EchWriter::LinesPerClaim + 1);
        QCOMPARE(lines.first(), QStringLiteral("\f"));
        for (int i = 0; i < EchWriter::LinesPerClaim; ++i) {
            const QString actual = lines.at(i + 1);
            QVERIFY2(actual == expected.at(i),
                     qPrintable(QStringLiteral("line %1\n   actual: |%2|\n expected: |%3|")
                                    .arg(i + 1)
                                    .arg(actual, expected.at(i))));
        }
        QCOMPARE(lines.last(), QStringLiteral("\f"));
    }
};

QTEST_MAIN(TestEchWriter)
#include "tst_echwriter.moc"
