#pragma once

#include "data/TextCipher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace z6::backup {

// Reads a backup file line by line: the stored letters of each line, deciphered. Keeps a
// running check of the stored bytes so that the end line can be compared with it.
class BackupReader {
public:
    BackupReader(const QString& path, const TextCipher::Key& key);

    // The next line, deciphered; false at the end of the file. Throws z6::Error naming the
    // line when it is not enciphered text.
    bool next();
    QByteArrayView plain() const { return m_plain; }
    // Number of the line read last, from 1.
    int lineNumber() const { return m_line; }
    // The stored letters of the line read last.
    QByteArrayView stored() const { return m_stored; }
    qint64 size() const { return m_size; }
    qint64 position() const { return m_position; }
    // The check of every stored byte before the line read last.
    QByteArray checkBeforeLine();
    // Starts again at the first line.
    void rewind();
    QString displayPath() const;

private:
    bool readStored();

    QFile m_file;
    TextCipher::Key m_key;
    qint64 m_size = 0;
    qint64 m_position = 0;
    int m_line = 0;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    bool m_eof = false;
    QByteArray m_stored;
    QByteArray m_plain;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_previousRaw;
};

} // namespace z6::backup
