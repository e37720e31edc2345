#pragma once

#include "data/MainDB.h"

#include <QStringList>

namespace z6 {

// The in-memory code lists of the claim screens, read once at start: every code of a table in
// ascending order.
namespace CodeLists {

QStringList icd9(MainDB& db);
QStringList icd10(MainDB& db);
QStringList procedures(MainDB& db);

} // namespace CodeLists
} // namespace z6
