#pragma once

#include "data/MainDB.h"

#include <functional>

namespace z6 {

// Fills a database with a fictional, realistic and repeatable practice: patients with insured
// and other insured, payers, providers, facilities, code lists and claims of both editions.
// The same options always give the same rows (keys aside), so benchmarks and screenshots can
// rely on it.
namespace DemoPractice {

struct Options {
    int claims = 200;
    int patients = 0; // 0: chosen from the claim count
    quint32 seed = 20261216;
};

struct Result {
    int patients = 0;
    int claims = 0;
    int diagnosisCodes = 0;
    int procedureCodes = 0;
    int physicians = 0;
    int appointments = 0;
};

// Adds the practice in one transaction. Progress is reported as claims written so far.
Result fill(MainDB& db, const Options& options,
            const std::function<void(int done, int total)>& progress = {});

} // namespace DemoPractice
} // namespace z6
