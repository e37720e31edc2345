// The Electronic Claims group of the settings screen and the "Create 837P" run of the claims
// list: values shown and saved with the settings row, a control number that is no number
// refused, and a run that writes the good claims and lists the one it left out.
#include "TestSupport.h"
#include "app/TfrmSettings.h"
#include "claims/ClaimStore.h"
#include "claims/ui/TdlgStatus.h"
#include "data/RecordTable.h"
#include "screens/Prompts.h"
#include "x12/Claim837.h"
#include "x12/X837Settings.h"
#include "x12/ui/X837Create.h"
#include "x12/ui/X837SettingsGroup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace z6;

namespace {

void keepPicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(50);
    QVERIFY(w->grab().save(QDir(dir).filePath(name)));
}

// Prompts answered without a person: messages are recorded.
struct QuietPrompts : Prompts {
    QStringList told;
    QuietPrompts() { Prompts::install(this); }
    ~QuietPrompts() override { Prompts::install(nullptr); }
    void tell(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override {
        told << text;
    }
    QMessageBox::StandardButton ask(QWidget*, const QString&, const QString& text,
                                    QMessageBox::Icon, QMessageBox::StandardButtons) override {
        told << text;
        return QMessageBox::No;
    }
};

Row claim(const QString& account, const QString& billingNpi) {
    Row r;
    const QList<std::pair<const char*, QVariant>> boxes = {
        {"Status", QStringLiteral("SAVE")},
        {"PayorID", QStringLiteral("87726")},
        {"edt_Title_1", QStringLiteral("ACME HEALTH")},
        {"chk_1", 7},
        {"edt_1a", QStringLiteral("W1")},
        {"edt_2", QStringLiteral("DOE,JOHN")},
        {"edtD_3", QDate(1980, 1, 2)},
        {"chk_3", 1},
        {"edt_4", QStringLiteral("DOE,JOHN")},
        {"edt_5", QStringLiteral("5 ELM ST")},
        {"edt_5_CITY", QStringLiteral("SPRINGFIELD")},
        {"edt_st_1", QStringLiteral("IL")},
        {"edt_5_ZIP", QStringLiteral("62701")},
        {"chk_6", 1},
        {"edt_21_1", QStringLiteral("E11.9")},
        {"chk_25", 2},
        {"edt_25", QStringLiteral("123456789")},
        {"edt_26", account},
        {"edt_33_1", QStringLiteral("BILLING GROUP")},
        {"edt_33_2", QStringLiteral("1 MAIN ST")},
        {"edt_33_city", QStringLiteral("SPRINGFIELD")},
        {"edt_33_state", QStringLiteral("IL")},
        {"edt_33_zip", QStringLiteral("627011234")},
        {"edt_33_a", billingNpi},
        {"edtD_24a_1", QDate(2024, 3, 1)},
        {"edt_24b_1", QStringLiteral("11")},
        {"edt_24d_1", QStringLiteral("99213")},
        {"edt_24e_1", QStringLiteral("A")},
        {"edt_24f_1", QStringLiteral("80.00")},
        {"edt_24g_1", QStringLiteral("1")}};
    for (const auto& [column, value] : boxes)
        r.set(QLatin1String(column), value);
    return r;
}

} // namespace

class TstX837Ui : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;

private Q_SLOTS:
    void init() { m_db = std::make_unique<test::TempDatabase>(); }
    void cleanup() {
        x12::X837Create::setPathChooser({});
        m_db.reset();
    }

    void settingsGroupShowsAndSaves() {
        TfrmSettings screen;
        screen.resize(1000, 1100);
        x12::X837SettingsGroup* group = screen.electronicClaims();
        QVERIFY(group);
        QCOMPARE(group->controlNumberEdit()->text(), QStringLiteral("1"));
        QCOMPARE(group->edit(QStringLiteral("X12SenderQualifier"))->text(), QStringLiteral("ZZ"));
        QVERIFY(!screen.isEditing());
        QTest::keyClicks(group->edit(QStringLiteral("X12SubmitterName")), "TARSEL PRACTICE");
        QVERIFY(screen.isEditing()); // typing starts an edit, as the option groups do
        QTest::keyClicks(group->edit(QStringLiteral("X12SubmitterID")), "SUB01");
        group->controlNumberEdit()->setText(QStringLiteral("77"));
        group->usageBox()->setCurrentIndex(1);
        screen.save();
        const x12::X837Settings s = x12::X837Settings::read(m_db->db());
        QCOMPARE(s.submitterName, QStringLiteral("TARSEL PRACTICE"));
        QCOMPARE(s.submitterId, QStringLiteral("SUB01"));
        QCOMPARE(s.nextControlNumber, qint64(77));
        QVERIFY(s.production);
        keepPicture(&screen, QStringLiteral("settings-electronic-claims.png"));

        // A control number that is no number is refused and nothing is stored.
        group->controlNumberEdit()->setText(QStringLiteral("0"));
        QVERIFY_THROWS_EXCEPTION(Error, screen.save());
        QCOMPARE(x12::X837Settings::read(m_db->db()).nextControlNumber, qint64(77));
        // A screen opened later shows what is stored.
        TfrmSettings again;
        QCOMPARE(again.electronicClaims()->edit(QStringLiteral("X12SubmitterID"))->text(),
                 QStringLiteral("SUB01"));
        QCOMPARE(again.electronicClaims()->usageBox()->currentIndex(), 1);
    }

    void createRunWritesGoodClaimsAndListsTheRest() {
        MainDB& db = m_db->db();
        db.exec(QStringLiteral(
            "UPDATE Setting SET X12SubmitterName = 'P', X12SubmitterID = 'S1', X12ContactName = "
            "'C', X12ContactPhone = '2175550199', X12ReceiverName = 'R', X12ReceiverID = 'R1', "
            "X12SenderID = 'S1', "
            "X12InterchangeReceiverID = 'R1', X12NextControlNumber = 5"));
        RecordTable claims(db, QStringLiteral("Claim"));
        const QString good =
            claims.insert(claim(QStringLiteral("G1"), QStringLiteral("1234567893")));
        const QString bad =
            claims.insert(claim(QStringLiteral("B1"), QStringLiteral("1234567890")));
        QTemporaryDir dir;
        QString suggested;
        x12::X837Create::setPathChooser([&](QWidget*, const QString& s) {
            suggested = s;
            return dir.filePath(QStringLiteral("today")); // the suffix is added
        });
        QString status;
        int findingRows = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* dlg = qobject_cast<TdlgStatus*>(w); dlg && dlg->closeButton()->isVisible()) {
                status = dlg->message();
                keepPicture(dlg, QStringLiteral("create-837-status.png"));
                dlg->closeButton()->click();
            } else if (auto* f = qobject_cast<x12::TdlgX837Findings*>(w)) {
                findingRows = f->table()->rowCount();
                QCOMPARE(f->table()->item(0, 1)->text(), QStringLiteral("B1"));
                QCOMPARE(f->table()->item(0, 2)->text(), QStringLiteral("33a"));
                keepPicture(f, QStringLiteral("create-837-left-out.png"));
                f->reject();
            }
        });
        closer.start(20);
        QWidget parent;
        bool refreshed = false;
        const auto outcome =
            x12::X837Create::run(&parent, db, {good, bad}, [&refreshed] { refreshed = true; });
        closer.stop();
        QVERIFY(suggested.endsWith(QLatin1String(".837")));
        QVERIFY(refreshed);
        QCOMPARE(status, QStringLiteral("1 Claim"));
        QCOMPARE(findingRows, 1);
        QCOMPARE(outcome.written, QStringList{good});
        QFile file(dir.filePath(QStringLiteral("today.837")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(int(x12::readClaims(file.readAll()).size()), 1);
        QCOMPARE(ClaimStore::readClaim(db, good)->text(QStringLiteral("Status")),
                 QStringLiteral("ECH"));
        QCOMPARE(ClaimStore::readClaim(db, bad)->text(QStringLiteral("Status")),
                 QStringLiteral("SAVE"));
        QCOMPARE(x12::X837Settings::read(db).nextControlNumber, qint64(6));
    }

    void createRunStopsOnIncompleteSettings() {
        QuietPrompts prompts;
        const QString key = RecordTable(m_db->db(), QStringLiteral("Claim"))
                                .insert(claim(QStringLiteral("G1"), QStringLiteral("1234567893")));
        bool asked = false;
        x12::X837Create::setPathChooser([&](QWidget*, const QString&) {
            asked = true;
            return QString();
        });
        QWidget parent;
        const auto outcome = x12::X837Create::run(&parent, m_db->db(), {key});
        QVERIFY(outcome.written.isEmpty());
        QVERIFY(!asked); // no file is asked for before the settings are whole
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY2(prompts.told.front().contains(QLatin1String("Electronic Claims")),
                 qPrintable(prompts.told.front()));
    }
};

QTEST_MAIN(TstX837Ui)
#include "tst_x837ui.moc"
