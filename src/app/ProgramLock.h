#pragma once

#include "data/MainDB.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class QTimer;
class QWidget;

namespace z6 {

// The program lock: the program password asked at start-up and again after five idle minutes.
// Failures are thrown as z6::Error with the text the user sees ("Password Canceled.",
// "Incorrect Password."); the caller ends the program.
class ProgramLock : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Shows the password prompt: the typed text, or nothing when cancelled.
    using Prompt = std::function<std::optional<QString>()>;

    static constexpr int kCheckIntervalMs = 120000;
    static constexpr qint64 kIdleLimitSecs = 300;

    explicit ProgramLock(MainDB& db, QObject* parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setPrompt(Prompt prompt) { m_prompt = std::move(prompt); }
    // Parent of the "Try Again" message.
    void setMessageParent(QWidget* parent) { m_parent = parent; }

    QTimer* timer() const { return m_timer; }
    QDateTime lastActivity() const { return m_lastActivity; }
    // A key or mouse event went by.
    void noteActivity() { m_lastActivity = m_clock(); }

    // Start-up: stops the timer, then asks when a program password is set.
    void startupCheck();
    // The prompt loop: returns when the right password was typed (and starts the timer).
    void check();
    // The inactivity timer's tick. Throws like check(). During a long run (WorkerRun) it waits
    // and is made again when the run ends.
    void tick();

    bool isPasswordSet() const;

Q_SIGNALS:
    // A tick's check failed; the text is the reason.
    void failed(const QString& reason);

private:
    QString storedPassword() const;
    bool verifyAndUpgrade(const QString& typed);

    MainDB& m_db;
    QTimer* m_timer;
    Clock m_clock;
    Prompt m_prompt;
    QWidget* m_parent = nullptr;
    QDateTime m_lastActivity;
    bool m_checking = false;
    bool m_deferred = false; // a tick fell during a long run
};

} // namespace z6
