// The patient rules without a window: box 26 from name and birth date, the birth-date find text,
// the export statement, new-record values, other-insured clearing, Archive and Restore.

#include "TestSupport.h"

#include "data/RecordTable.h"
#include "data/Row.h"
#include "records/PatientRules.h"

#include <QtTest>

using namespace z6;

// Calls the PatientRules functions directly with plain strings, Row values and a ListQuery; the
// archive test is the one that needs a database and makes its own temporary one. A slot with a
// _data partner runs once per row of the table that partner builds, and QFETCH picks the columns
// by name, so names and types must agree on both sides. The class has no members, so no test
// relies on what another left behind.
class TestPatientRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected number is the first three characters of the trimmed name, up to two from the
    // part after the comma (or, without a comma, after the space), then the last digit of the
    // month and the two-digit day, in capitals. "Doe, Jane" born 03/07/1990 gives DOE + JA + 3 +
    // 07. The year plays no part.
    void accountNumber_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << ""
                               << "Doe, Jane"
                               << "03/07/1990"
                               << "DOEJA307";
        // Without a second name part the middle piece is just missing. Month 12 leaves its last
        // digit, so 12/25 becomes 225, the same as 02/25 would.
        QTest::newRow("no comma or space") << ""
                                           << "Cher"
                                           << "12/25/1970"
                                           << "CHE225";
        QTest::newRow("space") << ""
                               << "Jane Doe"
                               << "03/07/1990"
                               << "JANDO307";
        // The second part starts after the comma, so DI comes from Dick; splitting at the first
        // space would have given DY from Dyke.
        QTest::newRow("comma wins over space") << ""
                                               << "Van Dyke, Dick A"
                                               << "01/02/1955"
                                               << "VANDI102";
        QTest::newRow("blanks around the name and after the comma") << ""
                                                                    << "  smith,   al  "
                                                                    << "11/30/2001"
                                                                    << "SMIAL130";
        QTest::newRow("short name") << ""
                                    << "Li"
                                    << "05/06/1980"
                                    << "LI506";
        // The three leading characters are cut from the whole name, not from the part before the
        // comma: "NG," + A + 506.
        QTest::newRow("short last name keeps its comma") << ""
                                                         << "Ng, A"
                                                         << "05/06/1980"
                                                         << "NG,A506";
        QTest::newRow("nothing after the comma") << ""
                                                 << "Roe,"
                                                 << "05/06/1980"
                                                 << "ROE506";
        QTest::newRow("existing number kept") << "A100"
                                              << "Doe, Jane"
                                              << "03/07/1990"
                                              << "A100";
        QTest::newRow("typed number kept") << "mine"
                                           << "Doe, Jane"
                                           << "03/07/1990"
                                           << "mine";
        QTest::newRow("no name") << ""
                                 << "   "
                                 << "03/07/1990"
                                 << "";
        QTest::newRow("no birth date") << ""
                                       << "Doe, Jane"
                                       << ""
                                       << "";
        // A date field left blank can still hold its slashes; that counts as no birth date, and
        // the result stays empty instead of being built from the name alone.
        QTest::newRow("empty date mask") << ""
                                         << "Doe, Jane"
                                         << "//"
                                         << "";
    }
    void accountNumber() {
        QFETCH(QString, current);
        QFETCH(QString, name);
        QFETCH(QString, birthDate);
        QFETCH(QString, expected);
        QCOMPARE(PatientRules::accountNumber(current, name, birthDate), expected);
    }

    // Two shapes are accepted, MM/DD/YYYY with its leading zeros and eight bare digits read as
    // MMDDYYYY, and the result must also be a real calendar date.
    void birthDateFind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("MM/DD/YYYY") << "01/02/1990" << QDate(1990, 1, 2);
        QTest::newRow("eight digits") << "01021990" << QDate(1990, 1, 2);
        QTest::newRow("short form") << "1/2/1990" << QDate();
        QTest::newRow("ten characters without slash") << "01-02-1990" << QDate();
        QTest::newRow("not a date") << "02/30/1990" << QDate();
        QTest::newRow("eight digits, not a date") << "13011990" << QDate();
        // Right length, wrong content: eight characters are not enough, they must all be digits.
        QTest::newRow("eight characters, not digits") << "01/02/90" << QDate();
        QTest::newRow("text") << "Smith" << QDate();
    }
    void birthDateFind() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const std::optional<QDate> d = PatientRules::parseBirthDateFind(text);
        // An invalid QDate in the table stands for an empty optional. This check comes first and
        // leaves the test on a mismatch, so the value below is compared just when both sides hold
        // a date.
        QCOMPARE(d.has_value(), expected.isValid());
        if (d)
            QCOMPARE(*d, expected);
    }

    void newRecordValues() {
        Row r;
        PatientRules::newRecordDefaults(r);
        for (const char* c : {"Pt_CondEmp", "Pt_CondAuto", "Pt_CondOther", "In_AnotherPlan"})
            QCOMPARE(r.integer(QLatin1String(c), -1), 1);
        // The expected value is 0, so the fallback has to be something else: with -1 a column that
        // was not set cannot pass for one set to 0.
        QCOMPARE(r.integer(QStringLiteral("Pt_StatusEmp"), -1), 0);
        QCOMPARE(r.text(QStringLiteral("IsActive")), QStringLiteral("Y"));
    }

    // In_AnotherPlan holds 1 for ticked and 2 for unticked. Null is treated like 2, so the
    // other-insured fields survive only an explicit 1.
    void otherInsuredClearing_data() {
        QTest::addColumn<QVariant>("anotherPlan");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("ticked") << QVariant(1) << false;
        QTest::newRow("unticked") << QVariant(2) << true;
        QTest::newRow("never set") << QVariant() << true;
    }
    void otherInsuredClearing() {
        QFETCH(QVariant, anotherPlan);
        QFETCH(bool, cleared);
        Row r{{QStringLiteral("In_AnotherPlan"), anotherPlan},
              {QStringLiteral("In_Name"), QStringLiteral("Keep")}};
        const QStringList other = {"Ot_Name", "Ot_PolicyNum", "Ot_DOB",
                                   "Ot_Sex",  "Ot_EmpName",   "Ot_PlanName"};
        // Each field starts non-null, so a null found afterwards can only come from the clearing.
        // In_Name stands by to show that the insured's own fields are not touched.
        for (const QString& c : other)
            r.set(c, QStringLiteral("x"));
        PatientRules::clearOtherInsured(r);
        for (const QString& c : other)
            QCOMPARE(r.value(c).isNull(), cleared);
        QCOMPARE(r.text(QStringLiteral("In_Name")), QStringLiteral("Keep"));
    }

    // The export follows the list's find, condition and sort, with the find text bound.
    void exportStatement() {
        ListQuery list = PatientRules::listQuery();
        list.setCondition(PatientRules::activeOnlyCondition());
        list.setFind(list.columnByCaption(QStringLiteral("Name")), QStringLiteral("O'Brien"));
        list.setSort(list.columnByCaption(QStringLiteral("City")), false);
        QVariantMap params;
        const QString sql = PatientRules::exportQuery(list).exportSql(&params);
        // The apostrophe would end a quoted SQL literal, so the typed text must reach the
        // statement as a parameter. Ignoring case also catches a copy put in capitals to match the
        // UPPER() comparison.
        QVERIFY(!sql.contains(QStringLiteral("O'Brien"), Qt::CaseInsensitive));
        QCOMPARE(params.value(QStringLiteral(":find")).toString(), QStringLiteral("%O'Brien%"));
        QVERIFY(sql.contains(QStringLiteral("(IsActive = 'Y')")));
        QVERIFY(sql.contains(QStringLiteral("UPPER(CAST(Pt_Name AS VARCHAR(4000))) LIKE")));
        QVERIFY(sql.contains(QStringLiteral("ORDER BY Pt_City COLLATE NOCASE DESC")));
        QVERIFY(sql.startsWith(QStringLiteral("Select Pt_ID as \"Patient Account #\"")));
        QVERIFY(sql.contains(QStringLiteral("as \"Notes\"")));

        // A birth-date find is an equality on the stored date, bound.
        list.setFindEquals(list.columnByCaption(QStringLiteral("Date Of Birth")),
                           QDate(1990, 1, 2));
        // Both finds bind the same name, :find. Emptying the map first keeps the earlier
        // "%O'Brien%" from standing in for a date that was not bound.
        params.clear();
        const QString byDate = PatientRules::exportQuery(list).exportSql(&params);
        QVERIFY(byDate.contains(QStringLiteral("Pt_DOB = :find")));
        QCOMPARE(params.value(QStringLiteral(":find")).toDate(), QDate(1990, 1, 2));
    }

    void archiveAndRestore() {
        test::TempDatabase tmp;
        RecordTable t(tmp.db(), QStringLiteral("Patient"));
        const QString a = t.insert(Row{{QStringLiteral("Pt_Name"), QStringLiteral("A")},
                                       {QStringLiteral("IsActive"), QStringLiteral("Y")}});
        const QString b = t.insert(Row{{QStringLiteral("Pt_Name"), QStringLiteral("B")},
                                       {QStringLiteral("IsActive"), QStringLiteral("N")}});
        const QString c = t.insert(Row{{QStringLiteral("Pt_Name"), QStringLiteral("C")}});
        auto flag = [&](const QString& key) {
            return t.byKey(key)->text(QStringLiteral("IsActive"));
        };
        // The returned list names the records that really changed: a goes from Y to N, b is
        // already N, and c has no flag at all.
        QCOMPARE(PatientRules::setActive(tmp.db(), {a, b, c}, false), QStringList{a});
        QCOMPARE(flag(a), QStringLiteral("N"));
        QCOMPARE(flag(c), QString()); // neither active nor archived: left alone
        // Now a and b are both N, so both are restored and returned in the order given. The key
        // without a record is passed over and does not stop the others.
        QCOMPARE(PatientRules::setActive(tmp.db(), {a, b, c, QStringLiteral("{none}")}, true),
                 QStringList({a, b}));
        QCOMPARE(flag(a), QStringLiteral("Y"));
        QCOMPARE(flag(b), QStringLiteral("Y"));
    }
};

// No widget is created, so a main without a GUI application is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(TestPatientRules)
#include "tst_patientrules.moc"
