#include "ScrubFixtures.h"
#include "TestSupport.h"
#include "claims/ui/TdlgStatus.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "screens/AppHooks.h"
#include "scrub/ScrubFindings.h"
#include "scrub/ScrubListModel.h"
#include "scrub/Scrubber.h"
#include "scrub/ui/ScrubRunner.h"
#include "scrub/ui/TfrmscrubList.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace z6;
using z6::test::changed;
using z6::test::cleanClaim;

namespace {

QString insertClaim(const Row& claim) {
    return RecordTable(MainDB::instance(), QStringLiteral("Claim")).insert(claim);
}

// Pictures for looking at: written when ZENTRIX6_SCREENSHOT_DIR names a folder
// (tests/scrub/screenshots.sh).
void keepPicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(50); // let scroll bars and pending layouts settle
    QVERIFY(w->grab().save(QDir(dir).filePath(name)));
}

struct Scene {
    test::TempDatabase tmp;
    QString doe, abel, zed, clean;
    Scene() {
        Schema::prepareScrubMaster(tmp.db());
        SettingsRow(tmp.db()).ensureExists(); // 02/12 by default
        doe = insertClaim(changed(cleanClaim(), {{"edt_2", "DOE, JOHN Q"},
                                                 {"edtD_24a_2", QDate(2024, 3, 2)},
                                                 {"edtD_24a_TO2", QDate(2024, 3, 2)},
                                                 {"edt_24g_2", "2"},
                                                 {"edt_rendprov_npi_2", "1234567893"},
                                                 {"edt_24b_2", "11"},
                                                 {"edt_24d_2", "99214"},
                                                 {"edt_24e_2", "A1"},
                                                 {"edt_24f_2", "95.00"},
                                                 {"edt_28", "245.00"},
                                                 {"chk_27", 0}}));
        abel = insertClaim(changed(cleanClaim(), {{"edt_2", "ABEL, MARIA"},
                                                  {"edt_1a", "123-45-6789"},
                                                  {"edtD_3", QVariant()},
                                                  {"chk_3", 0},
                                                  {"edt_33_4", ""},
                                                  {"edt_33_a", ""},
                                                  {"ServiceDate", QDate(2024, 2, 14)}}));
        zed = insertClaim(changed(
            cleanClaim(),
            {{"edt_2", ""}, {"edt_28", ""}, {"edt_21_icd_ind", "1"}, {"edt_17", "JONES, AMY"}}));
        clean = insertClaim(cleanClaim());
        Scrubber(tmp.db()).scrubClaims({doe, abel, zed, clean});
    }
};

} // namespace

class TestScrubListUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modelGroupsByPatient();
    void listWindow();
    void rescrubRefreshes();
    void bulkRunWithStatus();
    void statusDialog();
    void statusDialogResults();
};

void TestScrubListUi::modelGroupsByPatient() {
    Scene s;
    ScrubListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reload(s.tmp.db());
    QCOMPARE(model.groupCount(), 3);
    QStringList groups;
    for (int g = 0; g < model.rowCount(); ++g)
        groups << model.index(g, 0).data().toString();
    QCOMPARE(groups, (QStringList{"Patient Name : (No patient Name)", "Patient Name : ABEL, MARIA",
                                  "Patient Name : DOE, JOHN Q"}));
    const QModelIndex doe = model.index(2, 0);
    QCOMPARE(model.rowCount(doe), 2);
    QCOMPARE(model.index(0, ScrubListModel::Field, doe).data().toString(),
             QStringLiteral("24 (2E)"));
    QCOMPARE(model.index(1, ScrubListModel::Field, doe).data().toString(), QStringLiteral("27"));
    QCOMPARE(model.index(1, ScrubListModel::Amount, doe).data().toString(),
             QStringLiteral("$245.00"));
    QCOMPARE(model.index(1, 0, doe).data(ScrubListModel::ClaimKeyRole).toString(), s.doe);
    QVERIFY(!model.finding(doe));
    QCOMPARE(model.finding(model.index(0, 3, doe))->finding.description,
             QStringLiteral("There is missing information in Line 02. (Diagnosis Pointer "
                            "Invalid Value)"));
    // Findings without a patient name stay together under the stand-in name.
    QCOMPARE(model.rowCount(model.index(0, 0)), 5);
    model.reload(s.tmp.db()); // a second read resets cleanly
    QCOMPARE(model.findingCount(), 2 + 4 + 5);
}

void TestScrubListUi::listWindow() {
    Scene s;
    TfrmscrubList list(s.tmp.db());
    QSignalSpy opened(&list, &TfrmscrubList::openClaimRequested);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.windowTitle(), QStringLiteral("Scrub List"));
    QCOMPARE(list.rescrubButton()->text(), QStringLiteral("Rescrub"));
    QTreeView* grid = list.grid();
    ScrubListModel* model = list.model();
    QCOMPARE(model->groupCount(), 3);
    for (int g = 0; g < model->rowCount(); ++g) {
        QVERIFY(grid->isExpanded(model->index(g, 0)));
        QVERIFY(grid->isFirstColumnSpanned(g, {}));
    }
    // The description column is wide enough for the longest description.
    const QModelIndex abel = model->index(1, 0);
    const QFontMetrics fm(grid->font());
    int longest = 0;
    for (int r = 0; r < model->rowCount(abel); ++r)
        longest = qMax(longest,
                       fm.horizontalAdvance(
                           model->index(r, ScrubListModel::Description, abel).data().toString()));
    QVERIFY(grid->columnWidth(ScrubListModel::Description) >= longest);
    QVERIFY(grid->columnWidth(ScrubListModel::PatientName) >=
            fm.horizontalAdvance(QStringLiteral("(No patient Name)")));
    keepPicture(&list, QStringLiteral("scrub-list.png"));

    // Double-clicking a group row opens nothing; a finding remembers its claim and code.
    auto doubleClick = [grid](const QModelIndex& index) {
        const QPoint at = grid->visualRect(index).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(QApplication::doubleClickInterval() + 10);
    };
    // A finding opens the claim's review window through the program's hook.
    QStringList reviewed;
    auto& review = AppHooks::instance().openScrubReview;
    const auto installed = review;
    review = [&reviewed](QWidget*, const QString& key, const QString& code) {
        reviewed << key << code;
    };
    doubleClick(abel);
    QCOMPARE(opened.count(), 0);
    QVERIFY(reviewed.isEmpty());
    const QModelIndex dob = model->index(1, ScrubListModel::Field, abel);
    QCOMPARE(dob.data().toString(), QStringLiteral("03 (DOB)"));
    doubleClick(dob);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().at(0).toString(), s.abel);
    QCOMPARE(opened.first().at(1).toString(), QStringLiteral("03 (DOB)"));
    QCOMPARE(list.claimKey(), s.abel);
    QCOMPARE(list.field(), QStringLiteral("03 (DOB)"));
    QCOMPARE(reviewed, QStringList({s.abel, QStringLiteral("03 (DOB)")}));
    review = installed;
}

void TestScrubListUi::rescrubRefreshes() {
    Scene s;
    TfrmscrubList list(s.tmp.db());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.model()->findingCount(), 11);
    RecordTable claims(s.tmp.db(), QStringLiteral("Claim"));
    claims.update(s.doe, Row{{"chk_27", 1}, {"edt_24e_2", "A"}});
    claims.update(s.clean, Row{{"edt_13", ""}}); // not part of the last run
    claims.update(s.abel, Row{{"chk_6", 0}});
    QTest::mouseClick(list.rescrubButton(), Qt::LeftButton);
    QCOMPARE(list.model()->groupCount(), 2);
    QCOMPARE(list.model()->findingCount(), 5 + 5);
    // The status window has gone and the rest of the program is usable again.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(list.isEnabled());
}

void TestScrubListUi::bulkRunWithStatus() {
    Scene s;
    QWidget main;
    main.show();
    int refreshed = 0;
    QString seen;
    // The status window waits for the user at the end: answer it from its own event loop.
    auto answer = [&](const char* button) {
        auto* poll = new QTimer(&main);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll, button] {
            auto* dlg = qobject_cast<TdlgStatus*>(QApplication::activeModalWidget());
            auto* b = dlg ? dlg->findChild<QPushButton*>(QLatin1String(button)) : nullptr;
            if (!b || !b->isVisible())
                return;
            poll->deleteLater();
            seen = dlg->title() + QLatin1Char('|') + dlg->message();
            QTest::mouseClick(b, Qt::LeftButton);
        });
        poll->start(10);
    };
    answer("btnResults");
    QCOMPARE(ScrubRunner::run(&main, s.tmp.db(), {s.abel, s.clean}, [&] { ++refreshed; }),
             ScrubRunner::End::Results);
    QCOMPARE(seen, QStringLiteral("Claim Scrubbing Status :|2 Claims"));
    QCOMPARE(refreshed, 1);
    QCOMPARE(ScrubFindings::claimKeys(s.tmp.db()), QStringList{s.abel});

    // A claim deleted since it was selected stops the run without a count.
    const QString gone = QStringLiteral("{00000000-0000-0000-0000-0000000000FF}");
    QCOMPARE(ScrubRunner::run(&main, s.tmp.db(), {s.doe, gone}, [&] { ++refreshed; }),
             ScrubRunner::End::Failed);
    QCOMPARE(refreshed, 2);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestScrubListUi::statusDialog() {
    QWidget main;
    main.show();
    TdlgStatus dlg(&main);
    dlg.start(QStringLiteral("Claim Scrubbing Status :"), 3);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Status"));
    QCOMPARE(dlg.title(), QStringLiteral("Claim Scrubbing Status :"));
    QCOMPARE(dlg.message(), QStringLiteral("Processing, Please wait..."));
    QCOMPARE(QApplication::activeModalWidget(), &dlg);
    QCOMPARE(dlg.maximum(), 3);
    dlg.advance();
    dlg.advance();
    QCOMPARE(dlg.value(), 2);
    QVERIFY(!dlg.closeButton()->isVisible());
    keepPicture(&dlg, QStringLiteral("status-running.png"));
    // The window stays while the run goes on.
    dlg.close();
    QVERIFY(dlg.isVisible());

    dlg.finish(1);
    QCOMPARE(dlg.message(), QStringLiteral("1 Claim"));
    dlg.finish(3);
    QCOMPARE(dlg.message(), QStringLiteral("3 Claims"));
    QCOMPARE(dlg.value(), 3);
    QVERIFY(dlg.closeButton()->isVisible());
    QVERIFY(!dlg.resultsButton()->isVisible());
    QTest::mouseClick(dlg.closeButton(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!QApplication::activeModalWidget());

    // A run that learns its size late.
    dlg.start(QStringLiteral("Printing"), 0);
    dlg.setProgress(4, 10);
    QCOMPARE(dlg.maximum(), 10);
    QCOMPARE(dlg.value(), 4);
    dlg.abandon();
    QVERIFY(!dlg.isVisible());
}

void TestScrubListUi::statusDialogResults() {
    TdlgStatus dlg;
    QSignalSpy results(&dlg, &TdlgStatus::resultsRequested);
    dlg.start(QStringLiteral("Claim Scrubbing Status :"), 12);
    for (int i = 0; i < 12; ++i)
        dlg.advance();
    dlg.finish(12, TdlgStatus::Ending::Results);
    QCOMPARE(dlg.message(), QStringLiteral("12 Claims"));
    QVERIFY(dlg.resultsButton()->isVisible());
    QVERIFY(!dlg.closeButton()->isVisible());
    keepPicture(&dlg, QStringLiteral("status-results.png"));
    QTest::mouseClick(dlg.resultsButton(), Qt::LeftButton);
    QCOMPARE(results.count(), 1);
    QVERIFY(!dlg.isVisible());
}

QTEST_MAIN(TestScrubListUi)
#include "tst_ScrubListUi.moc"
