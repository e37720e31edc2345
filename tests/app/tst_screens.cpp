// The screen base classes: action set, toolbar layout, Cut/Copy/Paste, prompts, placement.
#include "AppTestSupport.h"
#include "screens/TfrmBaseMain.h"
#include "screens/ToolbarActions.h"
#include "screens/WindowPlacement.h"

#include <QClipboard>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace z6;
using namespace z6::test;

namespace {

// What a toolbar shows: captions, with "|" for separators.
QStringList toolbarTexts(QToolBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->iconText());
    return out;
}

class CustomSetScreen : public EditableScreen {
public:
    explicit CustomSetScreen(ActionBits bits) : m_bits(bits) {}

protected:
    void SetToolbarActions() override { applyToolbarActions(m_bits); }

private:
    ActionBits m_bits;
};

} // namespace

class TstScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void actionTable();
    void toolbarLayout_data();
    void toolbarLayout();
    void editStateDrivesCommitCancelRefresh();
    void cancelAsksDiscardChanges_data();
    void cancelAsksDiscardChanges();
    void cutCopyPasteFollowFocus();
    void floatingCloseQueryAndPlacement();
    void permanentScreenOnlyHides();
    void placementValues_data();
    void placementValues();
};

void TstScreens::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TstScreens::actionTable() {
    EditableScreen s;
    struct Expect {
        Act act;
        const char* name;
        const char* caption;
        QKeySequence key;
    };
    const Expect expected[] = {
        {Act::FileNew, "actFileNew", "New", QKeySequence(QStringLiteral("Ctrl+N"))},
        {Act::FileClose, "actFileClose", "Close Batch", {}},
        {Act::FileExit, "actFileExit", "E&xit", {}},
        {Act::EditDelete, "actEditDelete", "Delete", QKeySequence(QStringLiteral("Ctrl+Del"))},
        {Act::EditDuplicate, "actEditDuplicate", "Archive", QKeySequence(QStringLiteral("Ctrl+T"))},
        {Act::EditReactivate, "actEditReactivate", "Restore",
         QKeySequence(QStringLiteral("Ctrl+R"))},
        {Act::EditCommit, "actEditCommit", "Commit", QKeySequence(QStringLiteral("Ctrl+Return"))},
        {Act::ViewRefresh, "actViewRefresh", "Refresh", QKeySequence(QStringLiteral("F5"))},
        {Act::ViewExpandAll, "actViewExpandAll", "Tree - Expand All",
         QKeySequence(QStringLiteral("Ctrl+Shift+X"))},
        {Act::FileSecondaryClaim, "actFileSecondaryClaim", "Sec. Claim",
         QKeySequence(QStringLiteral("Ctrl+L"))},
        {Act::FileImport, "actFileImport", "Admin", {}},
        {Act::MiscScheduler, "ActMiscScheduler", "Scheduler", {}},
        {Act::FileScrub, "actFileScrub", "Scrub", {}},
    };
    for (const Expect& e : expected) {
        QAction* a = s.action(e.act);
        QCOMPARE(a->objectName(), QString::fromLatin1(e.name));
        QCOMPARE(a->text(), QString::fromLatin1(e.caption));
        QCOMPARE(a->shortcut(), e.key);
    }
    QCOMPARE(s.action(Act::FileScrub)->toolTip(), QStringLiteral("Scrub Minimum Requirement"));
    QCOMPARE(int(ToolbarActions::all().size()), 25);
    // No standard set shows the administrator command.
    QVERIFY(!(ToolbarActions::plainSet() & actBit(Act::FileImport)));
    QVERIFY(!(ToolbarActions::listSet() & actBit(Act::FileImport)));
}

void TstScreens::toolbarLayout_data() {
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain set") << quint32(ToolbarActions::plainSet())
                               << QStringList{"New",     "Open",      "|",        "Cut",
                                              "Copy",    "  Paste  ", "|",        "Delete",
                                              "Archive", "Edit",      "|",        "Commit",
                                              "Cancel",  "|",         "Scheduler"};
    QTest::newRow("list set") << quint32(ToolbarActions::listSet())
                              << QStringList{"New",    "|",    "Cut", "Copy",   "  Paste  ", "|",
                                             "Delete", "Edit", "|",   "Commit", "Cancel"};
    QTest::newRow("claim-like set")
        << quint32(actBits(Act::FileNew, Act::FileSecondaryClaim, Act::FileSave, Act::FileClose,
                           Act::FileScrub, Act::FilePrint, Act::ViewRefresh, Act::ViewNotes))
        << QStringList{"New",   "Sec. Claim", "|", "Save",    "Close Batch",
                       "Scrub", "Print",      "|", "Refresh", "Notes"};
    QTest::newRow("nothing") << quint32(0) << QStringList();
}

void TstScreens::toolbarLayout() {
    QFETCH(quint32, bits);
    QFETCH(QStringList, expected);
    CustomSetScreen s(bits);
    s.prepare();
    QCOMPARE(toolbarTexts(s.ownToolbar()), expected);
    for (const ActionInfo& i : ToolbarActions::all())
        QCOMPARE(s.action(i.act)->isVisible(), (bits & actBit(i.act)) != 0);
    // The menu entry of Paste keeps its plain caption.
    QCOMPARE(s.action(Act::EditPaste)->text(), QStringLiteral("Paste"));
}

void TstScreens::editStateDrivesCommitCancelRefresh() {
    EditableScreen s;
    s.setHandler(Act::ViewRefresh, [] {});
    s.prepare();
    // Refresh is not in the plain set: hidden actions show as disabled but keep their state.
    QVERIFY(!s.action(Act::ViewRefresh)->isVisible());
    QVERIFY(!s.action(Act::ViewRefresh)->isEnabled());
    auto state = [&s] {
        return QList<bool>{s.action(Act::EditCommit)->isEnabled(),
                           s.action(Act::EditCancel)->isEnabled(),
                           s.isActionEnabled(Act::ViewRefresh)};
    };
    QCOMPARE(state(), (QList<bool>{false, false, true}));
    s.EditStateChanged(true);
    QCOMPARE(state(), (QList<bool>{true, true, false}));
    s.EditStateChanged(false);
    QCOMPARE(state(), (QList<bool>{false, false, true}));
    // Tree actions are always disabled; actions without a handler too.
    QVERIFY(!s.action(Act::ViewExpandAll)->isEnabled());
    QVERIFY(!s.action(Act::ViewCollapseAll)->isEnabled());
    QVERIFY(!s.action(Act::EditDelete)->isEnabled());
    s.setHandler(Act::EditDelete, [] {});
    QVERIFY(s.action(Act::EditDelete)->isEnabled());
}

void TstScreens::cancelAsksDiscardChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("discards");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << 1;
    QTest::newRow("No") << int(QMessageBox::No) << 0;
}

void TstScreens::cancelAsksDiscardChanges() {
    QFETCH(int, answer);
    QFETCH(int, discards);
    ScriptedPrompts prompts;
    EditableScreen s;
    s.setWindowTitle(QStringLiteral("Patient List"));
    s.prepare();
    s.EditStateChanged(true);
    prompts.answers = {QMessageBox::StandardButton(answer)};
    s.action(Act::EditCancel)->trigger();
    QCOMPARE(prompts.asked, QStringList{QStringLiteral("Discard changes?")});
    QCOMPARE(prompts.titles, QStringList{QStringLiteral("Patient List")});
    QCOMPARE(s.discards, discards);
    QCOMPARE(s.isEditing(), discards == 0);
}

void TstScreens::cutCopyPasteFollowFocus() {
    EditableScreen s;
    auto* button = new QPushButton(QStringLiteral("Go"), s.centralWidget());
    s.centralWidget()->layout()->addWidget(button);
    s.prepare();
    s.show();
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    auto state = [&s] {
        return QList<bool>{s.action(Act::EditCut)->isEnabled(),
                           s.action(Act::EditCopy)->isEnabled(),
                           s.action(Act::EditPaste)->isEnabled()};
    };
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    s.edit->setFocus();
    QTRY_COMPARE(state(), (QList<bool>{true, true, true}));
    QApplication::clipboard()->clear();
    QTRY_COMPARE(state(), (QList<bool>{true, true, false}));
    button->setFocus();
    QTRY_COMPARE(state(), (QList<bool>{false, false, false}));

    // Executing them works on the focused text box.
    s.edit->setFocus();
    QTRY_VERIFY(s.edit->hasFocus());
    s.edit->setText(QStringLiteral("hello"));
    s.edit->selectAll();
    s.action(Act::EditCut)->trigger();
    QCOMPARE(s.edit->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
    QTRY_VERIFY(s.action(Act::EditPaste)->isEnabled());
    s.action(Act::EditPaste)->trigger();
    s.action(Act::EditPaste)->trigger();
    QCOMPARE(s.edit->text(), QStringLiteral("hellohello"));
}

void TstScreens::floatingCloseQueryAndPlacement() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvaxcorp"),
              QStringLiteral("RIRAR"))
        .clear();
    ScriptedPrompts prompts;
    QPointer<EditableScreen> s = new EditableScreen;
    s->setWindowTitle(QStringLiteral("Patient List"));
    s->showAsWindow(nullptr, QSize(600, 400));
    QVERIFY(s->ownToolbar()->isVisible());
    QCOMPARE(s->size(), QSize(600, 400));
    s->EditStateChanged(true);
    prompts.answers = {QMessageBox::Cancel};
    QVERIFY(!s->close());
    QVERIFY(s->isVisible());
    prompts.answers = {QMessageBox::No};
    QVERIFY(s->close());
    QCOMPARE(s->discards, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!s); // floating screens free themselves
    const QRect stored = WindowPlacement::readPosSize(QStringLiteral("TfrmBaseSDI"));
    QCOMPARE(stored.size(), QSize(600, 400));
}

void TstScreens::permanentScreenOnlyHides() {
    TfrmBaseMain main;
    main.show();
    QPointer<PermanentScreen> p = new PermanentScreen;
    p->setWindowTitle(QStringLiteral("Claims List"));
    p->DockPermanent(&main, QStringLiteral("Claims List"));
    QCOMPARE(main.dockedScreen(), p.data());
    QVERIFY(p->isDocked());
    QVERIFY(main.closeDocked());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p);
    QCOMPARE(p->display(), TfrmBase::Display::Hidden);
    QVERIFY(!p->isVisible());
    QVERIFY(!main.dockedScreen());
    p->ShowFloating(&main);
    QVERIFY(p->isWindow() && p->isVisible());
    QVERIFY(p->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p);
    delete p.data();
}

void TstScreens::placementValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("four numbers") << "10,20,800,600" << QRect(10, 20, 800, 600);
    QTest::newRow("negative position") << "-5,-8,640,480" << QRect(-5, -8, 640, 480);
    QTest::newRow("three numbers") << "10,20,800" << QRect();
    QTest::newRow("five numbers") << "1,2,3,4,5" << QRect();
    QTest::newRow("not a number") << "a,2,3,4" << QRect();
    QTest::newRow("empty") << "" << QRect();
}

void TstScreens::placementValues() {
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    WindowPlacement::write(QStringLiteral("TfrmTest"), QStringLiteral("WindowPosSize"), text);
    QCOMPARE(WindowPlacement::readPosSize(QStringLiteral("TfrmTest")), rect);
    WindowPlacement::writeFlag(QStringLiteral("TfrmTest"), QStringLiteral("ShowStatus"), false);
    QCOMPARE(WindowPlacement::read(QStringLiteral("TfrmTest"), QStringLiteral("ShowStatus")),
             QStringLiteral("False"));
    QVERIFY(WindowPlacement::readFlag(QStringLiteral("TfrmTest"), QStringLiteral("Missing")));
}

QTEST_MAIN(TstScreens)
#include "tst_screens.moc"
