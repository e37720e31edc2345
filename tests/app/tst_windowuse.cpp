// The main window as a billing clerk uses it, with the program's own list screens docked: what
// is highlighted is what Archive acts on, the docked screen's keys come before the menus,
// modules without a screen say so without moving the bars, every list screen has its context
// menu, and the navigation bar scrolls with the wheel.
#include "AppTestSupport.h"

#include "app/TfrmMain.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "data/Session.h"
#include "records/ui/TfrmPatient.h"
#include "screens/FindPanel.h"
#include "screens/ModuleRegistry.h"
#include "screens/NavigationBar.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/TfrmNotAvailable.h"
#include "screens/WindowPlacement.h"

#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace z6;
using namespace z6::test;

namespace {

// A started main window on a new database in a folder of its own.
struct Started {
    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> w;
    Started() {
        DataFolder::setPath(dir.path());
        Session::setUserName(QStringLiteral("tester"));
        w = std::make_unique<TfrmMain>(QString());
        w->setStartOnShow(false);
        w->setGoodbyeDelay(0);
        w->setTerminator([](int code) { QFAIL(qPrintable(QString::number(code))); });
        w->resize(1180, 760);
        w->show();
        if (!w->startUp())
            qFatal("the main window did not start");
    }
    ~Started() {
        w.reset();
        MainDB::instance().close();
        DataFolder::setPath({});
    }
    void addPatients(const QStringList& names) {
        RecordTable t(MainDB::instance(), QStringLiteral("Patient"));
        for (const QString& n : names)
            t.insert({{QStringLiteral("Pt_Name"), n},
                      {QStringLiteral("IsActive"), QStringLiteral("Y")}});
    }
    TfrmPatient* patientList() {
        if (!w->openModule(2))
            return nullptr;
        return qobject_cast<TfrmPatient*>(w->dockedScreen());
    }
};

QStringList shownNames(TfrmPatient* s) {
    QStringList out;
    for (int r = 0; r < s->model()->rowCount(); ++r)
        out << s->model()->index(r, 0).data().toString();
    return out;
}

QList<int> highlighted(QTableView* grid) {
    QList<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void clickRow(QTableView* grid, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
}

QString activeFlag(const QString& name) {
    return MainDB::instance()
        .scalar(QStringLiteral("SELECT IsActive FROM Patient WHERE Pt_Name = :n"),
                {{QStringLiteral(":n"), name}})
        .toString();
}

QStringList menuTexts(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class TstWindowUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
    }
    void init() {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvaxcorp"),
                  QStringLiteral("RIRAR"))
            .clear();
    }

    // Keyboard moves take the highlight along; Archive acts on what is highlighted, the same
    // patient the detail pane shows.
    void keyboardMovesTakeTheHighlight_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 3;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 3;
    }
    void keyboardMovesTakeTheHighlight() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        ScriptedPrompts prompts;
        Started m;
        const QStringList names{"ADAMS, AMY", "BAKER, BOB", "CRANE, CAL", "DOYLE, DEE"};
        m.addPatients(names);
        TfrmPatient* s = m.patientList();
        QVERIFY(s);
        QCOMPARE(shownNames(s), names);
        QTableView* grid = s->grid();
        clickRow(grid, 2);
        QCOMPARE(highlighted(grid), QList<int>{2});
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s->currentRow(), expected);
        QCOMPARE(highlighted(grid), QList<int>{expected});
        QCOMPARE(s->editor()->key(), s->model()->keyOf(expected));

        QVERIFY(s->runAction(Act::EditDuplicate)); // Archive
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(activeFlag(names[i]),
                     i == expected ? QStringLiteral("N") : QStringLiteral("Y"));
        QVERIFY(prompts.told.isEmpty());
    }

    // Ctrl+click still builds a selection of several rows, and Archive takes all of them.
    void ctrlClickStillSelectsSeveral() {
        ScriptedPrompts prompts;
        Started m;
        const QStringList names{"ADAMS, AMY", "BAKER, BOB", "CRANE, CAL"};
        m.addPatients(names);
        TfrmPatient* s = m.patientList();
        QVERIFY(s);
        clickRow(s->grid(), 0);
        clickRow(s->grid(), 2, Qt::ControlModifier);
        QCOMPARE(highlighted(s->grid()), (QList<int>{0, 2}));
        QVERIFY(s->runAction(Act::EditDuplicate));
        QCOMPARE(activeFlag(names[0]), QStringLiteral("N"));
        QCOMPARE(activeFlag(names[1]), QStringLiteral("Y"));
        QCOMPARE(activeFlag(names[2]), QStringLiteral("N"));
    }

    // Alt+T goes to the docked patient list, not to the Tools menu.
    void altTSwitchesThePatientPages() {
        ScriptedPrompts prompts;
        Started m;
        m.addPatients({QStringLiteral("ADAMS, AMY")});
        TfrmPatient* s = m.patientList();
        QVERIFY(s);
        QApplication::setActiveWindow(m.w.get());
        QVERIFY(QTest::qWaitForWindowActive(m.w.get()));
        s->grid()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
        QCOMPARE(s->pages()->currentIndex(), 0);
        QTest::keyClick(s->grid(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(s->pages()->currentIndex(), 1);
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(s->grid(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(s->pages()->currentIndex(), 0);
        QVERIFY(!QApplication::activePopupWidget());
        // Elsewhere Alt+T still opens the Tools menu.
        QVERIFY(m.w->openModule(9));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QApplication::activePopupWidget()->close();
    }

    // A module whose screen is not built says so; the toolbar row and the menus stay where they
    // are, so the navigation bar does not move under the mouse. A screen registered later
    // takes the module over.
    void moduleWithoutScreenKeepsTheBars() {
        ScriptedPrompts prompts;
        ModuleRegistry::remove(16);
        Started m;
        QVERIFY(m.w->openModule(2));
        QToolBar* bar = m.w->mainToolbar();
        QToolButton* item = m.w->navigationBar()->item(20);
        QVERIFY(item);
        QTest::qWait(20);
        const int barHeight = bar->height();
        const QPoint itemAt = item->mapTo(m.w.get(), QPoint());
        auto menuTitles = [&m] {
            QStringList out;
            for (QAction* a : m.w->menuBar()->actions())
                if (a->isVisible())
                    out << a->text();
            return out;
        };
        const QStringList menus = menuTitles();

        QVERIFY(m.w->openModule(16));
        auto* placeholder = qobject_cast<TfrmNotAvailable*>(m.w->dockedScreen());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->messageLabel()->text(),
                 QStringLiteral("This screen is not available yet."));
        QVERIFY(placeholder->messageLabel()->isVisible());
        QCOMPARE(m.w->moduleNumber(), 16);
        QTest::qWait(20);
        QCOMPARE(bar->height(), barHeight);
        QCOMPARE(item->mapTo(m.w.get(), QPoint()), itemAt);
        QCOMPARE(menuTitles(), menus);

        // The screen lands: the module docks it, no placeholder.
        ModuleRegistry::add({16,
                             ModuleRegistry::Edition::Any,
                             [](QWidget* main) -> TfrmBaseSDI* { return new EditableScreen(main); },
                             false,
                             {}});
        QVERIFY(m.w->openModule(2));
        QVERIFY(m.w->openModule(16));
        QVERIFY(dynamic_cast<EditableScreen*>(m.w->dockedScreen()));
        ModuleRegistry::remove(16);
    }

    // Right-click on a list screen: its enabled commands and the record lists.
    void listScreensHaveAContextMenu() {
        ScriptedPrompts prompts;
        Started m;
        m.addPatients({QStringLiteral("ADAMS, AMY")});
        TfrmPatient* s = m.patientList();
        QVERIFY(s);
        QWidget* vp = s->grid()->viewport();
        const QPoint at = s->grid()->visualRect(s->model()->index(0, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
        QApplication::sendEvent(vp, &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menuTexts(menu),
                 (QStringList{"New", "Delete", "Archive", "Restore", "Export", "-", "Patient",
                              "Facility", "Insurance", "Provider", "Ref Provider", "-",
                              "ICD9 Diagnosis", "Procedure"}));
        menu->close();

        // Entries whose command is disabled stay out (nothing to delete on an empty list).
        QVERIFY(m.w->openModule(3));
        auto* facilities = qobject_cast<TfrmBaseSDIGridDetail*>(m.w->dockedScreen());
        QVERIFY(facilities && facilities->model()->isEmpty());
        QMenu* empty = facilities->createContextMenu(facilities);
        const QStringList texts = menuTexts(empty);
        QVERIFY2(texts.startsWith(QStringLiteral("New")), qPrintable(texts.join(',')));
        QVERIFY(!texts.contains(QStringLiteral("Delete")));
        QVERIFY(!texts.contains(QStringLiteral("Export")));
        QVERIFY(texts.contains(QStringLiteral("Procedure")));
        delete empty;
    }

    // A find that lets no patient through leaves nothing to delete, archive or export.
    void emptyFindDisablesRowCommands() {
        ScriptedPrompts prompts;
        Started m;
        m.addPatients({QStringLiteral("ADAMS, AMY"), QStringLiteral("BAKER, BOB")});
        TfrmPatient* s = m.patientList();
        QVERIFY(s);
        const QList<Act> rowActs{Act::EditDelete, Act::EditDuplicate, Act::EditReactivate,
                                 Act::EditEdit};
        for (Act a : rowActs)
            QVERIFY(s->isActionEnabled(a));
        s->findPanel()->lookFor()->setText(QStringLiteral("nobody"));
        s->findNow();
        QVERIFY(s->model()->isEmpty());
        for (Act a : rowActs)
            QVERIFY2(!s->isActionEnabled(a), qPrintable(s->action(a)->text()));
        s->clearFind();
        for (Act a : rowActs)
            QVERIFY(s->isActionEnabled(a));
    }

    // The first placement and a stored one from a larger screen fit the screen, frame and all.
    void placementFitsTheScreen_data() {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("expected");
        // A 1366x768 screen with a 40-pixel task bar; frames add 16 by 39 pixels.
        QTest::newRow("first start") << QRect() << QRect(85, 0, 1180, 689);
        QTest::newRow("stored, fits") << QRect(10, 20, 900, 600) << QRect(10, 20, 900, 600);
        QTest::newRow("stored on a larger screen")
            << QRect(300, 200, 1900, 1000) << QRect(0, 0, 1350, 689);
        QTest::newRow("stored beyond the right edge")
            << QRect(1200, 100, 800, 500) << QRect(550, 100, 800, 500);
    }
    void placementFitsTheScreen() {
        QFETCH(QRect, wanted);
        QFETCH(QRect, expected);
        const QRect available(0, 0, 1366, 728);
        QCOMPARE(WindowPlacement::fitInside(wanted, QSize(1180, 780), available, QSize(16, 39)),
                 expected);
    }

    // The wheel over the navigation bar scrolls the bar when its groups do not fit.
    void wheelScrollsTheNavigationBar() {
        ScriptedPrompts prompts;
        Started m;
        QVERIFY(m.w->openModule(2));
        NavigationBar* nav = m.w->navigationBar();
        for (int g = 0; g < nav->groupCount(); ++g)
            nav->setGroupExpanded(g, true);
        m.w->resize(1024, 480);
        QTest::qWait(50);
        QScrollBar* bar = nav->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the groups fit: nothing to scroll");
        QCOMPARE(bar->value(), 0);
        QWidget* vp = nav->viewport();
        const QPoint pos = vp->rect().center();
        QWheelEvent wheel(pos, vp->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
        QCoreApplication::processEvents();
        QVERIFY(bar->value() > 0);
    }
};

QTEST_MAIN(TstWindowUse)
#include "tst_windowuse.moc"
