// The main window on a small laptop screen (1024 by 768, or ZENTRIX6_FIT_SCREEN=WxH): with a
// claim screen, the template screen or the scheduler docked it stays inside the screen, every control of the
// screen can be reached, the form scrolls both ways, and the navigation bar keeps its width.
// With ZENTRIX6_SHOTS_DIR set, pictures of the window at 80, 100 and 150 per cent.
#include "AppTestSupport.h"
#include "app/TfrmMain.h"
#include "claims/ui/ClaimFormView.h"
#include "claims/ui/TfrmClaimEntry.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/Session.h"
#include "data/SettingsRow.h"
#include "demo/DemoPractice.h"
#include "screens/NavigationBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QtTest>

using namespace z6;

namespace {

QSize screenSize() {
    const QStringList wh = qEnvironmentVariable("ZENTRIX6_FIT_SCREEN", QStringLiteral("1024x768"))
                               .split(QLatin1Char('x'));
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    return size.isValid() ? size : QSize(1024, 768);
}

// A claim of the demo practice, shown filled in on the claim screens.
QString firstClaimKey() {
    QSqlQuery q =
        MainDB::instance().exec(QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim"));
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

class TstScreenFit : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;
    std::unique_ptr<TfrmMain> m_main;

    TfrmMain& main() { return *m_main; }

    void setFormType(int type) {
        SettingsRow(MainDB::instance()).set(Row{{QStringLiteral("FormType"), type}});
    }

    // Every control of the docked screen that is shown lies inside the window.
    void everyControlReachable(QWidget* screen) {
        const QRect window = main().rect();
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (!w->isVisible() || qobject_cast<ClaimFormView*>(w->parentWidget()) ||
                !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                  qobject_cast<QLineEdit*>(w)))
                continue;
            if (screen->findChild<ClaimFormView*>() &&
                screen->findChild<ClaimFormView*>()->isAncestorOf(w))
                continue; // the boxes of the form scroll into view
            const QRect r(w->mapTo(&main(), QPoint()), w->size());
            QVERIFY2(window.contains(r),
                     qPrintable(w->objectName() + QLatin1Char(' ') + QString::number(r.right())));
        }
    }

    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(50);
        const QSize s = screenSize();
        QVERIFY(main().grab().save(QDir(dir).filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(s.width()).arg(s.height()))));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvaxcorp"),
                  QStringLiteral("RIRAR"))
            .clear();
        DataFolder::setPath(m_dir.path());
        Session::setUserName(QStringLiteral("tester"));
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), screenSize());
        m_prompts = std::make_unique<test::ScriptedPrompts>();
        m_main = std::make_unique<TfrmMain>(QString());
        main().setStartOnShow(false);
        main().setGoodbyeDelay(0);
        main().setTerminator([](int) {});
        main().showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        QVERIFY(main().startUp());
        DemoPractice::Options demo;
        demo.claims = 4;
        DemoPractice::fill(MainDB::instance(), demo);
    }
    void cleanupTestCase() {
        main().closeUnasked();
        m_main.reset();
        m_prompts.reset();
        MainDB::instance().close();
        DataFolder::setPath({});
    }

    void windowInsideTheScreen_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("formType");
        QTest::addColumn<QString>("name");
        // The claim screen of the other edition is docked when another module came between.
        QTest::newRow("02/12 claim") << 0 << 2 << "claim0212";
        QTest::newRow("claims list") << 1 << 2 << "claims";
        QTest::newRow("08/05 claim") << 0 << 1 << "claim0805";
        QTest::newRow("02/12 template") << 13 << 2 << "template0212";
        QTest::newRow("scheduler") << 16 << 2 << "scheduler";
    }
    void windowInsideTheScreen() {
        QFETCH(int, module);
        QFETCH(int, formType);
        QFETCH(QString, name);
        const QRect available = main().screen()->availableGeometry();
        setFormType(formType);
        const QString claim = firstClaimKey();
        if (module == 0 && !claim.isEmpty())
            main().setClaimToOpen(claim);
        // Changes to a shown claim or template are not kept.
        m_prompts->answers = {QMessageBox::No};
        QVERIFY2(main().openModule(module), qPrintable(m_prompts->asked.join(QLatin1Char('|'))));
        QWidget* screen = main().dockedScreen();
        QVERIFY(screen);
        auto* entry = qobject_cast<TfrmClaimEntry*>(screen);
        if (module == 0)
            QCOMPARE(entry->pickEdition(),
                     formType == 1 ? PickOpener::Edition::Form0805 : PickOpener::Edition::Form0212);
        const QList<int> steps = entry && entry->enlargeButton()->isVisibleTo(entry)
                                     ? QList<int>{-2, 0, 5}
                                     : QList<int>{0};
        for (int step : steps) {
            if (entry)
                entry->setZoomStep(step);
            QTest::qWait(20); // pending layouts
            QVERIFY2(main().minimumSizeHint().width() <= available.width(),
                     qPrintable(QString::number(main().minimumSizeHint().width())));
            QVERIFY(main().minimumSizeHint().height() <= available.height());
            QVERIFY2(available.contains(main().frameGeometry()),
                     qPrintable(QStringLiteral("%1 wide").arg(main().frameGeometry().width())));
            everyControlReachable(screen);
            if (entry) {
                // The form scrolls both ways inside the work area at 150%.
                ClaimFormView* form = entry->form();
                QVERIFY(form->verticalScrollBar()->isVisible());
                if (step == 5)
                    QVERIFY(form->horizontalScrollBar()->isVisible());
                // Box 1a, on the form's right edge, comes into view with the focus, and
                // scrolled all the way right it is seen whole.
                form->focusBox(QStringLiteral("edt_1a"));
                QLineEdit* box1a = form->lineEdit(QStringLiteral("edt_1a"));
                auto shown = [&] {
                    return QRect(box1a->mapTo(form->viewport(), QPoint()), box1a->size());
                };
                QVERIFY(form->viewport()->rect().contains(shown().topLeft() + QPoint(4, 4)));
                form->horizontalScrollBar()->setValue(form->horizontalScrollBar()->maximum());
                QVERIFY2(form->viewport()->rect().contains(shown()),
                         qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                        .arg(shown().x())
                                        .arg(shown().y())
                                        .arg(shown().width())
                                        .arg(shown().height())
                                        .arg(form->viewport()->width())
                                        .arg(form->viewport()->height())));
                form->scrollToTop();
            }
            shoot(QStringLiteral("%1-%2").arg(name).arg(100 + 10 * step));
        }
        if (entry)
            entry->setZoomStep(0);
    }

    void navigationBarKeepsItsWidth() {
        // Switching modules does not move the work area sideways.
        const int width = main().navigationBar()->width();
        for (int module : {0, 1, 13, 0, 13}) {
            m_prompts->answers = {QMessageBox::No};
            QVERIFY(main().openModule(module));
            QTest::qWait(20);
            QCOMPARE(main().navigationBar()->width(), width);
        }
    }
};

int main(int argc, char** argv) {
    // The offscreen screen takes the size of the laptop screen asked for.
    QTemporaryDir config;
    const QSize size = screenSize();
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("laptop")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    const QString file = config.filePath(QStringLiteral("screen.json"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}})
                        .toJson()) < 0)
            return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
    TstScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
