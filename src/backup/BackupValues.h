#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace z6::backup {

// How the backup writes and reads the values of one column.
enum class ColumnKind {
    Plain,
    Dated,  // DATE, DATETIME, TIMESTAMP: "mm/dd/yyyy" in the file, ISO in the database
    Binary, // BLOB or no declared type: binary values as hex behind the marker
};
ColumnKind columnKind(const QString& declaredType);

namespace Values {

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" of a valid date, appended as "MM/DD/YYYY" or
// "MM/DD/YYYY HH:MM:SS"; false (nothing appended) for anything else, which is then written as
// it is stored, so every value comes back unchanged.
bool appendDisplay(QByteArray& out, QByteArrayView stored);
// The other way; also takes "M/D/YYYY h:mm:ss AM" as older files wrote times. False for
// anything else (kept as it stands).
bool appendStored(QByteArray& out, QByteArrayView shown);

void appendHex(QByteArray& out, QByteArrayView bytes);
// False when the text is not an even run of hex digits.
bool appendFromHex(QByteArray& out, QByteArrayView hex);

} // namespace Values
} // namespace z6::backup
