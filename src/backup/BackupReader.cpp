#include "backup/BackupReader.h"

#include "data/DbError.h"

#include <QDir>

namespace z6::backup {

namespace {
constexpr qint64 ChunkBytes = 1 << 20;
// The longest stored line: every plain byte as two letters, and the line end.
constexpr qsizetype LongestLine = 2 * TextCipher::MaxPlainBytes + 2;
} // namespace

BackupReader::BackupReader(const QString& path, const TextCipher::Key& key)
    : m_file(path), m_key(key) {
    if (!m_file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(path), m_file.errorString()));
    m_size = m_file.size();
}

QString BackupReader::displayPath() const {
    return QDir::toNativeSeparators(m_file.fileName());
}

void BackupReader::rewind() {
    if (!m_file.seek(0))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(displayPath(), m_file.errorString()));
    m_buffer.clear();
    m_at = 0;
    m_eof = false;
    m_position = 0;
    m_line = 0;
    m_hash.reset();
    m_previousRaw.clear();
}

QByteArray BackupReader::checkBeforeLine() {
    return m_hash.result();
}

bool BackupReader::readStored() {
    for (;;) {
        const qsizetype nl = m_buffer.indexOf('\n', m_at);
        if (nl >= 0 || (m_eof && m_at < m_buffer.size())) {
            const qsizetype end = nl >= 0 ? nl + 1 : m_buffer.size();
            const QByteArrayView raw(m_buffer.constData() + m_at, end - m_at);
            // The check covers the lines before the one read now.
            m_hash.addData(m_previousRaw);
            m_previousRaw.resize(0);
            m_previousRaw.append(raw);
            m_position += raw.size();
            qsizetype len = raw.size();
            while (len > 0 && (raw[len - 1] == '\n' || raw[len - 1] == '\r'))
                --len;
            m_stored.resize(0);
            m_stored.append(raw.first(len));
            m_at = end;
            ++m_line;
            return true;
        }
        if (m_eof)
            return false;
        if (m_buffer.size() - m_at > LongestLine)
            throw Error(QStringLiteral("Line %1 of %2 is longer than any backup line; the file "
                                       "is no backup of this program.")
                            .arg(m_line + 1)
                            .arg(displayPath()));
        m_buffer.remove(0, m_at);
        m_at = 0;
        const qsizetype had = m_buffer.size();
        // No more room than the rest of the file needs: a small file gets a small buffer.
        const qint64 chunk = qBound<qint64>(4096, m_file.size() - m_file.pos() + 1, ChunkBytes);
        m_buffer.resize(had + chunk);
        const qint64 n = m_file.read(m_buffer.data() + had, chunk);
        if (n < 0)
            throw Error(
                QStringLiteral("Cannot read %1: %2").arg(displayPath(), m_file.errorString()));
        m_buffer.resize(had + n);
        if (n == 0)
            m_eof = true;
    }
}

bool BackupReader::next() {
    if (!readStored())
        return false;
    m_plain.resize(0);
    try {
        TextCipher::decipherAppend(m_stored, m_key, m_plain);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Line %1 of the backup file is not enciphered text (%2).")
                        .arg(m_line)
                        .arg(e.message()));
    }
    return true;
}

} // namespace z6::backup
