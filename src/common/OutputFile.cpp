#include "common/OutputFile.h"

#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace z6 {

namespace {

// Plain and never destroyed: the database closes during program exit, after other statics.
QBasicMutex protectedMutex;

QSet<QString>& protectedFiles() {
    static auto* files = new QSet<QString>;
    return *files;
}

// The canonical path of a file, or of its folder plus its name when it does not exist yet
// (a link to the database under another name is still the database).
QString canonical(const QString& path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    if (!c.isEmpty())
        return c;
    const QString dir = fi.absoluteDir().canonicalPath();
    return dir.isEmpty() ? fi.absoluteFilePath() : dir + QLatin1Char('/') + fi.fileName();
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QFileDevice::Permissions ownerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

} // namespace

OutputFile::OutputFile(const QString& path, Existing existing)
    : m_path(path), m_existing(existing) {}

OutputFile::~OutputFile() {
    if (!m_committed)
        discard();
}

QString OutputFile::displayPath() const {
    return native(m_path);
}

void OutputFile::protect(const QString& path) {
    if (path.isEmpty())
        return;
    QMutexLocker lock(&protectedMutex);
    protectedFiles().insert(canonical(path));
}

void OutputFile::unprotect(const QString& path) {
    if (path.isEmpty())
        return;
    QMutexLocker lock(&protectedMutex);
    protectedFiles().remove(canonical(path));
}

void OutputFile::checkTarget(const QString& path, Existing existing) {
    if (path.isEmpty())
        throw Error(QStringLiteral("No file name was given."));
    const QFileInfo fi(path);
    if (fi.isDir())
        throw Error(QStringLiteral("%1 is a folder, not a file.").arg(native(path)));
    // A device, pipe or socket is never written over nor replaced by a file of its own.
    if (fi.exists() && !isRegularFile(path))
        throw Error(QStringLiteral("%1 is not a regular file; nothing was written to it.")
                        .arg(native(path)));
    {
        QMutexLocker lock(&protectedMutex);
        if (protectedFiles().contains(canonical(path)))
            throw Error(QStringLiteral("%1 is the program's open database; nothing was written "
                                       "to it. Choose another file.")
                            .arg(native(path)));
    }
    if (existing == Existing::Refuse && (fi.exists() || fi.isSymLink()))
        throw Error(QStringLiteral("%1 already exists; nothing was written.").arg(native(path)));
}

QString OutputFile::failure(const QString& path, const QFileDevice& device) {
    QString reason = device.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        reason = qt_error_string(errno);
    return QStringLiteral("Cannot write %1: %2").arg(native(path), reason);
}

QFileDevice& OutputFile::file() {
    if (m_save)
        return *m_save;
    if (m_append)
        return *m_append;
    throw Error(QStringLiteral("%1 is not open for writing.").arg(native(m_path)));
}

void OutputFile::fail() {
    m_failed = true;
    const QString message = failure(m_path, file());
    discard();
    throw Error(message);
}

void OutputFile::open() {
    checkTarget(m_path, m_existing);
    m_committed = false;
    m_failed = false;
    m_wasNew = !QFileInfo::exists(m_path);
    if (m_existing == Existing::Append) {
        m_append = std::make_unique<QFile>(m_path);
        // Unbuffered: a failed write must not linger in a buffer that a later cut-back flushes.
        if (!m_append->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            const QString message = failure(m_path, *m_append);
            m_append.reset();
            throw Error(message);
        }
        m_startLength = m_append->size();
        if (m_wasNew)
            m_append->setPermissions(ownerOnly());
        return;
    }
    m_save = std::make_unique<QSaveFile>(m_path);
    if (!m_save->open(QIODevice::WriteOnly)) {
        const QString message = failure(m_path, *m_save);
        m_save.reset();
        throw Error(message);
    }
    // What the program writes holds patients' data: a new file is its owner's alone (a
    // replaced one keeps the permissions it had).
    if (m_wasNew)
        m_save->setPermissions(ownerOnly());
}

void OutputFile::openPart(const QString& partPath) {
    checkTarget(m_path, m_existing);
    m_committed = false;
    m_failed = false;
    m_wasNew = !QFileInfo::exists(m_path);
    m_startLength = 0;
    m_part = partPath;
    m_append = std::make_unique<QFile>(partPath);
    // The replaced file's permissions, or the owner's alone: batches hold patients' data.
    const QFileDevice::Permissions keep =
        m_wasNew ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFile::permissions(m_path);
    if (!m_append->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, keep)) {
        const QString message = failure(partPath, *m_append);
        m_append.reset();
        m_part.clear();
        throw Error(message);
    }
}

bool OutputFile::isRegularFile(const QString& path) {
    std::error_code ec;
    const auto st = std::filesystem::status(path.toStdU16String(), ec);
    return !ec && std::filesystem::is_regular_file(st);
}

void OutputFile::putInPlace(const QString& partPath, const QString& target) {
    std::error_code ec;
    std::filesystem::rename(partPath.toStdU16String(), target.toStdU16String(), ec);
    if (ec)
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(native(target), QString::fromLocal8Bit(ec.message())));
#ifndef Q_OS_WIN
    // The new name is on disk only once its folder is.
    const QByteArray dir = QFile::encodeName(QFileInfo(target).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

QIODevice& OutputFile::device() {
    return file();
}

void OutputFile::write(QByteArrayView data) {
    QFileDevice& f = file();
    qsizetype done = 0;
    // A short write is retried so that the system names its reason (a full disk accepts part
    // of a block before it refuses).
    while (done < data.size()) {
        const qint64 n = f.write(data.data() + done, data.size() - done);
        if (n <= 0)
            fail();
        done += qsizetype(n);
    }
}

void OutputFile::check() {
    QFileDevice& f = file();
    if (m_failed || f.error() != QFileDevice::NoError)
        fail();
}

void OutputFile::flush() {
    check();
    if (!file().flush() && !file().flush())
        fail();
}

void OutputFile::commit() {
    if (m_committed)
        return;
    check();
    if (m_save) {
        // The saving file's own commit does not notice a buffer it could not write out (a
        // full disk takes part of a write and refuses the rest) and would rename a cut file
        // into place: the buffer is written out first, a second time to have the system name
        // its reason when the first stopped part-way.
        if (!m_save->flush() && !m_save->flush())
            fail();
        if (!m_save->commit())
            fail();
        m_save.reset();
    } else {
        if (!m_append->flush())
            fail();
#ifdef Q_OS_WIN
        const int rc = _commit(m_append->handle());
#else
        const int rc = ::fsync(m_append->handle());
#endif
        if (rc != 0) {
            const QString message =
                QStringLiteral("Cannot write %1: %2").arg(native(m_path), qt_error_string(errno));
            discard();
            throw Error(message);
        }
        m_append->close();
        m_append.reset();
    }
    m_committed = true;
}

bool OutputFile::revertCommit() {
    if (!m_committed)
        return false;
    if (!m_part.isEmpty())
        return QFile::remove(m_part);
    if (m_existing == Existing::Append)
        return QFile::resize(m_path, m_startLength);
    return m_wasNew && QFile::remove(m_path);
}

void OutputFile::discard() {
    if (m_save) {
        m_save->cancelWriting();
        m_save.reset(); // removes the temporary file
    }
    if (m_append && !m_part.isEmpty()) {
        m_append->close();
        m_append.reset();
        QFile::remove(m_part);
    } else if (m_append) {
        // Cut back to the length before this run; the file is unbuffered, so nothing is left
        // to flush after the cut.
        m_append->resize(m_startLength);
        m_append->close();
        m_append.reset();
    }
}

} // namespace z6
