// The payer, provider and plan lists: grid columns, detail boxes and their limits, the billing
// provider's PO box, the facility's phone as shown, pick mode from a claim, docking by module
// number, and a picture of the provider list.
//
// The picture goes to $ZENTRIX6_SHOTS_DIR when set (else a temporary folder):
//   tests/records/screenshots.sh [build-dir] [out-dir]
// which runs build/tests/records_tst_partylists providerListPicture offscreen.

#include "../app/AppTestSupport.h"
#include "FakeClaim.h"
#include "TestSupport.h"
#include "Typing.h"

#include "app/TfrmMain.h"
#include "data/DataFolder.h"
#include "data/RecordTable.h"
#include "data/Row.h"
#include "data/Session.h"
#include "records/ui/TfrmFacility.h"
#include "records/ui/TfrmInsurance.h"
#include "records/ui/TfrmPlanProgram.h"
#include "records/ui/TfrmProvider.h"
#include "records/ui/TfrmRefProvider.h"
#include "records/ui/TfrmRenProvider.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace z6;
using test::FakeClaim;
using z6::test::typeInto;

namespace {

TfrmPartyList* makeScreen(const QString& name) {
    if (name == QLatin1String("Insurance"))
        return new TfrmInsurance;
    if (name == QLatin1String("Provider"))
        return new TfrmProvider;
    if (name == QLatin1String("Facility"))
        return new TfrmFacility;
    if (name == QLatin1String("RefProvider"))
        return new TfrmRefProvider;
    if (name == QLatin1String("RenProvider"))
        return new TfrmRenProvider;
    if (name == QLatin1String("PlanProgram"))
        return new TfrmPlanProgram;
    return nullptr;
}

// "a=1;b=2" as claim boxes.
QHash<QString, QString> boxesOf(const QString& pairs) {
    QHash<QString, QString> out;
    for (const QString& pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        out.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return out;
}

QString labelOf(const TfrmPartyList& s, QWidget* box) {
    for (QFormLayout* form : s.detailPane()->findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(box)))
            return label->text();
    return {};
}

QStringList names(const TfrmPartyList& s) {
    QStringList out;
    for (int r = 0; r < s.model()->rowCount(); ++r)
        out << s.model()->index(r, 0).data().toString();
    return out;
}

// Clicks a check box as the user would (the click, not a programmatic toggle).
void click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

bool selectRow(TfrmPartyList& s, const QString& name) {
    const int row = int(names(s).indexOf(name));
    if (row < 0)
        return false;
    s.grid()->setCurrentIndex(s.model()->index(row, 0));
    return true;
}

} // namespace

class TestPartyLists : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;

    Row stored(const QString& table, const QString& name) const {
        const auto rows = RecordTable(m_db->db(), table).whereEquals(QStringLiteral("Name"), name);
        return rows.empty() ? Row() : rows.front();
    }

private Q_SLOTS:
    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        MainDB& db = m_db->db();
        RecordTable(db, QStringLiteral("Insurance"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Medicare Part B")},
                     {QStringLiteral("PayorID"), QStringLiteral("MCR01")}});
        RecordTable(db, QStringLiteral("Insurance"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Blue Shield")},
                     {QStringLiteral("Street"), QStringLiteral("PO Box 7")}});
        RecordTable provider(db, QStringLiteral("Provider"));
        provider.insert({{QStringLiteral("Name"), QStringLiteral("Adams Therapy")},
                         {QStringLiteral("NPINumber"), QStringLiteral("1234567893")},
                         {QStringLiteral("TaxIDType"), 2},
                         {QStringLiteral("PO_Box_Checks"), QStringLiteral("Y")},
                         {QStringLiteral("PO_Street"), QStringLiteral("PO Box 12")},
                         {QStringLiteral("PO_City"), QStringLiteral("Austin")},
                         {QStringLiteral("PO_State"), QStringLiteral("TX")},
                         {QStringLiteral("PO_Zip"), QStringLiteral("78701")}});
        provider.insert({{QStringLiteral("Name"), QStringLiteral("Baker Clinic")},
                         {QStringLiteral("PO_Box_Checks"), QStringLiteral("N")}});
        // Imported with a flag that is neither Y nor N.
        provider.insert({{QStringLiteral("Name"), QStringLiteral("Carter Rehab")},
                         {QStringLiteral("PO_Box_Checks"), QStringLiteral("X")},
                         {QStringLiteral("PO_Street"), QStringLiteral("PO Box 99")},
                         {QStringLiteral("PO_City"), QStringLiteral("Waco")}});
        RecordTable(db, QStringLiteral("Facility"))
            .insert({{QStringLiteral("Name"), QStringLiteral("North Office")},
                     {QStringLiteral("Phone"), QStringLiteral("(512)555-0100")},
                     {QStringLiteral("Zip"), QStringLiteral("78701")}});
        RecordTable(db, QStringLiteral("Facility"))
            .insert({{QStringLiteral("Name"), QStringLiteral("South Office")},
                     {QStringLiteral("Phone"), QStringLiteral("5125550199")}});
        RecordTable(db, QStringLiteral("RefProvider"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Dr Evans")},
                     {QStringLiteral("NPINumber"), QStringLiteral("1111111111")}});
        RecordTable(db, QStringLiteral("RefProvider"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Dr Foster")}});
        RecordTable(db, QStringLiteral("RenProvider"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Dr Green")},
                     {QStringLiteral("NPINumber"), QStringLiteral("2222222222")},
                     {QStringLiteral("NonNPICode"), QStringLiteral("G2")},
                     {QStringLiteral("NonNPIID"), QStringLiteral("GR-1")}});
        RecordTable(db, QStringLiteral("RenProvider"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Dr Hill")},
                     {QStringLiteral("NonNPICode"), QStringLiteral("ZZ")},
                     {QStringLiteral("NonNPIID"), QStringLiteral("HI-9")}});
        RecordTable(db, QStringLiteral("PlanProgram"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Gold Plan")},
                     {QStringLiteral("Misc"), QStringLiteral("employer group")}});
        RecordTable(db, QStringLiteral("PlanProgram"))
            .insert({{QStringLiteral("Name"), QStringLiteral("Silver Plan")}});
    }
    void cleanup() { m_db.reset(); }

    // --- grid and detail form ----------------------------------------------------------------

    void gridAndForm_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("labels"); // "label=column" of the detail boxes
        QTest::newRow("Insurance")
            << "Insurance"
            << "Insurance List" << QStringList{"Name",  "Address",  "Address 2", "City",
                                               "State", "Zip Code", "Phone",     "Payor ID"}
            << QStringList{"Name", "Street", "Street2", "City", "State", "Zip", "Phone", "PayorID"}
            << QStringList{"Name=Name",     "Address 1=Street", "Address 2=Street2",
                           "City=City",     "State=State",      "Zip Code=Zip",
                           "Phone #=Phone", "Payor ID=PayorID"};
        QTest::newRow("Provider") << "Provider"
                                  << "Provider List"
                                  << QStringList{"Name",       "Address",    "City",
                                                 "State",      "Zip Code",   "Phone",
                                                 "NPI Number", "Other ID #", "Misc Entry"}
                                  << QStringList{"Name",  "Street",    "City", "State",     "Zip",
                                                 "Phone", "NPINumber", "PIN",  "MiscEntry1"}
                                  << QStringList{"Name=Name",
                                                 "Address=Street",
                                                 "City=City",
                                                 "State=State",
                                                 "Zip Code=Zip",
                                                 "Phone #=Phone",
                                                 "NPI Number=NPINumber",
                                                 "Other ID #=PIN",
                                                 "Tax Number=TaxID",
                                                 "Tax ID Type=TaxIDType",
                                                 "Misc Entry=MiscEntry1",
                                                 "Address=PO_Street",
                                                 "City=PO_City",
                                                 "State=PO_State",
                                                 "Zip Code=PO_Zip"};
        QTest::newRow("Facility") << "Facility"
                                  << "Facility List"
                                  << QStringList{"Name",     "Address", "City",       "State",
                                                 "Zip Code", "Phone",   "NPI Number", "Other ID #"}
                                  << QStringList{"Name", "Street", "City",      "State",
                                                 "Zip",  "Phone",  "NPINumber", "ID_Number"}
                                  << QStringList{"Name=Name",
                                                 "Address=Street",
                                                 "City=City",
                                                 "State=State",
                                                 "Zip Code=Zip",
                                                 "Phone #=Phone",
                                                 "NPI Number=NPINumber",
                                                 "Other ID #=ID_Number"};
        QTest::newRow("RefProvider")
            << "RefProvider"
            << "Referring Provider List" << QStringList{"Name",       "Address",
                                                        "City",       "State",
                                                        "Zip Code",   "Phone",
                                                        "NPI Number", "Non NPI Qual",
                                                        "Non NPI ID", "Provider Qualifier"}
            << QStringList{"Name",  "Street",    "City",       "State",     "Zip",
                           "Phone", "NPINumber", "NonNPICode", "ID_Number", "ProviderQualifier"}
            << QStringList{"Name=Name",
                           "Address=Street",
                           "City=City",
                           "State=State",
                           "Zip Code=Zip",
                           "Phone #=Phone",
                           "NPI Number=NPINumber",
                           "Non NPI Qualifier=NonNPICode",
                           "Non NPI ID=ID_Number",
                           "Provider Qualifier=ProviderQualifier"};
        QTest::newRow("RenProvider")
            << "RenProvider"
            << "Rendering Provider List"
            << QStringList{"Name", "NPI Number", "Non NPI Qual", "NonNPIID"}
            << QStringList{"Name", "NPINumber", "NonNPICode", "NonNPIID"}
            << QStringList{"Name=Name", "NPI Number=NPINumber", "Non NPI Qualifier=NonNPICode",
                           "Non NPI ID=NonNPIID"};
        QTest::newRow("PlanProgram")
            << "PlanProgram"
            << "Plan/Program List" << QStringList{"Name", "Misc"} << QStringList{"Name", "Misc"}
            << QStringList{"Name=Name", "Misc.=Misc"};
    }
    void gridAndForm() {
        QFETCH(QString, screen);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, labels);
        std::unique_ptr<TfrmPartyList> s(makeScreen(screen));
        s->prepare();
        QCOMPARE(s->windowTitle(), title);
        QCOMPARE(s->visibleActions(), ToolbarActions::listSet());

        QStringList shownCaptions, shownFields, findColumns;
        const QHeaderView* header = s->grid()->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            QVERIFY(!header->isSectionHidden(logical));
            shownCaptions << s->model()->headerData(logical, Qt::Horizontal).toString();
            shownFields << s->model()->query().columns()[size_t(logical)].field;
        }
        for (int i = 0; i < s->findPanel()->columnBox()->count(); ++i)
            findColumns << s->findPanel()->columnBox()->itemText(i);
        QCOMPARE(shownCaptions, captions);
        QCOMPARE(shownFields, fields);
        QCOMPARE(findColumns, captions);
        QCOMPARE(s->findPanel()->column(), QStringLiteral("Name"));
        // Nothing in the grid is typed into.
        QCOMPARE(s->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

        for (const QString& pair : labels) {
            const QString label = pair.section(QLatin1Char('='), 0, 0);
            const QString column = pair.section(QLatin1Char('='), 1);
            QWidget* box = s->box(column);
            QVERIFY2(box, qPrintable(column));
            QCOMPARE(labelOf(*s, box), label);
        }
        QCOMPARE(labelOf(*s, s->changedByBox()), QStringLiteral("Changed By"));
        QCOMPARE(labelOf(*s, s->changeDateBox()), QStringLiteral("Date"));
        QVERIFY(s->changedByBox()->isReadOnly());
    }

    void limits_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("limit");
        QTest::newRow("insurance name") << "Insurance"
                                        << "Name" << 41;
        QTest::newRow("insurance street") << "Insurance"
                                          << "Street" << 41;
        QTest::newRow("insurance street 2") << "Insurance"
                                            << "Street2" << 41;
        QTest::newRow("payor id") << "Insurance"
                                  << "PayorID" << 8;
        QTest::newRow("provider qualifier") << "RefProvider"
                                            << "ProviderQualifier" << 2;
        // Elsewhere the shipped column widths.
        QTest::newRow("provider PO street") << "Provider"
                                            << "PO_Street" << 28;
        QTest::newRow("plan name") << "PlanProgram"
                                   << "Name" << 50;
    }
    void limits() {
        QFETCH(QString, screen);
        QFETCH(QString, column);
        QFETCH(int, limit);
        std::unique_ptr<TfrmPartyList> s(makeScreen(screen));
        auto* box = s->boxAs<QLineEdit>(column);
        QVERIFY(box);
        QCOMPARE(box->maxLength(), limit);
        s->newRecord();
        typeInto(box, QString(limit + 5, QLatin1Char('W')));
        QCOMPARE(box->text().size(), limit);
    }

    void statesAndPhones() {
        test::ScriptedPrompts prompts;
        TfrmInsurance s;
        auto* state = s.boxAs<QComboBox>(QStringLiteral("State"));
        QVERIFY(state);
        QCOMPARE(state->itemText(0), QString()); // clears the column
        QVERIFY(state->findText(QStringLiteral("TX")) > 0);
        QVERIFY(selectRow(s, QStringLiteral("Blue Shield")));
        state->setCurrentIndex(state->findText(QStringLiteral("TX")));
        Q_EMIT state->activated(state->currentIndex());
        typeInto(s.boxAs<QLineEdit>(QStringLiteral("Phone")), QStringLiteral("2125550100"));
        QVERIFY(s.runAction(Act::EditCommit));
        const Row r = stored(QStringLiteral("Insurance"), QStringLiteral("Blue Shield"));
        QCOMPARE(r.text(QStringLiteral("State")), QStringLiteral("TX"));
        QCOMPARE(r.text(QStringLiteral("Phone")), QStringLiteral("2125550100"));
        QCOMPARE(r.text(QStringLiteral("ChangeUser")), QStringLiteral("tester"));
        QCOMPARE(s.changedByBox()->text(), QStringLiteral("tester"));
        QVERIFY(!s.changeDateBox()->text().isEmpty());
        QVERIFY(prompts.told.isEmpty());
    }

    // --- billing provider ----------------------------------------------------------------------

    void providerTaxIdType() {
        test::ScriptedPrompts prompts;
        TfrmProvider s;
        auto* type = s.boxAs<QComboBox>(QStringLiteral("TaxIDType"));
        QVERIFY(type);
        QCOMPARE(type->count(), 2);
        QCOMPARE(type->itemText(0), QStringLiteral("SSN"));
        QCOMPARE(type->itemText(1), QStringLiteral("EIN"));
        QVERIFY(selectRow(s, QStringLiteral("Adams Therapy")));
        QCOMPARE(type->currentText(), QStringLiteral("EIN"));
        QVERIFY(selectRow(s, QStringLiteral("Baker Clinic")));
        QCOMPARE(type->currentIndex(), -1);
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        QVERIFY(s.runAction(Act::EditCommit));
        QCOMPARE(stored(QStringLiteral("Provider"), QStringLiteral("Baker Clinic"))
                     .integer(QStringLiteral("TaxIDType")),
                 1);
    }

    void poGroupFollowsTheRowAndTheClick() {
        test::ScriptedPrompts prompts;
        TfrmProvider s;
        s.resize(1000, 700);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        auto* checks = s.boxAs<QCheckBox>(QStringLiteral("PO_Box_Checks"));
        auto* group = s.findChild<QGroupBox*>(QStringLiteral("grpPOBox"));
        QVERIFY(checks && group);
        QCOMPARE(checks->text(), QStringLiteral("Do you receive checks at a PO Box?"));
        QVERIFY(selectRow(s, QStringLiteral("Adams Therapy")));
        QVERIFY(checks->isChecked());
        QVERIFY(group->isVisible());
        QCOMPARE(s.boxAs<QLineEdit>(QStringLiteral("PO_Street"))->text(),
                 QStringLiteral("PO Box 12"));
        QVERIFY(selectRow(s, QStringLiteral("Baker Clinic")));
        QVERIFY(!group->isVisible());
        QVERIFY(selectRow(s, QStringLiteral("Carter Rehab"))); // "X" shows unticked
        QVERIFY(!checks->isChecked());
        QVERIFY(!group->isVisible());
        click(checks);
        QVERIFY(checks->isChecked());
        QVERIFY(group->isVisible());
        click(checks);
        QVERIFY(!group->isVisible());
        // Cancel shows the stored row again, and the group with it.
        QVERIFY(s.runAction(Act::EditCancel));
        QVERIFY(selectRow(s, QStringLiteral("Adams Therapy")));
        QVERIFY(group->isVisible());
    }

    void untickedPoBoxIsEmptiedOnSave() {
        test::ScriptedPrompts prompts;
        TfrmProvider s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        auto* checks = s.boxAs<QCheckBox>(QStringLiteral("PO_Box_Checks"));
        QVERIFY(selectRow(s, QStringLiteral("Adams Therapy")));
        click(checks);
        QVERIFY(s.runAction(Act::EditCommit));
        const Row r = stored(QStringLiteral("Provider"), QStringLiteral("Adams Therapy"));
        QCOMPARE(r.text(QStringLiteral("PO_Box_Checks")), QStringLiteral("N"));
        for (const char* c : {"PO_Street", "PO_City", "PO_State", "PO_Zip"})
            QVERIFY2(r.value(QLatin1String(c)).isNull(), c);
        // Other columns stay.
        QCOMPARE(r.text(QStringLiteral("NPINumber")), QStringLiteral("1234567893"));
        // A later tick shows an empty PO group.
        click(checks);
        auto* group = s.findChild<QGroupBox*>(QStringLiteral("grpPOBox"));
        QVERIFY(group->isVisible());
        for (const char* c : {"PO_Street", "PO_City", "PO_Zip"})
            QVERIFY2(s.boxAs<QLineEdit>(QLatin1String(c))->text().isEmpty(), c);
        QCOMPARE(s.boxAs<QComboBox>(QStringLiteral("PO_State"))->currentText(), QString());
        QVERIFY(prompts.told.isEmpty());
    }

    void poFlagNeitherYesNorNoKeepsTheAddress() {
        test::ScriptedPrompts prompts;
        TfrmProvider s;
        QVERIFY(selectRow(s, QStringLiteral("Carter Rehab")));
        typeInto(s.boxAs<QLineEdit>(QStringLiteral("City")), QStringLiteral("Temple"));
        QVERIFY(s.runAction(Act::EditCommit));
        const Row r = stored(QStringLiteral("Provider"), QStringLiteral("Carter Rehab"));
        QCOMPARE(r.text(QStringLiteral("City")), QStringLiteral("Temple"));
        QCOMPARE(r.text(QStringLiteral("PO_Box_Checks")), QStringLiteral("X"));
        QCOMPARE(r.text(QStringLiteral("PO_Street")), QStringLiteral("PO Box 99"));
        QCOMPARE(r.text(QStringLiteral("PO_City")), QStringLiteral("Waco"));
    }

    void newProviderDefaults() {
        test::ScriptedPrompts prompts;
        TfrmProvider s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(selectRow(s, QStringLiteral("Adams Therapy"))); // group shown before New
        QVERIFY(s.runAction(Act::FileNew));
        QVERIFY(s.editor()->isInserting());
        QCOMPARE(s.editor()->text(QStringLiteral("PO_Box_Checks")), QStringLiteral("N"));
        QVERIFY(!s.boxAs<QCheckBox>(QStringLiteral("PO_Box_Checks"))->isChecked());
        QVERIFY(!s.findChild<QGroupBox*>(QStringLiteral("grpPOBox"))->isVisible());
        QVERIFY(s.boxAs<QLineEdit>(QStringLiteral("Name"))->hasFocus());
        typeInto(s.boxAs<QLineEdit>(QStringLiteral("Name")), QStringLiteral("Able Care"));
        QVERIFY(s.runAction(Act::EditCommit));
        const Row r = stored(QStringLiteral("Provider"), QStringLiteral("Able Care"));
        QCOMPARE(r.text(QStringLiteral("ID_Provider")).size(), 38);
        QCOMPARE(r.text(QStringLiteral("PO_Box_Checks")), QStringLiteral("N"));
        QCOMPARE(names(s).first(), QStringLiteral("Able Care"));
        // Saving a provider leaves the settings row's billing provider alone.
        const auto settings = RecordTable(m_db->db(), QStringLiteral("Setting")).all();
        for (const Row& row : settings)
            QVERIFY(row.isBlank(QStringLiteral("Name_33")));
    }

    // --- facility ------------------------------------------------------------------------------

    void facilityStoresPhoneAndZipAsShown_data() {
        QTest::addColumn<QString>("facility");
        QTest::addColumn<QString>("typedPhone"); // empty: the phone box is left alone
        QTest::addColumn<QString>("shownPhone");
        QTest::addColumn<QString>("storedPhone");
        QTest::newRow("typed number") << "South Office"
                                      << "2125550100"
                                      << "(212)555-0100"
                                      << "(212)555-0100";
        // A row stored as digits shows through the mask and is written back as shown.
        QTest::newRow("digits shown") << "South Office"
                                      << ""
                                      << "(512)555-0199"
                                      << "(512)555-0199";
        QTest::newRow("shown stays") << "North Office"
                                     << ""
                                     << "(512)555-0100"
                                     << "(512)555-0100";
    }
    void facilityStoresPhoneAndZipAsShown() {
        QFETCH(QString, facility);
        QFETCH(QString, typedPhone);
        QFETCH(QString, shownPhone);
        QFETCH(QString, storedPhone);
        test::ScriptedPrompts prompts;
        TfrmFacility s;
        QVERIFY(selectRow(s, facility));
        auto* phone = s.boxAs<QLineEdit>(QStringLiteral("Phone"));
        if (!typedPhone.isEmpty())
            typeInto(phone, typedPhone);
        QCOMPARE(phone->displayText(), shownPhone);
        typeInto(s.boxAs<QLineEdit>(QStringLiteral("Zip")), QStringLiteral("73301"));
        QVERIFY(s.runAction(Act::EditCommit));
        const Row r = stored(QStringLiteral("Facility"), facility);
        QCOMPARE(r.text(QStringLiteral("Phone")), storedPhone);
        QCOMPARE(r.text(QStringLiteral("Zip")), QStringLiteral("73301"));
        QVERIFY(prompts.told.isEmpty());
        // Moving away and back loads the boxes from the row.
        QVERIFY(selectRow(s, facility == QLatin1String("North Office")
                                 ? QStringLiteral("South Office")
                                 : QStringLiteral("North Office")));
        QVERIFY(selectRow(s, facility));
        QCOMPARE(phone->displayText(), shownPhone);
        QCOMPARE(s.boxAs<QLineEdit>(QStringLiteral("Zip"))->text(), QStringLiteral("73301"));
    }

    void facilityEmptyPhoneStaysEmpty() {
        test::ScriptedPrompts prompts;
        TfrmFacility s;
        QVERIFY(s.runAction(Act::FileNew));
        typeInto(s.boxAs<QLineEdit>(QStringLiteral("Name")), QStringLiteral("East Office"));
        QVERIFY(s.runAction(Act::EditCommit));
        const Row r = stored(QStringLiteral("Facility"), QStringLiteral("East Office"));
        QVERIFY(r.value(QStringLiteral("Phone")).isNull());
        QVERIFY(r.value(QStringLiteral("Zip")).isNull());
    }

    // --- pick mode -----------------------------------------------------------------------------

    void pickPrefillsTheFind_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("findText"); // empty: no find ran
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("insurance") << "Insurance"
                                   << "edt_Title_1= medicare " << 2 << ""
                                   << "medicare" << QStringList{"Medicare Part B"};
        QTest::newRow("insurance blank") << "Insurance"
                                         << "edt_Title_1=   " << 2 << ""
                                         << "" << QStringList{"Blue Shield", "Medicare Part B"};
        QTest::newRow("provider") << "Provider"
                                  << "edt_33_1=baker" << 2 << ""
                                  << "baker" << QStringList{"Baker Clinic"};
        QTest::newRow("facility") << "Facility"
                                  << "edt_32_1=south" << 2 << ""
                                  << "south" << QStringList{"South Office"};
        QTest::newRow("ref provider") << "RefProvider"
                                      << "edt_17=FOSTER" << 2 << ""
                                      << "FOSTER" << QStringList{"Dr Foster"};
        QTest::newRow("ren provider NPI first")
            << "RenProvider"
            << "edt_rendprov_npi_3=Dr G;edt_idqualifier_3=ZZ" << 3 << ""
            << "Dr G" << QStringList{"Dr Green"};
        QTest::newRow("ren provider qualifier next")
            << "RenProvider"
            << "edt_rendprov_npi_3= ;edt_idqualifier_3=hill;edt_rendprov_nonnpi_3=Green" << 3 << ""
            << "hill" << QStringList{"Dr Hill"};
        QTest::newRow("ren provider other ID last")
            << "RenProvider"
            << "edt_rendprov_nonnpi_3=Gre;edt_rendprov_npi_2=Hill" << 3 << ""
            << "Gre" << QStringList{"Dr Green"};
        QTest::newRow("ren provider no line") << "RenProvider"
                                              << "edt_rendprov_npi_1=Hill" << 0 << ""
                                              << "" << QStringList{"Dr Green", "Dr Hill"};
        QTest::newRow("plan 11c") << "PlanProgram"
                                  << "edt_11c=gold;edt_9d=silver" << 2 << "edt_11c"
                                  << "gold" << QStringList{"Gold Plan"};
        QTest::newRow("plan 9d") << "PlanProgram"
                                 << "edt_11c=gold;edt_9d=silver" << 2 << "edt_9d"
                                 << "silver" << QStringList{"Silver Plan"};
        QTest::newRow("plan without box") << "PlanProgram"
                                          << "edt_11c=gold" << 2 << ""
                                          << "" << QStringList{"Gold Plan", "Silver Plan"};
    }
    void pickPrefillsTheFind() {
        QFETCH(QString, screen);
        QFETCH(QString, boxes);
        QFETCH(int, line);
        QFETCH(QString, target);
        QFETCH(QString, findText);
        QFETCH(QStringList, rows);
        QWidget owner;
        FakeClaim claim;
        claim.boxes = boxesOf(boxes);
        claim.line = line;
        claim.targetBox = target;
        QPointer<TfrmPartyList> s = makeScreen(screen);
        s->showFloatingList(&owner, &claim, QString());
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QCOMPARE(s->findPanel()->lookFor()->text(), findText);
        QCOMPARE(s->findPanel()->column(), QStringLiteral("Name"));
        QCOMPARE(names(*s), rows);
        QCOMPARE(s->model()->query().hasFind(), !findText.isEmpty());
        // The find box has the focus, rows or none: Enter there finds, it does not pick.
        QTRY_VERIFY(s->findPanel()->lookFor()->hasFocus());
        delete s;
    }

    void pickFindUsesTheChosenColumnAndFocusWithoutRows() {
        QWidget owner;
        FakeClaim claim;
        claim.boxes = boxesOf(QStringLiteral("edt_rendprov_npi_2=GR-"));
        QPointer<TfrmPartyList> s = new TfrmRenProvider;
        // A list whose find column was changed before it was shown searches that column.
        s->findPanel()->setColumn(QStringLiteral("NonNPIID"));
        s->showFloatingList(&owner, &claim, QString());
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QCOMPARE(names(*s), QStringList{"Dr Green"});
        delete s;

        // Nothing found: the find box keeps the focus.
        claim.boxes = boxesOf(QStringLiteral("edt_17=nobody"));
        s = new TfrmRefProvider;
        s->showFloatingList(&owner, &claim, QString());
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QVERIFY(s->model()->isEmpty());
        QTRY_VERIFY(s->findPanel()->lookFor()->hasFocus());
        delete s;
    }

    void pickHandsTheStoredRowToTheClaimFill_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column"); // a column the grid does not show
        QTest::addColumn<QString>("value");
        QTest::newRow("insurance") << "Insurance"
                                   << "Medicare Part B"
                                   << "ID_Insurance"
                                   << "";
        QTest::newRow("provider") << "Provider"
                                  << "Adams Therapy"
                                  << "PO_Street"
                                  << "PO Box 12";
        QTest::newRow("facility") << "Facility"
                                  << "North Office"
                                  << "ID_Facility"
                                  << "";
        QTest::newRow("ref provider") << "RefProvider"
                                      << "Dr Evans"
                                      << "ID_RefProvider"
                                      << "";
    }
    void pickHandsTheStoredRowToTheClaimFill() {
        QFETCH(QString, screen);
        QFETCH(QString, name);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QWidget owner;
        FakeClaim claim;
        QPointer<TfrmPartyList> s = makeScreen(screen);
        s->showFloatingList(&owner, &claim, QString());
        QVERIFY(selectRow(*s, name));
        QVERIFY(s->pickCurrentRow());
        QCOMPARE(int(claim.fills.size()), 1);
        QCOMPARE(claim.fills[0].kind, screen);
        const Row& row = claim.fills[0].row;
        QCOMPARE(row.text(QStringLiteral("Name")), name);
        const Row expected = stored(screen, name);
        QCOMPARE(row.text(column),
                 value.isEmpty() ? expected.text(column) : value); // the whole stored row
        QVERIFY(!row.text(column).isEmpty());
        QVERIFY(claim.boxes.isEmpty()); // the claim's fill writes its boxes, not the list
        QVERIFY(claim.editing);
        QTRY_VERIFY(s.isNull());
    }

    void pickRenderingProviderWritesTheCurrentLine_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected"); // boxes after the pick
        QTest::newRow("line 4") << 4
                                << "edt_rendprov_npi_1=old;edt_rendprov_npi_4=2222222222;"
                                   "edt_idqualifier_4=G2;edt_rendprov_nonnpi_4=GR-1";
        QTest::newRow("no current line") << 0 << "edt_rendprov_npi_1=old";
    }
    void pickRenderingProviderWritesTheCurrentLine() {
        QFETCH(int, line);
        QFETCH(QString, expected);
        QWidget owner;
        FakeClaim claim;
        claim.line = line;
        claim.boxes = boxesOf(QStringLiteral("edt_rendprov_npi_1=old"));
        QPointer<TfrmPartyList> s = new TfrmRenProvider;
        s->showFloatingList(&owner, &claim, QString());
        QVERIFY(selectRow(*s, QStringLiteral("Dr Green")));
        QVERIFY(s->pickCurrentRow());
        QCOMPARE(claim.boxes, boxesOf(expected));
        QVERIFY(claim.fills.empty());
        QTRY_VERIFY(s.isNull());
    }

    void pickPlanWritesOnlyTheOpeningBox_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("11c") << "edt_11c"
                             << "edt_11c=Silver Plan;edt_9d=plan";
        QTest::newRow("9d") << "edt_9d"
                            << "edt_11c=plan;edt_9d=Silver Plan";
        QTest::newRow("no box") << ""
                                << "edt_11c=plan;edt_9d=plan";
        QTest::newRow("other box") << "edt_11"
                                   << "edt_11c=plan;edt_9d=plan";
    }
    void pickPlanWritesOnlyTheOpeningBox() {
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QWidget owner;
        FakeClaim claim;
        claim.boxes = boxesOf(QStringLiteral("edt_11c=plan;edt_9d=plan"));
        claim.targetBox = target;
        QPointer<TfrmPartyList> s = new TfrmPlanProgram;
        s->showFloatingList(&owner, &claim, QString());
        QVERIFY(selectRow(*s, QStringLiteral("Silver Plan")));
        QVERIFY(s->pickCurrentRow());
        QCOMPARE(claim.boxes, boxesOf(expected));
        QTRY_VERIFY(s.isNull());
    }

    // --- docking and pictures ------------------------------------------------------------------

    void dockedByModuleNumber() {
        m_db.reset();
        QTemporaryDir dir;
        QStandardPaths::setTestModeEnabled(true);
        DataFolder::setPath(dir.path());
        Session::setUserName(QStringLiteral("tester"));
        {
            TfrmMain w{QString()};
            w.setStartOnShow(false);
            w.setGoodbyeDelay(0);
            int ended = -1;
            w.setTerminator([&ended](int code) { ended = code; });
            w.resize(1180, 780);
            w.show();
            QVERIFY(w.startUp());
            QCOMPARE(ended, -1);
            const std::pair<int, const char*> modules[] = {
                {3, "z6::TfrmFacility"},     {4, "z6::TfrmInsurance"},
                {5, "z6::TfrmProvider"},     {6, "z6::TfrmRefProvider"},
                {11, "z6::TfrmRenProvider"}, {12, "z6::TfrmPlanProgram"}};
            for (const auto& [number, cls] : modules) {
                QVERIFY(w.openModule(number));
                QVERIFY(w.dockedScreen());
                QCOMPARE(w.dockedScreen()->metaObject()->className(), cls);
                QCOMPARE(w.dockedScreen()->windowTitle(), ModuleRegistry::caption(number));
                // New works in the docked screen.
                auto* list = qobject_cast<TfrmPartyList*>(w.dockedScreen());
                QVERIFY(list);
                QVERIFY(list->runAction(Act::FileNew));
                QVERIFY(list->editor()->isInserting());
                QVERIFY(list->runAction(Act::EditCancel));
                if (const QString out = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR");
                    !out.isEmpty()) {
                    QTest::qWait(50);
                    QVERIFY(w.grab().save(
                        QDir(out).filePath(QStringLiteral("module%1-docked.png").arg(number))));
                }
            }
            for (auto kind : {FloatingLists::Kind::Insurance, FloatingLists::Kind::Provider,
                              FloatingLists::Kind::Facility, FloatingLists::Kind::RefProvider,
                              FloatingLists::Kind::RenProvider, FloatingLists::Kind::PlanProgram})
                QVERIFY(FloatingLists::find(kind));
            QVERIFY(w.close());
        }
        MainDB::instance().close();
        DataFolder::setPath({});
    }

    void providerListPicture() {
        RecordTable provider(m_db->db(), QStringLiteral("Provider"));
        provider.insert({{QStringLiteral("Name"), QStringLiteral("Delta Physical Therapy")},
                         {QStringLiteral("Street"), QStringLiteral("400 Congress Ave")},
                         {QStringLiteral("City"), QStringLiteral("Austin")},
                         {QStringLiteral("State"), QStringLiteral("TX")},
                         {QStringLiteral("Zip"), QStringLiteral("78701")},
                         {QStringLiteral("Phone"), QStringLiteral("5125550142")},
                         {QStringLiteral("NPINumber"), QStringLiteral("1497758544")},
                         {QStringLiteral("PIN"), QStringLiteral("TX-4471")},
                         {QStringLiteral("TaxID"), QStringLiteral("74-1234567")},
                         {QStringLiteral("TaxIDType"), 2},
                         {QStringLiteral("MiscEntry1"), QStringLiteral("main office")},
                         {QStringLiteral("PO_Box_Checks"), QStringLiteral("Y")},
                         {QStringLiteral("PO_Street"), QStringLiteral("PO Box 2210")},
                         {QStringLiteral("PO_City"), QStringLiteral("Austin")},
                         {QStringLiteral("PO_State"), QStringLiteral("TX")},
                         {QStringLiteral("PO_Zip"), QStringLiteral("78768")}});
        const QString out = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR", m_db->dataDir());
        QDir().mkpath(out);
        TfrmProvider s;
        s.prepare();
        s.resize(1100, 620);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(selectRow(s, QStringLiteral("Delta Physical Therapy")));
        QVERIFY(s.findChild<QGroupBox*>(QStringLiteral("grpPOBox"))->isVisible());
        QTest::qWait(50);
        const QImage shot = s.grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        QVERIFY(colours.size() > 5);
        QVERIFY(shot.save(QDir(out).filePath(QStringLiteral("provider-list.png"))));
    }
};

QTEST_MAIN(TestPartyLists)
#include "tst_partylists.moc"
