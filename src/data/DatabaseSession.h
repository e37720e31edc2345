#pragma once

#include "data/MainDB.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace z6 {

// What the program keeps of the database in use. Read whole when a database is opened and
// replaced whole when another is connected, so nothing of one database is ever applied to
// another.
struct DatabaseState {
    QString path;
    QString version; // Version.Version_ID after the upgrades
    // The claim screens' code lists, every code in ascending order.
    QStringList icd9;
    QStringList icd10;
    QStringList procedures;
    // The template used last (Setting.ID_ClaimDefault), written back at the end of the run.
    QString defaultTemplateKey;

    // Reads the state of the open database.
    static DatabaseState read(MainDB& db);
};

// The window program's database in use: opening goes through the one open-and-prepare path
// (Schema::openAndPrepare), then the state is read and announced.
class DatabaseSession : public QObject {
    Q_OBJECT
public:
    explicit DatabaseSession(MainDB& db, QObject* parent = nullptr);

    // The session over MainDB::instance().
    static DatabaseSession& instance();

    MainDB& db() const { return m_db; }
    // The state of the database in use; an empty state (no path) before the first open.
    std::shared_ptr<const DatabaseState> state() const { return m_state; }

    // Opens and prepares the database at the path (creating it when missing and allowed,
    // emptying ScrubMaster), reads its state and announces it. The template key of the
    // database left is written back to it first. On failure the database in use before stays
    // in use, and Error is thrown with the engine's text. With mustBeOurs, a file that is no
    // database of this program (no Setting table) is refused and left untouched.
    void open(const QString& path, bool createIfMissing = false, bool mustBeOurs = false);
    // Reads the code lists again ("ICD9", "ICD10", "Procs" or "ALL") and announces the state.
    void reloadCodeLists(const QString& which);
    // The template used last; kept with the database it belongs to.
    void setDefaultTemplateKey(const QString& key);
    // Writes the template key back into the database it came from (end of the run).
    void storeDefaultTemplateKey();
    // Forgets the state (the database was closed).
    void clear();

Q_SIGNALS:
    // A new state replaced the old one (another database, or lists read again).
    void stateReplaced(std::shared_ptr<const z6::DatabaseState> state);

private:
    void replace(std::shared_ptr<const DatabaseState> state, bool announce);

    MainDB& m_db;
    std::shared_ptr<const DatabaseState> m_state;
};

} // namespace z6
