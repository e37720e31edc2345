// The program's own screens, registered as the program registers them, docked in a real main
// window on a new database: the wiring between the main window and the screens.
#include "app/TfrmMain.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/Session.h"
#include "screens/SqlListModel.h"
#include "screens/TfrmBaseSDIGridDetail.h"

#include <QtTest>

using namespace z6;

class TstRealModules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static void shoot(QWidget& w, const char* name) {
        QTest::qWait(50); // let pending layout requests run, as the event loop would
        const QString dir = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR");
        if (!dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath(QLatin1String(name))));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        DataFolder::setPath(m_dir.path());
        Session::setUserName(QStringLiteral("tester"));
    }
    void cleanupTestCase() {
        MainDB::instance().close();
        DataFolder::setPath({});
    }

    void settingsAndPlaceOfServiceDock() {
        TfrmMain w{QString()};
        w.setStartOnShow(false);
        w.setGoodbyeDelay(0);
        int ended = -1;
        w.setTerminator([&ended](int code) { ended = code; });
        w.resize(1180, 780);
        w.show();
        QVERIFY(w.startUp());
        QCOMPARE(ended, -1);

        QVERIFY(w.openModule(9));
        QVERIFY(w.dockedScreen());
        QCOMPARE(w.dockedScreen()->windowTitle(), QStringLiteral("Settings"));
        shoot(w, "module9-settings.png");

        QVERIFY(w.openModule(10));
        auto* list = qobject_cast<TfrmBaseSDIGridDetail*>(w.dockedScreen());
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Place of Service"));
        while (list->model()->canFetchMore({}))
            list->model()->fetchMore({});
        QCOMPARE(list->model()->rowCount(), 52);
        shoot(w, "module10-placeofservice.png");

        // Leaving for the home screen's neighbour and back works without questions.
        QVERIFY(w.openModule(9));
        QVERIFY(w.openModule(10));
        QVERIFY(w.close());
    }
};

QTEST_MAIN(TstRealModules)
#include "tst_realmodules.moc"
