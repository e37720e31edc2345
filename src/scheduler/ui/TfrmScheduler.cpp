#include "scheduler/ui/TfrmScheduler.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/DateNavigator.h"
#include "scheduler/ui/ReminderWatcher.h"
#include "scheduler/ui/SchedulerPrinting.h"
#include "scheduler/ui/TdlgEventEditor.h"
#include "scheduler/ui/TfrmEditLabels.h"
#include "scheduler/ui/TfrmSchedulerOptions.h"
#include "screens/AppHooks.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "screens/Workspace.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace z6 {

namespace {

QPointer<TfrmScheduler>& openScheduler() {
    static QPointer<TfrmScheduler> s;
    return s;
}

// Arrow pictures of the navigator's side buttons: blue when plain, red when chosen.
// Directions: 0 left, 1 right, 2 down, 3 up (the positions they choose).
QIcon arrowIcon(int direction, bool red) {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(red ? QColor(0xD0, 0x20, 0x20) : QColor(0x2F, 0x63, 0xB5));
    QPolygonF tri;
    switch (direction) {
    case 0:
        tri << QPointF(3, 9) << QPointF(14, 2) << QPointF(14, 16);
        break;
    case 1:
        tri << QPointF(15, 9) << QPointF(4, 2) << QPointF(4, 16);
        break;
    case 2:
        tri << QPointF(9, 15) << QPointF(2, 4) << QPointF(16, 4);
        break;
    default:
        tri << QPointF(9, 3) << QPointF(2, 14) << QPointF(16, 14);
    }
    p.drawPolygon(tri);
    return QIcon(pm);
}

SchedulerView::Kind kindFromName(const QString& name, bool* ok) {
    using K = SchedulerView::Kind;
    *ok = true;
    for (K k : {K::Day, K::WorkWeek, K::Week, K::Month, K::Year, K::TimeGrid})
        if (SchedulerView::kindName(k) == name)
            return k;
    *ok = false;
    return K::Day;
}

// Go to date: a date and the view to show it in.
class TdlgGoToDate : public QDialog {
public:
    TdlgGoToDate(const QDate& date, SchedulerView::Kind kind, QWidget* parent) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Go To Date"));
        auto* form = new QFormLayout(this);
        m_date = new QDateEdit(date, this);
        m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        m_date->setCalendarPopup(true);
        m_view = new QComboBox(this);
        using K = SchedulerView::Kind;
        const std::pair<K, const char*> kinds[] = {
            {K::Day, "Day Calendar"},   {K::WorkWeek, "Work Week Calendar"},
            {K::Week, "Week Calendar"}, {K::Month, "Month Calendar"},
            {K::TimeGrid, "Time Grid"}, {K::Year, "Year Calendar"}};
        for (const auto& [k, text] : kinds)
            m_view->addItem(QLatin1String(text), int(k));
        m_view->setCurrentIndex(std::max(0, m_view->findData(int(kind))));
        form->addRow(QStringLiteral("&Date:"), m_date);
        form->addRow(QStringLiteral("&Show in:"), m_view);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
    }
    QDate date() const { return m_date->date(); }
    SchedulerView::Kind kind() const { return SchedulerView::Kind(m_view->currentData().toInt()); }

private:
    QDateEdit* m_date;
    QComboBox* m_view;
};

} // namespace

TfrmScheduler* TfrmScheduler::current() {
    return openScheduler();
}

TfrmScheduler::TfrmScheduler(QWidget* parent) : TfrmBaseSDI(parent), m_db(MainDB::instance()) {
    setObjectName(QStringLiteral("frmScheduler"));
    setWindowTitle(QStringLiteral("Scheduler"));
    openScheduler() = this;
    // Reading the tables (step 2 of opening) comes with the model.
    m_model = new SchedulerModel(m_db, this);
    m_printing = std::make_unique<SchedulerPrinting>(nullptr);

    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("pnlTools"));
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);

    // Period line: back, forward, today and the dates shown.
    auto* periodRow = new QHBoxLayout;
    auto* back = new QToolButton(page);
    back->setArrowType(Qt::LeftArrow);
    back->setToolTip(QStringLiteral("Back"));
    auto* forward = new QToolButton(page);
    forward->setArrowType(Qt::RightArrow);
    forward->setToolTip(QStringLiteral("Forward"));
    auto* today = new QToolButton(page);
    today->setText(QStringLiteral("Today"));
    m_periodLabel = new QLabel(page);
    m_periodLabel->setObjectName(QStringLiteral("lblPeriod"));
    QFont pf = m_periodLabel->font();
    pf.setPointSizeF(pf.pointSizeF() * 1.25);
    pf.setBold(true);
    m_periodLabel->setFont(pf);
    periodRow->addWidget(back);
    periodRow->addWidget(forward);
    periodRow->addWidget(today);
    periodRow->addSpacing(8);
    periodRow->addWidget(m_periodLabel, 1);
    outer->addLayout(periodRow);

    m_split = new QSplitter(page);
    m_view = new SchedulerView(m_model, m_split);
    m_printing = std::make_unique<SchedulerPrinting>(m_view);
    m_side = new QWidget(m_split);
    m_side->setObjectName(QStringLiteral("pnlSide"));
    auto* sideLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new DateNavigator(m_side);
    sideLayout->addWidget(m_navigator, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_noteBox = new QGroupBox(QStringLiteral("Sticky Note"), m_side);
    m_noteBox->setObjectName(QStringLiteral("pnlStickyNote"));
    auto* noteLayout = new QVBoxLayout(m_noteBox);
    m_note = new QPlainTextEdit(m_noteBox);
    m_note->setObjectName(QStringLiteral("memQuickMemo"));
    m_note->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFF8B0; }"));
    noteLayout->addWidget(m_note);
    sideLayout->addWidget(m_noteBox, 1);
    m_split->addWidget(m_view);
    m_split->addWidget(m_side);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    m_split->setChildrenCollapsible(false);
    outer->addWidget(m_split, 1);

    m_physicianBar = new QWidget(page);
    m_physicianBar->setObjectName(QStringLiteral("pnlPhysicianNavigator"));
    auto* pbar = new QHBoxLayout(m_physicianBar);
    pbar->setContentsMargins(0, 0, 0, 0);
    auto* prevPage = new QToolButton(m_physicianBar);
    prevPage->setArrowType(Qt::LeftArrow);
    auto* nextPage = new QToolButton(m_physicianBar);
    nextPage->setArrowType(Qt::RightArrow);
    m_physicianLabel = new QLabel(m_physicianBar);
    pbar->addStretch();
    pbar->addWidget(prevPage);
    pbar->addWidget(m_physicianLabel);
    pbar->addWidget(nextPage);
    outer->addWidget(m_physicianBar);
    connect(prevPage, &QToolButton::clicked, this,
            [this] { m_view->setPhysicianPage(m_view->physicianPage() - 1); });
    connect(nextPage, &QToolButton::clicked, this,
            [this] { m_view->setPhysicianPage(m_view->physicianPage() + 1); });
    setCentralWidget(page);

    buildToolPanel(panel);
    buildMenus();

    connect(back, &QToolButton::clicked, this, [this] { m_view->stepPeriod(-1); });
    connect(forward, &QToolButton::clicked, this, [this] { m_view->stepPeriod(1); });
    connect(today, &QToolButton::clicked, this, [this] { m_view->showDate(QDate::currentDate()); });
    connect(m_view, &SchedulerView::periodChanged, this, [this] {
        syncNavigator();
        updatePhysicianBar();
        for (auto it = m_viewButtons.cbegin(); it != m_viewButtons.cend(); ++it)
            it.value()->setChecked(it.key() == int(m_view->kind()));
    });
    connect(m_model, &SchedulerModel::changed, this, &TfrmScheduler::updatePhysicianBar);
    connect(m_navigator, &DateNavigator::datesPicked, this, [this](const QList<QDate>& dates) {
        if (dates.size() == 1 && m_view->kind() != SchedulerView::Kind::Day)
            m_view->showDate(dates.first());
        else {
            if (m_view->kind() != SchedulerView::Kind::Day &&
                m_view->kind() != SchedulerView::Kind::WorkWeek)
                m_view->setKind(SchedulerView::Kind::Day);
            m_view->setDays(dates);
        }
    });
    connect(m_view, &SchedulerView::newRequested, this, &TfrmScheduler::newEvent);
    connect(m_view, &SchedulerView::editRequested, this, &TfrmScheduler::editEvent);
    connect(m_view, &SchedulerView::deleteRequested, this, &TfrmScheduler::deleteEvent);
    connect(m_view, &SchedulerView::contextMenuAt, this, &TfrmScheduler::showContextMenu);

    // Opening, in order: the physician entries, the three days around today, the menus, the
    // date box, the settings, the captions.
    enablePhysicianEntries();
    const QDate now = QDate::currentDate();
    m_view->setDays({now.addDays(-1), now, now.addDays(1)});
    m_goDate->setDate(now);
    for (int i = 0; i < 4; ++i)
        m_arrows[i]->setIcon(arrowIcon(i, false));
    loadSettings();
    ReminderWatcher::start(parent ? parent->window() : this);
}

TfrmScheduler::~TfrmScheduler() {
    if (openScheduler() == this)
        openScheduler() = nullptr;
}

// --- tool panel ------------------------------------------------------------------------------

void TfrmScheduler::buildToolPanel(QWidget* panel) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    auto* quick = new QToolButton(panel);
    quick->setObjectName(QStringLiteral("btnQuickEvent"));
    quick->setText(QStringLiteral("Quick\nEvent"));
    quick->setToolTip(QStringLiteral("Quick Event (CTRL+ Q)"));
    quick->setMinimumSize(56, 48);
    quick->setEnabled(FloatingLists::find(FloatingLists::Kind::QuickEvent) != nullptr);
    connect(quick, &QToolButton::clicked, this, [] {
        if (Workspace* w = Workspace::current()) {
            w->setFloatingPurpose(QStringLiteral("QuickEvent"));
            w->openFloatingList(FloatingLists::Kind::QuickEvent, nullptr);
        }
    });
    row->addWidget(quick);

    auto* views = new QGridLayout;
    views->setSpacing(2);
    using K = SchedulerView::Kind;
    const std::pair<K, const char*> buttons[] = {{K::Day, "Day"},   {K::WorkWeek, "Work Week"},
                                                 {K::Week, "Week"}, {K::Month, "Month"},
                                                 {K::Year, "Year"}, {K::TimeGrid, "TimeGrid"}};
    int i = 0;
    for (const auto& [kind, text] : buttons) {
        auto* b = new QToolButton(panel);
        b->setText(QLatin1String(text));
        b->setObjectName(QStringLiteral("btnView") + SchedulerView::kindName(kind));
        b->setCheckable(true);
        b->setMinimumWidth(72);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, [this, k = kind] { pressViewButton(k); });
        views->addWidget(b, i / 3, i % 3);
        m_viewButtons.insert(int(kind), b);
        ++i;
    }
    row->addLayout(views);

    auto* go = new QGridLayout;
    go->setSpacing(2);
    auto* goButton = new QToolButton(panel);
    goButton->setObjectName(QStringLiteral("btnGoToDate"));
    goButton->setText(QStringLiteral("Go to date"));
    m_goDate = new QDateEdit(panel);
    m_goDate->setObjectName(QStringLiteral("dtGoToDate"));
    m_goDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_goDate->setCalendarPopup(true);
    auto* manage = new QToolButton(panel);
    manage->setObjectName(QStringLiteral("btnManagePhysicians"));
    manage->setText(QStringLiteral("Manage Physicians List"));
    go->addWidget(goButton, 0, 0);
    go->addWidget(m_goDate, 0, 1);
    go->addWidget(manage, 1, 0, 1, 2);
    row->addLayout(go);
    connect(goButton, &QToolButton::clicked, this, [this] { goToDate(m_goDate->date()); });
    connect(manage, &QToolButton::clicked, this, &TfrmScheduler::openPhysicians);

    auto* nav = new QGroupBox(QStringLiteral("Date Navigator"), panel);
    auto* navLayout = new QGridLayout(nav);
    navLayout->setContentsMargins(4, 2, 4, 2);
    navLayout->setSpacing(2);
    m_cols = new QSpinBox(nav);
    m_cols->setObjectName(QStringLiteral("spnCol"));
    m_cols->setRange(1, 7);
    m_rows = new QSpinBox(nav);
    m_rows->setObjectName(QStringLiteral("spnRow"));
    m_rows->setRange(1, 12);
    navLayout->addWidget(new QLabel(QStringLiteral("Col :"), nav), 0, 0);
    navLayout->addWidget(m_cols, 0, 1);
    navLayout->addWidget(new QLabel(QStringLiteral("Row :"), nav), 1, 0);
    navLayout->addWidget(m_rows, 1, 1);
    const char* arrowNames[4] = {"btnArrowLeft", "btnArrowRight", "btnArrowDown", "btnArrowUp"};
    const QPoint arrowCells[4] = {{0, 2}, {0, 4}, {1, 3}, {0, 3}};
    for (int p = 0; p < 4; ++p) {
        m_arrows[p] = new QToolButton(nav);
        m_arrows[p]->setObjectName(QLatin1String(arrowNames[p]));
        m_arrows[p]->setAutoRaise(true);
        navLayout->addWidget(m_arrows[p], arrowCells[p].x(), arrowCells[p].y());
        connect(m_arrows[p], &QToolButton::clicked, this, [this, p] { pressArrow(p); });
    }
    connect(m_cols, &QSpinBox::valueChanged, this, [this](int v) {
        m_navigator->setColumns(v);
        arrangeSide();
    });
    connect(m_rows, &QSpinBox::valueChanged, this, [this](int v) {
        m_navigator->setRows(v);
        arrangeSide();
    });
    row->addWidget(nav);

    auto* print = new QGroupBox(QStringLiteral("Print"), panel);
    auto* printLayout = new QGridLayout(print);
    printLayout->setContentsMargins(4, 2, 4, 2);
    printLayout->setSpacing(2);
    auto printButton = [print](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(print);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(QString(text).remove(QLatin1Char('&')));
        b->setIcon(print->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    auto* setup = printButton("btnPageSetup", QStringLiteral("Page &Setup"),
                              QStyle::SP_FileDialogDetailedView);
    auto* designer = printButton("btnPrintDesigner", QStringLiteral("Printing Designer"),
                                 QStyle::SP_FileDialogInfoView);
    // There is no report designer: what prints is the view as shown.
    designer->setEnabled(false);
    auto* preview = printButton("btnPrintPreview", QStringLiteral("Print Preview"),
                                QStyle::SP_FileDialogContentsView);
    auto* printNow = printButton("btnPrint", QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    auto* smooth = printButton("btnAntiAliasing", QStringLiteral("Image Anti-Aliasing"),
                               QStyle::SP_DialogApplyButton);
    smooth->setToolTip(QStringLiteral("Improve the quality of resized images"));
    smooth->setCheckable(true);
    smooth->setChecked(SchedulerPrinting::antiAliasing());
    printLayout->addWidget(setup, 0, 0);
    printLayout->addWidget(designer, 1, 0);
    printLayout->addWidget(preview, 0, 1);
    printLayout->addWidget(printNow, 1, 1);
    printLayout->addWidget(smooth, 0, 2);
    connect(setup, &QToolButton::clicked, this, [this] { m_printing->pageSetup(this); });
    connect(preview, &QToolButton::clicked, this, [this] { m_printing->preview(this); });
    connect(printNow, &QToolButton::clicked, this, [this] { m_printing->print(this); });
    connect(smooth, &QToolButton::toggled, this,
            [](bool on) { SchedulerPrinting::setAntiAliasing(on); });
    row->addWidget(print);

    auto* outlook = new QGroupBox(QStringLiteral("Outlook"), panel);
    auto* outlookLayout = new QVBoxLayout(outlook);
    outlookLayout->setContentsMargins(4, 2, 4, 2);
    outlookLayout->setSpacing(2);
    for (const char* text : {"Export", "Import"}) {
        auto* b = new QToolButton(outlook);
        b->setObjectName(QStringLiteral("btnOutlook") + QLatin1String(text));
        b->setText(QLatin1String(text));
        // Calendar exchange is a separate piece; until it is there the buttons wait.
        b->setEnabled(false);
        outlookLayout->addWidget(b);
    }
    row->addWidget(outlook);
    row->addStretch();
}

// --- menus ------------------------------------------------------------------------------------

QAction* TfrmScheduler::addEntry(QMenu* menu, const QString& name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    m_actions.insert(name, a);
    return a;
}

QAction* TfrmScheduler::addCheck(QMenu* menu, const QString& name, const QString& text,
                                 bool checked) {
    QAction* a = addEntry(menu, name, text);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

QAction* TfrmScheduler::menuAction(const QString& name) const {
    return m_actions.value(name);
}

void TfrmScheduler::buildMenus() {
    QWidget* host = this;
    auto mainAction = [](const char* name) -> QAction* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = w->findChild<QAction*>(QLatin1String(name)))
                return a;
        return nullptr;
    };
    auto relay = [&](QMenu* menu, const char* name, const QString& text, const char* mainName) {
        QAction* a = addEntry(menu, QLatin1String(name), text);
        QAction* target = mainAction(mainName);
        a->setEnabled(target && target->isEnabled());
        if (target)
            connect(a, &QAction::triggered, target, &QAction::trigger);
        return a;
    };

    // File
    auto* file = new QMenu(QStringLiteral("&File"), host);
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
    for (const char* t : {"Excel", "Text", "Html", "Xml"})
        addEntry(exportMenu, QStringLiteral("actExport") + QLatin1String(t), QLatin1String(t))
            ->setEnabled(false);
    QMenu* sync = file->addMenu(QStringLiteral("Synchronization"));
    addEntry(sync, QStringLiteral("actSyncToOutlook"), QStringLiteral("Scheduler with Outlook"))
        ->setEnabled(false);
    addEntry(sync, QStringLiteral("actSyncFromOutlook"), QStringLiteral("Outlook with Scheduler"))
        ->setEnabled(false);
    file->addSeparator();
    relay(file, "actSchedBackup", QStringLiteral("Data Backup"), "actFileBackup");
    relay(file, "actSchedRestore", QStringLiteral("Data Restore"), "actFileRestore");
    file->addSeparator();
    QAction* exitAct = relay(file, "actSchedExit", QStringLiteral("E&xit"), "actFileExitMain");
    if (!mainAction("actFileExitMain")) {
        exitAct->setEnabled(true);
        connect(exitAct, &QAction::triggered, this, &QWidget::close);
    }

    // Edit: the clipboard of the focused box (the sticky note, the date box).
    auto* edit = new QMenu(QStringLiteral("&Edit"), host);
    auto clip = [this, edit](const char* name, const QString& text, QKeySequence::StandardKey key,
                             auto member) {
        QAction* a = addEntry(edit, QLatin1String(name), text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [member] {
            if (auto* box = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()))
                (box->*member)();
        });
    };
    clip("actSchedCut", QStringLiteral("Cu&t"), QKeySequence::Cut, &QPlainTextEdit::cut);
    clip("actSchedCopy", QStringLiteral("&Copy"), QKeySequence::Copy, &QPlainTextEdit::copy);
    clip("actSchedPaste", QStringLiteral("&Paste"), QKeySequence::Paste, &QPlainTextEdit::paste);

    // View
    using K = SchedulerView::Kind;
    auto* viewMenu = new QMenu(QStringLiteral("&View"), host);
    const std::tuple<K, const char*, const char*> views[] = {
        {K::Day, "actViewDay", "Day"},
        {K::WorkWeek, "actViewWorkWeek", "Wo&rk week"},
        {K::Week, "actViewWeek", "Week"},
        {K::Month, "actViewMonth", "Month"},
        {K::TimeGrid, "actViewTimeGrid", "TimeGrid"},
        {K::Year, "actViewYear", "Year"}};
    for (const auto& [kind, name, text] : views)
        connect(addEntry(viewMenu, QLatin1String(name), QLatin1String(text)), &QAction::triggered,
                this, [this, k = kind] { chooseViewFromMenu(k); });
    viewMenu->addSeparator();
    QAction* goTo =
        addEntry(viewMenu, QStringLiteral("actGoToDate"), QStringLiteral("Go to date..."));
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(goTo, &QAction::triggered, this, [this] {
        TdlgGoToDate dlg(m_view->firstDay(), m_view->kind(), this);
        if (dlg.exec() == QDialog::Accepted)
            showView(dlg.kind(), dlg.date());
    });
    viewMenu->addSeparator();
    connect(
        addCheck(viewMenu, QStringLiteral("actDateNavigator"), QStringLiteral("Date Navigator")),
        &QAction::toggled, this, &TfrmScheduler::arrangeSide);
    connect(addCheck(viewMenu, QStringLiteral("actControlBox"), QStringLiteral("Control Box")),
            &QAction::toggled, this, &TfrmScheduler::arrangeSide);
    QMenu* position = viewMenu->addMenu(QStringLiteral("View position"));
    // Kept for those who look for it; the navigator's arrows choose the side.
    addEntry(position, QStringLiteral("actPositionTop"), QStringLiteral("Top"));
    addEntry(position, QStringLiteral("actPositionBottom"), QStringLiteral("Bottom"));

    // Options
    auto* options = new QMenu(QStringLiteral("&Options"), host);
    QMenu* day = options->addMenu(QStringLiteral("&Day"));
    QMenu* allDayArea = day->addMenu(QStringLiteral("All day area"));
    QMenu* height = allDayArea->addMenu(QStringLiteral("Height"));
    m_heightGroup = new QActionGroup(this);
    for (const auto& [v, name, text] :
         {std::tuple{0, "actHeightDefault", "Default"}, std::tuple{3, "actHeight3", "3 events"},
          std::tuple{5, "actHeight5", "5 events"}}) {
        QAction* a = addCheck(height, QLatin1String(name), QLatin1String(text));
        a->setData(v);
        m_heightGroup->addAction(a);
    }
    QMenu* scroll = allDayArea->addMenu(QStringLiteral("Scroll bar"));
    m_scrollGroup = new QActionGroup(this);
    for (const auto& [v, name, text] :
         {std::tuple{0, "actScrollDefault", "Default"}, std::tuple{1, "actScrollNever", "Never"},
          std::tuple{2, "actScrollAlways", "Always"}}) {
        QAction* a = addCheck(scroll, QLatin1String(name), QLatin1String(text));
        a->setData(v);
        m_scrollGroup->addAction(a);
    }
    addCheck(allDayArea, QStringLiteral("actShowEvents"), QStringLiteral("Show events"));
    addCheck(day, QStringLiteral("actAllDayContainer"), QStringLiteral("All day events container"));
    addCheck(day, QStringLiteral("actAlwaysShowEventTime"),
             QStringLiteral("Always show event time"));
    addCheck(day, QStringLiteral("actDayWorkTimeOnly"), QStringLiteral("Work time only"));
    addCheck(day, QStringLiteral("actDisplayMinutes"),
             QStringLiteral("Display minutes on time ruler"));
    addCheck(day, QStringLiteral("actDayHeader"), QStringLiteral("Day header"));
    QMenu* week = options->addMenu(QStringLiteral("&Week"));
    addCheck(week, QStringLiteral("actWeekCompress"), QStringLiteral("Compress weekends"));
    addCheck(week, QStringLiteral("actWeekSingleColumn"), QStringLiteral("Single column"));
    addCheck(week, QStringLiteral("actWeekHideWeekEnds"), QStringLiteral("Hide Weekends"));
    QMenu* month = options->addMenu(QStringLiteral("&Month"));
    addCheck(month, QStringLiteral("actMonthCompress"), QStringLiteral("Compress weekends"));
    addCheck(month, QStringLiteral("actMonthHideWeekEnds"), QStringLiteral("Hide Weekends"));
    QMenu* grid = options->addMenu(QStringLiteral("&TimeGrid"));
    addCheck(grid, QStringLiteral("actTGWorkTimeOnly"), QStringLiteral("Work time only"));
    QMenu* year = options->addMenu(QStringLiteral("&Year"));
    addCheck(year, QStringLiteral("actYearAllDayOnly"), QStringLiteral("All day events only"));
    QMenu* events = options->addMenu(QStringLiteral("Events"));
    connect(addEntry(events, QStringLiteral("actEditLabels"), QStringLiteral("Edit Labels...")),
            &QAction::triggered, this, [this] { editLabels(QString()); });
    connect(addEntry(events, QStringLiteral("actEditShowAs"),
                     QStringLiteral("Edit \"Show as\" labels...")),
            &QAction::triggered, this, [this] { editLabels(QStringLiteral("Show As")); });
    options->addSeparator();
    connect(addEntry(options, QStringLiteral("actEditOptions"),
                     QStringLiteral("Edit Wordays / Time Scale...")),
            &QAction::triggered, this, &TfrmScheduler::editOptions);

    // Physicians
    auto* physicians = new QMenu(QStringLiteral("&Physicians"), host);
    m_groupByMenu = physicians->addMenu(QStringLiteral("GroupBy"));
    m_groupByGroup = new QActionGroup(this);
    for (const auto& [v, name, text] :
         {std::tuple{0, "actGroupNone", "None"}, std::tuple{1, "actGroupPhysicians", "Physicians"},
          std::tuple{2, "actGroupDate", "Date"}}) {
        QAction* a = addCheck(m_groupByMenu, QLatin1String(name), QLatin1String(text));
        a->setData(v);
        m_groupByGroup->addAction(a);
    }
    QAction* layoutEditor = addEntry(physicians, QStringLiteral("actPhysiciansLayout"),
                                     QStringLiteral("Physicians Layout editor..."));
    connect(layoutEditor, &QAction::triggered, this, &TfrmScheduler::openPhysicians);
    m_perPageMenu = physicians->addMenu(QStringLiteral("Physicians per page"));
    m_perPageGroup = new QActionGroup(this);
    for (int v = 0; v <= 5; ++v) {
        QAction* a = addCheck(m_perPageMenu, QStringLiteral("actPerPage%1").arg(v),
                              v == 0 ? QStringLiteral("All") : QString::number(v));
        a->setData(v);
        m_perPageGroup->addAction(a);
    }
    addCheck(physicians, QStringLiteral("actSharing"),
             QStringLiteral("Sharing between Physiscians"));
    physicians->addSeparator();
    connect(addEntry(physicians, QStringLiteral("actManagePhysicians"),
                     QStringLiteral("Manage Physicians List")),
            &QAction::triggered, this, &TfrmScheduler::openPhysicians);

    // Help: the main window's entries.
    auto* help = new QMenu(QStringLiteral("&Help"), host);
    relay(help, "actSchedQuickStart", QStringLiteral("Quick Start Guide"), "actHelpQuickStart");
    relay(help, "actSchedUserGuide", QStringLiteral("User Guide"), "actHelpUserGuide");
    relay(help, "actSchedVideoGuides", QStringLiteral("Video Guides"), "actHelpVideoGuides");
    relay(help, "actSchedNucc", QStringLiteral("NUCC Claim Form Instructions"), "actHelpNucc");
    relay(help, "actSchedMedicare", QStringLiteral("Medicare Claim Form Manual"),
          "actHelpMedicare");
    help->addSeparator();
    relay(help, "actSchedAbout", QStringLiteral("About"), "actHelpAbout");

    m_menus = {file, edit, viewMenu, options, physicians, help};

    // Every tick applies to the view at once.
    for (const char* name :
         {"actShowEvents", "actAllDayContainer", "actAlwaysShowEventTime", "actDayWorkTimeOnly",
          "actDisplayMinutes", "actDayHeader", "actWeekCompress", "actWeekSingleColumn",
          "actWeekHideWeekEnds", "actMonthCompress", "actMonthHideWeekEnds", "actTGWorkTimeOnly",
          "actYearAllDayOnly", "actSharing"})
        connect(m_actions.value(QLatin1String(name)), &QAction::triggered, this,
                &TfrmScheduler::applyViewOptions);
    for (QActionGroup* g : {m_heightGroup, m_scrollGroup, m_groupByGroup, m_perPageGroup})
        connect(g, &QActionGroup::triggered, this, &TfrmScheduler::applyViewOptions);
}

void TfrmScheduler::installMenus(bool on) {
    if (on == m_menusInstalled)
        return;
    Workspace* w = Workspace::current();
    if (on) {
        if (isDocked() && w && w->setScreenMenus(m_menus)) {
            m_menusInstalled = true;
        } else if (!isDocked()) {
            // On its own (a window of its own, a test): the menus stand in its own bar.
            for (QMenu* m : m_menus)
                menuBar()->addMenu(m);
            m_menusInstalled = true;
        }
    } else {
        if (w && isDocked())
            w->setScreenMenus({});
        m_menusInstalled = false;
    }
}

// --- settings ----------------------------------------------------------------------------------

void TfrmScheduler::applyViewOptions() {
    auto ticked = [this](const char* name) {
        return m_actions.value(QLatin1String(name))->isChecked();
    };
    m_options.allDayInTimeArea = ticked("actShowEvents");
    m_options.allDayContainer = ticked("actAllDayContainer");
    m_options.alwaysShowEventTime = ticked("actAlwaysShowEventTime");
    m_options.dayHeader = ticked("actDayHeader");
    // These two follow their ticks only when chosen: at opening the Options dialog's values
    // take their place (see applyOptions).
    QObject* from = sender();
    if (from == m_actions.value(QStringLiteral("actDayWorkTimeOnly")))
        m_options.workTimeOnly = ticked("actDayWorkTimeOnly");
    if (from == m_actions.value(QStringLiteral("actDisplayMinutes")))
        m_options.showMinutes = ticked("actDisplayMinutes");
    m_options.weekCompressWeekEnd = ticked("actWeekCompress");
    m_options.weekSingleColumn = ticked("actWeekSingleColumn");
    m_options.weekHideWeekEnds = ticked("actWeekHideWeekEnds");
    m_options.monthCompressWeekEnd = ticked("actMonthCompress");
    m_options.monthHideWeekEnds = ticked("actMonthHideWeekEnds");
    m_options.timeGridWorkTimeOnly = ticked("actTGWorkTimeOnly");
    m_options.yearAllDayOnly = ticked("actYearAllDayOnly");
    auto checked = [](QActionGroup* g) {
        return g->checkedAction() ? g->checkedAction()->data().toInt() : 0;
    };
    m_options.allDayHeight = checked(m_heightGroup);
    m_options.allDayScrollBar = checked(m_scrollGroup);
    m_options.groupBy = checked(m_groupByGroup);
    m_options.physiciansPerPage = checked(m_perPageGroup);
    m_view->setOptions(m_options);
    updatePhysicianBar();
}

void TfrmScheduler::loadSettings() {
    m_model->reloadSettings();
    const SchedulerSettings& s = m_model->settings();
    const QSignalBlocker bc(m_cols), br(m_rows);
    // 1, 2: the navigator's size and side.
    m_cols->setValue(std::max(1, s.colCount));
    m_rows->setValue(std::max(1, s.rowCount));
    m_navigator->setColumns(m_cols->value());
    m_navigator->setRows(m_rows->value());
    layoutStep(std::clamp(s.position, 0, 3), std::max(1, s.colCount), std::max(1, s.rowCount));
    m_arrowRed[m_position] = true;
    m_arrows[m_position]->setIcon(arrowIcon(m_position, true));
    // 3: the view, as its button would.
    bool known = false;
    const SchedulerView::Kind kind = kindFromName(s.viewType, &known);
    // Kept as loaded, so that closing without a choice stores it again.
    m_viewType = s.viewType;
    if (known)
        pressViewButton(kind);
    // 4-8: ticks and values.
    auto tick = [this](const char* name, bool on) {
        m_actions.value(QLatin1String(name))->setChecked(on);
    };
    tick("actDateNavigator", s.dateNavigator);
    tick("actControlBox", s.controlBox);
    tick("actAllDayContainer", s.allDayContainer);
    tick("actAlwaysShowEventTime", s.alwaysShowEventTime);
    tick("actDayWorkTimeOnly", s.workTimeOnly);
    tick("actDisplayMinutes", s.displayMinutes);
    tick("actDayHeader", s.dayHeader);
    tick("actShowEvents", s.showEvents);
    m_options.workTimeOnly = s.workTimeOnly;
    m_options.showMinutes = s.displayMinutes;
    auto choose = [](QActionGroup* g, int value) {
        for (QAction* a : g->actions())
            a->setChecked(a->data().toInt() == value);
    };
    choose(m_scrollGroup, s.scrollBar);
    choose(m_heightGroup, s.height);
    tick("actWeekCompress", s.weekCompressWeekEnd);
    tick("actWeekSingleColumn", s.singleColumn);
    tick("actWeekHideWeekEnds", s.weekHideWeekEnds);
    tick("actMonthCompress", s.monthCompressWeekEnd);
    tick("actMonthHideWeekEnds", s.monthHideWeekEnds);
    tick("actTGWorkTimeOnly", s.tgWorkTimeOnly);
    tick("actYearAllDayOnly", s.yearAllDayEventOnly);
    choose(m_groupByGroup, s.groupBy);
    tick("actSharing", s.sharingEvents);
    choose(m_perPageGroup, std::clamp(s.physicianPerPage, 0, 5));
    {
        const QSignalBlocker bn(m_note);
        m_note->setPlainText(s.quickMemo);
    }
    arrangeSide();
    applyViewOptions();
    // 9: the options step.
    applyOptions();
}

void TfrmScheduler::applyOptions() {
    m_model->reloadSettings();
    const SchedulerSettings& s = m_model->settings();
    m_options.timeScale = s.effectiveTimeScale();
    m_options.showMinutes = s.showMinute;
    m_options.workTimeOnly = s.showWorkTimeOnly;
    m_options.workStart = s.effectiveWorkStart();
    m_options.workFinish = s.effectiveWorkFinish();
    m_options.workDays = s.workDaysMask() != 0 ? s.workDaysMask() : 0b0111110;
    m_view->setOptions(m_options);
}

void TfrmScheduler::saveSettings() {
    SchedulerSettings s = SchedulerSettings::load(m_db);
    auto ticked = [this](const char* name) {
        return m_actions.value(QLatin1String(name))->isChecked();
    };
    auto checked = [](QActionGroup* g) {
        return g->checkedAction() ? g->checkedAction()->data().toInt() : 0;
    };
    s.colCount = m_cols->value();
    s.rowCount = m_rows->value();
    s.position = m_position;
    s.viewType = m_viewType;
    s.dateNavigator = ticked("actDateNavigator");
    s.controlBox = ticked("actControlBox");
    s.allDayContainer = ticked("actAllDayContainer");
    s.alwaysShowEventTime = ticked("actAlwaysShowEventTime");
    s.workTimeOnly = ticked("actDayWorkTimeOnly");
    s.displayMinutes = ticked("actDisplayMinutes");
    s.dayHeader = ticked("actDayHeader");
    s.showEvents = ticked("actShowEvents");
    s.scrollBar = checked(m_scrollGroup);
    s.height = checked(m_heightGroup);
    s.weekCompressWeekEnd = ticked("actWeekCompress");
    s.singleColumn = ticked("actWeekSingleColumn");
    s.weekHideWeekEnds = ticked("actWeekHideWeekEnds");
    s.monthCompressWeekEnd = ticked("actMonthCompress");
    s.monthHideWeekEnds = ticked("actMonthHideWeekEnds");
    s.tgWorkTimeOnly = ticked("actTGWorkTimeOnly");
    s.yearAllDayEventOnly = ticked("actYearAllDayOnly");
    s.groupBy = checked(m_groupByGroup);
    s.sharingEvents = ticked("actSharing");
    s.physicianPerPage = m_view->options().physiciansPerPage;
    s.quickMemo = m_note->toPlainText();
    s.saveView(m_db);
}

// --- layout of the navigator and sticky note -----------------------------------------------------

void TfrmScheduler::layoutStep(int position, int columns, int rows) {
    for (int i = 0; i < 4; ++i) {
        m_arrowRed[i] = false;
        m_arrows[i]->setIcon(arrowIcon(i, false));
    }
    m_position = position;
    {
        const QSignalBlocker bc(m_cols), br(m_rows);
        m_cols->setValue(columns);
        m_rows->setValue(rows);
    }
    m_navigator->setColumns(columns);
    m_navigator->setRows(rows);
    arrangeSide();
}

void TfrmScheduler::pressArrow(int position) {
    // Left and right: a column of three months; top and bottom: a row of three.
    const bool across = position == 2 || position == 3;
    layoutStep(position, across ? 3 : 1, across ? 1 : 3);
    m_arrowRed[position] = true;
    m_arrows[position]->setIcon(arrowIcon(position, true));
}

void TfrmScheduler::arrangeSide() {
    const bool navigator = m_actions.value(QStringLiteral("actDateNavigator"))->isChecked();
    const bool note = m_actions.value(QStringLiteral("actControlBox"))->isChecked();
    m_navigator->setVisible(navigator);
    m_noteBox->setVisible(note);
    m_side->setVisible(navigator || note);
    const bool across = m_position == 2 || m_position == 3;
    auto* box = static_cast<QBoxLayout*>(m_side->layout());
    box->setDirection(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_split->setOrientation(across ? Qt::Vertical : Qt::Horizontal);
    // The navigator stands before the views on the left and at the top.
    const bool before = m_position == 0 || m_position == 3;
    m_split->insertWidget(before ? 0 : 1, m_side);
    m_split->setStretchFactor(m_split->indexOf(m_view), 1);
    m_split->setStretchFactor(m_split->indexOf(m_side), 0);
    const QSize nav = m_navigator->sizeHint();
    if (across) {
        m_side->setMinimumSize(0, nav.height());
        m_side->setMaximumSize(QWIDGETSIZE_MAX, navigator ? nav.height() + 4 : 160);
        m_noteBox->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_side->setMinimumSize(nav.width(), 0);
        m_side->setMaximumSize(std::max(nav.width(), 220) + 4, QWIDGETSIZE_MAX);
        m_noteBox->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    syncNavigator();
}

void TfrmScheduler::syncNavigator() {
    const auto [first, last] = m_view->visibleDates();
    m_navigator->setSelection(first, last);
    m_periodLabel->setText(m_view->periodCaption());
    m_printing = std::make_unique<SchedulerPrinting>(m_view);
}

// --- physicians
// -----------------------------------------------------------------------------------

void TfrmScheduler::enablePhysicianEntries() {
    const bool any = !m_model->physicians().empty();
    m_groupByMenu->menuAction()->setEnabled(any);
    m_perPageMenu->menuAction()->setEnabled(any);
    m_actions.value(QStringLiteral("actPhysiciansLayout"))->setEnabled(any);
    m_actions.value(QStringLiteral("actSharing"))->setEnabled(any);
}

void TfrmScheduler::updatePhysicianBar() {
    const int per = m_view->options().physiciansPerPage;
    m_physicianBar->setVisible(per != 0);
    const int n = int(m_model->physicians().size());
    if (per > 0 && n > 0) {
        const int first = m_view->physicianPage() * per + 1;
        m_physicianLabel->setText(QStringLiteral("Physicians %1-%2 of %3")
                                      .arg(first)
                                      .arg(std::min(n, first + per - 1))
                                      .arg(n));
    } else {
        m_physicianLabel->setText(QStringLiteral("No physicians"));
    }
}

void TfrmScheduler::openPhysicians() {
    if (Workspace* w = Workspace::current()) {
        w->setFloatingPurpose(QStringLiteral("Physicians"));
        w->openFloatingList(FloatingLists::Kind::Physicians, this);
        return;
    }
    if (const FloatingLists::List* list = FloatingLists::find(FloatingLists::Kind::Physicians))
        list->create(window(), this);
}

void TfrmScheduler::screenActivated() {
    // The entries follow what was read before; the physicians are read last.
    enablePhysicianEntries();
    m_cols->setValue(m_navigator->columns());
    m_rows->setValue(m_navigator->rows());
    m_model->reloadPhysicians();
}

// --- views
// ----------------------------------------------------------------------------------------

void TfrmScheduler::pressViewButton(SchedulerView::Kind kind) {
    using K = SchedulerView::Kind;
    m_viewType = SchedulerView::kindName(kind);
    const QDate today = QDate::currentDate();
    switch (kind) {
    case K::Day:
        m_view->setKind(K::Day);
        m_view->setDays({today});
        break;
    case K::WorkWeek:
        m_view->setKind(K::WorkWeek);
        m_view->setDays(SchedulerView::workWeekOf(today, m_options.workDays));
        break;
    default:
        m_view->setKind(kind);
    }
    syncNavigator();
}

void TfrmScheduler::chooseViewFromMenu(SchedulerView::Kind kind) {
    using K = SchedulerView::Kind;
    switch (kind) {
    case K::Day:
        m_view->setKind(K::Day);
        m_view->setDays({QDate::currentDate()});
        break;
    case K::WorkWeek:
        m_view->setKind(K::WorkWeek);
        m_view->setDays(SchedulerView::workWeekOf(m_view->firstDay(), m_options.workDays));
        break;
    default:
        m_view->setKind(kind);
    }
    syncNavigator();
}

void TfrmScheduler::showView(SchedulerView::Kind kind, const QDate& date) {
    m_view->setKind(kind);
    m_view->showDate(date);
    syncNavigator();
}

void TfrmScheduler::goToDate(const QDate& date) {
    m_view->showDate(date);
    syncNavigator();
}

// --- events
// ---------------------------------------------------------------------------------------

bool TfrmScheduler::showEventEditor(SchedulerEvent event) {
    TdlgEventEditor dlg(m_model, event, this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    try {
        if (dlg.deleteChosen()) {
            if (event.id != 0 || event.inSeries())
                m_model->deleteEvent(event, event.type == SchedulerEvent::Pattern);
            return true;
        }
        SchedulerEvent e = dlg.event();
        if (e.id == 0 && !e.inSeries())
            m_model->addEvent(e);
        else
            m_model->saveEvent(e);
    } catch (const Error& err) {
        Prompts::error(this, err.message());
        return false;
    }
    return true;
}

void TfrmScheduler::newEvent(const QDateTime& start, const QDateTime& finish, bool allDay,
                             int resource) {
    SchedulerEvent e;
    e.start = start;
    e.finish = finish;
    e.setAllDay(allDay);
    e.state = allDay ? SchedulerEvent::Free : SchedulerEvent::Busy;
    if (resource >= 0)
        e.resourceId = resource;
    showEventEditor(e);
}

void TfrmScheduler::editEvent(const SchedulerEvent& event) {
    if (event.inSeries() && event.parentId) {
        const auto answer = Prompts::current().ask(
            this, QStringLiteral("Open Recurring Item"),
            QStringLiteral("\"%1\" is one occurrence of a recurring series.\n\n"
                           "Yes opens this occurrence; No opens the series.")
                .arg(event.caption),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::No) {
            const std::optional<SchedulerEvent> series = m_model->store().byId(*event.parentId);
            if (series)
                showEventEditor(*series);
            return;
        }
    }
    showEventEditor(event);
}

void TfrmScheduler::deleteEvent(const SchedulerEvent& event) {
    bool wholeSeries = false;
    if (event.inSeries() && event.parentId) {
        const auto answer = Prompts::current().ask(
            this, QStringLiteral("Confirm Delete"),
            QStringLiteral("\"%1\" is one occurrence of a recurring series.\n\n"
                           "Yes deletes this occurrence; No deletes the whole series.")
                .arg(event.caption),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        wholeSeries = answer == QMessageBox::No;
    } else if (Prompts::current().ask(this, QStringLiteral("Confirm Delete"),
                                      QStringLiteral("Delete \"%1\"?").arg(event.caption),
                                      QMessageBox::Question,
                                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    try {
        m_model->deleteEvent(event, wholeSeries);
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
}

void TfrmScheduler::showContextMenu(const QPoint& globalPos, bool onEvent) {
    QMenu menu(this);
    const auto selected = m_view->selectedEvent();
    if (onEvent && selected) {
        const SchedulerEvent e = *selected;
        connect(menu.addAction(QStringLiteral("&Open")), &QAction::triggered, this,
                [this, e] { editEvent(e); });
        QMenu* label = menu.addMenu(QStringLiteral("&Label"));
        for (int i = -1; i < 10; ++i) {
            QAction* a = label->addAction(m_model->settings().labelCaption(i));
            a->setCheckable(true);
            a->setChecked(e.label == i);
            connect(a, &QAction::triggered, this, [this, e, i] {
                SchedulerEvent c = e;
                c.label = i;
                try {
                    m_model->saveEvent(c);
                } catch (const Error& err) {
                    Prompts::error(this, err.message());
                }
            });
        }
        QMenu* showAs = menu.addMenu(QStringLiteral("&Show Time As"));
        for (int i = 0; i < 4; ++i) {
            QAction* a = showAs->addAction(m_model->settings().showAsCaption(i));
            a->setCheckable(true);
            a->setChecked(e.state == i);
            connect(a, &QAction::triggered, this, [this, e, i] {
                SchedulerEvent c = e;
                c.state = i;
                try {
                    m_model->saveEvent(c);
                } catch (const Error& err) {
                    Prompts::error(this, err.message());
                }
            });
        }
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("&Delete")), &QAction::triggered, this,
                [this, e] { deleteEvent(e); });
    } else {
        const auto slot = m_view->contextSlot();
        const QDateTime start =
            slot ? (slot->dayOnly ? QDateTime(slot->time.date(), m_options.workStart) : slot->time)
                 : QDateTime(m_view->firstDay(), m_options.workStart);
        const int resource = slot ? slot->resource : -1;
        const int minutes = std::max(15, m_options.timeScale);
        connect(menu.addAction(QStringLiteral("New &Appointment")), &QAction::triggered, this,
                [=, this] { newEvent(start, start.addSecs(60LL * minutes), false, resource); });
        connect(menu.addAction(QStringLiteral("New All Day &Event")), &QAction::triggered, this,
                [=, this] {
                    const QDateTime day(start.date(), QTime(0, 0));
                    newEvent(day, day.addDays(1), true, resource);
                });
        connect(menu.addAction(QStringLiteral("New &Recurring Appointment")), &QAction::triggered,
                this, [=, this] {
                    SchedulerEvent e;
                    e.start = start;
                    e.finish = start.addSecs(60LL * minutes);
                    e.type = SchedulerEvent::Pattern;
                    e.recurrence =
                        QStringLiteral("FREQ=WEEKLY;BYDAY=%1")
                            .arg(QStringList{"MO", "TU", "WE", "TH", "FR", "SA", "SU"}.at(
                                start.date().dayOfWeek() - 1));
                    if (resource >= 0)
                        e.resourceId = resource;
                    showEventEditor(e);
                });
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("Go to &Today")), &QAction::triggered, this,
                [this] { goToDate(QDate::currentDate()); });
        menu.addAction(m_actions.value(QStringLiteral("actGoToDate")));
    }
    menu.exec(globalPos);
}

// --- dialogs
// ---------------------------------------------------------------------------------------

void TfrmScheduler::editLabels(const QString& purpose) {
    if (Workspace* w = Workspace::current())
        w->setFloatingPurpose(purpose);
    TfrmEditLabels dlg(m_model, purpose, this);
    connect(&dlg, &TfrmEditLabels::captionsChanged, m_view, &SchedulerView::refresh);
    dlg.exec();
}

void TfrmScheduler::editOptions() {
    {
        TfrmSchedulerOptions dlg(m_db, this);
        dlg.exec();
    }
    applyOptions();
}

// --- life cycle
// ------------------------------------------------------------------------------------

void TfrmScheduler::SetToolbarActions() {
    applyToolbarActions(0);
    SetBtnState();
}

void TfrmScheduler::showEvent(QShowEvent* event) {
    TfrmBaseSDI::showEvent(event);
    installMenus(true);
    if (QWidget* w = window(); w && w != this)
        w->installEventFilter(this);
}

void TfrmScheduler::hideEvent(QHideEvent* event) {
    TfrmBaseSDI::hideEvent(event);
}

bool TfrmScheduler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched == window() && isVisible())
        screenActivated();
    return TfrmBaseSDI::eventFilter(watched, event);
}

void TfrmScheduler::DoDestroy() {
    if (!m_saved) {
        m_saved = true;
        try {
            saveSettings();
        } catch (const Error& e) {
            Prompts::error(this, e.message());
        }
    }
    installMenus(false);
    if (QWidget* w = window(); w && w != this)
        w->removeEventFilter(this);
    TfrmBaseSDI::DoDestroy();
}

namespace {

const ModuleRegistry::Registrar
    moduleRegistration({16,
                        ModuleRegistry::Edition::Any,
                        [](QWidget* main) -> TfrmBaseSDI* { return new TfrmScheduler(main); },
                        false,
                        {}});

} // namespace
} // namespace z6
