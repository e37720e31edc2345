#include "common/InputFile.h"

#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace z6::InputFile {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes) {
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

void checkRegular(const QString& path, qint64 maxBytes) {
    std::error_code ec;
    const auto st = std::filesystem::status(QFileInfo(path).filesystemFilePath(), ec);
    if (ec || !std::filesystem::exists(st))
        throw Error(QStringLiteral("Cannot open %1: No such file or directory").arg(native(path)));
    if (std::filesystem::is_directory(st))
        throw Error(
            QStringLiteral("%1 is a folder, not a file; nothing was read.").arg(native(path)));
    if (!std::filesystem::is_regular_file(st))
        throw Error(QStringLiteral("%1 is not a regular file (a device or a pipe); nothing was "
                                   "read.")
                        .arg(native(path)));
    if (QFileInfo(path).size() > maxBytes)
        throw Error(QStringLiteral("%1 is larger than %2 MB; nothing was read.")
                        .arg(native(path), megabytes(maxBytes)));
}

std::unique_ptr<QFile> open(const QString& path, qint64 maxBytes) {
    auto f = std::make_unique<QFile>();
    if (path == QLatin1String("-")) {
        if (!f->open(stdin, QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot read standard input."));
        return f;
    }
    checkRegular(path, maxBytes);
    f->setFileName(path);
    if (!f->open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open %1: %2").arg(native(path), f->errorString()));
    return f;
}

void checkLines(const QString& path, qsizetype maxLine) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open %1: %2").arg(native(path), f.errorString()));
    QByteArray chunk;
    qsizetype length = 0;
    qint64 line = 1;
    for (;;) {
        chunk = f.read(1 << 20);
        if (chunk.isEmpty())
            break;
        for (const char c : std::as_const(chunk)) {
            if (c == '\n') {
                ++line;
                length = 0;
            } else if (++length > maxLine) {
                throw Error(QStringLiteral("Line %1 of %2 is longer than %3 characters; nothing "
                                           "was read.")
                                .arg(line)
                                .arg(native(path))
                                .arg(maxLine));
            }
        }
    }
}

} // namespace z6::InputFile
