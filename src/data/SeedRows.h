#pragma once

#include "data/MainDB.h"

namespace z6::SeedRows {

// The rows that ship with a new database: code lists, states and places of service.
void insertAll(MainDB& db);

} // namespace z6::SeedRows
