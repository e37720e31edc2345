// Renders the settings screen and a floating Place of Service list to PNG files, to be looked
// at. The pictures go to $ZENTRIX6_SHOTS_DIR when set (else a temporary folder):
//   ZENTRIX6_SHOTS_DIR=/tmp/shots QT_QPA_PLATFORM=offscreen build/tests/screens_tst_screenshots

#include "TestSupport.h"

#include "app/TfrmSettings.h"
#include "records/ui/TfrmPlaceSvc.h"
#include "screens/FindPanel.h"

using namespace z6;

class TestScreenshots : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;
    QString m_out;

    void save(QWidget* w, const QString& name) {
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        // Something was drawn: more than one colour on the picture.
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
    }
    void cleanupTestCase() { m_db.reset(); }

    void settingsScreen() {
        TfrmSettings screen;
        screen.prepare();
        screen.resize(900, 640);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        save(&screen, QStringLiteral("settings.png"));
    }

    void floatingList() {
        QWidget owner;
        auto* list = new TfrmPlaceSvc;
        list->showFloatingList(&owner, nullptr, QString());
        QVERIFY(QTest::qWaitForWindowExposed(list));
        list->findPanel()->setColumn(QStringLiteral("Name"));
        list->findPanel()->lookFor()->setText(QStringLiteral("home"));
        list->findNow();
        save(list, QStringLiteral("floating-placesvc.png"));
        list->close();
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
