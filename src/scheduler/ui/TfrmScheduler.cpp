#include "scheduler/ui/TfrmScheduler.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/DateNavigator.h"
#include "scheduler/ui/ReminderWatcher.h"
#include "scheduler/ui/SchedulerPrinting.h"
#include "scheduler/ui/TdlgEventEditor.h"
#include "scheduler/ui/TdlgPhysiciansLayout.h"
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
        m_side->setMinimumSize(0, m_navigator->minimumSizeHint().height());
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
    const int n = int(m_view->laidOutPhysicians().size());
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

void TfrmScheduler::editPhysiciansLayout() {
    TdlgPhysiciansLayout dlg(m_model->physicians(), m_view->physicianLayout(), this);
    if (dlg.exec() == QDialog::Accepted) {
        m_view->setPhysicianLayout(dlg.layout());
        updatePhysicianBar();
    }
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
