#include "ScrubFixtures.h"
#include "TestSupport.h"
#include "data/DbError.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "scrub/ScrubFindings.h"
#include "scrub/Scrubber.h"

#include <QtTest>

using namespace z6;
using z6::test::changed;
using z6::test::cleanClaim;

namespace {

QString insertClaim(const Row& claim) {
    return RecordTable(MainDB::instance(), QStringLiteral("Claim")).insert(claim);
}

QStringList storedFields() {
    QStringList l;
    for (const auto& s : ScrubFindings::all(MainDB::instance()))
        l << s.field;
    return l;
}

QStringList storedClaims() {
    QStringList l;
    for (const auto& s : ScrubFindings::all(MainDB::instance()))
        l << s.claimKey;
    return l;
}

void setFormType(int formType) {
    SettingsRow settings(MainDB::instance());
    settings.ensureExists();
    settings.set(Row{{"FormType", formType}});
}

// A fresh database with the findings table the program creates at start.
struct ScrubDatabase : test::TempDatabase {
    ScrubDatabase() { Schema::prepareScrubMaster(db()); }
};

} // namespace

class TestScrubber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storesFindingColumns();
    void fieldIsCut();
    void editionFromSettings();
    void scrubClaimKeepsEarlierFindings();
    void bulkRunEmptiesFirstAndReports();
    void failingClaimKeepsEarlierClaims();
    void manyClaimsInOrder();
    void rescrub();
    void listJoinsClaims();
    void cli();
    void cliUnknownKeyChangesNothing();
};

void TestScrubber::storesFindingColumns() {
    ScrubDatabase tmp;
    // A quote in a name must reach the table as it stands.
    const QString named = insertClaim(
        changed(cleanClaim(), {{"edt_2", "O'NEIL, PAT"}, {"edt_28", "75.50"}, {"edt_26", ""}}));
    const QString empty = insertClaim(Row{{"IsActive", "Y"}});
    Scrubber scrubber(tmp.db(), true);
    QVERIFY(scrubber.scrubClaim(named));
    QVERIFY(scrubber.scrubClaim(empty));

    const auto rows = ScrubFindings::all(tmp.db());
    QCOMPARE(rows.size(), size_t(1 + 19));
    QCOMPARE(rows[0].claimKey, named);
    QCOMPARE(rows[0].serviceDate, QStringLiteral("03/01/2024"));
    QCOMPARE(rows[0].patientName, QStringLiteral("O'NEIL, PAT"));
    QCOMPARE(rows[0].amount, QStringLiteral("$75.50"));
    QCOMPARE(rows[0].field, QStringLiteral("26"));
    QCOMPARE(rows[0].description,
             QStringLiteral("The Patient Account Number is missing or incorrect."));
    for (size_t i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].claimKey, empty);
        QCOMPARE(rows[i].serviceDate, QString());
        QCOMPARE(rows[i].patientName, QStringLiteral("(No patient Name)"));
        QCOMPARE(rows[i].amount, QStringLiteral("(no amount)"));
    }
}

void TestScrubber::fieldIsCut() {
    ScrubDatabase tmp;
    const QString key = insertClaim(changed(cleanClaim(), {{"edtD_24a_1", QVariant()},
                                                           {"edtD_24a_3", QDate(2024, 3, 3)},
                                                           {"edt_24b_3", "11"},
                                                           {"edt_24d_3", "99213"},
                                                           {"edt_24e_3", "A"},
                                                           {"edt_24f_3", "1.00"},
                                                           {"edt_24g_3", "1"},
                                                           {"edt_rendprov_npi_3", "1"}}));
    QVERIFY(Scrubber(tmp.db(), true).scrubClaim(key));
    QCOMPARE(storedFields(), (QStringList{"24 (1A) Fr", "24 (3A) To"}));
}

void TestScrubber::editionFromSettings() {
    ScrubDatabase tmp;
    const QString key = insertClaim(changed(cleanClaim(), {{"edt_21_icd_ind", ""},
                                                           {"edt_24e_1", "A1"},
                                                           {"edt_17", "JONES, AMY"},
                                                           {"edt_17b", "1234567893"}}));
    setFormType(1);
    Scrubber s0805(tmp.db());
    QVERIFY(!s0805.form0212());
    QVERIFY(s0805.scrubClaim(key));
    QCOMPARE(storedFields(), QStringList());

    setFormType(2);
    Scrubber s0212(tmp.db());
    QVERIFY(s0212.form0212());
    QVERIFY(s0212.scrubClaim(key));
    QCOMPARE(storedFields(), (QStringList{"17 Qual", "21 ICD", "24 (1E)"}));
}

void TestScrubber::scrubClaimKeepsEarlierFindings() {
    ScrubDatabase tmp;
    const QString key = insertClaim(changed(cleanClaim(), {{"chk_6", 0}}));
    Scrubber scrubber(tmp.db(), true);
    QVERIFY(scrubber.scrubClaim(key));
    QVERIFY(scrubber.scrubClaim(key));
    QCOMPARE(storedFields(), (QStringList{"06", "06"}));
    // A key that names no claim writes nothing, not a finding without a claim.
    QVERIFY(!scrubber.scrubClaim(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    QCOMPARE(storedFields(), (QStringList{"06", "06"}));
}

void TestScrubber::bulkRunEmptiesFirstAndReports() {
    ScrubDatabase tmp;
    const QString a = insertClaim(changed(cleanClaim(), {{"chk_27", 0}}));
    const QString b = insertClaim(cleanClaim());
    const QString c = insertClaim(changed(cleanClaim(), {{"edt_13", ""}, {"edt_2", ""}}));
    const QString gone = QStringLiteral("{00000000-0000-0000-0000-00000000000A}");
    Scrubber scrubber(tmp.db(), true);
    QVERIFY(scrubber.scrubClaim(a));

    QList<QPair<int, int>> calls;
    const auto outcome = scrubber.scrubClaims({c, gone, a, b}, [&](int done, int total) {
        calls.append({done, total});
    });
    QCOMPARE(outcome.scrubbed, 3);
    QCOMPARE(outcome.missing, QStringList{gone});
    QCOMPARE(calls, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    QCOMPARE(storedFields(), (QStringList{"02", "13", "27"}));
    QCOMPARE(storedClaims(), (QStringList{c, c, a}));
    QCOMPARE(tmp.db().transactionDepth(), 0);
}

void TestScrubber::failingClaimKeepsEarlierClaims() {
    ScrubDatabase tmp;
    const QString a = insertClaim(changed(cleanClaim(), {{"chk_27", 0}}));
    const QString b = insertClaim(changed(cleanClaim(), {{"chk_6", 0}, {"edt_28", ""}}));
    const QString c = insertClaim(changed(cleanClaim(), {{"edt_26", ""}}));
    Scrubber scrubber(tmp.db(), true);
    QVERIFY(scrubber.scrubClaim(c));
    // The engine refuses b's second finding, as a full disk would.
    test::refuseWrites(tmp.db(), QStringLiteral("refuse"), QStringLiteral("ScrubMaster"),
                       QStringLiteral("INSERT"), QStringLiteral("NEW.Field = '28'"),
                       QStringLiteral("disk is full"));
    int progressed = 0;
    try {
        scrubber.scrubClaims({a, b, c}, [&](int, int) { ++progressed; });
        QFAIL("the run should report the engine's error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("disk is full")), qPrintable(e.message()));
    }
    QCOMPARE(progressed, 1);
    // a's findings stay; none of b's ("06" was written before the failure); c's old one is gone.
    QCOMPARE(storedFields(), QStringList{"27"});
    QCOMPARE(storedClaims(), QStringList{a});
    QCOMPARE(tmp.db().transactionDepth(), 0);
}

void TestScrubber::manyClaimsInOrder() {
    // More claims than one read statement takes, some missing, none reported by progress.
    ScrubDatabase tmp;
    QStringList keys, expectedClaims, expectedMissing;
    {
        Transaction tx(tmp.db());
        for (int i = 0; i < 530; ++i) {
            const bool faulty = i % 3 == 0;
            const QString key = insertClaim(
                changed(cleanClaim(), {{"edt_26", faulty ? QString() : QString::number(i)}}));
            if (faulty)
                expectedClaims << key;
            keys << key;
            if (i % 101 == 7) {
                const QString gone =
                    QStringLiteral("{00000000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
                keys << gone;
                expectedMissing << gone;
            }
        }
        tx.commit();
    }
    std::reverse(keys.begin(), keys.end());
    std::reverse(expectedClaims.begin(), expectedClaims.end());
    std::reverse(expectedMissing.begin(), expectedMissing.end());
    const auto outcome = Scrubber(tmp.db(), true).scrubClaims(keys);
    QCOMPARE(outcome.scrubbed, 530);
    QCOMPARE(outcome.missing, expectedMissing);
    QCOMPARE(storedClaims(), expectedClaims);
}

void TestScrubber::rescrub() {
    ScrubDatabase tmp;
    RecordTable claims(tmp.db(), QStringLiteral("Claim"));
    const QString a = insertClaim(changed(cleanClaim(), {{"chk_27", 0}}));
    const QString b = insertClaim(changed(cleanClaim(), {{"chk_6", 0}, {"edt_26", ""}}));
    const QString c = insertClaim(changed(cleanClaim(), {{"edt_13", ""}}));
    const QString clean = insertClaim(cleanClaim());
    Scrubber scrubber(tmp.db(), true);
    scrubber.scrubClaims({a, b, c, clean});
    QCOMPARE(storedFields(), (QStringList{"27", "06", "26", "13"}));

    claims.update(a, Row{{"chk_27", 1}});      // corrected: drops out
    claims.update(b, Row{{"edt_31_1", ""}});   // worse: one more finding
    claims.update(clean, Row{{"edt_28", ""}}); // not in the last run: not rescrubbed
    QVERIFY(claims.remove(c));                 // deleted: drops out
    int steps = 0;
    const auto outcome = scrubber.rescrub([&](int, int total) {
        ++steps;
        QCOMPARE(total, 3);
    });
    QCOMPARE(steps, 3);
    QCOMPARE(outcome.scrubbed, 2);
    QCOMPARE(outcome.missing, QStringList{c});
    QCOMPARE(storedFields(), (QStringList{"06", "26", "31"}));
    QCOMPARE(storedClaims(), (QStringList{b, b, b}));
}

void TestScrubber::listJoinsClaims() {
    ScrubDatabase tmp;
    RecordTable claims(tmp.db(), QStringLiteral("Claim"));
    const QString a = insertClaim(changed(cleanClaim(), {{"edt_2", "ZED, AL"}, {"chk_27", 0}}));
    const QString b =
        insertClaim(changed(cleanClaim(), {{"edt_2", "ABEL, BO"}, {"chk_6", 0}, {"edt_31_1", ""}}));
    const QString c = insertClaim(changed(cleanClaim(), {{"edt_13", ""}}));
    Scrubber(tmp.db(), true).scrubClaims({a, b, c});
    claims.update(b, Row{{"edt_2", "ABEL, BOB"}});
    QVERIFY(claims.remove(c));

    const auto rows = ScrubFindings::listRows(tmp.db());
    QStringList got;
    for (const auto& r : rows)
        got << r.finding.field + QLatin1Char('|') + r.finding.patientName + QLatin1Char('|') +
                   r.claimPatientName;
    QCOMPARE(got,
             (QStringList{"06|ABEL, BO|ABEL, BOB", "27|ZED, AL|ZED, AL", "31|ABEL, BO|ABEL, BOB"}));
    QCOMPARE(rows[1].finding.claimKey, a);
    QCOMPARE(rows[1].finding.amount, QStringLiteral("$150.00"));
}

void TestScrubber::cli() {
    ScrubDatabase tmp;
    const QString empty = insertClaim(Row{{"IsActive", "Y"}});
    const QString clean = insertClaim(cleanClaim());
    const QString line3 = insertClaim(
        changed(cleanClaim(), {{"edtD_24a_3", QDate(2024, 3, 3)}, {"edt_24e_1", "A1"}}));
    const QStringList dir = {QStringLiteral("--data-dir"), tmp.dataDir()};

    QByteArray out, err;
    QCOMPARE(test::runCli(dir + QStringList{"scrub", clean}, &out, &err), 0);
    QCOMPARE(out, QByteArray());

    QCOMPARE(test::runCli(dir + QStringList{"scrub", line3, clean, empty, line3}, &out, &err), 0);
    const QStringList got = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each line names its claim and patient before the rule and its text.
    QStringList fields, claimKeys;
    for (const QString& l : got) {
        fields << l.section(QLatin1Char('\t'), 2, 2);
        claimKeys << l.section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(l.count(QLatin1Char('\t')), 3);
    }
    QCOMPARE(claimKeys.count(line3), 8);
    QCOMPARE(claimKeys.count(empty), fields.size() - 8);
    QCOMPARE(fields,
             (QStringList{"24 (1E)",  "24 (3A) To", "24 (3B)", "24 (3D)", "24 (3E)", "24 (3F)",
                          "24 (3G)",  "24 (3J)",    "01",      "01a",     "02",      "03 (DOB)",
                          "03 (GEN)", "05",         "06",      "12",      "13",      "21 ICD",
                          "21",       "24 (1A) Fr", "25",      "26",      "27",      "28",
                          "31",       "32",         "33"}));
    QCOMPARE(got.first().section(QLatin1Char('\t'), 0, 1),
             line3 + QLatin1Char('\t') + cleanClaim().value("edt_2").toString());
    QCOMPARE(got.first().section(QLatin1Char('\t'), 2),
             QStringLiteral("24 (1E)\tThere is missing information in Line 01. "
                            "(Diagnosis Pointer Invalid Value)"));
    QCOMPARE(got.at(1).section(QLatin1Char('\t'), 2),
             QStringLiteral("24 (3A) To\tThere is missing information in Line 03. "
                            "(Date of Service \"TO\" Missing)"));
    // What was printed is what is stored.
    QCOMPARE(storedFields(), fields);
}

void TestScrubber::cliUnknownKeyChangesNothing() {
    ScrubDatabase tmp;
    const QString key = insertClaim(changed(cleanClaim(), {{"chk_6", 0}}));
    Scrubber(tmp.db(), true).scrubClaims({key});
    const QStringList dir = {QStringLiteral("--data-dir"), tmp.dataDir()};
    QByteArray out, err;
    const QString unknown = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    QVERIFY(test::runCli(dir + QStringList{"scrub", key, unknown}, &out, &err) != 0);
    QVERIFY2(err.contains(unknown.toUtf8()), err.constData());
    QCOMPARE(out, QByteArray());
    QCOMPARE(storedFields(), QStringList{"06"});
    QVERIFY(test::runCli(dir + QStringList{"scrub"}, &out, &err) != 0);
    QVERIFY(err.contains("usage"));
}

QTEST_GUILESS_MAIN(TestScrubber)
#include "tst_Scrubber.moc"
