// The claims list screen: colours, the legend, the date range and inactive claims, finds
// with their message, the actions that open claims, Delete, Archive/Restore, the quick copy,
// cell edits kept until Save, and module 1 of the main window.
//
// The picture goes to $ZENTRIX6_SHOTS_DIR when set:
//   ZENTRIX6_SHOTS_DIR=/tmp/shots build/tests/claims_tst_claimslistui picture
#include "../app/AppTestSupport.h"
#include "TestSupport.h"

#include "app/TfrmMain.h"
#include "batch/EchBatch.h"
#include "batch/EchFileChooser.h"
#include "claims/ClaimsList.h"
#include "claims/ui/TdlgStatus.h"
#include "claims/ui/TfrmClaim.h"
#include "claims/ui/TfrmColorCode.h"
#include "data/DataFolder.h"
#include "data/DateText.h"
#include "data/MainDB.h"
#include "data/Session.h"
#include "screens/FindPanel.h"
#include "screens/Workspace.h"
#include "scrub/ui/TfrmScrubListWindow.h"

#include <QtTest>

using namespace z6;

namespace {

// The main window as the claims list sees it: what it remembers and which claims it opens.
class TestWorkspace : public Workspace {
public:
    TestWorkspace() { setCurrent(this); }
    ~TestWorkspace() override { setCurrent(nullptr); }
    QString floatingPurpose() const override { return {}; }
    bool includeInactive() const override { return false; }
    void setIncludeInactive(bool) override {}
    void addRecordListsToMenu(QMenu*) override {}
    std::shared_ptr<const DatabaseState> databaseState() const override {
        return std::make_shared<DatabaseState>();
    }
    QString rememberedClaim() const override { return remembered; }
    void setRememberedClaim(const QString& k) override { remembered = k; }
    bool includeInactiveClaims() const override { return inactiveClaims; }
    void setIncludeInactiveClaims(bool on) override { inactiveClaims = on; }
    void openClaim(const QString& key, ClaimOpening how) override {
        opened << QStringLiteral("%1:%2").arg(int(how)).arg(key);
    }
    EchBatch* echBatch() const override { return batch.get(); }
    std::unique_ptr<EchBatch> batch = std::make_unique<EchBatch>();
    QString remembered;
    bool inactiveClaims = false;
    QStringList opened;
};

struct Fake {
    const char* key;
    const char* patient;
    int daysAgo;
    const char* active;
    const char* paid;
    const char* status;
    int box11d;
    const char* primary;
};

const Fake kClaims[] = {
    {"{A}", "Adams, Ann", 3, "Y", "Y", "FORM", 1, ""},   // paid: green
    {"{B}", "Baker, Bob", 10, "Y", "N", "FORM", 1, ""},  // printed: red
    {"{C}", "Clark, Cy", 20, "Y", "N", "ECH", 2, ""},    // sent: blue
    {"{D}", "Dunn, Di", 30, "Y", "N", "SAVE", 1, "{A}"}, // saved: black; a secondary
    {"{E}", "Evans, Eve", 40, "N", "N", "SAVE", 1, ""},  // archived: grey
    {"{F}", "O'Neil, Pat", 50, "Y", "N", "SAVE", 1, ""},
    {"{G}", "Old, Olga", 500, "Y", "N", "SAVE", 1, ""}, // last year's
};

QStringList names(const TfrmClaim& s) {
    QStringList out;
    for (int r = 0; r < s.model()->rowCount(); ++r)
        out << s.model()->index(r, 0).data().toString();
    return out;
}

int rowOf(TfrmClaim& s, const char* key) {
    return s.model()->rowOfKey(QString::fromLatin1(key));
}

// Answers the batch file question with one file, overwriting it when it exists.
class FixedBatchFile : public EchFileChooser {
public:
    explicit FixedBatchFile(QString path) : m_path(std::move(path)) {}
    QString chooseFile(const QString&) override {
        ++asked;
        return m_path;
    }
    Existing askExisting(const QString&) override { return Existing::Overwrite; }
    int asked = 0;

private:
    QString m_path;
};

// Clicks Close on the finished status window of a run and keeps its count line.
class StatusCloser {
public:
    StatusCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<TdlgStatus*>(QApplication::activeModalWidget());
            if (dlg && dlg->closeButton()->isVisible()) {
                // A window may be seen finishing before it waits for Close: one line each.
                if (!m_seen.contains(dlg))
                    shown << dlg->title() + QLatin1Char('|') + dlg->message();
                m_seen << dlg;
                dlg->closeButton()->click();
            }
        });
        m_timer.start(20);
    }
    QStringList shown;

private:
    QTimer m_timer;
    QList<const void*> m_seen;
};

} // namespace

class TestClaimsListUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        Session::setUserName(QStringLiteral("tester"));
    }

    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        m_ws = std::make_unique<TestWorkspace>();
        const QDate today = QDate::currentDate();
        for (const Fake& f : kClaims)
            m_db->db().exec(
                QStringLiteral("INSERT INTO Claim (ID_Claim, edt_2, ServiceDate, IsActive, "
                               "isPaid, Status, chk_11d, ID_Claim_Primary, edt_28, edt_29, "
                               "edt_26, edt_Title_1, CreateDate) VALUES (:k, :n, :d, :a, :p, :s, "
                               ":b, :pr, '120.00', '20.00', 'ACC1', 'Blue Payer', :c)"),
                {{QStringLiteral(":k"), QString::fromLatin1(f.key)},
                 {QStringLiteral(":n"), QString::fromLatin1(f.patient)},
                 {QStringLiteral(":d"), DateText::toIso(today.addDays(-f.daysAgo))},
                 {QStringLiteral(":a"), QString::fromLatin1(f.active)},
                 {QStringLiteral(":p"), QString::fromLatin1(f.paid)},
                 {QStringLiteral(":s"), QString::fromLatin1(f.status)},
                 {QStringLiteral(":b"), f.box11d},
                 {QStringLiteral(":pr"), QString::fromLatin1(f.primary)},
                 {QStringLiteral(":c"), QStringLiteral("2024-05-06 08:00:00")}});
    }
    void cleanup() {
        m_ws.reset();
        m_db.reset();
    }

    void opensOnTwelveMonthsActive() {
        TfrmClaim s;
        QCOMPARE(s.windowTitle(), QStringLiteral("Claims List"));
        QCOMPARE(s.rangeBox()->currentText(), QStringLiteral("12 months"));
        QCOMPARE(names(s),
                 (QStringList{"Adams, Ann", "Baker, Bob", "Clark, Cy", "Dunn, Di", "O'Neil, Pat"}));
        s.inactiveBox()->setChecked(true);
        QVERIFY(m_ws->inactiveClaims);
        QVERIFY(names(s).contains(QStringLiteral("Evans, Eve")));
        s.rangeBox()->setCurrentIndex(1);
        QVERIFY(names(s).contains(QStringLiteral("Old, Olga")));
        QCOMPARE(s.grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void colours() {
        m_ws->inactiveClaims = true;
        TfrmClaim s;
        const int status = s.model()->query().columnByCaption(QStringLiteral("Status"));
        auto fg = [&](const char* key) {
            return s.model()->index(rowOf(s, key), status).data(Qt::ForegroundRole).value<QColor>();
        };
        QCOMPARE(fg("{A}"), TfrmColorCode::paidText());
        QCOMPARE(fg("{B}"), TfrmColorCode::printedText());
        QCOMPARE(fg("{C}"), TfrmColorCode::sentText());
        QVERIFY(!fg("{D}").isValid());
        QCOMPARE(s.model()->index(rowOf(s, "{E}"), 0).data(Qt::BackgroundRole).value<QColor>(),
                 TfrmColorCode::inactiveBackground());
        QVERIFY(!s.model()->index(rowOf(s, "{A}"), 0).data(Qt::BackgroundRole).isValid());
    }

    void finds() {
        test::ScriptedPrompts prompts;
        TfrmClaim s;
        s.findPanel()->setColumn(QStringLiteral("Patient Name"));
        s.findPanel()->lookFor()->setText(QStringLiteral("o'neil"));
        s.runFind();
        QCOMPARE(names(s), QStringList{"O'Neil, Pat"});
        // A bad date says so and keeps the find the list had.
        s.findPanel()->setColumn(QStringLiteral("Date of Service"));
        s.findPanel()->lookFor()->setText(QStringLiteral("2024-13-01"));
        s.runFind();
        QCOMPARE(prompts.told, QStringList{"Date must be in the format MM/DD/YYYY."});
        QCOMPARE(names(s), QStringList{"O'Neil, Pat"});
        const QString day = DateText::toDisplay(QDate::currentDate().addDays(-10));
        s.findPanel()->lookFor()->setText(day);
        s.runFind();
        QCOMPARE(names(s), QStringList{"Baker, Bob"});
        s.clearClaimFind();
        QCOMPARE(names(s).size(), 5);
    }

    void openingActions() {
        m_ws->remembered = QStringLiteral("{D}");
        TfrmClaim s;
        // The remembered claim is selected on opening.
        QCOMPARE(s.actedKeys(), QStringList{"{D}"});
        QVERIFY(!s.secondaryAllowed()); // it has a primary
        QVERIFY(s.runAction(Act::FileOpen));
        QVERIFY(s.runAction(Act::FileNew));
        s.selectKeys({QStringLiteral("{C}")});
        QVERIFY(!s.secondaryAllowed()); // box 11d No
        s.selectKeys({QStringLiteral("{B}")});
        QVERIFY(s.secondaryAllowed());
        QVERIFY(s.runAction(Act::FileSecondaryClaim));
        QCOMPARE(m_ws->opened, (QStringList{"0:{D}", "1:{D}", "2:{B}"}));
        QCOMPARE(m_ws->remembered, QStringLiteral("{B}"));
        // Many rows: nothing opens one claim.
        s.selectKeys({QStringLiteral("{A}"), QStringLiteral("{B}")});
        QCOMPARE(s.actedKeys().size(), 2);
        QVERIFY(!s.oneRow());
        QVERIFY(!s.isActionEnabled(Act::FileNew));
        QVERIFY(s.isActionEnabled(Act::EditDelete));
    }

    void deleteAndArchive() {
        test::ScriptedPrompts prompts;
        TfrmClaim s;
        s.selectKeys({QStringLiteral("{A}"), QStringLiteral("{B}")});
        prompts.answers = {QMessageBox::No};
        s.deleteSelected();
        QCOMPARE(prompts.asked.last(),
                 QStringLiteral("Are you sure that you want to delete these 2 records?"));
        QCOMPARE(names(s).size(), 5);
        prompts.answers = {QMessageBox::Yes};
        s.deleteSelected();
        QCOMPARE(names(s), (QStringList{"Clark, Cy", "Dunn, Di", "O'Neil, Pat"}));
        // The secondary keeps its link to the deleted primary.
        QSqlQuery q = m_db->db().exec(
            QStringLiteral("SELECT ID_Claim_Primary FROM Claim WHERE ID_Claim = '{D}'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("{A}"));

        s.selectKeys({QStringLiteral("{C}")});
        s.archiveSelected(false);
        QVERIFY(!names(s).contains(QStringLiteral("Clark, Cy")));
        s.inactiveBox()->setChecked(true);
        s.selectKeys({QStringLiteral("{C}"), QStringLiteral("{E}")});
        s.archiveSelected(true);
        s.inactiveBox()->setChecked(false);
        QVERIFY(names(s).contains(QStringLiteral("Clark, Cy")));
        QVERIFY(names(s).contains(QStringLiteral("Evans, Eve")));
    }

    void quickCopyFromTheList() {
        TfrmClaim s;
        s.selectKeys({QStringLiteral("{B}"), QStringLiteral("{C}")});
        // The status window waits for Close.
        QString shown;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&shown] {
            auto* dlg = qobject_cast<TdlgStatus*>(QApplication::activeModalWidget());
            if (dlg && dlg->closeButton()->isVisible()) {
                shown = dlg->message();
                dlg->closeButton()->click();
            }
        });
        closer.start(20);
        s.quickCopy(ClaimsList::CopyDates::Today);
        closer.stop();
        QCOMPARE(shown, QStringLiteral("2 Claims"));
        QCOMPARE(names(s).count(QStringLiteral("Baker, Bob")), 2);
        QCOMPARE(names(s).count(QStringLiteral("Clark, Cy")), 2);
        // The copies are selected and the last is remembered.
        const QStringList copies = s.actedKeys();
        QCOMPARE(copies.size(), 2);
        QVERIFY(!copies.contains(QStringLiteral("{B}")));
        QCOMPARE(m_ws->remembered, copies.last());
    }

    QMap<QString, QString> statuses() {
        QMap<QString, QString> out;
        QSqlQuery q = m_db->db().exec(QStringLiteral("SELECT ID_Claim, Status FROM Claim"));
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
        return out;
    }

    // Print marks the claims "FORM" only when the print run reports success.
    void printRun_data() {
        QTest::addColumn<bool>("printed");
        QTest::newRow("printed") << true;
        QTest::newRow("cancelled") << false;
    }
    void printRun() {
        QFETCH(bool, printed);
        test::ScriptedPrompts prompts;
        TfrmClaim s;
        const QStringList keys{"{C}", "{D}", "{F}"};
        s.selectKeys(keys);
        QStringList handed;
        s.printClaims = [&](QWidget*, const QStringList& k) {
            handed = k;
            return printed;
        };
        const auto before = statuses();
        StatusCloser closer;
        QVERIFY(s.runAction(Act::FilePrint));
        QCOMPARE(handed, keys);
        QVERIFY(prompts.asked.isEmpty()); // the scrub question is off
        auto after = before;
        if (printed) {
            for (const QString& k : keys)
                after[k] = QStringLiteral("FORM");
            QCOMPARE(closer.shown, QStringList{"Printing|3 Claims"});
        } else {
            QVERIFY(closer.shown.isEmpty());
        }
        QCOMPARE(statuses(), after);
        // The list shows what is stored and keeps the selection.
        QCOMPARE(s.actedKeys(), keys);
        const int status = s.model()->query().columnByCaption(QStringLiteral("Status"));
        QCOMPARE(s.model()->index(rowOf(s, "{C}"), status).data().toString(), after["{C}"]);
    }

    // With "Scrub Warning before Print" on, Yes scrubs instead and No goes on.
    void scrubQuestionBeforeOutput() {
        test::ScriptedPrompts prompts;
        m_db->db().exec(QStringLiteral("UPDATE Setting SET ShowWindow9 = 1"));
        TfrmClaim s;
        s.selectKeys({QStringLiteral("{B}")});
        int prints = 0;
        s.printClaims = [&](QWidget*, const QStringList&) {
            ++prints;
            return false;
        };
        prompts.answers = {QMessageBox::No};
        s.printSelected();
        QCOMPARE(prints, 1);
        QCOMPARE(prompts.asked,
                 QStringList{"Would you like to check the minimum requirements for every selected "
                             "claim before Print ?\n(\"Yes\" will cancel the Print and start the "
                             "claim scrubbing)"});
        // Yes on the batch question: no file is asked for, nothing is batched.
        FixedBatchFile file(QDir(m_db->dataDir()).filePath(QStringLiteral("out.ech")));
        s.setBatchChooser(&file);
        prompts.answers = {QMessageBox::Yes};
        QTimer closer; // the scrub run's own status window
        connect(&closer, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<TdlgStatus*>(QApplication::activeModalWidget());
                dlg && dlg->resultsButton()->isVisible())
                dlg->close();
        });
        closer.start(20);
        s.batchSelected();
        QVERIFY(prompts.asked.last().contains(QStringLiteral("before ECH ?")));
        QCOMPARE(file.asked, 0);
        QCOMPARE(statuses().value(QStringLiteral("{B}")), QStringLiteral("FORM"));
    }

    // Create Batch: every claim into the file and "ECH"; a claim that is gone, or whose status
    // cannot be recorded after its block was written, stops the run there, named, with the
    // count of those done; the rest keep their status and the file holds no block of a claim
    // not marked.
    void batchRun_data() {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("done");
        QTest::newRow("all") << QString() << QString() << 3;
        QTest::newRow("second gone") << QStringLiteral("{C}") << QString() << 1;
        QTest::newRow("first gone") << QStringLiteral("{B}") << QString() << 0;
        QTest::newRow("second's status refused") << QString() << QStringLiteral("{C}") << 1;
        QTest::newRow("last one's status refused") << QString() << QStringLiteral("{D}") << 2;
    }
    void batchRun() {
        QFETCH(QString, gone);
        QFETCH(QString, refused);
        QFETCH(int, done);
        test::ScriptedPrompts prompts;
        TfrmClaim s;
        const QStringList keys{"{B}", "{C}", "{D}"};
        s.selectKeys(keys);
        const QString path = QDir(m_db->dataDir()).filePath(QStringLiteral("batch.ech"));
        FixedBatchFile file(path);
        s.setBatchChooser(&file);
        if (!gone.isEmpty())
            m_db->db().exec(QStringLiteral("DELETE FROM Claim WHERE ID_Claim = :k"),
                            {{QStringLiteral(":k"), gone}});
        if (!refused.isEmpty())
            test::refuseWrites(m_db->db(), QStringLiteral("refuse"), QStringLiteral("Claim"),
                               QStringLiteral("UPDATE OF Status"),
                               QStringLiteral("OLD.ID_Claim = '%1'").arg(refused),
                               QStringLiteral("status refused"));
        const QString stopped = gone.isEmpty() ? refused : gone;
        const auto before = statuses();
        StatusCloser closer;
        QVERIFY(s.runAction(Act::FileSave));
        QCOMPARE(file.asked, 1);
        QVERIFY(s.isActionEnabled(Act::FileClose)); // the batch stays open
        auto after = before;
        for (int i = 0; i < done; ++i)
            after[keys[i]] = QStringLiteral("ECH");
        QCOMPARE(statuses(), after);
        if (stopped.isEmpty()) {
            QCOMPARE(closer.shown, QStringList{"ECH Generation|3 Claims"});
            QVERIFY(prompts.told.isEmpty());
        } else {
            QVERIFY(closer.shown.isEmpty());
            QCOMPARE(prompts.told.size(), 1);
            const QString patient = stopped == QLatin1String("{B}")   ? QStringLiteral("Baker, Bob")
                                    : stopped == QLatin1String("{C}") ? QStringLiteral("Clark, Cy")
                                                                      : QStringLiteral("Dunn, Di");
            QVERIFY2(prompts.told[0].contains(patient), qPrintable(prompts.told[0]));
            QVERIFY2(prompts.told[0].contains(
                         QStringLiteral("%1 of 3 claims were added to the batch.").arg(done)),
                     qPrintable(prompts.told[0]));
        }
        // The file holds exactly the claims marked: a form-feed line, then one block each.
        s.closeBatch();
        QVERIFY(!s.isActionEnabled(Act::FileClose));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QCOMPARE(int(text.count('\f')), 1 + done);
    }

    void cellEditsWaitForSave() {
        test::ScriptedPrompts prompts;
        TfrmClaim s;
        auto* m = s.claimsModel();
        const int paidCol = m->query().columnByCaption(QStringLiteral("Paid"));
        const int amountCol = m->query().columnByCaption(QStringLiteral("Amount Paid"));
        const int notesCol = m->query().columnByCaption(QStringLiteral("Notes"));
        const int statusCol = m->query().columnByCaption(QStringLiteral("Status"));
        const int b = rowOf(s, "{B}");
        QVERIFY(!(m->flags(m->index(b, statusCol)) & Qt::ItemIsEditable));
        // Paid is posted at once.
        QVERIFY(m->setData(m->index(b, paidCol), Qt::Checked, Qt::CheckStateRole));
        auto stored = [&](const char* column) {
            QSqlQuery q = m_db->db().exec(
                QStringLiteral("SELECT %1 FROM Claim WHERE ID_Claim = '{B}'").arg(column));
            q.next();
            return q.value(0).toString();
        };
        QCOMPARE(stored("isPaid"), QStringLiteral("Y"));
        QVERIFY(m->setData(m->index(b, amountCol), QStringLiteral("99.5")));
        QVERIFY(m->setData(m->index(b, notesCol), QStringLiteral("called")));
        QVERIFY(s.isActionEnabled(Act::EditCommit));
        QVERIFY(!s.isActionEnabled(Act::FileNew)); // nothing opens while cells are edited
        QCOMPARE(stored("edt_29"), QStringLiteral("20.00"));
        QVERIFY(s.runAction(Act::EditCommit));
        QCOMPARE(stored("edt_29"), QStringLiteral("99.50"));
        QCOMPARE(stored("edt_Notes"), QStringLiteral("called"));
        QVERIFY(!s.isActionEnabled(Act::EditCommit));
        // Cancel drops them.
        QVERIFY(m->setData(m->index(rowOf(s, "{B}"), amountCol), QStringLiteral("1")));
        QVERIFY(s.runAction(Act::EditCancel));
        QCOMPARE(stored("edt_29"), QStringLiteral("99.50"));
        QCOMPARE(m->index(rowOf(s, "{B}"), amountCol).data().toString(), QStringLiteral("99.50"));
    }

    // Grouped by the day a claim was made: one group a day, whatever the hour.
    void groupingByCreateDate() {
        m_db->db().exec(QStringLiteral("UPDATE Claim SET CreateDate = '2024-05-06 15:30:00' "
                                       "WHERE ID_Claim = '{B}'"));
        m_db->db().exec(QStringLiteral("UPDATE Claim SET CreateDate = '2024-05-07 09:00:00' "
                                       "WHERE ID_Claim = '{C}'"));
        TfrmClaim s;
        s.groupBy(QStringLiteral("Create Date"));
        auto* m = s.model();
        QStringList groups;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->isGroupRow(r))
                groups << m->index(r, 0).data().toString();
        QCOMPARE(groups,
                 (QStringList{"Create Date : 05/06/2024 (4)", "Create Date : 05/07/2024 (1)"}));
    }

    // The "In:" box offers the columns the grid shows: Balance Due only on the 08/05 form.
    void findColumnsFollowTheFormType() {
        TfrmClaim s;
        auto offered = [&s] {
            QStringList out;
            for (int i = 0; i < s.findPanel()->columnBox()->count(); ++i)
                out << s.findPanel()->columnBox()->itemText(i);
            return out;
        };
        s.setFormType(2);
        QVERIFY(!offered().contains(QStringLiteral("Balance Due")));
        QVERIFY(offered().contains(QStringLiteral("Patient Name")));
        s.setFormType(1);
        QVERIFY(offered().contains(QStringLiteral("Balance Due")));
        s.setFormType(2);
        QVERIFY(!offered().contains(QStringLiteral("Balance Due")));
    }

    // Grouped by status: a row per group with its count and sums before its claims; the bulk
    // actions pass the group rows by.
    void grouping() {
        TfrmClaim s;
        s.groupBy(QStringLiteral("Status"));
        QCOMPARE(s.groupBox()->currentText(), QStringLiteral("Status"));
        auto* m = s.model();
        const int charge = m->query().columnByCaption(QStringLiteral("Total Charge"));
        const int paid = m->query().columnByCaption(QStringLiteral("Amount Paid"));
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r)
            shown << (m->isGroupRow(r) ? m->index(r, 0).data().toString() + QLatin1Char('|') +
                                             m->index(r, charge).data().toString() +
                                             QLatin1Char('|') + m->index(r, paid).data().toString()
                                       : m->keyOf(r));
        QCOMPARE(shown, (QStringList{"Status : ECH (1)|$120.00|$20.00", "{C}",
                                     "Status : FORM (2)|$240.00|$40.00", "{A}", "{B}",
                                     "Status : SAVE (2)|$240.00|$40.00", "{D}", "{F}"}));
        QCOMPARE(s.grid()->columnSpan(0, 0), charge);
        // Every row highlighted: only claims are acted on.
        s.grid()->selectAll();
        QCOMPARE(s.actedKeys(), (QStringList{"{C}", "{A}", "{B}", "{D}", "{F}"}));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsSelectable));
        // A find keeps the groups; their counts follow it.
        s.findPanel()->setColumn(QStringLiteral("Patient Name"));
        s.findPanel()->lookFor()->setText(QStringLiteral("bob"));
        s.runFind();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Status : FORM (1)"));
        s.groupBy(QString());
        QVERIFY(!m->isGroupRow(0));
        QCOMPARE(s.groupBox()->currentIndex(), 0);
    }

    // Groups collapse and expand from the arrow, a double-click, the keys and the context
    // menu; the sums stay on the group row, and what was selected in a collapsed group (and
    // the claim that was current) comes back with it and is still the remembered claim.
    void collapsingGroups() {
        TfrmClaim s;
        s.resize(1100, 400);
        s.show();
        s.groupBy(QStringLiteral("Status"));
        auto* m = s.model();
        auto* g = s.grid();
        const int charge = m->query().columnByCaption(QStringLiteral("Total Charge"));
        const QStringList threeSelected{QStringLiteral("{A}"), QStringLiteral("{B}"),
                                        QStringLiteral("{D}")};
        // 0 ECH (1): {C}; 2 FORM (2): {A} {B}; 5 SAVE (2): {D} {F}
        s.selectKeys({QStringLiteral("{B}"), QStringLiteral("{A}"), QStringLiteral("{D}")});
        QCOMPARE(m->keyOf(g->currentIndex().row()), QStringLiteral("{B}"));

        g->setGroupExpanded(2, false);
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->index(2, 0).data().toString(), QStringLiteral("Status : FORM (2)"));
        QCOMPARE(m->index(2, charge).data().toString(), QStringLiteral("$240.00"));
        QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("Status : SAVE (2)"));
        QCOMPARE(g->columnSpan(3, 0), charge);
        QCOMPARE(g->currentIndex().row(), 2); // the group row stands in for {B}
        QCOMPARE(s.actedKeys(), QStringList{QStringLiteral("{D}")});
        g->setGroupExpanded(2, true);
        QCOMPARE(m->rowCount(), 8);
        QCOMPARE(s.actedKeys(), threeSelected);
        QCOMPARE(m->keyOf(g->currentIndex().row()), QStringLiteral("{B}"));

        // Collapse All and Expand All from the grid's menu, each group keeping its selection.
        std::unique_ptr<QMenu> menu(s.createContextMenu(&s));
        QAction* collapseAll = nullptr;
        QAction* expandAll = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == QLatin1String("Collapse All"))
                collapseAll = a;
            if (a->text() == QLatin1String("Expand All"))
                expandAll = a;
        }
        QVERIFY(collapseAll && expandAll);
        collapseAll->trigger();
        QCOMPARE(m->rowCount(), 3);
        QVERIFY(s.actedKeys().isEmpty());
        QCOMPARE(m->index(2, charge).data().toString(), QStringLiteral("$240.00"));
        expandAll->trigger();
        QCOMPARE(m->rowCount(), 8);
        QCOMPARE(s.actedKeys(), threeSelected);
        QCOMPARE(m->keyOf(g->currentIndex().row()), QStringLiteral("{B}"));

        // Keys on a group row.
        g->selectionModel()->setCurrentIndex(m->index(5, 0), QItemSelectionModel::NoUpdate);
        for (auto [key, rows] : {std::pair{Qt::Key_Minus, 6}, std::pair{Qt::Key_Plus, 8},
                                 std::pair{Qt::Key_Left, 6}, std::pair{Qt::Key_Right, 8}}) {
            QTest::keyClick(g, key);
            QCOMPARE(m->rowCount(), rows);
            QCOMPARE(g->currentIndex().row(), 5);
        }
        // The arrow takes a click; elsewhere on the group row a double-click does, and opens
        // no claim.
        const QRect ech = g->visualRect(m->index(0, 0));
        const int y = ech.center().y();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(ech.left() + 8, y));
        QCOMPARE(m->rowCount(), 7);
        QVERIFY(!m->isGroupExpanded(0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(ech.left() + 200, y));
        QCOMPARE(m->rowCount(), 7);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint(ech.left() + 200, y));
        QCOMPARE(m->rowCount(), 8);
        QVERIFY(m_ws->opened.isEmpty());

        // A refresh keeps a collapsed group collapsed.
        g->setGroupExpanded(5, false);
        QVERIFY(s.runAction(Act::ViewRefresh));
        QCOMPARE(m->rowCount(), 6);
        g->setGroupExpanded(5, true);

        // The claim current in a collapsed group stays the remembered claim, and is shown
        // again when the list comes back.
        s.selectKeys({QStringLiteral("{F}")});
        g->setGroupExpanded(5, false);
        s.hide();
        QCOMPARE(m_ws->remembered, QStringLiteral("{F}"));
        s.show();
        QVERIFY(m->isGroupExpanded(5));
        QCOMPARE(m->keyOf(g->currentIndex().row()), QStringLiteral("{F}"));

        // Without groups the menu offers neither.
        s.groupBy(QString());
        menu.reset(s.createContextMenu(&s));
        for (QAction* a : menu->actions())
            QVERIFY(a->text() != QLatin1String("Collapse All"));
    }

    void legend() {
        TfrmColorCode dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Status Color Code"));
        auto* green = dlg.findChild<QLabel*>(QStringLiteral("lblGreen"));
        QVERIFY(green);
        QCOMPARE(green->palette().color(QPalette::WindowText), TfrmColorCode::paidText());
    }

    void moduleOneInTheMainWindow() {
        m_ws.reset();
        m_db.reset();
        QTemporaryDir dir;
        DataFolder::setPath(dir.path());
        {
            TfrmMain w{QString()};
            w.setStartOnShow(false);
            w.setGoodbyeDelay(0);
            w.setTerminator([](int) {});
            w.resize(1180, 780);
            w.show();
            QVERIFY(w.startUp());
            QVERIFY(w.openModule(1));
            auto* list = qobject_cast<TfrmClaim*>(w.dockedScreen());
            QVERIFY(list);
            QVERIFY(w.openModule(2));
            QVERIFY(w.openModule(1));
            QCOMPARE(w.dockedScreen(), list); // the same screen, kept between uses
            // "Results" shows the findings in the main window's own floating "Scrub List",
            // one window however often it is asked for.
            auto* results = qobject_cast<TfrmScrubListWindow*>(list->showScrubResults());
            QVERIFY(results);
            QCOMPARE(results->windowTitle(), QStringLiteral("Scrub List"));
            QCOMPARE(w.openFloatingList(FloatingLists::Kind::Scrubber), results);
            QVERIFY(w.floatingWindows().contains(results));
        }
        MainDB::instance().close();
        DataFolder::setPath({});
    }

    void picture() {
        m_ws->inactiveClaims = true;
        TfrmClaim s;
        s.resize(1100, 360);
        s.show();
        s.selectKeys({QStringLiteral("{F}")});
        QTest::qWait(50);
        const QString dir = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR", m_db->dataDir());
        QVERIFY(s.grab().save(QDir(dir).filePath(QStringLiteral("claims-list.png"))));
        s.resize(1100, 300);
        s.groupBy(QStringLiteral("Status"));
        QTest::qWait(50);
        QVERIFY(s.grab().save(QDir(dir).filePath(QStringLiteral("claims-grouped.png"))));
        s.grid()->setGroupExpanded(s.model()->rowOfKey(QStringLiteral("{A}")) - 1, false);
        QTest::qWait(50);
        QVERIFY(s.grab().save(QDir(dir).filePath(QStringLiteral("claims-grouped-collapsed.png"))));
        TfrmColorCode legend;
        legend.show();
        QTest::qWait(20);
        QVERIFY(legend.grab().save(QDir(dir).filePath(QStringLiteral("claims-colorcode.png"))));
    }

private:
    std::unique_ptr<test::TempDatabase> m_db;
    std::unique_ptr<TestWorkspace> m_ws;
};

QTEST_MAIN(TestClaimsListUi)
#include "tst_claimslistui.moc"
