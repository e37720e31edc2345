// Renders the patient list on each of its detail pages, with a small demo practice, to PNG files
// to be looked at. The pictures go to $ZENTRIX6_SHOTS_DIR when set (else a temporary folder):
//   ZENTRIX6_SHOTS_DIR=/tmp/shots QT_QPA_PLATFORM=offscreen build/tests/records_tst_patientshots

#include "TestSupport.h"

#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "demo/DemoPractice.h"
#include "records/ui/TfrmPatient.h"
#include "screens/SqlListModel.h"

#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace z6;

// Builds one demo database before the first picture, then for each data row opens a new
// TfrmPatient, selects a patient and a detail page, and saves a grab of the window. The rows share
// the database and the output folder. Each writes its own FormType before creating the screen, so
// a picture does not depend on which row ran earlier.
class TestPatientShots : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;
    QString m_out;

    void save(QWidget* w, const QString& name) {
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        // Guards against a blank or unpainted window by sampling every seventh pixel both ways and
        // asking for at least six colours. A 1100 by 720 image gives 158 x 103 samples.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        QVERIFY(colours.size() > 5);
        QVERIFY(shot.save(QDir(m_out).filePath(name)));
    }

private Q_SLOTS:
    void initTestCase() {
        m_db = std::make_unique<test::TempDatabase>();
        m_out = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR", m_db->dataDir());
        QDir().mkpath(m_out);
        DemoPractice::Options options;
        options.claims = 20;
        options.patients = 12;
        DemoPractice::fill(m_db->db(), options);
        // One archived patient, to show the silver rows.
        m_db->db().exec(QStringLiteral("UPDATE Patient SET IsActive = 'N' WHERE ID_Patient = "
                                       "(SELECT MIN(ID_Patient) FROM Patient)"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void pages_data() {
        QTest::addColumn<int>("formType");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("otherPlan"); // a patient with a second plan
        QTest::newRow("patient") << 2 << 0 << "patient-page-patient.png" << false;
        QTest::newRow("insured 02/12") << 2 << 1 << "patient-page-insured.png" << false;
        QTest::newRow("insured 08/05") << 1 << 1 << "patient-page-insured-0805.png" << false;
        QTest::newRow("insured, other plan")
            << 2 << 1 << "patient-page-insured-otherplan.png" << true;
        QTest::newRow("notes") << 2 << 2 << "patient-page-notes.png" << false;
    }
    void pages() {
        QFETCH(int, formType);
        QFETCH(int, page);
        QFETCH(QString, file);
        QFETCH(bool, otherPlan);
        SettingsRow settings(m_db->db());
        settings.ensureExists();
        // Stored before the screen is constructed, so whatever the form reads from the settings is
        // already this row's value.
        settings.set(Row{{QStringLiteral("FormType"), formType}});
        TfrmPatient screen;
        screen.prepare();
        // Without this the archived patient made in initTestCase would be left out of the list.
        screen.includeInactiveBox()->setChecked(true);
        screen.resize(1100, 720);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(!screen.model()->isEmpty());
        screen.grid()->setCurrentIndex(screen.model()->index(2, 0));
        // Replaces the selection of the third list row, since that patient need not have a second
        // plan.
        if (otherPlan) {
            const std::vector<Row> rows = RecordTable(m_db->db(), QStringLiteral("Patient"))
                                              .whereEquals(QStringLiteral("In_AnotherPlan"), 1);
            QVERIFY(!rows.empty());
            QVERIFY(screen.moveToKey(rows.front().text(QStringLiteral("ID_Patient"))));
        }
        screen.pages()->setCurrentIndex(page);
        // Lets pending layout and paint events run after the page change, before the window is
        // grabbed.
        QCoreApplication::processEvents();
        save(&screen, file);
    }
};

QTEST_MAIN(TestPatientShots)
#include "tst_patientshots.moc"
