// The 08/05 claim screen: its own boxes, the look-ups of its name boxes (inactive patients
// too, the typed name kept), Self-only copying, box 30, the per-unit charge, secondary claims
// without the patient record, the write-back of every new claim, the on-screen check, the
// scrub-review focus, and pictures of an empty and a filled claim.
#include "TestSupport.h"
#include "Typing.h"
#include "claims/ClaimEntry.h"
#include "claims/ClaimJson.h"
#include "claims/ui/ClaimFormView.h"
#include "claims/ui/TfrmClaimForm.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"

#include "../app/AppTestSupport.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QtTest>

using namespace z6;
using z6::test::sampleClaimJson;
using z6::test::typeInto;

namespace {

QString s(const char* t) {
    return QString::fromLatin1(t);
}

QString insert(const QString& table, const Row& row) {
    return RecordTable(MainDB::instance(), table).insert(row);
}

QString stored(const QString& table, const QString& key, const QString& column) {
    const std::optional<Row> r = RecordTable(MainDB::instance(), table).byKey(key);
    return r ? r->text(column) : QString();
}

// Types into a box and commits it with Enter.
void enterInto(ClaimFormView* form, const QString& column, const QString& text) {
    typeInto(form, column, text);
    QTest::keyClick(form->lineEdit(column), Qt::Key_Return);
}

} // namespace

class TestClaimForm0805 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void screenOfTheOlderForm();
    void boxesOfTheEdition_data();
    void boxesOfTheEdition();
    void nameBoxLookUps();
    void selfOnlyCopies();
    void totalsAndBalanceDue_data();
    void totalsAndBalanceDue();
    void secondaryClaimAndWriteBack();
    void onScreenCheck_data();
    void onScreenCheck();
    void scrubReviewFocus_data();
    void scrubReviewFocus();
    void moduleOfTheEdition();
    void screenshots();

private:
    ClaimEntry& entry() { return m_screen->entry(); }
    ClaimFormView* form() { return m_screen->form(); }

    std::unique_ptr<test::TempDatabase> m_db;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;
    std::unique_ptr<TfrmClaimForm> m_screen;
};

void TestClaimForm0805::init() {
    m_db = std::make_unique<test::TempDatabase>();
    SettingsRow(m_db->db()).ensureExists();
    m_prompts = std::make_unique<test::ScriptedPrompts>();
    m_screen = std::make_unique<TfrmClaimForm>(m_db->db());
    m_screen->prepare();
    m_screen->resize(1100, 800);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    entry().setToday(QDate(2026, 11, 2));
    m_screen->openClaim(QStringLiteral("0"));
}

void TestClaimForm0805::cleanup() {
    m_screen.reset();
    m_prompts.reset();
    m_db.reset();
}

void TestClaimForm0805::screenOfTheOlderForm() {
    QCOMPARE(m_screen->windowTitle(), s("CMS 1500 - 08/05  (With NPI)"));
    QVERIFY(!m_screen->isPermanent());
    QCOMPARE(m_screen->templateLabel()->text(), s("Template:"));
    QVERIFY(m_screen->applyTemplateButton()->isHidden());
    QVERIFY(m_screen->enlargeButton()->isHidden() ||
            !m_screen->enlargeButton()->isVisibleTo(m_screen.get()));
    // New claims start with the older form's defaults: no ICD indicator.
    QCOMPARE(entry().state(), ClaimEntry::State::Inserting);
    QCOMPARE(entry().text(s("use4DigitSvcYear")), s("Y"));
    QCOMPARE(entry().text(s("edt_21_icd_ind")), QString());
    QCOMPARE(entry().text(s("edD_31_3")), s("11/02/2026"));
    // Hints that differ from the newer form.
    QCOMPARE(form()->lineEdit(s("edtD_15"))->toolTip(), s("Date of Similar Illness"));
    QCOMPARE(form()->lineEdit(s("edt_22_1"))->toolTip(), s("Medicaid Resubmission Code"));
    QCOMPARE(form()->lineEdit(s("edt_24h_4"))->toolTip(), s("EPSDT/Family Plan Indicator"));
    // Diagnosis and procedure boxes are plain boxes.
    QVERIFY(!form()->lineEdit(s("edt_21_1"))->completer());
    QVERIFY(!form()->lineEdit(s("edt_24d_1"))->completer());
    QVERIFY(form()->lineEdit(s("edt_2"))->completer());
}

void TestClaimForm0805::boxesOfTheEdition_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("boxes"); // check boxes of a group; 1 for a text box; 0 absent
    QTest::newRow("8 marital") << "chk_8_1" << 3;
    QTest::newRow("8 employed") << "chk_8_2_1" << 1;
    QTest::newRow("8 student") << "chk_8_2" << 2;
    QTest::newRow("9b sex") << "chk_9" << 2;
    QTest::newRow("9b date") << "edtD_9b" << 1;
    QTest::newRow("9c") << "edt_9c" << 1;
    QTest::newRow("11b employer") << "edt_11b" << 1;
    QTest::newRow("30") << "edt_30" << 1;
    QTest::newRow("no 9b text") << "edt_9b" << 0;
    QTest::newRow("no 11b qualifier") << "edt_11b_qualifier" << 0;
    QTest::newRow("no other claim ID") << "edt_11b_OtherClaimID" << 0;
    QTest::newRow("no 14 qualifier") << "edt_14_qualifier" << 0;
    QTest::newRow("no 15 qualifier") << "edt_15_qualifier" << 0;
    QTest::newRow("no 17 qualifier") << "edt_17_qualifier" << 0;
    QTest::newRow("no ICD indicator") << "edt_21_icd_ind" << 0;
    QTest::newRow("no diagnosis E") << "edt_21_e" << 0;
    QTest::newRow("no diagnosis L") << "edt_21_l" << 0;
    QTest::newRow("no EPSDT") << "edt_24_epsdt_1" << 0;
}

void TestClaimForm0805::boxesOfTheEdition() {
    QFETCH(QString, column);
    QFETCH(int, boxes);
    const ClaimFormBoxes::Box* b = form()->form().box(column);
    if (boxes == 0) {
        QVERIFY2(!b, qPrintable(column));
        return;
    }
    QVERIFY2(b, qPrintable(column));
    if (b->kind == ClaimFormBoxes::Kind::Check)
        QCOMPARE(int(form()->group(column).size()), boxes);
    // Every group of the form is one the screen keeps.
    if (b->kind == ClaimFormBoxes::Kind::Check)
        QVERIFY(entry().edition().checkGroups.contains(column));
}

void TestClaimForm0805::nameBoxLookUps() {
    const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("GONE, OLD")},
                                                     {s("Pt_DOB"), QDate(1950, 5, 5)},
                                                     {s("Pt_StatusMar"), 2},
                                                     {s("Pt_StatusEdu"), 3},
                                                     {s("Pt_StatusEmp"), 1},
                                                     {s("Ot_Sex"), 2},
                                                     {s("Ot_DOB"), QDate(1951, 1, 1)},
                                                     {s("In_EmpName"), s("ACME MILLS")},
                                                     {s("Ot_EmpName"), s("BETA CO")},
                                                     {s("IsActive"), s("N")}});
    const QString payer = insert(
        s("Insurance"),
        Row{{s("Name"), s("ACME HEALTH")}, {s("Street"), s("1 RD")}, {s("City"), s("SALEM")}});
    m_screen->openClaim(QStringLiteral("0"));
    // The exact name of an inactive patient, typed and committed, fills the claim from it.
    enterInto(form(), s("edt_2"), s("gone, old"));
    QCOMPARE(entry().text(s("ID_Patient")), patient);
    QCOMPARE(entry().groupCode(s("chk_8_1")), 2);
    QCOMPARE(entry().groupCode(s("chk_8_2")), 3);
    QCOMPARE(entry().groupCode(s("chk_8_2_1")), 1);
    QCOMPARE(entry().groupCode(s("chk_9")), 2);
    QCOMPARE(form()->lineEdit(s("edtD_9b"))->text(), s("01/01/1951"));
    QCOMPARE(form()->lineEdit(s("edt_11b"))->text(), s("ACME MILLS"));
    QCOMPARE(form()->lineEdit(s("edt_9c"))->text(), s("BETA CO"));
    QVERIFY(static_cast<QAbstractButton*>(form()->editor(s("chk_8_1"), 2))->isChecked());
    // A payer picked, then another name typed over it: the name stays, the block and the
    // link go.
    enterInto(form(), s("edt_Title_1"), s("ACME HEALTH"));
    QCOMPARE(entry().text(s("ID_Insurance")), payer);
    QCOMPARE(entry().text(s("edt_Title_City")), s("SALEM"));
    enterInto(form(), s("edt_Title_1"), s("OTHER PAYER"));
    QCOMPARE(form()->lineEdit(s("edt_Title_1"))->text(), s("OTHER PAYER"));
    QCOMPARE(entry().text(s("edt_Title_1")), s("OTHER PAYER"));
    QCOMPARE(entry().text(s("edt_Title_2")), QString());
    QCOMPARE(entry().text(s("ID_Insurance")), QString());
    // A patient name that names no record: "No" clears the patient's boxes but keeps the name.
    m_prompts->answers.push_back(QMessageBox::No);
    enterInto(form(), s("edt_2"), s("NOBODY, NEW"));
    QCOMPARE(m_prompts->asked.value(0),
             s("Patient Name has changed. Would you like to create a new patient record ?"));
    QCOMPARE(entry().text(s("edt_2")), s("NOBODY, NEW"));
    QCOMPARE(entry().text(s("ID_Patient")), QString());
    QCOMPARE(entry().groupCode(s("chk_8_1")), 0);
    QCOMPARE(entry().text(s("edt_11b")), QString());
    QCOMPARE(entry().text(s("edtD_9b")), QString());
}

void TestClaimForm0805::selfOnlyCopies() {
    typeInto(form(), s("edt_2"), s("DOE, JANE"));
    typeInto(form(), s("edt_5"), s("1 ELM ST"));
    typeInto(form(), s("edtD_3"), s("02281990"));
    QTest::mouseClick(form()->editor(s("chk_3"), 2), Qt::LeftButton);
    // Spouse is an ordinary box here.
    QTest::mouseClick(form()->editor(s("chk_6"), 2), Qt::LeftButton);
    QCOMPARE(entry().text(s("edt_7")), QString());
    QCOMPARE(entry().text(s("edt_4")), QString());
    // Self copies the patient into the insured, sex included.
    QTest::mouseClick(form()->editor(s("chk_6"), 1), Qt::LeftButton);
    QCOMPARE(entry().groupCode(s("chk_6")), 1);
    QCOMPARE(entry().text(s("edt_4")), s("DOE, JANE"));
    QCOMPARE(entry().text(s("edt_7")), s("1 ELM ST"));
    QCOMPARE(entry().text(s("edtD_11a")), s("02/28/1990"));
    QCOMPARE(entry().groupCode(s("chk_11a")), 2);
    QCOMPARE(form()->lineEdit(s("edt_4"))->text(), s("DOE, JANE"));
    // Not on a stored claim.
    QVERIFY(m_screen->runAction(Act::EditCommit));
    typeInto(form(), s("edt_5"), s("9 OAK ST"));
    QTest::mouseClick(form()->editor(s("chk_6"), 1), Qt::LeftButton);
    QTest::mouseClick(form()->editor(s("chk_6"), 1), Qt::LeftButton);
    QCOMPARE(entry().text(s("edt_7")), s("1 ELM ST"));
}

void TestClaimForm0805::totalsAndBalanceDue_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("units");  // units typed after the charge, "" for none
    QTest::addColumn<QString>("units2"); // units changed again, "" for none
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("due");
    QTest::newRow("setting 1, 28 less 29") << 1 << "1"
                                           << ""
                                           << "100.00"
                                           << "100.00"
                                           << "60.00";
    QTest::newRow("setting 1, units 3") << 1 << "3"
                                        << ""
                                        << "300.00"
                                        << "300.00"
                                        << "260.00";
    // Changing the units again multiplies the charge per unit, not the charge shown.
    QTest::newRow("setting 1, units 3 then 2") << 1 << "3"
                                               << "2"
                                               << "200.00"
                                               << "200.00"
                                               << "160.00";
    QTest::newRow("setting 2 keeps the charge") << 2 << "3"
                                                << ""
                                                << "100.00"
                                                << "100.00"
                                                << "60.00";
    QTest::newRow("setting 3 computes nothing") << 3 << "1"
                                                << ""
                                                << "100"
                                                << ""
                                                << "";
}

void TestClaimForm0805::totalsAndBalanceDue() {
    QFETCH(int, setting);
    QFETCH(QString, units);
    QFETCH(QString, units2);
    QFETCH(QString, charge);
    QFETCH(QString, total);
    QFETCH(QString, due);
    entry().setTotalChargesType(setting);
    typeInto(form(), s("edtD_24a_1"), s("11022026"));
    typeInto(form(), s("edt_24g_1"), QString());
    typeInto(form(), s("edt_24f_1"), s("100"));
    typeInto(form(), s("edt_24g_1"), units);
    if (!units2.isEmpty())
        typeInto(form(), s("edt_24g_1"), units2);
    typeInto(form(), s("edt_29"), s("40"));
    form()->focusBox(s("edt_Title_1"));
    QCOMPARE(entry().text(s("edt_24f_1")), charge);
    QCOMPARE(entry().text(s("edt_28")), total);
    QCOMPARE(entry().text(s("edt_30")), due);
    QCOMPARE(form()->lineEdit(s("edt_30"))->text(), due);
    // Leaving box 30 trims and normalises it, whatever the setting.
    typeInto(form(), s("edt_30"), s(" 5.5"));
    form()->focusBox(s("edt_Title_1"));
    QCOMPARE(entry().text(s("edt_30")), s("5.50"));
}

void TestClaimForm0805::secondaryClaimAndWriteBack() {
    // The patient has the other insured's birth date; the claim has none in 9b.
    const QString patient = insert(s("Patient"), Row{{s("Pt_Name"), s("ROE, RITA")},
                                                     {s("Pt_DOB"), QDate(1970, 3, 3)},
                                                     {s("Ot_DOB"), QDate(1940, 4, 4)},
                                                     {s("Ot_Sex"), 1},
                                                     {s("IsActive"), s("Y")}});
    m_screen->openClaim(QStringLiteral("0"));
    enterInto(form(), s("edt_2"), s("ROE, RITA"));
    QCOMPARE(entry().text(s("ID_Patient")), patient);
    typeInto(form(), s("edtD_9b"), QString());
    QTest::mouseClick(form()->editor(s("chk_9"), 1), Qt::LeftButton); // untick: code 0
    typeInto(form(), s("edt_4"), s("ROE, RAY"));
    typeInto(form(), s("edt_9"), s("ROE, OTTO"));
    typeInto(form(), s("edt_9c"), s("OTTO INC"));
    QTest::mouseClick(form()->editor(s("chk_11d"), 1), Qt::LeftButton);
    typeInto(form(), s("edD_31_3"), s("10012026"));
    QVERIFY(m_screen->runAction(Act::EditCommit));
    const QString primary = entry().row().text(s("ID_Claim"));
    QVERIFY(!primary.isEmpty());
    QCOMPARE(m_screen->secondaryButton()->text(), s("Make Secondary Claim"));
    QVERIFY(m_screen->secondaryButton()->isEnabled());

    m_screen->secondaryButton()->click();
    QCOMPARE(entry().modeText(), s("New Secondary Claim"));
    // 11a from the claim's own 9b, which is empty: the patient record is not looked at.
    QCOMPARE(entry().text(s("edtD_11a")), QString());
    QCOMPARE(entry().groupCode(s("chk_11a")), 0);
    QCOMPARE(entry().text(s("edt_4")), s("ROE, OTTO"));
    QCOMPARE(entry().text(s("edt_11b")), s("OTTO INC"));
    QCOMPARE(entry().text(s("edt_9")), s("ROE, RAY"));
    // Box 31's date stays the primary's.
    QCOMPARE(entry().text(s("edD_31_3")), s("10/01/2026"));
    // A referring provider typed on the secondary claim is written back too.
    typeInto(form(), s("edt_17"), s("DR REF"));
    typeInto(form(), s("edt_17b"), s("1234567893"));
    QVERIFY(m_screen->runAction(Act::EditCommit));
    const QString secondary = entry().row().text(s("ID_Claim"));
    QVERIFY(secondary != primary);
    QCOMPARE(stored(s("Claim"), primary, s("ID_Claim_Secondary")), secondary);
    const QString ref = stored(s("Claim"), secondary, s("ID_RefProvider"));
    QVERIFY(!ref.isEmpty());
    QCOMPARE(stored(s("RefProvider"), ref, s("NPINumber")), s("1234567893"));
    QCOMPARE(m_screen->secondaryButton()->text(), s("View Primary Claim"));
}

void TestClaimForm0805::onScreenCheck_data() {
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("red"); // a box coloured when marked
    auto m = [](std::initializer_list<std::pair<const char*, QVariant>> l) {
        QVariantMap r;
        for (const auto& [k, v] : l)
            r.insert(QLatin1String(k), v);
        return r;
    };
    const QString h17 = s("The NPI Number is missing for the referring provider.");
    const QString h21 = s("At least one diagnosis code is required.");
    const QString h1 = s("There is missing information in the Line 01.");
    const QString h31 = s("Please do not include any punctuation or a signature date.");
    QTest::newRow("17 without NPI") << m({{"edt_17", s("DR A")}}) << h17 << true << s("edt_17b");
    QTest::newRow("17 with NPI, no qualifier needed")
        << m({{"edt_17", s("DR A")}, {"edt_17b", s("1234567893")}}) << h17 << false << QString();
    QTest::newRow("21 filled, no indicator needed")
        << m({{"edt_21_1", s("250.00")}}) << h21 << false << QString();
    QTest::newRow("21 empty") << m({}) << h21 << true << s("edt_21_1");
    QTest::newRow("line 1 without pointer check or NPI") << m({{"edtD_24a_1", s("11/02/2026")},
                                                               {"edtD_24a_TO1", s("11/02/2026")},
                                                               {"edt_24b_1", s("11")},
                                                               {"edt_24d_1", s("99213")},
                                                               {"edt_24e_1", s("Z")},
                                                               {"edt_24f_1", s("10.00")},
                                                               {"edt_24g_1", s("1")}})
                                                         << h1 << false << QString();
    QTest::newRow("line 1 missing units")
        << m({{"edtD_24a_1", s("11/02/2026")}}) << h1 << true << s("edt_24g_1");
    QTest::newRow("31 date alone is enough")
        << m({{"edD_31_3", s("11/02/2026")}}) << h31 << false << QString();
    QTest::newRow("31 second line alone is enough")
        << m({{"edD_31_3", QString()}, {"edt_31_2", s("MD")}}) << h31 << false << QString();
    QTest::newRow("31 all three empty")
        << m({{"edD_31_3", QString()}}) << h31 << true << s("edt_31_1");
}

void TestClaimForm0805::onScreenCheck() {
    QFETCH(QVariantMap, values);
    QFETCH(QString, hint);
    QFETCH(bool, marked);
    QFETCH(QString, red);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QVERIFY(entry().setBox(it.key(), it.value().toString()));
    m_prompts->answers.push_back(QMessageBox::No);
    QVERIFY(m_screen->runAction(Act::FileScrub));
    QCOMPARE(form()->markHints().contains(hint), marked);
    if (marked)
        QVERIFY(form()->isMarked(red));
}

void TestClaimForm0805::scrubReviewFocus_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::newRow("21") << "21"
                        << "edt_21_1";
    QTest::newRow("17 on the name") << "17"
                                    << "edt_17";
    QTest::newRow("03 (GEN) on the first sex box") << "03 (GEN)"
                                                   << "chk_3_1";
    QTest::newRow("24 (3J) on the line's NPI") << "24 (3J)"
                                               << "edt_rendprov_npi_3";
    QTest::newRow("21 ICD has no box here") << "21 ICD"
                                            << "edt_Title_1";
}

void TestClaimForm0805::scrubReviewFocus() {
    QFETCH(QString, code);
    QFETCH(QString, box);
    const QStringList keys = ClaimJson::import(m_db->db(), sampleClaimJson());
    QPointer<TfrmClaimForm> review =
        TfrmClaimForm::openScrubReview(m_db->db(), nullptr, keys.value(0), code);
    QVERIFY(review);
    QVERIFY(QTest::qWaitForWindowExposed(review.data()));
    review->activateWindow();
    QTRY_COMPARE(review->form()->editorByName(box), QApplication::focusWidget());
    QCOMPARE(review->windowTitle(), s("CMS 1500 - 08/05  (With NPI)"));
    // The check ran as the window opened.
    QVERIFY(review->entry().scrubCaption() == s("Rescrub"));
    QVERIFY(!review->isActionEnabled(Act::FileNew));
    review->close();
    QTRY_VERIFY(!review);
}

void TestClaimForm0805::moduleOfTheEdition() {
    const ModuleRegistry::Module* m = ModuleRegistry::find(0, ModuleRegistry::Edition::Form0805);
    QVERIFY(m && m->create);
    QVERIFY(!m->permanent);
    QCOMPARE(m->caption, s("CMS 1500 - 08/05  (With NPI)"));
    std::unique_ptr<TfrmBaseSDI> made(m->create(nullptr));
    auto* screen = qobject_cast<TfrmClaimForm*>(made.get());
    QVERIFY(screen);
    // Made on opening, it already shows a new claim.
    QCOMPARE(screen->entry().state(), ClaimEntry::State::Inserting);
    const ModuleRegistry::Module* other =
        ModuleRegistry::find(0, ModuleRegistry::Edition::Form0212);
    QVERIFY(other && other->permanent);
}

void TestClaimForm0805::screenshots() {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("ZENTRIX6_SHOT_DIR not set");
    const QStringList keys = ClaimJson::import(m_db->db(), sampleClaimJson());
    for (const QString& key : {QStringLiteral("0"), keys.value(0)}) {
        m_screen->openClaim(key);
        QApplication::processEvents();
        const QString name = QStringLiteral("%1/claim0805-%2.png")
                                 .arg(dir, key == QLatin1String("0") ? "empty" : "filled");
        QVERIFY(form()->canvas()->grab().save(name));
    }
    QVERIFY(m_screen->grab().save(dir + QStringLiteral("/claim0805-screen.png")));
}

QTEST_MAIN(TestClaimForm0805)
#include "tst_claimform0805.moc"
