#pragma once

#include "scheduler/SchedulerEvent.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <vector>

class QComboBox;
class QTimer;
class QTreeWidget;

namespace z6 {

class MainDB;

// The reminders window: the reminders that fell due, with Dismiss, Dismiss All and Snooze.
class TfrmReminders : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReminders(MainDB& db, QWidget* parent = nullptr);

    // Shows these due reminders (replacing the list).
    void setReminders(const std::vector<SchedulerEvent>& due);
    int count() const;
    QTreeWidget* list() const { return m_list; }

    void dismissSelected();
    void dismissAll();
    // Open Item: the first chosen appointment in the event editor.
    void openSelected();
    void snoozeSelected();

Q_SIGNALS:
    void openRequested(const z6::SchedulerEvent& event);
    void changed();

private:
    std::vector<SchedulerEvent> selected() const;

    MainDB& m_db;
    std::vector<SchedulerEvent> m_due;
    QTreeWidget* m_list;
    QComboBox* m_snooze;
};

// Looks every half minute for reminders that fell due while the program runs and shows them
// in the reminders window. One per program run, started with the first scheduler.
class ReminderWatcher : public QObject {
    Q_OBJECT
public:
    static void start(QWidget* mainWindow);
    static ReminderWatcher* instance();

    // Looks now (the timer calls this).
    void check();
    TfrmReminders* window() const { return m_window; }

private:
    explicit ReminderWatcher(QWidget* mainWindow);

    QPointer<QWidget> m_main;
    QTimer* m_timer;
    QPointer<TfrmReminders> m_window;
};

} // namespace z6
