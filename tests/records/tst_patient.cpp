// The patient list: opening, the find with its "Date Of Birth" rule, inactive patients and
// Archive/Restore, Save New, relation Self, other-insured clearing, box 26, Export and the pick
// hooks a claim screen uses.

#include "../app/AppTestSupport.h"
#include "FakeClaim.h"
#include "TestSupport.h"
#include "Typing.h"

#include "data/RecordTable.h"
#include "data/Row.h"
#include "data/SettingsRow.h"
#include "export/ui/TdlgExport.h"
#include "records/ui/TfrmPatient.h"
#include "screens/FindPanel.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace z6;
using test::FakeClaim;
using z6::test::typeInto;

namespace {

// Reads column 0 row by row as the model lists it, so a comparison with the result checks the sort
// order as well as which patients the filter lets through.
QStringList names(const TfrmPatient& screen) {
    QStringList out;
    for (int r = 0; r < screen.model()->rowCount(); ++r)
        out << screen.model()->index(r, 0).data().toString();
    return out;
}

// Looks a widget up by object name and by type W; a right name with the wrong type counts as not
// found. qFatal ends the whole run, so callers use the result without a null check.
template <typename W> W* box(const TfrmPatient& screen, const char* name) {
    W* w = screen.findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no box %s", name);
    return w;
}

// Picks an entry as a user would. setCurrentIndex alone doesn't emit activated(), which Qt keeps
// for user choices, so the signal is sent by hand once the index is set. The QVERIFY2 leaves only
// this helper when the text is missing: the test is marked as failed, but its next lines still
// run.
void choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
}

// Gives -1 for a name that isn't listed. The number holds only until the next find, sort or
// reload, so the tests look it up again instead of keeping it.
int rowOf(const TfrmPatient& screen, const QString& name) {
    return names(screen).indexOf(name);
}

// Needs at least one row, because rows.first() supplies the current index. The current index is
// set before the loop since setting it can replace the selection; the Select flag then adds rows
// without clearing the ones already chosen.
void selectRows(TfrmPatient& screen, const QList<int>& rows) {
    screen.grid()->clearSelection();
    screen.grid()->setCurrentIndex(screen.model()->index(rows.first(), 0));
    for (int r : rows)
        screen.grid()->selectionModel()->select(
            screen.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Calls findNow() directly instead of pressing Enter, so a refused search text reaches the caller
// as an exception and not as a message.
void find(TfrmPatient& screen, const QString& column, const QString& text) {
    screen.findPanel()->setColumn(column);
    screen.findPanel()->lookFor()->setText(text);
    screen.findNow();
}

} // namespace

// Runs the real patient screen against a temporary database that init() fills with four patients
// and cleanup() drops. A test first writes any settings or rows it needs, then builds its screen,
// acts through boxes, grid or runAction(), and checks both what is listed and what stored() reads
// back from the table. Since the database is new for each test and data row, the tests depend
// neither on their order nor on each other's changes.
class TestPatient : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;
    // Filled by init() under the seeded names. A later rename in the table doesn't touch it, so
    // the old name still leads to the same record.
    QHash<QString, QString> m_keys; // name -> key

    // Reads the record from the table each time, so it shows what was saved and not what the
    // screen holds. The name must be one that init() inserted, because the lookup result is
    // dereferenced directly.
    Row stored(const QString& name) const {
        return *RecordTable(m_db->db(), QStringLiteral("Patient")).byKey(m_keys.value(name));
    }
    // Makes sure the settings row exists before writing the one column. The tests call it before
    // they build the screen that depends on the value.
    void setSetting(const char* column, int value) {
        SettingsRow s(m_db->db());
        s.ensureExists();
        s.set(Row{{QLatin1String(column), value}});
    }

private Q_SLOTS:
    // Qt runs this before each test function, and again for each row of a data-driven one.
    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        RecordTable t(m_db->db(), QStringLiteral("Patient"));
        struct P {
            const char *name, *city, *dob, *active, *insuredId;
        };
        // The rows are picked to tell the rules apart. O'Brien and Archer share a birth date, but
        // only O'Brien is active, so a date find shows whether the active-only condition is on.
        // Archer is inserted last yet sorts first by name, so the list order can't come from the
        // insert order.
        const P patients[] = {
            {"Doe, Jane", "Springfield", "1990-03-07", "Y", "INS100"},
            {"O'Brien, Pat", "Boston", "1990-01-02", "Y", "INS200"},
            {"Smith, Al", "Albany", "1985-05-05", "Y", "INS300"},
            {"Archer, Old", "Denver", "1990-01-02", "N", "INS400"},
        };
        // One test object serves the whole run, so the map still holds keys from the previous
        // test's database.
        m_keys.clear();
        for (const P& p : patients)
            m_keys.insert(
                QLatin1String(p.name),
                t.insert(Row{{QStringLiteral("Pt_Name"), QLatin1String(p.name)},
                             {QStringLiteral("Pt_City"), QLatin1String(p.city)},
                             {QStringLiteral("Pt_DOB"),
                              QDate::fromString(QLatin1String(p.dob), Qt::ISODate)},
                             {QStringLiteral("Pt_Sex"), 2},
                             {QStringLiteral("Pt_StatusEmp"), 1},
                             {QStringLiteral("In_AnotherPlan"), 2},
                             {QStringLiteral("In_Program"), QStringLiteral("2")},
                             {QStringLiteral("IsActive"), QLatin1String(p.active)},
                             {QStringLiteral("In_IDNumber"), QLatin1String(p.insuredId)}}));
        // With 2 no account number is made, so saves in the other tests leave Pt_ID alone. The
        // account number tests set their own value over this one.
        setSetting("ShowWindow4", 2);
    }
    // Runs after a failed test too. The chooser is static and would outlast its test, while the
    // export test's lambda refers to that test's local path, so it has to be removed here.
    void cleanup() {
        TdlgExport::setChooser({});
        m_db.reset();
    }

    void opening() {
        TfrmPatient screen;
        screen.prepare();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Patient List"));
        // Compares the full set of bits, so an extra action fails as much as a missing one. Some
        // names mislead on this screen: EditDuplicate archives, EditReactivate restores and
        // EditEdit exports, as the tests below show.
        QCOMPARE(screen.visibleActions(),
                 actBits(Act::FileNew, Act::EditDelete, Act::EditDuplicate, Act::EditReactivate,
                         Act::EditEdit, Act::EditSaveNew, Act::EditCommit, Act::EditCancel,
                         Act::EditCut, Act::EditCopy, Act::EditPaste, Act::FileExit));
        QStringList columns;
        for (int i = 0; i < screen.findPanel()->columnBox()->count(); ++i)
            columns << screen.findPanel()->columnBox()->itemText(i);
        QCOMPARE(columns, QStringList({"Name", "Address", "City", "State", "Zip Code", "Phone",
                                       "Date Of Birth", "Account #", "Insured ID #"}));
        QVERIFY(screen.grid()->isColumnHidden(9));
        // Only active patients, sorted by name; the first is shown on the "Patient" page.
        QCOMPARE(names(screen), QStringList({"Doe, Jane", "O'Brien, Pat", "Smith, Al"}));
        QCOMPARE(screen.pages()->tabText(screen.pages()->currentIndex()),
                 QStringLiteral("Patient"));
        // Nothing has been selected by the test; the screen itself loads the first listed row into
        // the boxes.
        QCOMPARE(box<QLineEdit>(screen, "edtPtName")->text(), QStringLiteral("Doe, Jane"));
        // The seeded record holds codes, Pt_Sex 2 and In_Program "2", and the combo boxes must
        // turn them into their texts.
        QCOMPARE(box<QComboBox>(screen, "cboPtSex")->currentText(), QStringLiteral("Female"));
        QCOMPARE(box<QComboBox>(screen, "cboInProgram")->currentText(), QStringLiteral("Medicaid"));
        QCOMPARE(screen.includeInactiveBox()->toolTip(),
                 QStringLiteral("Check to Show both Active and Inactive Patients"));
        QVERIFY(screen.isActionEnabled(Act::EditDuplicate));
        QVERIFY(screen.isActionEnabled(Act::FileNew));
        // Save New stays off until there is a change to save; saveNew() checks the other half
        // after typing.
        QVERIFY(!screen.isActionEnabled(Act::EditSaveNew));
    }

    // Qt pairs this with employerFollowsFormType() by name and runs that test once per row, with a
    // new database each time.
    void employerFollowsFormType_data() {
        QTest::addColumn<int>("formType");
        QTest::addColumn<bool>("shown");
        QTest::newRow("08/05") << 1 << true;
        QTest::newRow("02/12") << 2 << false;
    }
    void employerFollowsFormType() {
        QFETCH(int, formType);
        QFETCH(bool, shown);
        setSetting("FormType", formType);
        TfrmPatient screen;
        // isVisible() is true only when the window is shown and the box's tab page is the current
        // one, so both are arranged before the check. Otherwise the "not shown" row would pass for
        // the wrong reason.
        screen.resize(1000, 700);
        screen.show();
        screen.pages()->setCurrentIndex(1);
        QCOMPARE(box<QLineEdit>(screen, "edtInEmpName")->isVisible(), shown);
        QVERIFY(box<QLineEdit>(screen, "edtOtEmpName")->isVisible()); // the other insured's
    }

    void textFind_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The quote has to get through the query as plain text, and the lower-case search must
        // still match "O'Brien".
        QTest::newRow("apostrophe") << "Name"
                                    << "o'brien" << QStringList{"O'Brien, Pat"};
        QTest::newRow("contains, other case") << "Name"
                                              << "  DOE " << QStringList{"Doe, Jane"};
        // Of the four names only "Archer, Old" contains "er", and Archer is inactive, so the right
        // answer is an empty list.
        QTest::newRow("inactive stays hidden") << "Name"
                                               << "er" << QStringList{};
        QTest::newRow("insured id") << "Insured ID #"
                                    << "ins3" << QStringList{"Smith, Al"};
    }
    void textFind() {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TfrmPatient screen;
        find(screen, column, text);
        QCOMPARE(names(screen), expected);
        // Holds for the find without matches too: the button follows the active find, not the
        // number of rows.
        QVERIFY(screen.findPanel()->clearButton()->isEnabled());
    }

    // Month and day need two digits, with or without the slashes. "1/2/1990" names the same day as
    // the first row but is refused for its form, and "02/30/1990" has the right form but is no
    // real date.
    void birthDateFind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("MM/DD/YYYY") << "01/02/1990" << true;
        QTest::newRow("eight digits") << "01021990" << true;
        QTest::newRow("short form") << "1/2/1990" << false;
        QTest::newRow("no such day") << "02/30/1990" << false;
        QTest::newRow("text") << "Jan 2 1990" << false;
    }
    void birthDateFind() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        test::ScriptedPrompts prompts;
        TfrmPatient screen;
        // "s" matches Springfield and Boston but not Albany, which leaves two names. That makes it
        // visible below whether a refused date has disturbed the list.
        find(screen, QStringLiteral("City"), QStringLiteral("s")); // the filter before
        QCOMPARE(names(screen), QStringList({"Doe, Jane", "O'Brien, Pat"}));
        screen.findPanel()->setColumn(QStringLiteral("Date Of Birth"));
        screen.findPanel()->lookFor()->setText(text);
        // Enter in the find box, as the user does.
        QTest::keyClick(screen.findPanel()->lookFor(), Qt::Key_Return);
        if (accepted) {
            QCOMPARE(names(screen), QStringList{"O'Brien, Pat"}); // Archer is archived
            QVERIFY(prompts.told.isEmpty());
        } else {
            // The same refusal comes out in two ways: Enter in the box turns it into a message for
            // the user, while a direct findNow() throws it as an Error. The previous list stays in
            // both cases up to the next good find.
            QCOMPARE(prompts.told, QStringList{"Date must be in the format MM/DD/YYYY."});
            QCOMPARE(names(screen), QStringList({"Doe, Jane", "O'Brien, Pat"}));
            bool threw = false;
            try {
                screen.findNow();
            } catch (const Error& e) {
                threw = e.message() == QLatin1String("Date must be in the format MM/DD/YYYY.");
            }
            QVERIFY(threw);
        }
    }

    // A find text of blanks is ignored and isn't treated as "show everything": the earlier "smith"
    // filter stays. Only clearFind() brings back the three active patients.
    void emptyFindChangesNothing() {
        TfrmPatient screen;
        find(screen, QStringLiteral("Name"), QStringLiteral("smith"));
        find(screen, QStringLiteral("Name"), QStringLiteral("   "));
        QCOMPARE(names(screen), QStringList{"Smith, Al"});
        screen.clearFind();
        QCOMPARE(names(screen).size(), 3);
        QVERIFY(!screen.findPanel()->clearButton()->isEnabled());
    }

    void archiveWithInactiveHidden() {
        TfrmPatient screen;
        selectRows(screen, {rowOf(screen, "Doe, Jane"), rowOf(screen, "Smith, Al")});
        QVERIFY(screen.runAction(Act::EditDuplicate));
        QCOMPARE(stored("Doe, Jane").text(QStringLiteral("IsActive")), QStringLiteral("N"));
        QCOMPARE(stored("Smith, Al").text(QStringLiteral("IsActive")), QStringLiteral("N"));
        QCOMPARE(stored("O'Brien, Pat").text(QStringLiteral("IsActive")), QStringLiteral("Y"));
        // Still listed, on silver, until the next find or clear.
        QCOMPARE(names(screen).size(), 3);
        const QModelIndex doe = screen.model()->index(rowOf(screen, "Doe, Jane"), 0);
        QCOMPARE(doe.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        // Looks at column 3 of a row that was not archived, so the silver must not spill over to
        // its neighbours.
        const QModelIndex obrien = screen.model()->index(rowOf(screen, "O'Brien, Pat"), 3);
        QVERIFY(!obrien.data(Qt::BackgroundRole).isValid());
        // Clearing runs the query again with the active-only condition, and now the two archived
        // rows drop out.
        screen.clearFind();
        QCOMPARE(names(screen), QStringList{"O'Brien, Pat"});
    }

    void archiveAndRestoreWithInactiveShown() {
        TfrmPatient screen;
        find(screen, QStringLiteral("Date Of Birth"), QStringLiteral("01/02/1990"));
        QCOMPARE(names(screen), QStringList{"O'Brien, Pat"});
        // Ticking with a find runs the find again without the active-only condition.
        screen.includeInactiveBox()->setChecked(true);
        // Both have the birth date 01/02/1990; Archer comes first by name, which puts O'Brien at
        // row 1 for the selection below.
        QCOMPARE(names(screen), QStringList({"Archer, Old", "O'Brien, Pat"}));
        QCOMPARE(screen.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::lightGray));
        selectRows(screen, {1});
        QVERIFY(screen.runAction(Act::EditDuplicate));
        // Drops the date find but not the tick, so all four patients are listed, the inactive ones
        // included.
        screen.clearFind();
        QCOMPARE(names(screen).size(), 4);
        QCOMPARE(screen.model()
                     ->index(rowOf(screen, "O'Brien, Pat"), 0)
                     .data(Qt::BackgroundRole)
                     .value<QColor>(),
                 QColor(Qt::lightGray));
        selectRows(screen, {rowOf(screen, "Archer, Old"), rowOf(screen, "O'Brien, Pat")});
        QVERIFY(screen.runAction(Act::EditReactivate));
        QCOMPARE(stored("Archer, Old").text(QStringLiteral("IsActive")), QStringLiteral("Y"));
        QCOMPARE(stored("O'Brien, Pat").text(QStringLiteral("IsActive")), QStringLiteral("Y"));
        // Row 0 is Archer, and its silver goes as soon as it is restored, without a new find.
        QVERIFY(!screen.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        // Unticking brings the active-only condition back.
        RecordTable(m_db->db(), QStringLiteral("Patient"))
            .update(m_keys.value("Smith, Al"),
                    Row{{QStringLiteral("IsActive"), QStringLiteral("N")}});
        // Smith was made inactive straight in the table, without the screen knowing. Its absence
        // below shows that unticking queries the table again and doesn't just filter the rows
        // already loaded.
        screen.includeInactiveBox()->setChecked(false);
        QCOMPARE(names(screen), QStringList({"Archer, Old", "Doe, Jane", "O'Brien, Pat"}));
    }

    // Save New turns a pending edit into a second record: the typed name goes to the copy, and the
    // record being edited keeps its stored values.
    void saveNew() {
        TfrmPatient screen;
        screen.prepare();
        screen.grid()->setCurrentIndex(screen.model()->index(rowOf(screen, "Smith, Al"), 0));
        typeInto(box<QLineEdit>(screen, "edtPtName"), QStringLiteral("Smith, Bo"));
        QVERIFY(screen.isActionEnabled(Act::EditSaveNew));
        QVERIFY(screen.runAction(Act::EditSaveNew));
        QVERIFY(!screen.editor()->isEditing());
        // Read by the original key, so an unchanged name here proves that the save didn't write
        // over the old record.
        const Row old = stored("Smith, Al");
        QCOMPARE(old.text(QStringLiteral("Pt_Name")), QStringLiteral("Smith, Al"));
        const std::vector<Row> copies =
            RecordTable(m_db->db(), QStringLiteral("Patient"))
                .whereEquals(QStringLiteral("Pt_Name"), QStringLiteral("Smith, Bo"));
        QCOMPARE(int(copies.size()), 1);
        const Row& copy = copies.front();
        QVERIFY(copy.text(QStringLiteral("ID_Patient")) != old.text(QStringLiteral("ID_Patient")));
        QCOMPARE(copy.text(QStringLiteral("ID_Patient")).size(), 38);
        // Columns that were not edited must come across unchanged, those for which this test
        // touches no box included.
        for (const char* c : {"Pt_City", "Pt_DOB", "Pt_Sex", "In_IDNumber", "In_Program",
                              "IsActive", "Pt_StatusEmp", "In_AnotherPlan"})
            QCOMPARE(copy.text(QLatin1String(c)), old.text(QLatin1String(c)));
        // The grid moved to the new row.
        QCOMPARE(screen.editor()->key(), copy.text(QStringLiteral("ID_Patient")));
        // The three active patients plus the copy, which is listed because it took over IsActive
        // "Y".
        QCOMPARE(names(screen).size(), 4);
    }

    // Choosing Self fills the insured's fields from the patient's while a new record is being
    // entered. On an existing record it changes the relation and leaves the insured alone, so
    // stored insurance data isn't overwritten.
    void relationSelfCopiesOnInsertOnly() {
        TfrmPatient screen;
        screen.prepare();
        QVERIFY(screen.runAction(Act::FileNew));
        QCOMPARE(screen.pages()->currentIndex(), 0);
        typeInto(box<QLineEdit>(screen, "edtPtName"), QStringLiteral("Roe, Ann"));
        typeInto(box<QLineEdit>(screen, "edtPtStreet"), QStringLiteral("1 Main St"));
        typeInto(box<QLineEdit>(screen, "edtPtCity"), QStringLiteral("Troy"));
        choose(box<QComboBox>(screen, "cboPtState"), QStringLiteral("NY"));
        typeInto(box<QLineEdit>(screen, "edtPtZipCode"), QStringLiteral("12180"));
        typeInto(box<QLineEdit>(screen, "edtPtPhone"), QStringLiteral("5185551234"));
        typeInto(box<QLineEdit>(screen, "edtPtDOB"), QStringLiteral("04051977"));
        choose(box<QComboBox>(screen, "cboPtSex"), QStringLiteral("Female"));
        // Chosen after the patient's boxes are filled, so there is something to copy. The
        // insured's name is checked before the commit, which shows that the copy happens on the
        // choice itself.
        choose(box<QComboBox>(screen, "cboPtRelation"), QStringLiteral("Self"));
        QCOMPARE(box<QLineEdit>(screen, "edtInName")->text(), QStringLiteral("Roe, Ann"));
        QVERIFY(screen.runAction(Act::EditCommit));
        const std::vector<Row> rows =
            RecordTable(m_db->db(), QStringLiteral("Patient"))
                .whereEquals(QStringLiteral("Pt_Name"), QStringLiteral("Roe, Ann"));
        QCOMPARE(int(rows.size()), 1);
        const Row& r = rows.front();
        QCOMPARE(r.text(QStringLiteral("In_Name")), QStringLiteral("Roe, Ann"));
        QCOMPARE(r.text(QStringLiteral("In_Street")), QStringLiteral("1 Main St"));
        QCOMPARE(r.text(QStringLiteral("In_City")), QStringLiteral("Troy"));
        QCOMPARE(r.text(QStringLiteral("In_State")), QStringLiteral("NY"));
        QCOMPARE(r.text(QStringLiteral("In_ZipCode")), QStringLiteral("12180"));
        // The "Female" chosen above, stored as its code. The birth date typed as 04051977 likewise
        // comes back as a date, April 5, 1977.
        QCOMPARE(r.integer(QStringLiteral("In_Sex")), 2);
        QCOMPARE(r.text(QStringLiteral("In_Phone")), QStringLiteral("5185551234"));
        QCOMPARE(r.date(QStringLiteral("In_DOB")), QDate(1977, 4, 5));
        // New-record values.
        QCOMPARE(r.text(QStringLiteral("IsActive")), QStringLiteral("Y"));
        QCOMPARE(r.integer(QStringLiteral("Pt_CondAuto")), 1);
        QCOMPARE(r.integer(QStringLiteral("In_AnotherPlan")), 1);

        // An existing patient keeps its insured.
        screen.grid()->setCurrentIndex(screen.model()->index(rowOf(screen, "Smith, Al"), 0));
        choose(box<QComboBox>(screen, "cboPtRelation"), QStringLiteral("Self"));
        QVERIFY(screen.editor()->isEditing());
        // init() gives Smith no In_Name, so any text here would have been copied from the patient.
        QVERIFY(box<QLineEdit>(screen, "edtInName")->text().isEmpty());
        QVERIFY(screen.runAction(Act::EditCommit));
        QVERIFY(stored("Smith, Al").isBlank(QStringLiteral("In_Name")));
        QCOMPARE(stored("Smith, Al").integer(QStringLiteral("Pt_Relation")), 1);
    }

    // In_AnotherPlan is 1 when ticked and 2 when not. Unticking hides the group right away, and
    // after the commit the other insured's columns are null, so no data stays behind in boxes the
    // user can't see.
    void otherInsuredClearedWhenUnticked() {
        RecordTable(m_db->db(), QStringLiteral("Patient"))
            .update(m_keys.value("Doe, Jane"),
                    Row{{QStringLiteral("In_AnotherPlan"), 1},
                        {QStringLiteral("Ot_Name"), QStringLiteral("Doe, John")},
                        {QStringLiteral("Ot_PolicyNum"), QStringLiteral("P1")},
                        {QStringLiteral("Ot_DOB"), QDate(1960, 1, 1)},
                        {QStringLiteral("Ot_Sex"), 1},
                        {QStringLiteral("Ot_EmpName"), QStringLiteral("Acme")},
                        {QStringLiteral("Ot_PlanName"), QStringLiteral("Plan")}});
        TfrmPatient screen;
        screen.resize(1000, 700);
        screen.show();
        // The group is on this page, and isVisible() would be false for it on any other, ticked or
        // not.
        screen.pages()->setCurrentIndex(1);
        screen.grid()->setCurrentIndex(screen.model()->index(rowOf(screen, "Doe, Jane"), 0));
        QVERIFY(screen.otherPlanGroup()->isVisible());
        box<QCheckBox>(screen, "chkInAnotherPlan")->click();
        QVERIFY(!screen.otherPlanGroup()->isVisible()); // at once
        QVERIFY(screen.runAction(Act::EditCommit));
        const Row r = stored("Doe, Jane");
        QCOMPARE(r.integer(QStringLiteral("In_AnotherPlan")), 2);
        // Checks for null, not for an empty text or a zero, in the text, date and code columns
        // alike.
        for (const char* c :
             {"Ot_Name", "Ot_PolicyNum", "Ot_DOB", "Ot_Sex", "Ot_EmpName", "Ot_PlanName"})
            QVERIFY2(r.value(QLatin1String(c)).isNull(), c);
    }

    // A made number joins three letters of the last name, two of the first, the month without a
    // leading zero and the day with two digits. "Doe, Jan" born 03/07/1990 gives DOE + JA + 3 + 07
    // = DOEJA307.
    void accountNumber_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("typedId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("made") << 1 << ""
                              << "DOEJA307";
        QTest::newRow("typed number kept") << 1 << "X1"
                                           << "X1";
        QTest::newRow("setting off") << 2 << ""
                                     << "";
    }
    void accountNumber() {
        QFETCH(int, setting);
        QFETCH(QString, typedId);
        QFETCH(QString, expected);
        setSetting("ShowWindow4", setting);
        TfrmPatient screen;
        screen.resize(1000, 700);
        screen.show();
        screen.activateWindow();
        // Qt delivers focus changes only in the active window. Without the wait, setFocus() below
        // might not count as leaving the birth date or number box, and no number would be made.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(screen.runAction(Act::FileNew));
        typeInto(box<QLineEdit>(screen, "edtPtName"), QStringLiteral("Doe, Jan"));
        typeInto(box<QLineEdit>(screen, "edtPtDOB"), QStringLiteral("03071990"));
        if (!typedId.isEmpty())
            typeInto(box<QLineEdit>(screen, "edtPtID"), typedId);
        // Leaving the box makes it (while the setting asks for it).
        box<QLineEdit>(screen, "edtPtStreet")->setFocus();
        QCOMPARE(box<QLineEdit>(screen, "edtPtID")->text(), expected);
        QVERIFY(screen.runAction(Act::EditCommit));
        const std::vector<Row> rows =
            RecordTable(m_db->db(), QStringLiteral("Patient"))
                .whereEquals(QStringLiteral("Pt_Name"), QStringLiteral("Doe, Jan"));
        QCOMPARE(int(rows.size()), 1);
        // The commit must store just what the box showed: neither a second number over the typed
        // one, nor one at all while the setting is off.
        QCOMPARE(rows.front().text(QStringLiteral("Pt_ID")), expected);
    }

    // The value is set through the editor and no box is ever left, so the number can only come
    // from the commit. "O'Brien, Pat" born 01/02/1990 gives O'B + PA + 1 + 02; the apostrophe
    // counts as a letter.
    void accountNumberBeforePost() {
        setSetting("ShowWindow4", 1);
        TfrmPatient screen;
        screen.grid()->setCurrentIndex(screen.model()->index(rowOf(screen, "O'Brien, Pat"), 0));
        screen.editor()->setValue(QStringLiteral("Pt_City"), QStringLiteral("Salem"));
        QVERIFY(screen.runAction(Act::EditCommit));
        QCOMPARE(stored("O'Brien, Pat").text(QStringLiteral("Pt_ID")), QStringLiteral("O'BPA102"));
        // An existing number is never replaced.
        screen.editor()->setValue(QStringLiteral("Pt_Name"), QStringLiteral("Brien, Pat"));
        // The new name would give BRIPA102. The record is still found under "O'Brien, Pat" because
        // m_keys holds its key.
        QVERIFY(screen.runAction(Act::EditCommit));
        QCOMPARE(stored("O'Brien, Pat").text(QStringLiteral("Pt_ID")), QStringLiteral("O'BPA102"));
    }

    void exportAfterFindInSortOrder() {
        TfrmPatient screen;
        screen.prepare();
        screen.includeInactiveBox()->setChecked(true);
        // "o" is in Doe, O'Brien and Old but not in "Smith, Al". By city downwards that is
        // Springfield, Denver, Boston, an order that differs from the name order and so shows
        // whether the export follows the grid.
        find(screen, QStringLiteral("Name"), QStringLiteral("o"));
        screen.grid()->sortByColumn(2, Qt::DescendingOrder); // City
        QCOMPARE(names(screen), QStringList({"Doe, Jane", "Archer, Old", "O'Brien, Pat"}));
        const QString path = QDir(m_db->dataDir()).filePath(QStringLiteral("patients.csv"));
        // Takes the place of the file dialog: it fills in format and path and returns true to go
        // on. It captures path by reference, so it may be used only while this test runs.
        TdlgExport::setChooser([&](QWidget*, Exporter::Format* format, QString* file) {
            *format = Exporter::Format::Csv;
            *file = path;
            return true;
        });
        QVERIFY(screen.runAction(Act::EditEdit));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY(lines.value(0).startsWith(
            QStringLiteral("Patient Account #,Patient Name,Patient Street,")));
        QVERIFY(lines.value(0).contains(QStringLiteral("Another Benefit Plan?")));
        // The names contain a comma, so they must be in quotes to stay one CSV field.
        QVERIFY(lines.value(1).contains(QStringLiteral("\"Doe, Jane\"")));
        QVERIFY(lines.value(2).contains(QStringLiteral("\"Archer, Old\"")));
        QVERIFY(lines.value(3).contains(QStringLiteral("\"O'Brien, Pat\"")));
        QVERIFY(!lines.value(4).contains(QStringLiteral("Smith")));
        // Descriptions and Yes/No in place of the codes.
        QVERIFY(lines.value(1).contains(QStringLiteral(",Female,")));
        QVERIFY(lines.value(1).contains(QStringLiteral(",Medicaid,")));
        QVERIFY(lines.value(1).contains(QStringLiteral(",Yes,")));
        QVERIFY(lines.value(1).contains(QStringLiteral(",No,")));
        // The export writes month and day without leading zeros, unlike the form the find box asks
        // for.
        QVERIFY(lines.value(1).contains(QStringLiteral("3/7/1990")));
    }

    // Opening the list from a claim takes the text of the claim's box, trims it and runs the find
    // at once. Picking then hands over the whole record, including its key, and puts the claim
    // into editing.
    void pickByName() {
        FakeClaim claim;
        claim.boxes.insert(QStringLiteral("edt_2"), QStringLiteral("  o'brien "));
        QWidget owner;
        auto* list = new TfrmPatient;
        list->showFloatingList(&owner, &claim, QString());
        QCOMPARE(list->findPanel()->column(), QStringLiteral("Name"));
        QCOMPARE(list->findPanel()->lookFor()->text(), QStringLiteral("o'brien"));
        QCOMPARE(names(*list), QStringList{"O'Brien, Pat"});
        QVERIFY(list->pickCurrentRow());
        QCOMPARE(int(claim.filledPatients.size()), 1);
        QCOMPARE(claim.filledPatients.front().text(QStringLiteral("ID_Patient")),
                 m_keys.value("O'Brien, Pat"));
        QCOMPARE(claim.filledPatients.front().text(QStringLiteral("In_IDNumber")),
                 QStringLiteral("INS200"));
        QVERIFY(claim.editing);
    }

    // The same claim box is read, but with byInsuredId set its text is searched in the insured ID
    // column. Closing the list without a pick must leave the claim unfilled.
    void pickByInsuredId() {
        FakeClaim claim;
        claim.byInsuredId = true;
        claim.boxes.insert(QStringLiteral("edt_2"), QStringLiteral("ins1"));
        QWidget owner;
        auto* list = new TfrmPatient;
        list->showFloatingList(&owner, &claim, QString());
        QCOMPARE(list->findPanel()->column(), QStringLiteral("Insured ID #"));
        QCOMPARE(names(*list), QStringList{"Doe, Jane"});
        list->close();
        QVERIFY(claim.filledPatients.empty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPatient)
#include "tst_patient.moc"
