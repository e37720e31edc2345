#pragma once

#include "data/MainDB.h"

#include <QTemporaryDir>
#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace z6::test {

// A fresh data folder with a new database open on MainDB::instance(); everything is removed
// when the fixture goes.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString dataDir() const { return m_dir.path(); }
    QString dbPath() const;
    MainDB& db() const;

private:
    QTemporaryDir m_dir;
};

// Runs zentrix6-cli with the arguments; returns the exit code and fills stdout/stderr.
int runCli(const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr,
           const QByteArray& input = {});

// Lowers the largest file this process may write for the scope, as a disk that fills would:
// writes past the limit fail with "File too large".
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit r = m_old;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old {};
};

} // namespace z6::test
