#pragma once

#include "data/MainDB.h"

#include <QString>
#include <memory>

namespace z6::legacy {

// The staging database: an SQLite file in the previous generation's layout (StagingLayout),
// "formsdb.mdb" in the data folder. The legacy restore writes a backup's rows into it and the
// conversion reads them from there. It is scratch: emptied at the start of every legacy
// restore, kept afterwards. Made when missing; a table whose columns are not the layout's is
// made again (it holds nothing that is not in the backup).
class StagingDb {
public:
    // Opens (making it when missing) the staging file. Throws z6::Error naming the path.
    explicit StagingDb(const QString& path = defaultPath());
    ~StagingDb();

    static QString defaultPath();
    MainDB& db() { return *m_db; }
    QString path() const { return m_path; }

    // Deletes every row of every staging table, in the previous generation's order.
    void empty();
    // Largest key of a staging table, 0 when it is empty.
    qint64 largestKey(const QString& table);

private:
    void ensureLayout();
    QString m_path;
    std::unique_ptr<MainDB> m_db;
};

} // namespace z6::legacy
