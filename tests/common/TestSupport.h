#pragma once

#include "data/MainDB.h"

#include <QTemporaryDir>
#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace z6::test {

// The engine the suites run on: the embedded file engine, or, when ZENTRIX6_TEST_SERVER
// names a PostgreSQL server (postgresql://...; scripts/pg-test-server.sh starts one), a new
// database on that server for every fixture.
QString testServer();
inline bool onServer() {
    return !testServer().isEmpty();
}

// A fresh data folder with a new database open on MainDB::instance(); everything is removed
// when the fixture goes. On a test server the database is a new one there, named in the data
// folder's DBPath.cfg, so the command-line tool run on the folder uses it too.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString dataDir() const { return m_dir.path(); }
    // The file, or the server connection, of the database.
    QString dbPath() const;
    MainDB& db() const;

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase; // the database made on the test server
};

// A new empty database on the test server; returns its connection. dropServerDatabase
// removes it (any connection to it is ended).
QString createServerDatabase();
void dropServerDatabase(const QString& connection);

// A fault the engine reports: each write of the event ("INSERT", "UPDATE OF Status") on the
// table where the condition holds (SQL over NEW and OLD; empty: every one) fails with the
// message.
void refuseWrites(MainDB& db, const QString& name, const QString& table, const QString& event,
                  const QString& condition, const QString& message);
// A fault the engine reports: every insert into the table fails with the message (only rows
// whose Code is onlyCode, when given) until allowInserts removes the rule of that name.
void refuseInserts(MainDB& db, const QString& name, const QString& table, const QString& message,
                   const QString& onlyCode = {});
void allowInserts(MainDB& db, const QString& name, const QString& table);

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
