#pragma once

#include "data/DbError.h"
#include "data/MainDB.h"

#include <QMutex>
#include <QString>
#include <atomic>

namespace z6 {

// What a long run sees while it works on a worker thread: a database connection of its own
// (opened on that thread, on the file the program uses), a way to report progress, and
// whether the user asked to stop. The window thread reads the progress and sets the stop.
class JobContext {
public:
    // db is the run's own connection; nullptr for a run that needs none.
    explicit JobContext(MainDB* db = nullptr) : m_db(db) {}

    MainDB& db() const;
    bool hasDb() const { return m_db != nullptr; }
    void setDb(MainDB* db) { m_db = db; }

    // --- the worker's side ---
    void setMaximum(int maximum) { m_maximum.store(maximum, std::memory_order_relaxed); }
    void setProgress(int done) { m_done.store(done, std::memory_order_relaxed); }
    void setProgress(int done, int maximum) {
        setMaximum(maximum);
        setProgress(done);
    }
    void setText(const QString& text);
    bool cancelRequested() const { return m_cancel.load(std::memory_order_relaxed); }
    // Throws Cancelled when the user asked to stop: called between steps of the work.
    void throwIfCancelled() const {
        if (cancelRequested())
            throw Cancelled();
    }

    // --- the window's side ---
    void requestCancel() { m_cancel.store(true, std::memory_order_relaxed); }
    int maximum() const { return m_maximum.load(std::memory_order_relaxed); }
    int done() const { return m_done.load(std::memory_order_relaxed); }
    QString text() const;

private:
    MainDB* m_db = nullptr;
    std::atomic<int> m_maximum{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_cancel{false};
    mutable QMutex m_textLock;
    QString m_text;
};

} // namespace z6
