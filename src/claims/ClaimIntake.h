#pragma once

#include "claims/ReferenceWriteBack.h"
#include "data/MainDB.h"

#include <QByteArray>
#include <QStringList>

namespace z6 {

// Scripted intake: claims from a JSON file saved one by one as the claim screen saves a new
// claim (stamps, service date, secondary link), each followed by the reference write-back.
namespace ClaimIntake {

struct Result {
    QStringList keys; // the claims saved, in file order
    QString error;    // why the run stopped (empty when every claim went through)
};

// The whole file is checked first (format, columns, keys not yet stored); nothing is saved
// when that fails. Then each claim is saved and written back, all in one transaction: the run
// stops at the first claim that cannot be saved or written back, and then nothing is kept.
// `onDiffer` answers the update question of the write-back.
Result importWithWriteBack(MainDB& db, const QByteArray& json, ReferenceWriteBack::Answer onDiffer);

} // namespace ClaimIntake
} // namespace z6
