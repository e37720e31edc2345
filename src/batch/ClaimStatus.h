#pragma once

#include <QString>
#include <QStringList>

namespace z6 {

class KeyList;
class MainDB;

// The Status column of claims: the last output action ("SAVE", "FORM", "ECH").
namespace ClaimStatus {

inline const QString Saved = QStringLiteral("SAVE");
inline const QString Printed = QStringLiteral("FORM");
inline const QString Batched = QStringLiteral("ECH");

// Sets the status of one claim; nothing else of the row is stamped. Returns false when no
// claim has the key.
bool set(MainDB& db, const QString& claimId, const QString& status);
// Sets the status of several claims in one transaction; returns how many rows changed.
int set(MainDB& db, const QStringList& claimIds, const QString& status);
int set(MainDB& db, const KeyList& claimIds, const QString& status);

} // namespace ClaimStatus
} // namespace z6
