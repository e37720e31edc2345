#pragma once

#include <QByteArray>
#include <QString>

namespace z6 {

// Text files from outside (code lists, key lists) as spreadsheets and editors save them.
namespace TextDecode {

// Decodes by byte-order mark (UTF-8, UTF-16 little or big end, UTF-32), else as UTF-8 when
// the bytes are valid UTF-8, else as Windows-1252 (the Windows code page older files are in).
// Throws z6::Error naming the file when the bytes are none of these or hold a zero character
// (UTF-16 saved without its mark).
QString decodeFile(const QByteArray& bytes, const QString& fileName);

// The Windows-1252 text of the bytes; false in *ok when a byte has no character there.
QString fromWindows1252(const QByteArray& bytes, bool* ok = nullptr);

} // namespace TextDecode
} // namespace z6
