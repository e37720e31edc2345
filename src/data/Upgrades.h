#pragma once

#include "data/MainDB.h"

#include <functional>
#include <vector>

namespace z6 {

// The schema moves forward through an ordered list of steps, each guarded by the version
// stored in Version.Version_ID (versions compare as texts; empty is below every version).
namespace Upgrades {

struct Step {
    QString version;
    std::function<void(MainDB&)> apply;
};

const std::vector<Step>& steps();
QString latestVersion();

// Reads the stored version (empty when Version has no row).
QString currentVersion(MainDB& db);

// Runs every step above the stored version, each with its version record as one
// transaction, so a failing step leaves the earlier ones applied and recorded and itself not
// half-done. Throws DbError with the engine's text. Returns the version reached.
QString run(MainDB& db);
// The same over a given list of steps (tests).
QString run(MainDB& db, const std::vector<Step>& steps);

} // namespace Upgrades
} // namespace z6
