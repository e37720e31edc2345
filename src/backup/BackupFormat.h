#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace z6::backup {

// The lines of a backup file (.tsd), as plain text before encipherment. Every line is
// enciphered on its own with the text encipherment and ends with CR LF.
//
//   tblVersion                   the Version row's stamp on the next line
//   6.8_20220613
//   tbl~Zentrix6~1               this program's files: an end line is required
//   tblClaim                     a section per table with rows, in backupTables() order
//   ~TbLInFo~ID_Claim,...        the column names
//   {...},...                    one comma-text line per row
//   tbl~Long~Claim               a row longer than one line can carry: its column line,
//   ~TbLInFo~ID_Claim,...        then its text in pieces, each behind "~TbLCont~"; the
//   ~TbLCont~...                 table's section starts again after it
//   tbl~End~<sha256>             the check of every stored byte before this line
//
// Lines added by this program begin with "tbl~" or "~TbL": a reader that knows only the
// plain sections takes them for a section it does not know and skips its rows.
namespace Format {

inline const QByteArray SectionPrefix = QByteArrayLiteral("tbl");
inline const QByteArray VersionSection = QByteArrayLiteral("tblVersion");
inline const QByteArray PatientSection = QByteArrayLiteral("tblPatient");
inline const QByteArray ColumnMarker = QByteArrayLiteral("~TbLInFo~");
inline const QByteArray FormatLine = QByteArrayLiteral("tbl~Zentrix6~1");
inline const QByteArray FormatPrefix = QByteArrayLiteral("tbl~Zentrix6~");
inline const QByteArray LongSection = QByteArrayLiteral("tbl~Long~");
inline const QByteArray ContinuationMarker = QByteArrayLiteral("~TbLCont~");
inline const QByteArray EndSection = QByteArrayLiteral("tbl~End~");
// A binary value: its bytes as hexadecimal digits behind the marker.
inline const QByteArray BinaryMarker = QByteArrayLiteral("~HeX~");

// Stamp of a backup without a version text (its Version row was empty).
inline const QString NoVersionStamp = QStringLiteral("4.0_20061001");
inline const QString OldestStamp = QStringLiteral("3.03");

} // namespace Format

// The 17 tables a backup holds, in file order.
QStringList backupTables();
// True for the stamps of the previous generation's backups ("3.03", "4.x").
bool isLegacyVersion(const QString& version);

} // namespace z6::backup
