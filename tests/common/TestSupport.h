#pragma once

#include "data/MainDB.h"

#include <QTemporaryDir>
#include <memory>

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

} // namespace z6::test
