// Editing rows in the detail pane of a list-and-detail screen: New, Save, Cancel, Delete, the
// grid following the posted row, only changed columns written, phone and date boxes.

#include "../app/AppTestSupport.h"
#include "TestSupport.h"
#include "Typing.h"

#include "data/RecordTable.h"
#include "data/Row.h"
#include "screens/FindPanel.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/TfrmBaseSDIGridDetail.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace z6;
using z6::test::typeInto;

namespace {

// Providers by name, with a phone box and the PO box check box.
class ProviderScreen : public TfrmBaseSDIGridDetail {
public:
    // The query comes first, since openRecords needs it and returns the editor that the boxes are
    // then bound to; prepare() runs last, when each box has its column.
    ProviderScreen() : TfrmBaseSDIGridDetail(QStringLiteral("frmTestProvider")) {
        // Name is the first list column, which is why names() reads column 0 of the model.
        ListQuery q(QStringLiteral("Provider"), QStringLiteral("ID_Provider"),
                    {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Name")},
                     {QStringLiteral("City"), QStringLiteral("City"), QStringLiteral("City")}});
        // The screen works on MainDB::instance() while the tests read through m_db; the rows saved
        // here are found there, so both reach the same database.
        RecordEditor* ed = openRecords(MainDB::instance(), QStringLiteral("Provider"), q);
        auto* form = new QFormLayout(detailPane());
        name = new QLineEdit(detailPane());
        city = new QLineEdit(detailPane());
        phone = new QLineEdit(detailPane());
        poBox = new QCheckBox(detailPane());
        form->addRow(QStringLiteral("Name"), name);
        form->addRow(QStringLiteral("City"), city);
        form->addRow(QStringLiteral("Phone #"), phone);
        form->addRow(QStringLiteral("PO"), poBox);
        ed->bindText(name, QStringLiteral("Name"));
        ed->bindText(city, QStringLiteral("City"));
        ed->bindPhone(phone, QStringLiteral("Phone"));
        // Ticked is stored as Y and unticked as N. Any other stored value shows as unticked and
        // must survive a save in which the box was not clicked.
        ed->bindCheck(poBox, QStringLiteral("PO_Box_Checks"), QStringLiteral("Y"),
                      QStringLiteral("N"));
        prepare();
    }
    // Gives a new row its N before the user touches anything; newSaveMovesToThePostedRow never
    // clicks the box and still finds N stored.
    void NewRecordDefaults(Row& row) override {
        row.set(QStringLiteral("PO_Box_Checks"), QStringLiteral("N"));
    }
    // Throwing an Error here refuses the save: runAction returns false, the message is told to the
    // user and the editor stays in editing.
    void BeforePost(Row& row, bool) override {
        ++beforePosts;
        if (row.text(QStringLiteral("Name")) == QLatin1String("refuse"))
            throw Error(QStringLiteral("Not this name."));
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->index(r, 0).data().toString();
        return out;
    }
    // Owned by the detail pane they were created in, so they live as long as the screen does.
    QLineEdit *name, *city, *phone;
    QCheckBox* poBox;
    int beforePosts = 0;
};

} // namespace

// Each test starts from the two providers that init() inserts. Tests that open a screen create
// ScriptedPrompts before it: questions are collected in asked and answered from answers, and
// notices are collected in told, so a test can check what the user would have seen.
class TestRecordEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Baker goes in before Adams, yet the tests expect Adams on row 0, so the list's order comes
    // from its sorting and not from insertion. Baker's X is neither of the check box's two values,
    // and Adams has a phone number of seven digits; later tests depend on both.
    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        RecordTable t(m_db->db(), QStringLiteral("Provider"));
        t.insert({{QStringLiteral("Name"), QStringLiteral("Baker Clinic")},
                  {QStringLiteral("City"), QStringLiteral("Austin")},
                  {QStringLiteral("PO_Box_Checks"), QStringLiteral("X")}});
        t.insert({{QStringLiteral("Name"), QStringLiteral("Adams Therapy")},
                  {QStringLiteral("Phone"), QStringLiteral("5551234")}});
    }
    // Qt Test calls this after each test function, so no row is carried over into the next one.
    void cleanup() { m_db.reset(); }

    void newSaveMovesToThePostedRow() {
        test::ScriptedPrompts prompts;
        ProviderScreen s;
        QCOMPARE(s.names(),
                 QStringList({QStringLiteral("Adams Therapy"), QStringLiteral("Baker Clinic")}));
        QVERIFY(s.isActionEnabled(Act::FileNew));
        QVERIFY(!s.isActionEnabled(Act::EditCommit));
        QVERIFY(s.runAction(Act::FileNew));
        QVERIFY(s.editor()->isInserting());
        // While a row is being inserted, New, Delete and the grid are all shut off, so the user
        // cannot leave the unsaved row by choosing another.
        QVERIFY(!s.isActionEnabled(Act::FileNew));
        QVERIFY(!s.isActionEnabled(Act::EditDelete));
        QVERIFY(!s.grid()->isEnabled());
        QCOMPARE(s.name->text(), QString());
        typeInto(s.name, QStringLiteral("Able Care"));
        typeInto(s.phone, QStringLiteral("2125550100"));
        QVERIFY(s.runAction(Act::EditCommit));
        QVERIFY(!s.editor()->isEditing());
        QVERIFY(s.grid()->isEnabled());

        // Read back through a separate RecordTable, so the check sees what was stored and not what
        // the screen holds.
        const auto rows = RecordTable(m_db->db(), QStringLiteral("Provider"))
                              .whereEquals(QStringLiteral("Name"), QStringLiteral("Able Care"));
        QCOMPARE(int(rows.size()), 1);
        const Row& r = rows.front();
        // The test never typed a key, so this one was assigned on the way to the table, as were
        // the change user and date checked below.
        QCOMPARE(r.text(QStringLiteral("ID_Provider")).size(), 38);
        QCOMPARE(r.text(QStringLiteral("Phone")), QStringLiteral("2125550100"));
        QCOMPARE(r.text(QStringLiteral("PO_Box_Checks")), QStringLiteral("N"));
        QVERIFY(!r.isBlank(QStringLiteral("ChangeUser")));
        QVERIFY(r.timestamp(QStringLiteral("ChangeDate")).isValid());
        // "Able Care" sorts before "Adams Therapy", so the new row lands on row 0, and the grid
        // and the editor's key must both have followed it there.
        QCOMPARE(s.names().first(), QStringLiteral("Able Care"));
        QCOMPARE(s.currentRow(), 0);
        QCOMPARE(s.editor()->key(), r.text(QStringLiteral("ID_Provider")));
        QVERIFY(prompts.told.isEmpty());
    }

    void typingEditsAndOnlyChangedColumnsAreWritten() {
        test::ScriptedPrompts prompts;
        ProviderScreen s;
        // Making a grid row current loads it into the boxes. Baker is row 1 because the list is
        // sorted by name.
        s.grid()->setCurrentIndex(s.model()->index(1, 0)); // Baker Clinic, PO_Box_Checks "X"
        QCOMPARE(s.name->text(), QStringLiteral("Baker Clinic"));
        QVERIFY(!s.poBox->isChecked());
        QVERIFY(!s.editor()->isEditing());
        typeInto(s.city, QStringLiteral("Dallas"));
        // No action was run to begin editing; typing in a bound box is enough.
        QCOMPARE(s.editor()->state(), RecordEditor::State::Edit);
        QVERIFY(s.runAction(Act::EditCommit));
        const Row stored =
            *RecordTable(m_db->db(), QStringLiteral("Provider")).byKey(s.editor()->key());
        QCOMPARE(stored.text(QStringLiteral("City")), QStringLiteral("Dallas"));
        // The check box could not show "X"; nobody clicked it, so it stays.
        QCOMPARE(stored.text(QStringLiteral("PO_Box_Checks")), QStringLiteral("X"));
    }

    void refusedPostStaysInEditing() {
        test::ScriptedPrompts prompts;
        ProviderScreen s;
        // A newly opened screen stands on row 0, so this types over Adams Therapy.
        typeInto(s.name, QStringLiteral("refuse"));
        QVERIFY(!s.runAction(Act::EditCommit));
        QCOMPARE(prompts.told, QStringList(QStringLiteral("Not this name.")));
        QVERIFY(s.editor()->isEditing());
        QCOMPARE(s.name->text(), QStringLiteral("refuse"));
        // Cancel shows the stored row again, without a question.
        QVERIFY(s.runAction(Act::EditCancel));
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(s.name->text(), QStringLiteral("Adams Therapy"));
        // The refusal came before anything was written, so the table has no row of that name.
        QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Provider"))
                     .whereEquals(QStringLiteral("Name"), QStringLiteral("refuse"))
                     .size(),
                 size_t(0));
    }

    void phoneBoxesKeepDigitsOnly() {
        test::ScriptedPrompts prompts;
        ProviderScreen s;
        // Adams Therapy has a number without its area code.
        QCOMPARE(s.phone->displayText(), QStringLiteral("(___)555-1234"));
        // The area code may stay blank; the seven digits may not.
        QVERIFY(s.phone->hasAcceptableInput());
        // Saved and put back below, so that the partial number tried in between does not reach the
        // later save.
        const QString kept = s.phone->text();
        // Six digits fill the area code 212 and the exchange 555 and leave the last four places
        // blank, which the box must not accept.
        s.phone->setText(QStringLiteral("212555"));
        QVERIFY(!s.phone->hasAcceptableInput());
        s.phone->setText(kept);
        // The brackets, the dash and the blank area code are dropped, leaving the seven digits as
        // stored. phoneShown goes the other way.
        QCOMPARE(RecordEditor::phoneDigits(s.phone->text()), QStringLiteral("5551234"));
        QCOMPARE(RecordEditor::phoneShown(QStringLiteral("2125550100")),
                 QStringLiteral("(212)555-0100"));
        typeInto(s.city, QStringLiteral("Waco"));
        QVERIFY(s.runAction(Act::EditCommit));
        const Row stored =
            *RecordTable(m_db->db(), QStringLiteral("Provider")).byKey(s.editor()->key());
        // Saving another column must not write the box's punctuation into the phone number.
        QCOMPARE(stored.text(QStringLiteral("Phone")), QStringLiteral("5551234"));
    }

    // A key that leaves a masked box as it was (a full phone box, the same digit typed over
    // itself) starts no edit, so leaving the row asks nothing.
    void keysThatChangeNothingStartNoEdit() {
        test::ScriptedPrompts prompts;
        ProviderScreen s;
        s.show();
        QCOMPARE(s.name->text(), QStringLiteral("Adams Therapy"));
        QCOMPARE(s.phone->displayText(), QStringLiteral("(___)555-1234"));
        s.phone->setFocus();
        // Puts the cursor behind the last digit, where the next key finds no place left to fill.
        s.phone->end(false);
        QTest::keyClicks(s.phone, QStringLiteral("7"));
        // In "(___)555-1234" the bracket is position 0, the area code 1 to 3 and the closing
        // bracket 4, so 5 is the first digit after it.
        s.phone->setCursorPosition(5); // the first digit of the exchange
        QTest::keyClicks(s.phone, QStringLiteral("5"));
        QCOMPARE(s.phone->displayText(), QStringLiteral("(___)555-1234"));
        QCOMPARE(s.editor()->state(), RecordEditor::State::Browse);
        QVERIFY(!s.isActionEnabled(Act::EditCommit));
        // With the editor still browsing, closing is allowed without a question.
        QVERIFY(s.closeQuery());
        QVERIFY(prompts.asked.isEmpty());
        // A digit that changes the number does.
        s.phone->setCursorPosition(5);
        // The number now begins with 655, which differs from the stored one, so an edit starts.
        QTest::keyClicks(s.phone, QStringLiteral("6"));
        QCOMPARE(s.editor()->state(), RecordEditor::State::Edit);
    }

    void deleteAsksAndKeepsAPlaceInTheList() {
        test::ScriptedPrompts prompts;
        ProviderScreen s;
        // One answer is used up for each question, in order.
        prompts.answers = {QMessageBox::No};
        // runAction returns true even when the user says No: the action ran and was declined, and
        // the row is still there.
        QVERIFY(s.runAction(Act::EditDelete));
        QCOMPARE(prompts.asked,
                 QStringList(QStringLiteral("Are you sure that you want to delete this record?")));
        QCOMPARE(s.names().size(), 2);
        // One Yes for each of the two deletions that follow.
        prompts.answers = {QMessageBox::Yes, QMessageBox::Yes};
        QVERIFY(s.runAction(Act::EditDelete));
        QCOMPARE(s.names(), QStringList(QStringLiteral("Baker Clinic")));
        // After the first row is deleted, the one that took its place is loaded, so the next
        // Delete acts on Baker Clinic.
        QCOMPARE(s.name->text(), QStringLiteral("Baker Clinic"));
        QVERIFY(s.runAction(Act::EditDelete));
        QVERIFY(s.model()->isEmpty());
        // isHidden() tells whether the pane itself was hidden; isVisible() would be false anyway,
        // because this test never shows the screen.
        QVERIFY(s.detailPane()->isHidden());
        QVERIFY(!s.isActionEnabled(Act::EditDelete));
        // New on an empty table shows the pane; Cancel hides it again.
        QVERIFY(s.runAction(Act::FileNew));
        QVERIFY(!s.detailPane()->isHidden());
        QVERIFY(s.runAction(Act::EditCancel));
        QVERIFY(s.detailPane()->isHidden());
        // The cancelled New must leave nothing behind in the table.
        QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Provider")).count(), 0);
    }

    void unsavedEditsAskOnClose() {
        test::ScriptedPrompts prompts;
        auto* s = new ProviderScreen;
        typeInto(s->name, QStringLiteral("Adams Therapy PC"));
        prompts.answers = {QMessageBox::Yes};
        // Answering Yes saves and then allows the close. closeQuery() only asks, so the screen
        // stays alive until it is deleted below.
        QVERIFY(s->closeQuery());
        QCOMPARE(prompts.asked, QStringList(QStringLiteral("Save Changes?")));
        QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Provider"))
                     .whereEquals(QStringLiteral("Name"), QStringLiteral("Adams Therapy PC"))
                     .size(),
                 size_t(1));
        delete s;
    }

    void halfTypedDateIsRefused() {
        test::ScriptedPrompts prompts;
        RecordTable(m_db->db(), QStringLiteral("Patient"))
            .insert({{QStringLiteral("Pt_Name"), QStringLiteral("Doe, Jane")},
                     {QStringLiteral("Pt_DOB"), QDate(1990, 3, 7)}});
        QWidget pane;
        QLineEdit dob(&pane);
        // Used without a screen, so a refused post reaches the test as a thrown Error and not as a
        // told message.
        RecordEditor ed(m_db->db(), QStringLiteral("Patient"));
        ed.bindDate(&dob, QStringLiteral("Pt_DOB"));
        // The test did not choose the key of the inserted row, so it is read back from the table.
        const QString key = RecordTable(m_db->db(), QStringLiteral("Patient"))
                                .all()
                                .front()
                                .text(QStringLiteral("ID_Patient"));
        QVERIFY(ed.load(key));
        QCOMPARE(dob.text(), QStringLiteral("03/07/1990"));
        dob.setFocus();
        dob.setCursorPosition(0);
        dob.selectAll();
        // Four digits give the month and day but no year, enough to start an edit and too little
        // for a date.
        QTest::keyClicks(&dob, QStringLiteral("0102"));
        QVERIFY(ed.isEditing());
        try {
            ed.post();
            // Reached only if post() did not throw; QFAIL records the failure and returns.
            QFAIL("a half-typed date was posted");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Date must be in the format MM/DD/YYYY."));
        }
        // The refused post keeps the edit open, so the user can complete the date and post again.
        QVERIFY(ed.isEditing());
        dob.selectAll();
        // Month first: 01, 02, 1991 is stored as 2 January 1991.
        QTest::keyClicks(&dob, QStringLiteral("01021991"));
        ed.post();
        QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Patient"))
                     .byKey(key)
                     ->date(QStringLiteral("Pt_DOB")),
                 QDate(1991, 1, 2));
    }

    // The kinds the claim screens bind: dates typed either way, amounts, check-box groups,
    // all shown from a row that a controller keeps.
    void claimKindsOnAKeptRow() {
        RecordEditor ed(m_db->db(), QStringLiteral("Claim"));
        QLineEdit date, money;
        QCheckBox yes, no;
        // No table row is loaded here; the editor shows the values of the row handed to present().
        ed.bindTypedDate(&date, QStringLiteral("edtD_3"));
        ed.bindMoney(&money, QStringLiteral("edt_24f_1"));
        // The column holds the number of the ticked box, 1 for yes and 2 for no, or 0 when neither
        // is ticked.
        ed.bindCheckGroup({{&yes, 1}, {&no, 2}}, QStringLiteral("chk_27"));
        QStringList changed;
        connect(&ed, &RecordEditor::userChanged, this,
                [&changed](const QString& c) { changed << c; });
        int asked = 0;
        // The editor asks through this hook before an edit may begin; returning true allows it,
        // and the count shows how often it asked.
        ed.startEditing = [&asked](const QString&) {
            ++asked;
            return true;
        };
        Row kept{{QStringLiteral("edtD_3"), QDate(1981, 3, 14)},
                 {QStringLiteral("edt_24f_1"), QStringLiteral("25.00")},
                 {QStringLiteral("chk_27"), 2}};
        ed.present(kept, RecordEditor::State::Browse, QStringLiteral("{K}"));
        QCOMPARE(date.text(), QStringLiteral("03/14/1981"));
        QCOMPARE(money.text(), QStringLiteral("25.00"));
        QVERIFY(!yes.isChecked());
        QVERIFY(no.isChecked());
        // Showing a row is not a change by the user, so the signal must stay silent.
        QVERIFY(changed.isEmpty());

        // Eight digits are a date, shown with slashes once the box is left.
        typeInto(&date, QStringLiteral("07041976"));
        // One question for the whole typed entry, not one for each digit.
        QCOMPARE(asked, 1);
        // The value is already a date while the box still shows bare digits; only the display
        // waits for the box to be left.
        QCOMPARE(ed.value(QStringLiteral("edtD_3")).toDate(), QDate(1976, 7, 4));
        // Emitted by hand, in place of the user leaving the box or pressing Return.
        QMetaObject::invokeMethod(&date, "editingFinished");
        QCOMPARE(date.text(), QStringLiteral("07/04/1976"));
        // Well formed but not a real day, so the check has to go beyond the pattern; takeDates()
        // refuses it with the same message as a half-typed date.
        typeInto(&date, QStringLiteral("02/30/2001"));
        try {
            ed.takeDates();
            QFAIL("a date that does not exist was taken");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Date must be in the format MM/DD/YYYY."));
        }
        // The spaces round an amount are not part of its value.
        typeInto(&money, QStringLiteral(" 12.5 "));
        QCOMPARE(ed.value(QStringLiteral("edt_24f_1")).toString(), QStringLiteral("12.5"));
        // Typed again without spaces, so the box already reads what the row is given below and
        // showing it again need not disturb the cursor.
        typeInto(&money, QStringLiteral("12.5"));

        // A group acts as radio buttons that can all be off.
        yes.click();
        QVERIFY(!no.isChecked());
        // One click moves the column from 2 to 1 and unticks the other box.
        QCOMPARE(ed.value(QStringLiteral("chk_27")).toInt(), 1);
        // Clicking the ticked box again clears the group, which the column records as 0.
        yes.click();
        QCOMPARE(ed.value(QStringLiteral("chk_27")).toInt(), 0);
        QVERIFY(!yes.isChecked() && !no.isChecked());
        // Two clicks, two signals: the unticking of "no" during the first click is not reported as
        // a change of its own.
        QCOMPARE(changed.count(QStringLiteral("chk_27")), 2);

        // The keeper changes a column: only that box is shown again, the cursor of the box
        // being typed in stays.
        money.setFocus();
        // Between the 2 and the point of "12.5". Setting the box's text again would move the
        // cursor to the end, so position 2 shows that the box was left alone.
        money.setCursorPosition(2);
        kept.set(QStringLiteral("edt_24f_1"), QStringLiteral("12.5"));
        kept.set(QStringLiteral("chk_27"), 1);
        ed.presentColumns(kept, {QStringLiteral("edt_24f_1"), QStringLiteral("chk_27")});
        QCOMPARE(money.cursorPosition(), 2);
        // The second click had left both boxes empty; the row's 1 ticks "yes" again.
        QVERIFY(yes.isChecked());
        // The date column was not in the list, so its unaccepted text stays as typed.
        QCOMPARE(date.text(), QStringLiteral("02/30/2001"));
    }

private:
    // Held by pointer so that init() can make a new database for each test and cleanup() can drop
    // it.
    std::unique_ptr<test::TempDatabase> m_db;
};

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
