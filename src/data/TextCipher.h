#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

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

// A key prepared once for many lines (the 16 key bytes, shorter keys padded with zeros).
class Key {
public:
    explicit Key(QByteArrayView key);
    const std::array<uint16_t, 8>& words() const { return m_words; }

private:
    std::array<uint16_t, 8> m_words;
};

// Enciphers (deciphers) a whole line and appends the result to out, which callers reuse from
// line to line: no allocation once out has grown to the longest line. Same checks as above;
// out is left as it was when they fail.
void encipherAppend(QByteArrayView plain, const Key& key, QByteArray& out);
void decipherAppend(QByteArrayView letters, const Key& key, QByteArray& out);

QByteArray encipherBytes(const QByteArray& plain, const QByteArray& key);
QByteArray decipherBytes(const QByteArray& letters, const QByteArray& key);

} // namespace TextCipher
} // namespace z6
