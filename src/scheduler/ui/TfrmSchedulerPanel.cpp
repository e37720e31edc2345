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
#include "screens/FlowLayout.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "screens/Workspace.h"

#include "screens/FlowLayout.h"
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

// --- tool panel ------------------------------------------------------------------------------

void TfrmScheduler::buildToolPanel(QWidget* panel) {
    // The groups wrap onto a second row on a narrow screen instead of widening the window.
    auto* row = new FlowLayout(panel, 6, 2);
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

    auto* viewBox = new QWidget(panel);
    auto* views = new QGridLayout(viewBox);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(2);
    using K = SchedulerView::Kind;
    const std::pair<K, const char*> buttons[] = {{K::Day, "Day"},   {K::WorkWeek, "Work Week"},
                                                 {K::Week, "Week"}, {K::Month, "Month"},
                                                 {K::Year, "Year"}, {K::TimeGrid, "TimeGrid"}};
    int i = 0;
    for (const auto& [kind, text] : buttons) {
        auto* b = new QToolButton(viewBox);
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
    row->addWidget(viewBox);

    auto* goBox = new QWidget(panel);
    auto* go = new QGridLayout(goBox);
    go->setContentsMargins(0, 0, 0, 0);
    go->setSpacing(2);
    auto* goButton = new QToolButton(goBox);
    goButton->setObjectName(QStringLiteral("btnGoToDate"));
    goButton->setText(QStringLiteral("Go to date"));
    m_goDate = new QDateEdit(goBox);
    m_goDate->setObjectName(QStringLiteral("dtGoToDate"));
    m_goDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_goDate->setCalendarPopup(true);
    auto* manage = new QToolButton(goBox);
    manage->setObjectName(QStringLiteral("btnManagePhysicians"));
    manage->setText(QStringLiteral("Manage Physicians List"));
    go->addWidget(goButton, 0, 0);
    go->addWidget(m_goDate, 0, 1);
    go->addWidget(manage, 1, 0, 1, 2);
    row->addWidget(goBox);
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
    connect(printNow, &QToolButton::clicked, this, &TfrmScheduler::printSchedule);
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
        b->setToolTip(*text == 'E'
                          ? QStringLiteral("The scheduler's events to the calendar file")
                          : QStringLiteral("The calendar file's events into the scheduler"));
        outlookLayout->addWidget(b);
        const bool exporting = *text == 'E';
        connect(b, &QToolButton::clicked, this, [this, exporting] {
            if (exporting)
                exchangeExport(true);
            else
                exchangeImport(true);
        });
    }
    row->addWidget(outlook);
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
    int format = 0;
    for (const char* t : {"Excel", "Text", "Html", "Xml"}) {
        QAction* a =
            addEntry(exportMenu, QStringLiteral("actExport") + QLatin1String(t), QLatin1String(t));
        connect(a, &QAction::triggered, this, [this, format] { exportShown(format); });
        ++format;
    }
    QMenu* sync = file->addMenu(QStringLiteral("Synchronization"));
    // "Scheduler with Outlook" brings the calendar file's events in; "Outlook with Scheduler"
    // writes the scheduler's events out.
    connect(addEntry(sync, QStringLiteral("actSyncToOutlook"),
                     QStringLiteral("Scheduler with Outlook")),
            &QAction::triggered, this, [this] { exchangeImport(false); });
    connect(addEntry(sync, QStringLiteral("actSyncFromOutlook"),
                     QStringLiteral("Outlook with Scheduler")),
            &QAction::triggered, this, [this] { exchangeExport(false); });
    sync->addSeparator();
    connect(addEntry(sync, QStringLiteral("actCalendarFile"), QStringLiteral("Calendar File...")),
            &QAction::triggered, this, [this] { chooseExchangeFile(); });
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
    connect(layoutEditor, &QAction::triggered, this, &TfrmScheduler::editPhysiciansLayout);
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

} // namespace z6
