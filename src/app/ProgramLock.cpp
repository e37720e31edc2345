#include "app/ProgramLock.h"

#include "app/TfrmPassword.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/SettingsRow.h"
#include "screens/Prompts.h"
#include "screens/WorkerRun.h"

#include <QTimer>

namespace z6 {

ProgramLock::ProgramLock(MainDB& db, QObject* parent) : QObject(parent), m_db(db) {
    m_clock = [] { return QDateTime::currentDateTime(); };
    m_prompt = [this]() -> std::optional<QString> {
        TfrmPassword dialog(m_parent);
        return dialog.ask();
    };
    m_timer = new QTimer(this);
    m_timer->setInterval(kCheckIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        try {
            tick();
        } catch (const Error& e) {
            Q_EMIT failed(e.message());
        }
    });
    m_lastActivity = m_clock();
    // A check that fell due during a long run is made when the run ends.
    connect(&WorkerRun::monitor(), &WorkerRun::runsEnded, this, [this] {
        if (!m_deferred)
            return;
        m_deferred = false;
        try {
            tick();
        } catch (const Error& e) {
            Q_EMIT failed(e.message());
        }
    });
}

QString ProgramLock::storedPassword() const {
    if (!m_db.isOpen() || !m_db.tableExists(QStringLiteral("Setting")))
        return {};
    return SettingsRow(m_db).text("ProgPassword");
}

bool ProgramLock::isPasswordSet() const {
    return !storedPassword().isEmpty();
}

bool ProgramLock::verifyAndUpgrade(const QString& typed) {
    const QString stored = storedPassword();
    if (!PasswordHash::verify(stored, typed))
        return false;
    // A clear password of an earlier release is replaced by its hash at the first good check.
    if (!PasswordHash::isHash(stored))
        SettingsRow(m_db).set(Row{{QStringLiteral("ProgPassword"), PasswordHash::hash(typed)}});
    return true;
}

void ProgramLock::startupCheck() {
    m_timer->stop();
    if (isPasswordSet())
        check();
}

void ProgramLock::check() {
    m_checking = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_checking};
    int wrong = 0;
    for (;;) {
        const std::optional<QString> typed = m_prompt();
        if (!typed)
            throw Error(QStringLiteral("Password Canceled."));
        if (verifyAndUpgrade(*typed)) {
            m_lastActivity = m_clock();
            m_timer->start();
            return;
        }
        if (++wrong >= 3)
            throw Error(QStringLiteral("Incorrect Password."));
        Prompts::current().tell(m_parent, QString(),
                                QStringLiteral("Incorrect Password - Try Again."),
                                QMessageBox::Warning);
    }
}

void ProgramLock::tick() {
    if (m_checking)
        return;
    // Never in the middle of a long run: the prompt, or the end of the program, waits for it.
    if (WorkerRun::isRunning()) {
        m_deferred = true;
        return;
    }
    if (m_clock() <= m_lastActivity.addSecs(kIdleLimitSecs))
        return;
    m_timer->stop();
    // A password removed during the run ends the lock for the rest of it.
    if (!isPasswordSet())
        return;
    check();
}

} // namespace z6
