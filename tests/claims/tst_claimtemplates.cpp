// Claim templates on both editions: the template screens (opening, picker, name, the
// patient-name warning, Save, Save New, Delete, Cancel) and templates applied to new claims on
// the claim screens, whose pickers follow every change at once.
#include "TestSupport.h"
#include "Typing.h"
#include "claims/ClaimEntry.h"
#include "claims/ui/ClaimFormView.h"
#include "claims/ui/TfrmClaimDefaultForm.h"
#include "claims/ui/TfrmClaimDefaultForm0212.h"
#include "claims/ui/TfrmClaimForm.h"
#include "claims/ui/TfrmClaimForm0212.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"

#include "../app/AppTestSupport.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QtTest>

using namespace z6;
using z6::test::typeInto;

namespace {

QString s(const char* t) {
    return QString::fromLatin1(t);
}

QString insert(const QString& table, const Row& row) {
    return RecordTable(MainDB::instance(), table).insert(row);
}

int count(const QString& table) {
    return RecordTable(MainDB::instance(), table).count();
}

QString stored(const QString& table, const QString& key, const QString& column) {
    const std::optional<Row> r = RecordTable(MainDB::instance(), table).byKey(key);
    return r ? r->text(column) : QString();
}

QStringList pickerNames(const QComboBox* box) {
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

} // namespace

class TestClaimTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void modulesOfBothEditions();
    void emptyTableStartsANewTemplate_data();
    void emptyTableStartsANewTemplate();
    void saveNameAndPatientWarning_data();
    void saveNameAndPatientWarning();
    void pickerShowsTheChosenTemplate();
    void saveNewCancelAndDelete();
    void renameAndDeleteRefreshClaimPickers();
    void templatesStartNewClaims_data();
    void templatesStartNewClaims();
    void screenshots();

private:
    // A template screen of the edition, shown and opened as the module opens it.
    std::unique_ptr<TfrmClaimEntry> templateScreen(bool e0805);
    std::unique_ptr<TfrmClaimEntry> claimScreen(bool e0805);

    std::unique_ptr<test::TempDatabase> m_db;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;
};

void TestClaimTemplates::init() {
    m_db = std::make_unique<test::TempDatabase>();
    SettingsRow(m_db->db()).ensureExists();
    m_prompts = std::make_unique<test::ScriptedPrompts>();
}

void TestClaimTemplates::cleanup() {
    m_prompts.reset();
    m_db.reset();
}

std::unique_ptr<TfrmClaimEntry> TestClaimTemplates::templateScreen(bool e0805) {
    std::unique_ptr<TfrmClaimEntry> w;
    if (e0805)
        w = std::make_unique<TfrmClaimDefaultForm>(m_db->db());
    else
        w = std::make_unique<TfrmClaimDefaultForm0212>(m_db->db());
    w->prepare();
    w->resize(1100, 800);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    w->openClaim(QStringLiteral("0"));
    return w;
}

std::unique_ptr<TfrmClaimEntry> TestClaimTemplates::claimScreen(bool e0805) {
    std::unique_ptr<TfrmClaimEntry> w;
    if (e0805)
        w = std::make_unique<TfrmClaimForm>(m_db->db());
    else
        w = std::make_unique<TfrmClaimForm0212>(m_db->db());
    w->prepare();
    w->resize(1100, 800);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    w->openClaim(QStringLiteral("0"));
    return w;
}

void TestClaimTemplates::modulesOfBothEditions() {
    using E = ModuleRegistry::Edition;
    for (E edition : {E::Form0212, E::Form0805}) {
        const ModuleRegistry::Module* m = ModuleRegistry::find(13, edition);
        QVERIFY(m && m->create);
        QVERIFY(!m->permanent);
        QCOMPARE(m->caption, s("Create Template - Do Not Enter Patient Data Here"));
        std::unique_ptr<TfrmBaseSDI> made(m->create(nullptr));
        auto* screen = qobject_cast<TfrmClaimEntry*>(made.get());
        QVERIFY(screen);
        QVERIFY(screen->entry().isTemplate());
        QCOMPARE(screen->entry().edition().id,
                 edition == E::Form0805 ? ClaimEdition::Id::Form0805 : ClaimEdition::Id::Form0212);
        QCOMPARE(screen->templateLabel()->text(),
                 edition == E::Form0805 ? s("Template:") : s("Select Template:"));
    }
}

void TestClaimTemplates::emptyTableStartsANewTemplate_data() {
    QTest::addColumn<bool>("e0805");
    QTest::newRow("02/12") << false;
    QTest::newRow("08/05") << true;
}

void TestClaimTemplates::emptyTableStartsANewTemplate() {
    QFETCH(bool, e0805);
    auto w = templateScreen(e0805);
    QVERIFY(w);
    ClaimEntry& e = w->entry();
    QCOMPARE(e.state(), ClaimEntry::State::Inserting);
    QCOMPARE(w->templateHeading()->text(), s("Template Field Values - New"));
    // A template gets only its own three defaults: no date, no ICD indicator.
    QCOMPARE(e.text(s("use4DigitSvcYear")), s("Y"));
    QCOMPARE(e.text(s("IsActive")), s("Y"));
    QCOMPARE(e.text(s("isPaid")), s("N"));
    QCOMPARE(e.text(s("edD_31_3")), QString());
    QCOMPARE(e.text(s("edt_21_icd_ind")), QString());
    // The orange panel without what belongs to a claim.
    QCOMPARE(w->panel()->palette().color(QPalette::Window), QColor(255, 128, 64));
    QVERIFY(!w->modeLabel()->isVisible());
    QVERIFY(!w->statusLabel()->isVisible());
    QVERIFY(!w->secondaryButton()->isVisible());
    QVERIFY(!w->applyTemplateButton()->isVisible());
    QVERIFY(w->templateNameBox()->isVisible());
    QVERIFY(!w->isActionEnabled(Act::FilePrint));
    QVERIFY(!w->isActionEnabled(Act::FileSave));
    QVERIFY(!w->isActionEnabled(Act::FileScrub));
}

void TestClaimTemplates::saveNameAndPatientWarning_data() {
    QTest::addColumn<bool>("e0805");
    QTest::addColumn<QString>("patient");
    QTest::newRow("02/12") << false << QString();
    QTest::newRow("08/05") << true << QString();
    QTest::newRow("02/12 with a patient name") << false << s("DOE, JANE");
    QTest::newRow("08/05 with a patient name") << true << s("DOE, JANE");
}

void TestClaimTemplates::saveNameAndPatientWarning() {
    QFETCH(bool, e0805);
    QFETCH(QString, patient);
    auto w = templateScreen(e0805);
    QVERIFY(w);
    ClaimFormView* form = w->form();
    typeInto(w->templateNameBox(), s("North Clinic"));
    typeInto(form->lineEdit(s("edt_33_1")), s("NORTH CLINIC"));
    typeInto(form->lineEdit(s("edt_33_2")), s("1 MAIN ST"));
    typeInto(form->lineEdit(s("edt_25")), s("123456789"));
    QTest::mouseClick(form->editor(s("chk_27"), 1), Qt::LeftButton);
    if (!patient.isEmpty())
        typeInto(form->lineEdit(s("edt_2")), patient);
    QCOMPARE(w->templateHeading()->text(), s("Template Field Values - New"));
    QVERIFY(w->runAction(Act::EditCommit));

    const QString warning =
        s("The Create Template does NOT create claims for patients.  It is for data that is "
          "common for many claims and is used in the CMS 1500 Form screen.");
    QCOMPARE(m_prompts->told.contains(warning), !patient.isEmpty());
    // Saved all the same, in ClaimDefault only, stamped like a claim, nothing written back.
    QCOMPARE(count(s("ClaimDefault")), 1);
    QCOMPARE(count(s("Claim")), 0);
    QCOMPARE(count(s("Provider")), 0);
    QCOMPARE(count(s("Patient")), 0);
    const QString key = w->entry().row().text(s("ID_Claim"));
    QCOMPARE(stored(s("ClaimDefault"), key, s("ClaimDefaultName")), s("North Clinic"));
    QCOMPARE(stored(s("ClaimDefault"), key, s("edt_33_1")), s("NORTH CLINIC"));
    QCOMPARE(stored(s("ClaimDefault"), key, s("chk_27")), s("1"));
    QCOMPARE(stored(s("ClaimDefault"), key, s("Status")), s("SAVE"));
    QVERIFY(!stored(s("ClaimDefault"), key, s("CreateUser")).isEmpty());
    QCOMPARE(stored(s("ClaimDefault"), key, s("edt_2")), patient);
    // The picker shows the new template; the screen shows it as stored.
    QCOMPARE(pickerNames(w->templateBox()), QStringList{s("North Clinic")});
    QCOMPARE(w->templateBox()->currentText(), s("North Clinic"));
    QCOMPARE(w->entry().claimToOpen().key, key);
    QCOMPARE(w->templateHeading()->text(), s("Template Field Values - View"));
    QVERIFY(w->isActionEnabled(Act::EditDelete));

    // A new claim made from it carries what it holds, the patient name too.
    auto claim = claimScreen(e0805);
    QVERIFY(claim);
    QCOMPARE(claim->entry().state(), ClaimEntry::State::Inserting);
    QCOMPARE(claim->entry().text(s("edt_33_1")), s("NORTH CLINIC"));
    QCOMPARE(claim->entry().text(s("edt_2")), patient);
    QCOMPARE(claim->entry().groupCode(s("chk_27")), 1);
    QVERIFY(static_cast<QAbstractButton*>(claim->form()->editor(s("chk_27"), 1))->isChecked());
}

void TestClaimTemplates::pickerShowsTheChosenTemplate() {
    const QString plain = insert(s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("A Plain")},
                                                        {s("edt_33_1"), s("PLAIN CLINIC")}});
    const QString po = insert(s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("B Post")},
                                                     {s("edt_33_1"), s("POST CLINIC")},
                                                     {s("edt_provider_po_street"), s("PO BOX 9")},
                                                     {s("chk_25"), 2}});
    // The last template used is shown first.
    SettingsRow(m_db->db()).set(Row{{s("ID_ClaimDefault"), po}});
    auto w = templateScreen(false);
    QVERIFY(w);
    ClaimEntry& e = w->entry();
    QCOMPARE(e.state(), ClaimEntry::State::Shown);
    QCOMPARE(w->templateBox()->currentText(), s("B Post"));
    QCOMPARE(e.claimToOpen().key, po);
    QCOMPARE(w->form()->lineEdit(s("edt_33_1"))->text(), s("POST CLINIC"));
    QCOMPARE(w->templateNameBox()->text(), s("B Post"));
    QVERIFY(w->form()->isPoBoxVisible());
    QVERIFY(static_cast<QAbstractButton*>(w->form()->editor(s("chk_25"), 2))->isChecked());
    // Choosing the other one shows it, its boxes and its check boxes.
    w->templateBox()->setCurrentIndex(w->templateBox()->findText(s("A Plain")));
    QCOMPARE(e.claimToOpen().key, plain);
    QCOMPARE(w->form()->lineEdit(s("edt_33_1"))->text(), s("PLAIN CLINIC"));
    QVERIFY(!w->form()->isPoBoxVisible());
    QVERIFY(!static_cast<QAbstractButton*>(w->form()->editor(s("chk_25"), 2))->isChecked());
    // Typing a patient name over a template that has none asks nothing.
    typeInto(w->form()->lineEdit(s("edt_2")), s("SOMEONE"));
    w->form()->focusBox(s("edt_Title_1"));
    QVERIFY(m_prompts->asked.isEmpty());
    QCOMPARE(w->templateHeading()->text(), s("Template Field Values - Edit"));
    // While a template is being edited the picker waits.
    QVERIFY(!w->templateBox()->isEnabled());
}

void TestClaimTemplates::saveNewCancelAndDelete() {
    const QString first = insert(
        s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("First")}, {s("edt_32_1"), s("HALL A")}});
    auto w = templateScreen(true);
    QVERIFY(w);
    ClaimEntry& e = w->entry();
    QCOMPARE(e.claimToOpen().key, first);
    // Cancel goes back to the template as stored.
    typeInto(w->form()->lineEdit(s("edt_32_1")), s("HALL Z"));
    QVERIFY(w->runAction(Act::EditCancel));
    QCOMPARE(e.state(), ClaimEntry::State::Shown);
    QCOMPARE(w->form()->lineEdit(s("edt_32_1"))->text(), s("HALL A"));
    // Save New: a copy under a new key, the original untouched.
    typeInto(w->form()->lineEdit(s("edt_32_1")), s("HALL B"));
    typeInto(w->templateNameBox(), s("Second"));
    QVERIFY(w->runAction(Act::EditSaveNew));
    const QString second = e.claimToOpen().key;
    QVERIFY(second != first);
    QCOMPARE(count(s("ClaimDefault")), 2);
    QCOMPARE(stored(s("ClaimDefault"), first, s("edt_32_1")), s("HALL A"));
    QCOMPARE(stored(s("ClaimDefault"), second, s("edt_32_1")), s("HALL B"));
    QCOMPARE(pickerNames(w->templateBox()), (QStringList{s("First"), s("Second")}));
    QCOMPARE(w->templateBox()->currentText(), s("Second"));

    // Delete asks; No keeps the template.
    m_prompts->answers.push_back(QMessageBox::No);
    QVERIFY(w->runAction(Act::EditDelete));
    QCOMPARE(m_prompts->asked.last(), s("Are you sure that you want to delete this record?"));
    QCOMPARE(count(s("ClaimDefault")), 2);
    // Yes deletes it and shows the first one left.
    m_prompts->answers.push_back(QMessageBox::Yes);
    QVERIFY(w->runAction(Act::EditDelete));
    QCOMPARE(count(s("ClaimDefault")), 1);
    QCOMPARE(pickerNames(w->templateBox()), QStringList{s("First")});
    QCOMPARE(e.claimToOpen().key, first);
    QCOMPARE(w->form()->lineEdit(s("edt_32_1"))->text(), s("HALL A"));
    // Deleting the last one leaves the screen empty.
    m_prompts->answers.push_back(QMessageBox::Yes);
    QVERIFY(w->runAction(Act::EditDelete));
    QCOMPARE(count(s("ClaimDefault")), 0);
    QCOMPARE(e.state(), ClaimEntry::State::Empty);
    QCOMPARE(w->templateBox()->count(), 0);
    QCOMPARE(w->form()->lineEdit(s("edt_32_1"))->text(), QString());
    QVERIFY(!w->isActionEnabled(Act::EditDelete));
}

void TestClaimTemplates::renameAndDeleteRefreshClaimPickers() {
    const QString one = insert(s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("Alpha")}});
    insert(s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("Beta")}});
    // Both claim screens are open beside the template screen.
    auto c0212 = claimScreen(false);
    auto c0805 = claimScreen(true);
    QVERIFY(c0212 && c0805);
    QCOMPARE(pickerNames(c0212->templateBox()), (QStringList{s("Alpha"), s("Beta")}));
    auto w = templateScreen(false);
    QVERIFY(w);
    w->templateBox()->setCurrentIndex(0);
    QCOMPARE(w->entry().claimToOpen().key, one);
    typeInto(w->templateNameBox(), s("Zulu"));
    QVERIFY(w->runAction(Act::EditCommit));
    QCOMPARE(stored(s("ClaimDefault"), one, s("ClaimDefaultName")), s("Zulu"));
    for (TfrmClaimEntry* screen : {w.get(), c0212.get(), c0805.get()})
        QCOMPARE(pickerNames(screen->templateBox()), (QStringList{s("Beta"), s("Zulu")}));
    QCOMPARE(w->templateBox()->currentText(), s("Zulu"));
    m_prompts->answers.push_back(QMessageBox::Yes);
    QVERIFY(w->runAction(Act::EditDelete));
    for (TfrmClaimEntry* screen : {w.get(), c0212.get(), c0805.get()})
        QCOMPARE(pickerNames(screen->templateBox()), QStringList{s("Beta")});
    // The last one gone, claims start from the built-in defaults again.
    m_prompts->answers.push_back(QMessageBox::Yes);
    QVERIFY(w->runAction(Act::EditDelete));
    c0212->openClaim(QStringLiteral("0"));
    QCOMPARE(c0212->entry().state(), ClaimEntry::State::Inserting);
    QCOMPARE(c0212->entry().text(s("edt_21_icd_ind")), s("0"));
    QCOMPARE(c0212->templateBox()->count(), 0);
}

void TestClaimTemplates::templatesStartNewClaims_data() {
    QTest::addColumn<bool>("e0805");
    QTest::newRow("02/12") << false;
    QTest::newRow("08/05") << true;
}

void TestClaimTemplates::templatesStartNewClaims() {
    QFETCH(bool, e0805);
    const QString provider = insert(s("Provider"), Row{{s("Name"), s("DR WHO")}});
    const QString one = insert(s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("One")},
                                                      {s("ID_Provider"), provider},
                                                      {s("edt_33_1"), s("DR WHO")},
                                                      {s("edt_24b_1"), s("11")},
                                                      {s("chk_25"), 1},
                                                      {s("use4DigitSvcYear"), s("N")},
                                                      {s("IsActive"), s("N")},
                                                      {s("isPaid"), s("Y")}});
    // One template: a new claim starts from it at once, links included.
    auto claim = claimScreen(e0805);
    QVERIFY(claim);
    ClaimEntry& e = claim->entry();
    e.setToday(QDate(2026, 11, 2));
    QCOMPARE(e.state(), ClaimEntry::State::Inserting);
    QCOMPARE(e.text(s("ID_Provider")), provider);
    QCOMPARE(e.text(s("edt_24b_1")), s("11"));
    QCOMPARE(e.text(s("use4DigitSvcYear")), s("N"));
    QCOMPARE(e.text(s("ClaimDefaultName")), QString());
    QVERIFY(static_cast<QAbstractButton*>(claim->form()->editor(s("chk_25"), 1))->isChecked());
    QCOMPARE(e.lastTemplate(), one);
    // The older form keeps the template's own flags; the newer one resets them.
    QCOMPARE(e.text(s("IsActive")), e0805 ? s("N") : s("Y"));
    QCOMPARE(e.text(s("isPaid")), e0805 ? s("Y") : s("N"));
    QCOMPARE(e.text(s("edt_21_icd_ind")), e0805 ? QString() : s("0"));

    // Two templates: nothing until a template is applied or typing starts.
    const QString two = insert(s("ClaimDefault"),
                               Row{{s("ClaimDefaultName"), s("Two")}, {s("edt_33_1"), s("DR NO")}});
    claim->openClaim(QStringLiteral("0"));
    QCOMPARE(e.state(), ClaimEntry::State::Empty);
    QCOMPARE(claim->form()->lineEdit(s("edt_33_1"))->text(), QString());
    claim->templateBox()->setCurrentIndex(claim->templateBox()->findText(s("Two")));
    typeInto(claim->form()->lineEdit(s("edt_1a")), s("X1"));
    QCOMPARE(e.state(), ClaimEntry::State::Inserting);
    QCOMPARE(e.text(s("edt_33_1")), s("DR NO"));
    QCOMPARE(e.text(s("edt_1a")), s("X1"));
    QCOMPARE(e.lastTemplate(), two);
    QCOMPARE(e.text(s("edD_31_3")), s("11/02/2026"));
    QVERIFY(e.save().saved);
    // Nothing links the claim to its template.
    const QString key = e.row().text(s("ID_Claim"));
    QCOMPARE(stored(s("Claim"), key, s("edt_33_1")), s("DR NO"));
    QCOMPARE(stored(s("Claim"), key, s("ID_Claim")), key);
}

void TestClaimTemplates::screenshots() {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("ZENTRIX6_SHOT_DIR not set");
    insert(s("ClaimDefault"), Row{{s("ClaimDefaultName"), s("North Clinic")},
                                  {s("edt_33_1"), s("NORTH CLINIC")},
                                  {s("edt_33_2"), s("1 MAIN ST")},
                                  {s("edt_33_city"), s("SALEM")},
                                  {s("edt_33_state"), s("OR")},
                                  {s("edt_33_zip"), s("97301")},
                                  {s("edt_25"), s("123456789")},
                                  {s("chk_25"), 2},
                                  {s("chk_27"), 1},
                                  {s("edt_32_1"), s("NORTH HALL")},
                                  {s("edt_24b_1"), s("11")},
                                  {s("edt_31_1"), s("J SMITH MD")}});
    for (bool e0805 : {false, true}) {
        auto w = templateScreen(e0805);
        QVERIFY(w);
        QApplication::processEvents();
        const QString name = QStringLiteral("%1/template%2.png").arg(dir, e0805 ? "0805" : "0212");
        QVERIFY(w->grab().save(name));
        QVERIFY(w->form()->canvas()->grab().save(
            QStringLiteral("%1/template%2-form.png").arg(dir, e0805 ? "0805" : "0212")));
    }
}

QTEST_MAIN(TestClaimTemplates)
#include "tst_claimtemplates.moc"
