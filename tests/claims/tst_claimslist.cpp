// The claims list query: the date range, inactive claims, the find rules, and the command
// line that prints the same rows.
#include "TestSupport.h"

#include "claims/ClaimEdition.h"
#include "claims/ClaimEntry.h"
#include "claims/ClaimToOpen.h"
#include "claims/ClaimsList.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QSqlRecord>

using namespace z6;

namespace {

// One row for insert(). The pointers are not owned, so they should point at string literals. The
// defaults let a row name just its key, patient and service date, and give an active claim created
// on a fixed day.
struct Claim {
    const char* key;
    const char* patient;
    QDate service;
    const char* active = "Y";
    const char* created = "2024-01-02 10:00:00";
};

// Values are bound, so a name such as Pat O'Neil needs no escaping. The unpaid flag, the SAVE
// status and the 10.00 in edt_28 are the same for all test claims, and the export test relies on
// that amount.
void insert(MainDB& db, const Claim& c) {
    db.exec(QStringLiteral("INSERT INTO Claim (ID_Claim, edt_2, ServiceDate, IsActive, isPaid, "
                           "Status, edt_28, CreateDate) VALUES (:k, :n, :d, :a, 'N', 'SAVE', "
                           "'10.00', :c)"),
            {{QStringLiteral(":k"), QString::fromLatin1(c.key)},
             {QStringLiteral(":n"), QString::fromUtf8(c.patient)},
             {QStringLiteral(":d"), DateText::toIso(c.service)},
             {QStringLiteral(":a"), QString::fromLatin1(c.active)},
             {QStringLiteral(":c"), QString::fromLatin1(c.created)}});
}

// The patient names the list shows, in list order.
QStringList names(MainDB& db, const ClaimsList::Conditions& c, const QDate& today) {
    // Goes the way the list itself goes: base query, then the conditions, then the rows. The first
    // field is the patient name, as captionsInOrder() confirms, so moving that column would break
    // the tests that call this.
    ListQuery q = ClaimsList::baseQuery();
    ClaimsList::apply(q, c, today);
    QStringList out;
    for (const QStringList& row : ClaimsList::readAll(db, q))
        out << row.first();
    return out;
}

// A fixed day stands in for the current date, so the twelve-month range and the copied dates do
// not depend on when the tests run.
const QDate kToday(2024, 6, 15);

} // namespace

// The tests work on one small set of claims, named so that a result list shows at once which row
// is missing or extra. Several of them change or delete claims, so none may rely on what another
// left behind.
class TestClaimsList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test and again before each data row, so every run starts with
    // a fresh database and these nine claims.
    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        MainDB& db = m_db->db();
        insert(db, {"a", "Zed Young", kToday.addDays(-10)});
        // 400 days before the fixed day is 2023-05-12, outside the twelve-month range.
        insert(db, {"b", "Amy Old", kToday.addDays(-400)});  // last year's
        insert(db, {"c", "Bob Edge", kToday.addDays(-365)}); // exactly twelve months back
        // The four claims from 2020 sit on and just outside both ends of March, so a range that is
        // a day too long or too short shows up in the result.
        insert(db, {"d", "Pat O'Neil", QDate(2020, 3, 31)});
        insert(db, {"e", "Mar First", QDate(2020, 3, 1)});
        insert(db, {"f", "Apr First", QDate(2020, 4, 1)});
        insert(db, {"g", "Feb Last", QDate(2020, 2, 29)});
        // The service date lies well inside the twelve months, so only the inactive flag can keep
        // this claim out of the list.
        insert(db, {"h", "Gone Archived", kToday.addDays(-5), "N"});
        // The creation time has a clock part and lies far from the service date. A find by Create
        // Date has to ignore the time and look at the right column.
        insert(db, {"i", "New Year", QDate(2021, 1, 1), "Y", "1981-12-24 09:30:00"});
    }
    void cleanup() { m_db.reset(); }

    // The expected names are in list order, which is by patient name and not by insertion: Zed
    // Young goes in first and comes out last.
    void conditions_data() {
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("expected");
        using L = QStringList;
        // The enum travels through the table as an int and is cast back in conditions(), so the
        // type needs no registration with Qt's meta-type system.
        const int months = int(ClaimsList::Range::TwelveMonths);
        const int all = int(ClaimsList::Range::AllClaims);
        QTest::newRow("12 months leaves last year out")
            << months << false << QString() << QString() << L{"Bob Edge", "Zed Young"};
        QTest::newRow("12 months with inactive") << months << true << QString() << QString()
                                                 << L{"Bob Edge", "Gone Archived", "Zed Young"};
        QTest::newRow("all claims") << all << false << QString() << QString()
                                    << L{"Amy Old",   "Apr First", "Bob Edge",   "Feb Last",
                                         "Mar First", "New Year",  "Pat O'Neil", "Zed Young"};
        QTest::newRow("range includes its last day")
            << all << false << "Date of Service"
            << "03/01/2020 - 03/31/2020" << L{"Mar First", "Pat O'Neil"};
        QTest::newRow("one date") << all << false << "Date of Service"
                                  << "03/31/2020" << L{"Pat O'Neil"};
        // A year alone stands for January 1 to December 31, so the claim of 2021-01-01 stays out.
        // The year-to-year row below takes it in, because the second year counts in full.
        QTest::newRow("bare year")
            << all << false << "Date of Service"
            << "2020" << L{"Apr First", "Feb Last", "Mar First", "Pat O'Neil"};
        QTest::newRow("year to year")
            << all << false << "Date of Service"
            << "2020-2021" << L{"Apr First", "Feb Last", "Mar First", "New Year", "Pat O'Neil"};
        QTest::newRow("create date as shown") << all << false << "Create Date"
                                              << "12/24/1981" << L{"New Year"};
        QTest::newRow("apostrophe") << all << false << "Patient Name"
                                    << "o'neil" << L{"Pat O'Neil"};
        QTest::newRow("contains ignores case") << all << false << "Patient Name"
                                               << "FIRST" << L{"Apr First", "Mar First"};
        // In a LIKE pattern an unescaped percent sign would match all eight active claims; as
        // plain text it is in no name.
        QTest::newRow("wildcards match themselves") << all << false << "Patient Name"
                                                    << "%" << L{};
        // A find narrows the list and does not lift the inactive filter, even with the range set
        // to all claims.
        QTest::newRow("find keeps inactive rows out") << all << false << "Patient Name"
                                                      << "gone" << L{};
        QTest::newRow("find with inactive") << all << true << "Patient Name"
                                            << "gone" << L{"Gone Archived"};
    }
    void conditions() {
        QFETCH(int, range);
        QFETCH(bool, inactive);
        QFETCH(QString, caption);
        QFETCH(QString, find);
        QFETCH(QStringList, expected);
        ClaimsList::Conditions c;
        c.range = ClaimsList::Range(range);
        c.includeInactive = inactive;
        c.findCaption = caption;
        c.findText = find;
        QCOMPARE(names(m_db->db(), c, kToday), expected);
    }

    // Dates are typed as MM/DD/YYYY, so even the ISO form used in the database is refused. A range
    // needs both ends.
    void badDateFind_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO text") << "2020-03-01";
        QTest::newRow("month 13") << "13/01/2020";
        QTest::newRow("open range") << "03/01/2020-";
        QTest::newRow("words") << "March";
    }
    void badDateFind() {
        QFETCH(QString, text);
        ClaimsList::Conditions c;
        c.findCaption = QStringLiteral("Date of Service");
        c.findText = text;
        ListQuery q = ClaimsList::baseQuery();
        // apply() must refuse the text before it touches the query. Otherwise the list would be
        // left with half of its new conditions after the error message.
        const QString before = q.condition();
        try {
            ClaimsList::apply(q, c, kToday);
            // QFAIL records the failure and returns from the test, so the comparison at the end is
            // reached only after the expected error.
            QFAIL("a bad date was taken");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Date must be in the format MM/DD/YYYY."));
        }
        QCOMPARE(q.condition(), before);
    }

    // The order matters beyond the screen: names() reads the first column, and the command line
    // tests compare the header and count the fields up to Date of Service.
    void captionsInOrder() {
        QStringList shown;
        const ListQuery query = ClaimsList::baseQuery();
        for (const ListColumn& col : query.columns())
            if (col.visible)
                shown << col.caption;
        QCOMPARE(shown, (QStringList{"Patient Name",
                                     "Address",
                                     "City",
                                     "State",
                                     "Zip Code",
                                     "Phone",
                                     "Date of Service",
                                     "Create Date",
                                     "Status",
                                     "Total Charge",
                                     "Amount Paid",
                                     "Paid",
                                     "Account Number",
                                     "Insured Name",
                                     "Balance Due",
                                     "Insured ID Number",
                                     "Insurance Company",
                                     "Provider",
                                     "Ref Provider",
                                     "Notes"}));
    }

    // The command line prints the rows the list shows, with the same finds.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        using L = QStringList;
        // The rows pass --all because no fixed day is given to the command line here, and the
        // claims from 2020 would otherwise depend on the range in force.
        QTest::newRow("find with apostrophe")
            << L{"--all", "--find", "O'Neil", "--in", "Patient Name"} << L{"Pat O'Neil"};
        QTest::newRow("from/to includes the last day")
            << L{"--all", "--from", "03/01/2020", "--to", "03/31/2020"}
            << L{"Mar First", "Pat O'Neil"};
        QTest::newRow("inactive") << L{"--all", "--inactive", "--find",
                                       "gone",  "--in",       "Patient Name"}
                                  << L{"Gone Archived"};
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        QByteArray out, err;
        // The command line gets the data directory of the test's own database, so it reads the
        // claims inserted by init(). Exit code 0 comes first, since the output means little after
        // a failure.
        QCOMPARE(
            test::runCli(QStringList{"--data-dir", m_db->dataDir(), "claims"} + args, &out, &err),
            0);
        QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // takeFirst() also removes the header, leaving only claims for the loop below. QVERIFY
        // evaluates its expression in all builds, unlike an assert, so the removal can stand
        // inside it.
        QVERIFY(lines.takeFirst().startsWith(QStringLiteral(
            "Patient Name\tAddress\tCity\tState\tZip Code\tPhone\tDate of Service")));
        QStringList got;
        for (const QString& l : lines)
            got << l.section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(got, expected);
    }

    void commandLineCsvAndErrors() {
        QByteArray out, err;
        const QStringList base{"--data-dir", m_db->dataDir(), "claims"};
        QCOMPARE(test::runCli(base + QStringList{"--all", "--csv", "--find", "03/31/2020", "--in",
                                                 "Date of Service"},
                              &out, &err),
                 0);
        const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        // One header line and one claim.
        QCOMPARE(lines.size(), 2);
        // The five address and phone fields are empty but keep their commas, which puts the
        // service date in the seventh field. It is printed as MM/DD/YYYY although it is stored as
        // ISO text.
        QVERIFY(lines[1].startsWith(QStringLiteral("Pat O'Neil,,,,,,03/31/2020,")));
        // An unknown column caption must fail and be named in the error output, rather than print
        // an unfiltered list.
        QVERIFY(test::runCli(base + QStringList{"--find", "x", "--in", "Nope"}, &out, &err) != 0);
        QVERIFY(err.contains("Nope"));
        QVERIFY(test::runCli(base + QStringList{"--from", "2020-01-01"}, &out, &err) != 0);
        QVERIFY(err.contains("MM/DD/YYYY"));
    }

    // F7 and F9: the copy's dates, state and links, even from an archived, paid secondary.
    void quickCopy_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("line1");
        QTest::addColumn<QDate>("line2");
        QTest::addColumn<QDate>("box31");
        // The dates in the source move by seven days each: January 10 to 17, 12 to 19 and 20 to
        // 27. The gaps between them stay as they were.
        QTest::newRow("F7") << int(ClaimsList::CopyDates::WeekLater) << QDate(2024, 1, 17)
                            << QDate(2024, 1, 19) << QDate(2024, 1, 27);
        // All filled dates become the given day, so the two-day gap between the service lines is
        // lost.
        QTest::newRow("F9") << int(ClaimsList::CopyDates::Today) << kToday << kToday << kToday;
    }
    void quickCopy() {
        QFETCH(int, mode);
        QFETCH(QDate, line1);
        QFETCH(QDate, line2);
        QFETCH(QDate, box31);
        MainDB& db = m_db->db();
        // Every field that the copy must reset gets a value different from the expected one, so a
        // field copied by mistake shows. edtD_24a_TO2 is left out on purpose of the check for
        // empty dates.
        db.exec(QStringLiteral(
            "UPDATE Claim SET edtD_24a_1 = '2024-01-10', edtD_24a_TO1 = '2024-01-10', "
            "edtD_24a_2 = '2024-01-12', edD_31_3 = '2024-01-20', IsActive = 'N', isPaid = 'Y', "
            "Status = 'FORM', ID_Claim_Primary = 'p', Ledger_Status = 'X', edt_4 = 'Ins Ured', "
            "CreateUser = 'someone' WHERE ID_Claim = 'a'"));
        const QString key =
            ClaimsList::quickCopy(db, QStringLiteral("a"), ClaimsList::CopyDates(mode), kToday);
        QVERIFY(key != QLatin1String("a"));
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT edtD_24a_1, edtD_24a_TO1, edtD_24a_2, edtD_24a_TO2, edD_31_3, "
                           "ServiceDate, IsActive, isPaid, Status, ID_Claim_Primary, "
                           "Ledger_Status, edt_4, edt_2, CreateUser FROM Claim WHERE "
                           "ID_Claim = :k"),
            {{QStringLiteral(":k"), key}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), DateText::toIso(line1));
        QCOMPARE(q.value(1).toString(), DateText::toIso(line1));
        QCOMPARE(q.value(2).toString(), DateText::toIso(line2));
        QVERIFY(q.value(3).toString().isEmpty()); // an empty date stays empty
        QCOMPARE(q.value(4).toString(), DateText::toIso(box31));
        // ServiceDate follows the copy's first service line. The source still holds 2024-06-05
        // from init(), so shifting the stored value by a week would give June 12 and fail for F7.
        QCOMPARE(q.value(5).toString(), DateText::toIso(line1));
        // The copy starts as a new claim: active, unpaid, with status SAVE and without link or
        // ledger status, whatever the source was.
        QCOMPARE(q.value(6).toString(), QStringLiteral("Y"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("SAVE"));
        QVERIFY(q.value(9).toString().isEmpty());
        QVERIFY(q.value(10).toString().isEmpty());
        // Patient and insured are what a copy is for, so they come across unchanged.
        QCOMPARE(q.value(11).toString(), QStringLiteral("Ins Ured"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("Zed Young"));
        QVERIFY(q.value(13).toString() != QLatin1String("someone"));
        // The source is untouched.
        QSqlQuery s = db.exec(QStringLiteral("SELECT Status, edtD_24a_1 FROM Claim WHERE "
                                             "ID_Claim = 'a'"));
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toString(), QStringLiteral("FORM"));
        QCOMPARE(s.value(1).toString(), QStringLiteral("2024-01-10"));
        // A key that matches no claim throws instead of returning the key of an empty copy.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 ClaimsList::quickCopy(db, QStringLiteral("nope"),
                                                       ClaimsList::CopyDates::Today, kToday));
    }

    void archiveRestoreDelete() {
        MainDB& db = m_db->db();
        const QStringList keys{"a", "h"}; // h is archived already
        // The result counts the claims whose flag really changed. Claim h is archived already, so
        // the first call reports 1; after it both are inactive, and restoring them reports 2.
        QCOMPARE(ClaimsList::setActive(db, keys, false), 1);
        QCOMPARE(ClaimsList::setActive(db, keys, true), 2);
        // A secondary whose primary is deleted keeps its link.
        db.exec(QStringLiteral("UPDATE Claim SET ID_Claim_Primary = 'b' WHERE ID_Claim = 'c'"));
        ClaimsList::deleteClaims(db, {"b", "d"});
        ClaimsList::Conditions all;
        // With all claims and the inactive ones included, a name missing from the list means a
        // deleted row and not a filtered one.
        all.range = ClaimsList::Range::AllClaims;
        all.includeInactive = true;
        QVERIFY(!names(db, all, kToday).contains(QStringLiteral("Amy Old")));
        QVERIFY(!names(db, all, kToday).contains(QStringLiteral("Pat O'Neil")));
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID_Claim_Primary FROM Claim WHERE "
                                             "ID_Claim = 'c'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("b"));
    }

    void cellEdits() {
        MainDB& db = m_db->db();
        ClaimsList::setPaid(db, QStringLiteral("a"), true);
        // The outer key is the claim, the inner key the column, so one call can post edits to
        // several claims.
        QHash<QString, QHash<QString, QVariant>> edits;
        // An amount is stored as plain text with two decimals, without the dollar sign and the
        // comma.
        edits[QStringLiteral("a")][QStringLiteral("edt_29")] = QStringLiteral("$1,234.5");
        // Notes longer than 100 characters are cut, not refused: 150 go in and 100 are stored.
        edits[QStringLiteral("a")][QStringLiteral("edt_Notes")] = QString(150, QLatin1Char('n'));
        edits[QStringLiteral("c")][QStringLiteral("edt_17")] = QStringLiteral("Dr. O'Hara");
        ClaimsList::postCellEdits(db, edits);
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT isPaid, edt_29, length(edt_Notes) FROM Claim WHERE ID_Claim = 'a'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Y"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("1234.50"));
        QCOMPARE(q.value(2).toInt(), 100);

        // A bad amount anywhere writes nothing.
        QHash<QString, QHash<QString, QVariant>> bad;
        // The good edit belongs to another claim than the bad one, and QHash gives no fixed order.
        // The batch must therefore be checked as a whole or rolled back, or this text could be
        // written before the error.
        bad[QStringLiteral("c")][QStringLiteral("edt_17")] = QStringLiteral("Changed");
        bad[QStringLiteral("a")][QStringLiteral("edt_30")] = QStringLiteral("12x");
        QVERIFY_THROWS_EXCEPTION(Error, ClaimsList::postCellEdits(db, bad));
        QSqlQuery r = db.exec(QStringLiteral("SELECT edt_17 FROM Claim WHERE ID_Claim = 'c'"));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("Dr. O'Hara"));
        // Only the grid's editable cells.
        QHash<QString, QHash<QString, QVariant>> other;
        // The column name comes from the caller, so one outside the editable set throws and does
        // not reach the table.
        other[QStringLiteral("a")][QStringLiteral("Status")] = QStringLiteral("X");
        QVERIFY_THROWS_EXCEPTION(Error, ClaimsList::postCellEdits(db, other));
    }

    // Export: the rows and order of the list (find value bound, apostrophe and all), the
    // exported headers, amounts as numbers and codes as their texts.
    void exportLists() {
        MainDB& db = m_db->db();
        // Gives claim d codes with a known text, one code without a text, and an empty amount; the
        // cells of both exports are compared with these below.
        db.exec(QStringLiteral("UPDATE Claim SET chk_1 = 3, chk_3 = 2, chk_10_2 = 1, "
                               "chk_8_2_1 = 0, edt_29 = '', chk_25 = 9 WHERE ID_Claim = 'd'"));
        ListQuery list = ClaimsList::baseQuery();
        ClaimsList::Conditions c;
        c.range = ClaimsList::Range::AllClaims;
        c.findCaption = QStringLiteral("Patient Name");
        c.findText = QStringLiteral("O'Neil");
        ClaimsList::apply(list, c, kToday);

        // Runs an export query as it stands, with the find value passed as a bound parameter. The
        // headers are taken from the result's field names, which are there even when no row comes
        // back.
        auto run = [&db](const ListQuery& q, QStringList* headers) {
            QVariantMap params;
            const QString sql = q.exportSql(&params);
            QSqlQuery r = db.exec(sql, params);
            headers->clear();
            for (int i = 0; i < r.record().count(); ++i)
                *headers << r.record().fieldName(i);
            std::vector<QVariantList> rows;
            while (r.next()) {
                QVariantList row;
                for (int i = 0; i < r.record().count(); ++i)
                    row << r.value(i);
                rows.push_back(row);
            }
            return rows;
        };
        QStringList headers;
        // The export is built from the list's own query, so the find set above must carry over and
        // leave one row.
        const auto shortRows = run(ClaimsList::exportQuery(list, false), &headers);
        QCOMPARE(headers.size(), 20);
        QCOMPARE(headers.first(), QStringLiteral("Patient's Name"));
        QCOMPARE(headers.last(), QStringLiteral("Active"));
        QCOMPARE(int(shortRows.size()), 1);
        QCOMPARE(shortRows[0][0].toString(), QStringLiteral("Pat O'Neil"));
        const int charge = int(headers.indexOf(QStringLiteral("Total Charge")));
        QCOMPARE(shortRows[0][charge].toDouble(), 10.0);
        // NULL and not 0, so that an amount nobody entered cannot be mistaken for a zero.
        QVERIFY(shortRows[0][charge + 1].isNull()); // an empty amount stays empty

        const auto fullRows = run(ClaimsList::exportQuery(list, true), &headers);
        QCOMPARE(int(fullRows.size()), 1);
        QCOMPARE(headers.size(), 212);
        // Cells are looked up by header and indexOf stops at the first match, so a repeated header
        // would hide the second column.
        QCOMPARE(headers.count(), QSet<QString>(headers.begin(), headers.end()).size());
        // A missing header gives a marker text. With an empty string instead, the checks that
        // expect an empty cell would pass for a column that does not exist.
        auto cell = [&](const char* header) {
            const int i = int(headers.indexOf(QString::fromUtf8(header)));
            return i < 0 ? QStringLiteral("<no column>") : fullRows[0][i].toString();
        };
        // The stored 3 comes out as Tricare CHAMPUS, 2 as Female, 1 as Y and 0 as N.
        QCOMPARE(cell("Insurance Type"), QStringLiteral("Tricare CHAMPUS"));
        QCOMPARE(cell("Patient's Sex"), QStringLiteral("Female"));
        QCOMPARE(cell("Patient Condition Auto Accident Related"), QStringLiteral("Y"));
        // A code never entered stays empty, unlike the stored 0 that comes out as N two lines on.
        QCOMPARE(cell("Patient Condition Employment Related"), QString());
        QCOMPARE(cell("Patient Employment Status"), QStringLiteral("N"));
        QCOMPARE(cell("Federal Tax ID Type"), QString()); // not a code of the box
        QCOMPARE(cell("Total Charge"), QStringLiteral("10.00"));
        QCOMPARE(cell("Rendering Provider NPI Number 6"), QString());

        // The grid's sort order, the key after it.
        list.clearFind();
        // Without this and the cleared find, the export would still hold one row and could not
        // show an order.
        list.setCondition(QString());
        // Column 0 is the patient name and false means descending, so the last name in the
        // alphabet leads.
        list.setSort(0, false);
        const auto sorted = run(ClaimsList::exportQuery(list, false), &headers);
        QCOMPARE(sorted.front()[0].toString(), QStringLiteral("Zed Young"));
        QCOMPARE(sorted.back()[0].toString(), QStringLiteral("Amy Old"));
    }

    // A secondary whose primary was deleted from the list: the list keeps the link (so it
    // offers no "Secondary Claim"), and the claim screen offers "Make Secondary Claim" again,
    // enabled only when box 11d says Yes.
    void deletedPrimary_data() {
        QTest::addColumn<int>("box11d");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("11d yes") << 1 << true;
        QTest::newRow("11d no") << 2 << false;
    }
    void deletedPrimary() {
        QFETCH(int, box11d);
        QFETCH(bool, enabled);
        MainDB& db = m_db->db();
        // The link is set on both claims, as a primary and its secondary refer to each other.
        db.exec(QStringLiteral("UPDATE Claim SET ID_Claim_Secondary = 'c' WHERE ID_Claim = 'a'"));
        db.exec(QStringLiteral("UPDATE Claim SET ID_Claim_Primary = 'a', chk_11d = :b WHERE "
                               "ID_Claim = 'c'"),
                {{QStringLiteral(":b"), box11d}});
        ClaimEntry entry(db, ClaimEdition::form0212());
        entry.open(ClaimToOpen::stored(QStringLiteral("c")));
        QCOMPARE(entry.secondaryCaption(), QStringLiteral("View Primary Claim"));
        ClaimsList::deleteClaims(db, {QStringLiteral("a")});
        // The claim is opened again after the deletion, so that the caption is worked out with the
        // primary gone.
        entry.open(ClaimToOpen::stored(QStringLiteral("c")));
        QCOMPARE(entry.secondaryCaption(), QStringLiteral("Make Secondary Claim"));
        QCOMPARE(entry.secondaryEnabled(), enabled);
        // This check gets no database, only the link text. A link that is not empty rules out a
        // new secondary, whether or not its claim still exists, so the answer is no even with 11d
        // set to Yes.
        QVERIFY(!ClaimsList::canMakeSecondary(QStringLiteral("a"), QString(), box11d));
    }

    // A secondary can be made only when both links are empty and box 11d is 1. The last two rows
    // break one link condition each while 11d stays at 1.
    void secondaryEnabling_data() {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QVariant>("box11d");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("11d yes") << ""
                                 << "" << QVariant(1) << true;
        QTest::newRow("11d no") << ""
                                << "" << QVariant(2) << false;
        // The column is a QVariant so that a box never answered can be told from a number; it
        // counts as not Yes.
        QTest::newRow("11d empty") << ""
                                   << "" << QVariant() << false;
        QTest::newRow("has a primary") << "{P}"
                                       << "" << QVariant(1) << false;
        QTest::newRow("has a secondary") << ""
                                         << "{S}" << QVariant(1) << false;
    }
    void secondaryEnabling() {
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(QVariant, box11d);
        QFETCH(bool, enabled);
        QCOMPARE(ClaimsList::canMakeSecondary(primary, secondary, box11d), enabled);
    }

private:
    // Owned for the length of one test: filled by init() and null again after cleanup().
    std::unique_ptr<test::TempDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestClaimsList)
#include "tst_claimslist.moc"
