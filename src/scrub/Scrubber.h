#pragma once

#include "data/KeyList.h"
#include "data/MainDB.h"
#include "scrub/ScrubRules.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace z6 {

// Runs the scrub rules on stored claims and writes their findings to ScrubMaster. Statements
// are prepared once per scrubber, so one scrubber should serve a whole run.
class Scrubber {
public:
    // Called after each claim of a run with the claims done so far and the run's size.
    using Progress = std::function<void(int done, int total)>;

    struct Outcome {
        int scrubbed = 0;    // claims whose findings were written
        QStringList missing; // keys that named no claim (skipped, nothing written)
    };

    // The edition comes from Setting.FormType (the 02/12 rules run for FormType 2).
    explicit Scrubber(MainDB& db);
    Scrubber(MainDB& db, bool form0212);
    ~Scrubber();
    Scrubber(const Scrubber&) = delete;
    Scrubber& operator=(const Scrubber&) = delete;

    bool form0212() const { return m_form0212; }

    // ScrubClaim: evaluates the claim and adds one ScrubMaster row per finding, in one
    // transaction. Earlier findings stay. Returns false, writing nothing, when no claim has
    // the key.
    bool scrubClaim(const QString& claimKey);

    // The bulk run: empties ScrubMaster, then scrubs every claim in order. When a claim fails
    // with an error, its own findings are dropped, those written before it are kept, and the
    // error is passed on.
    Outcome scrubClaims(const QStringList& claimKeys, const Progress& progress = {});
    Outcome scrubClaims(const KeyList& claimKeys, const Progress& progress = {});

    // Rescrub: scrubs again the claims that have findings now (the run empties the table first).
    Outcome rescrub(const Progress& progress = {});

private:
    struct Claim;
    QSqlQuery& readStatement(int keys);
    void read(const QStringList& claimKeys, QHash<QString, Claim>& claims);
    bool read(const QString& claimKey, Claim& claim);
    std::vector<ScrubRules::Finding> evaluate(const Claim& claim) const;
    void write(const Claim& claim, const std::vector<ScrubRules::Finding>& findings);

    MainDB& m_db;
    bool m_form0212;
    std::map<int, std::unique_ptr<QSqlQuery>> m_reads; // by number of keys
    QString m_selectList;
    std::unique_ptr<QSqlQuery> m_insert;
};

} // namespace z6
