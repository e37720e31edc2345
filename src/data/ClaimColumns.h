#pragma once

#include "data/Row.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace z6 {

// The columns of a claim row (table Claim; ClaimDefault has the same box columns).
namespace ClaimColumns {

enum class Kind { Text, Date, Timestamp, Amount, Code, Flag };

struct Column {
    QString name;
    Kind kind;
    int width; // database width of text columns; 0 for memo texts and non-text kinds
};

// Every column of Claim in table order, key first, as the current schema has them.
const std::vector<Column>& all();
// The columns that came with later schema versions (service-line EPSDT, box 9b of 02/12).
QStringList addedByUpgrades();
// Column of the base schema and of the current one (for creating older databases in tests).
const std::vector<Column>& baseSchema();

// Position of a column in all(), matched without regard to case; -1 if none.
int indexOf(const QString& column);
// The names of all() as a shared row header, for building whole claim rows quickly.
const std::shared_ptr<Row::Header>& header();

// Kind of a column, matched without regard to case; Text for unknown names.
Kind kindOf(const QString& column);
// The canonical spelling of a column, or empty if the claim has no such column.
QString canonical(const QString& column);

// Service-line column: prefix + line number 1..6 ("edt_24f_" + 3).
QString line(const QString& prefix, int lineNo);
constexpr int ServiceLines = 6;

} // namespace ClaimColumns
} // namespace z6
