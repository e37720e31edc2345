#include "data/DatabaseSession.h"

#include "common/Log.h"

#include "data/CodeLists.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "data/Upgrades.h"

namespace z6 {

DatabaseState DatabaseState::read(MainDB& db) {
    DatabaseState s;
    s.path = db.path();
    s.version = Upgrades::currentVersion(db);
    s.icd9 = CodeLists::icd9(db);
    s.icd10 = CodeLists::icd10(db);
    s.procedures = CodeLists::procedures(db);
    s.defaultTemplateKey = SettingsRow(db).text("ID_ClaimDefault");
    return s;
}

DatabaseSession::DatabaseSession(MainDB& db, QObject* parent)
    : QObject(parent), m_db(db), m_state(std::make_shared<DatabaseState>()) {}

DatabaseSession& DatabaseSession::instance() {
    static DatabaseSession session(MainDB::instance());
    return session;
}

void DatabaseSession::storeDefaultTemplateKey() {
    if (!m_db.isOpen() || m_state->path.isEmpty() || m_db.path() != m_state->path)
        return;
    const SettingsRow settings(m_db);
    if (settings.exists() && settings.text("ID_ClaimDefault") != m_state->defaultTemplateKey)
        settings.set(Row{{QStringLiteral("ID_ClaimDefault"), m_state->defaultTemplateKey}});
}

void DatabaseSession::open(const QString& path, bool createIfMissing, bool mustBeOurs) {
    if (mustBeOurs) {
        MainDB probe(QStringLiteral("DatabaseSessionProbe"));
        probe.open(path);
        // An empty server database is made into one of ours, as a new file would be.
        const bool ours = probe.tableExists(QStringLiteral("Setting")) ||
                          (probe.isServer() && probe.tables().isEmpty());
        probe.close();
        if (!ours)
            throw DbError(path + QStringLiteral(" is not a TarselClaim database."));
    }
    const QString previous = m_db.isOpen() ? m_db.path() : QString();
    if (!previous.isEmpty()) {
        try {
            storeDefaultTemplateKey();
        } catch (const Error& e) {
            qCWarning(log::data) << "template key not stored:" << e.message();
        }
    }
    try {
        Schema::openAndPrepare(m_db, path, createIfMissing, true);
        replace(std::make_shared<DatabaseState>(DatabaseState::read(m_db)), true);
        qCInfo(log::data) << "database in use:" << path;
    } catch (const Error& e) {
        qCWarning(log::data) << "cannot open" << path << ":" << e.message();
        m_db.close();
        // Back to the database in use before, so the program is never left without one.
        if (!previous.isEmpty()) {
            try {
                m_db.open(previous);
            } catch (const Error& again) {
                qCWarning(log::data) << "cannot open" << previous << "again:" << again.message();
                clear();
            }
        } else {
            clear();
        }
        throw;
    }
}

void DatabaseSession::reloadCodeLists(const QString& which) {
    auto s = std::make_shared<DatabaseState>(*m_state);
    const bool all = which == QLatin1String("ALL");
    if (all || which == QLatin1String("ICD9"))
        s->icd9 = CodeLists::icd9(m_db);
    if (all || which == QLatin1String("ICD10"))
        s->icd10 = CodeLists::icd10(m_db);
    if (all || which == QLatin1String("Procs"))
        s->procedures = CodeLists::procedures(m_db);
    replace(std::move(s), true);
}

void DatabaseSession::setDefaultTemplateKey(const QString& key) {
    if (m_state->defaultTemplateKey == key)
        return;
    auto s = std::make_shared<DatabaseState>(*m_state);
    s->defaultTemplateKey = key;
    // The same database: nothing for the screens to read again.
    replace(std::move(s), false);
}

void DatabaseSession::clear() {
    replace(std::make_shared<DatabaseState>(), true);
}

void DatabaseSession::replace(std::shared_ptr<const DatabaseState> state, bool announce) {
    m_state = std::move(state);
    if (announce)
        Q_EMIT stateReplaced(m_state);
}

} // namespace z6
