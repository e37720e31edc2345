#include "scheduler/ui/ReminderWatcher.h"

#include "data/DbError.h"
#include "data/MainDB.h"
#include "scheduler/EventStore.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/TdlgEventEditor.h"
#include "scheduler/ui/TfrmScheduler.h"
#include "screens/Prompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace z6 {

namespace {

QPointer<ReminderWatcher>& watcher() {
    static QPointer<ReminderWatcher> w;
    return w;
}

// The start the reminder is for: a series reminds of one of its occurrences, not its first.
QDateTime remindedStart(const SchedulerEvent& e) {
    if (e.type == SchedulerEvent::Pattern && e.reminderDate.isValid())
        return e.reminderDate.addSecs(60LL * e.reminderMinutes);
    return e.start;
}

QString dueText(const SchedulerEvent& e, const QDateTime& now) {
    const qint64 minutes = now.secsTo(remindedStart(e)) / 60;
    if (minutes < 0)
        return QStringLiteral("Overdue");
    if (minutes < 60)
        return QStringLiteral("%1 minutes").arg(minutes);
    if (minutes < 24 * 60)
        return QStringLiteral("%1 hours").arg(minutes / 60);
    return QStringLiteral("%1 days").arg(minutes / (24 * 60));
}

} // namespace

TfrmReminders::TfrmReminders(MainDB& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmReminders"));
    setWindowTitle(QStringLiteral("Reminders"));
    auto* top = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstReminders"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels(
        {QStringLiteral("Subject"), QStringLiteral("Start"), QStringLiteral("Due in")});
    // Subject takes the room; Start and "Due in" only what their texts need.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    top->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    auto* dismissAllButton = new QPushButton(QStringLiteral("Dismiss &All"), this);
    auto* open = new QPushButton(QStringLiteral("&Open Item"), this);
    auto* dismiss = new QPushButton(QStringLiteral("&Dismiss"), this);
    row->addWidget(dismissAllButton);
    row->addStretch();
    row->addWidget(open);
    row->addWidget(dismiss);
    top->addLayout(row);
    auto* snoozeRow = new QHBoxLayout;
    snoozeRow->addWidget(new QLabel(QStringLiteral("Click Snooze to be reminded again in:"), this));
    m_snooze = new QComboBox(this);
    for (int m : {5, 10, 15, 30, 60, 120, 240, 1440})
        m_snooze->addItem(
            m < 60 ? QStringLiteral("%1 minutes").arg(m)
                   : (m < 1440 ? QStringLiteral("%1 hour%2").arg(m / 60).arg(m == 60 ? "" : "s")
                               : QStringLiteral("1 day")),
            m);
    auto* snooze = new QPushButton(QStringLiteral("&Snooze"), this);
    snoozeRow->addWidget(m_snooze, 1);
    snoozeRow->addWidget(snooze);
    top->addLayout(snoozeRow);
    connect(dismissAllButton, &QPushButton::clicked, this, &TfrmReminders::dismissAll);
    connect(dismiss, &QPushButton::clicked, this, &TfrmReminders::dismissSelected);
    connect(snooze, &QPushButton::clicked, this, &TfrmReminders::snoozeSelected);
    connect(open, &QPushButton::clicked, this, &TfrmReminders::openSelected);
    resize(480, 260);
}

void TfrmReminders::setReminders(const std::vector<SchedulerEvent>& due) {
    m_due = due;
    m_list->clear();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime now = QDateTime::currentDateTime();
    for (const SchedulerEvent& e : due) {
        auto* item = new QTreeWidgetItem(
            m_list,
            {e.caption, us.toString(remindedStart(e), QStringLiteral("ddd MM/dd/yyyy h:mm AP")),
             dueText(e, now)});
        Q_UNUSED(item);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    setWindowTitle(QStringLiteral("%1 Reminder%2").arg(due.size()).arg(due.size() == 1 ? "" : "s"));
}

int TfrmReminders::count() const {
    return int(m_due.size());
}

std::vector<SchedulerEvent> TfrmReminders::selected() const {
    std::vector<SchedulerEvent> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            out.push_back(m_due[i]);
    return out;
}

void TfrmReminders::dismissSelected() {
    EventStore store(m_db);
    const QDateTime now = QDateTime::currentDateTime();
    try {
        for (const SchedulerEvent& e : selected())
            store.dismissReminder(e, now);
        setReminders(store.dueReminders(now));
    } catch (const Error&) {
        // The list stays as it was; the next look tries again.
    }
    Q_EMIT changed();
    if (count() == 0)
        hide();
}

void TfrmReminders::openSelected() {
    const std::vector<SchedulerEvent> chosen = selected();
    if (chosen.empty())
        return;
    // The event as it is stored now (the list may be half a minute old).
    std::optional<SchedulerEvent> event;
    try {
        event = EventStore(m_db).byId(chosen.front().id);
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return;
    }
    if (!event) {
        Prompts::error(this, QStringLiteral("The appointment no longer exists."));
        setReminders(EventStore(m_db).dueReminders(QDateTime::currentDateTime()));
        return;
    }
    Q_EMIT openRequested(*event);
    // The open scheduler edits it, so that its views show the change; without one, an editor
    // of its own.
    if (TfrmScheduler* s = TfrmScheduler::current()) {
        s->showView(s->view()->kind(), remindedStart(*event).date());
        s->showEventEditor(*event);
    } else {
        SchedulerModel model(m_db);
        TdlgEventEditor dlg(&model, *event, this);
        if (dlg.exec() == QDialog::Accepted) {
            try {
                if (dlg.deleteChosen())
                    model.deleteEvent(*event, event->type == SchedulerEvent::Pattern);
                else
                    model.saveEvent(dlg.event());
            } catch (const Error& e) {
                Prompts::error(this, e.message());
            }
        }
    }
    try {
        setReminders(EventStore(m_db).dueReminders(QDateTime::currentDateTime()));
    } catch (const Error&) {
    }
    Q_EMIT changed();
}

void TfrmReminders::dismissAll() {
    m_list->selectAll();
    dismissSelected();
}

void TfrmReminders::snoozeSelected() {
    EventStore store(m_db);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime due = now.addSecs(60LL * m_snooze->currentData().toInt());
    try {
        for (const SchedulerEvent& e : selected())
            store.snoozeReminder(e, due);
        setReminders(store.dueReminders(now));
    } catch (const Error&) {
    }
    Q_EMIT changed();
    if (count() == 0)
        hide();
}

ReminderWatcher::ReminderWatcher(QWidget* mainWindow) : QObject(mainWindow), m_main(mainWindow) {
    m_timer = new QTimer(this);
    m_timer->setInterval(30 * 1000);
    connect(m_timer, &QTimer::timeout, this, &ReminderWatcher::check);
    m_timer->start();
}

void ReminderWatcher::start(QWidget* mainWindow) {
    if (watcher() || !mainWindow)
        return;
    watcher() = new ReminderWatcher(mainWindow);
    QTimer::singleShot(0, watcher(), &ReminderWatcher::check);
}

ReminderWatcher* ReminderWatcher::instance() {
    return watcher();
}

void ReminderWatcher::check() {
    MainDB& db = MainDB::instance();
    if (!db.isOpen())
        return;
    std::vector<SchedulerEvent> due;
    try {
        due = EventStore(db).dueReminders(QDateTime::currentDateTime());
    } catch (const Error&) {
        return; // a busy or missing table: the next look tries again
    }
    if (due.empty())
        return;
    if (!m_window) {
        m_window = new TfrmReminders(db, m_main);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_window->setReminders(due);
    m_window->show();
    m_window->raise();
}

} // namespace z6
