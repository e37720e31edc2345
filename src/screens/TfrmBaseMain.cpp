#include "screens/TfrmBaseMain.h"

#include "screens/HeaderBar.h"
#include "screens/LazyIcon.h"
#include "screens/NavigationBar.h"
#include "screens/PermanentScreens.h"
#include "screens/TfrmBaseSDI.h"
#include "screens/TfrmBaseSDIPermanent.h"
#include "screens/WindowPlacement.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace z6 {

namespace {
const QString kShowToolbar = QStringLiteral("ShowToolbar");
const QString kShowStatus = QStringLiteral("ShowStatus");
const QString kShowOptionBar = QStringLiteral("ShowOptionBar");
const QString kSplitter = QStringLiteral("SplitterOptionBar");
} // namespace

TfrmBaseMain::TfrmBaseMain(QWidget* parent) : TfrmBaseToolbar(parent) {
    setDisplay(Display::Floating);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitterOptionBar"));
    m_splitter->setChildrenCollapsible(false);
    m_nav = new NavigationBar(m_splitter);

    auto* right = new QWidget(m_splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_header = new HeaderBar(right);
    m_work = new QFrame(right);
    m_work->setObjectName(QStringLiteral("workArea"));
    m_work->setFrameShape(QFrame::StyledPanel);
    m_work->setFrameShadow(QFrame::Sunken);
    m_workLayout = new QVBoxLayout(m_work);
    m_workLayout->setContentsMargins(1, 1, 1, 1);
    m_workLayout->setSpacing(0);
    rightLayout->addWidget(m_header);
    rightLayout->addWidget(m_work, 1);
    m_splitter->addWidget(m_nav);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({190, 900});
    setCentralWidget(m_splitter);

    // Status bar: a wide panel, the date and the time.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
    }
    // 110 and 80 pixels, or what the longest date and time need in the font in use.
    const QFontMetrics fm = m_panels[1]->fontMetrics();
    m_panels[1]->setFixedWidth(
        qMax(110, fm.horizontalAdvance(QStringLiteral("Wed,  Sep 30, 2099")) + 16));
    m_panels[2]->setFixedWidth(qMax(80, fm.horizontalAdvance(QStringLiteral("12:59 pm")) + 16));
    m_panels[1]->setAlignment(Qt::AlignCenter);
    m_panels[2]->setAlignment(Qt::AlignCenter);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(m_panels[0], 1);
    statusBar()->addPermanentWidget(m_panels[1]);
    statusBar()->addPermanentWidget(m_panels[2]);

    m_clock = new QTimer(this);
    m_clock->setInterval(30000);
    connect(m_clock, &QTimer::timeout, this, &TfrmBaseMain::updateClock);

    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));

    // The main toolbar shows the docked screen's actions.
    QToolBar* bar = ownToolbar();
    bar->setObjectName(QStringLiteral("mainToolbar"));
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(createPopupMenu());
        menu->exec(bar->mapToGlobal(pos));
    });

    // The toolbar row keeps the height of a row of buttons when the docked screen offers
    // none, so that nothing below it moves under the mouse.
    {
        QAction sample(lazyIcon(QStringLiteral(":/ui/icons/new.svg")), QStringLiteral("New"));
        bar->addAction(&sample);
        bar->setMinimumHeight(bar->sizeHint().height());
        bar->removeAction(&sample);
    }

    m_toggleToolbar = new QAction(QStringLiteral("Main Toolbar"), this);
    m_toggleOptionBar = new QAction(QStringLiteral("Option Bar"), this);
    m_toggleStatus = new QAction(QStringLiteral("Status Bar"), this);
    for (QAction* a : {m_toggleToolbar, m_toggleOptionBar, m_toggleStatus}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    connect(m_toggleToolbar, &QAction::toggled, this, [this](bool on) {
        ownToolbar()->setVisible(on);
        WindowPlacement::writeFlag(className(), kShowToolbar, on);
    });
    connect(m_toggleOptionBar, &QAction::toggled, this, [this](bool on) {
        m_nav->setVisible(on);
        WindowPlacement::writeFlag(className(), kShowOptionBar, on);
    });
    connect(m_toggleStatus, &QAction::toggled, this, [this](bool on) {
        statusBar()->setVisible(on);
        WindowPlacement::writeFlag(className(), kShowStatus, on);
    });
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        WindowPlacement::write(className(), kSplitter, QString::number(m_nav->width()));
    });
}

TfrmBaseMain::~TfrmBaseMain() {
    // The screens go with the window's children, after this part of the window is gone:
    // none of them may call back into it then (a screen docked earlier included).
    m_dockedObject = nullptr;
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

QLabel* TfrmBaseMain::statusPanel(int index) const {
    return m_panels[index];
}

void TfrmBaseMain::SetToolbarActions() {
    // The main window's own set stays hidden: its toolbar carries the docked screen's.
    applyToolbarActions(0);
}

QMenu* TfrmBaseMain::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(m_toggleToolbar);
    menu->addAction(m_toggleOptionBar);
    menu->addAction(m_toggleStatus);
    return menu;
}

void TfrmBaseMain::updateClock() {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[1]->setText(us.toString(now.date(), QStringLiteral("ddd,  MMM d, yyyy")));
    m_panels[2]->setText(us.toString(now.time(), QStringLiteral("h:mm ap")));
}

void TfrmBaseMain::showEvent(QShowEvent* event) {
    TfrmBaseToolbar::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyBarSettings();
        firstShow();
    }
}

void TfrmBaseMain::firstShow() {}

void TfrmBaseMain::applyBarSettings() {
    const QString cls = className();
    const bool tb = WindowPlacement::readFlag(cls, kShowToolbar);
    const bool nav = WindowPlacement::readFlag(cls, kShowOptionBar);
    const bool st = WindowPlacement::readFlag(cls, kShowStatus);
    // Setting the check marks must not write the values back.
    for (QAction* a : {m_toggleToolbar, m_toggleOptionBar, m_toggleStatus})
        a->blockSignals(true);
    m_toggleToolbar->setChecked(tb);
    m_toggleOptionBar->setChecked(nav);
    m_toggleStatus->setChecked(st);
    for (QAction* a : {m_toggleToolbar, m_toggleOptionBar, m_toggleStatus})
        a->blockSignals(false);
    ownToolbar()->setVisible(tb);
    m_nav->setVisible(nav);
    statusBar()->setVisible(st);
    bool ok = false;
    const int width = WindowPlacement::read(cls, kSplitter).toInt(&ok);
    if (nav && ok && width > 0) {
        const int total = qMax(m_splitter->width(), width + 200);
        m_splitter->setSizes({width, total - width});
    }
}

void TfrmBaseMain::setFileMenuEntries(const QList<QAction*>& middle, const QList<QAction*>& tail) {
    m_fileMiddle = middle;
    m_fileTail = tail;
    rebindMenus();
}

void TfrmBaseMain::rebindMenus() {
    TfrmBaseSDI* s = m_docked;
    auto add = [s](QMenu* menu, std::initializer_list<Act> acts) {
        if (!s)
            return;
        for (Act a : acts)
            menu->addAction(s->action(a));
    };
    m_fileMenu->clear();
    add(m_fileMenu, {Act::FileNew, Act::FileOpen, Act::FileClose, Act::FileScrub, Act::FileSave,
                     Act::FilePrint});
    m_fileMenu->addActions(m_fileMiddle);
    add(m_fileMenu, {Act::FileImportCodes});
    m_fileMenu->addActions(m_fileTail);

    m_editMenu->clear();
    add(m_editMenu,
        {Act::EditCut, Act::EditCopy, Act::EditPaste, Act::EditDelete, Act::EditDuplicate,
         Act::EditReactivate, Act::EditEdit, Act::EditSaveNew, Act::EditCommit, Act::EditCancel});
    // The menu bar keeps its entries in place whatever is docked.
    m_editMenu->menuAction()->setEnabled(s != nullptr);
    fillToolbar(ownToolbar(), s);
}

void TfrmBaseMain::dock(TfrmBaseSDI* screen, const QString& caption) {
    screen->prepare();
    screen->setDisplay(Display::Docked);
    m_docked = screen;
    rebindMenus();

    screen->ownToolbar()->hide();
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->setParent(m_work, Qt::Widget);
    m_workLayout->addWidget(screen);
    if (!caption.isEmpty())
        screen->setWindowTitle(caption);
    m_header->setCaption(screen->windowTitle());
    // A docked screen that closes by itself leaves the work area empty.
    connect(screen, &QObject::destroyed, this, [this](QObject* gone) {
        if (gone != m_dockedObject)
            return;
        m_dockedObject = nullptr;
        m_docked = nullptr; // a widget announces its end before its guards are cleared
        m_header->setCaption(QString());
        rebindMenus();
        dockedScreenGone();
    });
    m_dockedObject = screen;
    // A docked screen that closes itself (its own Exit) leaves the work area.
    connect(screen, &TfrmBase::screenClosed, this, &TfrmBaseMain::dockedScreenClosed,
            Qt::UniqueConnection);
    screen->show();
    screen->focusFirst();
}

void TfrmBaseMain::dockedScreenClosed(TfrmBase* closed) {
    if (closed != m_docked || !closed->isDocked())
        return;
    closeDocked(false);
    dockedScreenGone();
}

bool TfrmBaseMain::closeDocked(bool ask) {
    TfrmBaseSDI* s = m_docked;
    if (!s)
        return true;
    if (ask && !s->closeQuery())
        return false;
    m_workLayout->removeWidget(s);
    m_docked = nullptr;
    m_dockedObject = nullptr;
    rebindMenus();
    if (s->isPermanent()) {
        PermanentScreens::hideAway(s);
    } else {
        s->hide();
        s->destroyScreen();
    }
    return true;
}

} // namespace z6
