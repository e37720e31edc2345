#pragma once

#include <QString>
#include <memory>

class QFile;

namespace z6 {

// Files the program reads that come from outside (claims, codes, calendars, 837 files). Only a
// regular file (or a link to one) is read: a device such as /dev/zero never ends and a pipe
// without a writer never starts, so both are refused before they are opened. Every refusal is
// a z6::Error naming the file and saying that nothing was read.
namespace InputFile {

// Throws unless the path names a regular file of at most maxBytes.
void checkRegular(const QString& path, qint64 maxBytes);
// Opens a regular file of at most maxBytes for reading, or standard input for "-".
std::unique_ptr<QFile> open(const QString& path, qint64 maxBytes);
// Reads the file through once and throws at the first line longer than maxLine bytes,
// naming its number.
void checkLines(const QString& path, qsizetype maxLine);

} // namespace InputFile
} // namespace z6
