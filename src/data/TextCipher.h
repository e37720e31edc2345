#pragma once

#include <QByteArray>
#include <QString>

namespace z6 {

// The text encipherment of DBPath.cfg and backup files: the PC1 stream cipher with a 128-bit
// key, each enciphered byte written as two letters "a".."p" (high half first).
namespace TextCipher {

constexpr int MaxPlainBytes = 16500;

// Texts are handled as Latin-1 bytes, as the files always were. Throws z6::Error for a text
// or key with a character outside Latin-1, a text over 16500 bytes, a text holding a zero
// byte, or (deciphering) letters that are not pairs of "a".."p".
QString encipher(const QString& plain, const QString& key);
QString decipher(const QString& letters, const QString& key);

// The Latin-1 bytes of a text; throws z6::Error naming what (e.g. "key") for a character
// outside Latin-1, which would otherwise become "?" and never decipher back.
QByteArray latin1(const QString& text, const QString& what);

QByteArray encipherBytes(const QByteArray& plain, const QByteArray& key);
QByteArray decipherBytes(const QByteArray& letters, const QByteArray& key);

} // namespace TextCipher
} // namespace z6
