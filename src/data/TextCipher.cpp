/*
 * Enciphers bytes by XOR with a mask drawn from a running key state, and deciphers them by the
 * same steps. The QString functions convert to Latin-1 and hand over to the byte functions, which
 * prepare a Key and call the append functions. Each append call starts a fresh Pc1 on its own copy
 * of the key words, so lines are independent and one Key serves many. Both directions must take
 * the mask first and then mix in the plain byte, or they drift apart.
 */
#include "data/TextCipher.h"

#include "data/DbError.h"

#include <array>
#include <cstdint>

namespace z6::TextCipher {

namespace {

// PC1 cipher state. Every text starts from a zeroed state and the 16 key bytes, kept here as
// eight big-endian words: the cipher only reads the key in pairs, and mixing a text byte into
// every key byte is then one XOR per word.
class Pc1 {
public:
    explicit Pc1(const std::array<uint16_t, 8>& keyWords) : m_key(keyWords) {}

    // One key-schedule step; returns the mask for the next text byte.
    uint8_t mask() {
        uint16_t word = m_key[0];
        uint16_t inter = 0;
        for (int k = 0; k < 8; ++k) {
            if (k > 0)
                word = uint16_t(word ^ m_key[k]);
            // The cipher's mixing of one word (multiplications modulo 2^16).
            const uint16_t cx = uint16_t(uint16_t(m_x1a2 + k) * 0x4e35u + 0x015au * word);
            // m_si still holds the product of the previous round here, or of the previous byte's
            // last round when k is 0. It is replaced after this use, and before word changes,
            // because it needs the old word.
            const uint16_t dx = uint16_t(cx + m_si);
            m_si = uint16_t(0x015au * word);
            word = uint16_t(word * 0x4e35u + 1u); // the next word builds on this one
            m_x1a2 = dx;
            inter ^= uint16_t(word ^ dx);
        }
        // Folds both halves into one byte: 0x1234 gives 0x12 ^ 0x34 = 0x26.
        return uint8_t((inter >> 8) ^ (inter & 0xff));
    }

    void mixKey(uint8_t c) {
        // The byte is doubled to reach both key bytes in a word: 0x41 becomes 0x4141.
        const uint16_t both = uint16_t(c * 0x0101u);
        for (auto& w : m_key)
            w ^= both;
    }

private:
    std::array<uint16_t, 8> m_key{};
    uint16_t m_x1a2 = 0;
    uint16_t m_si = 0;
};

// The key "AB" gives 0x4142 and seven zero words; bytes after the sixteenth are ignored.
std::array<uint16_t, 8> keyWords(QByteArrayView key) {
    std::array<uint16_t, 8> w{};
    for (int i = 0; i < 16; ++i) {
        const uint8_t b = i < key.size() ? uint8_t(key[i]) : 0;
        w[i / 2] = uint16_t(w[i / 2] | (i % 2 == 0 ? b << 8 : b));
    }
    return w;
}

void checkPlain(QByteArrayView plain) {
    if (plain.size() > MaxPlainBytes)
        throw Error(QStringLiteral("Text too long to encipher: %1 bytes (at most %2).")
                        .arg(plain.size())
                        .arg(MaxPlainBytes));
    if (plain.contains('\0'))
        throw Error(QStringLiteral("Text to encipher contains a zero byte."));
}

} // namespace

Key::Key(QByteArrayView key) : m_words(keyWords(key)) {}

void encipherAppend(QByteArrayView plain, const Key& key, QByteArray& out) {
    checkPlain(plain);
    Pc1 pc1(key.words());
    // An offset is kept because resize may move the buffer, so p is taken afterwards. For the same
    // reason plain must not view out itself.
    const qsizetype at = out.size();
    out.resize(at + plain.size() * 2);
    char* p = out.data() + at;
    for (const char ch : plain) {
        const uint8_t m = pc1.mask();
        pc1.mixKey(uint8_t(ch));
        const uint8_t c = uint8_t(uint8_t(ch) ^ m);
        *p++ = char('a' + (c >> 4));
        *p++ = char('a' + (c & 15));
    }
}

// A wrong key raises no error: the result is simply other bytes.
void decipherAppend(QByteArrayView letters, const Key& key, QByteArray& out) {
    if (letters.size() % 2 != 0)
        throw Error(QStringLiteral("Enciphered text has an odd number of letters."));
    if (letters.size() > MaxPlainBytes * 2)
        throw Error(QStringLiteral("Enciphered text too long: %1 letters (at most %2).")
                        .arg(letters.size())
                        .arg(MaxPlainBytes * 2));
    Pc1 pc1(key.words());
    const qsizetype at = out.size();
    out.resize(at + letters.size() / 2);
    char* p = out.data() + at;
    const char* in = letters.data();
    const char* const end = in + letters.size();
    for (; in != end; in += 2) {
        // Unsigned subtraction wraps for characters below 'a', so the single test against 15
        // catches both ends of the range.
        const unsigned hi = unsigned(uint8_t(in[0])) - 'a', lo = unsigned(uint8_t(in[1])) - 'a';
        if (hi > 15 || lo > 15) {
            out.resize(at);
            throw Error(QStringLiteral("Enciphered text holds a character other than a to p."));
        }
        const uint8_t c = uint8_t(((hi << 4) | lo) ^ pc1.mask());
        // The key takes the deciphered byte, as enciphering did, so this has to follow the XOR.
        pc1.mixKey(c);
        *p++ = char(c);
    }
}

QByteArray encipherBytes(const QByteArray& plain, const QByteArray& key) {
    QByteArray out;
    encipherAppend(plain, Key(key), out);
    return out;
}

QByteArray decipherBytes(const QByteArray& letters, const QByteArray& key) {
    QByteArray out;
    decipherAppend(letters, Key(key), out);
    return out;
}

QString encipher(const QString& plain, const QString& key) {
    return QString::fromLatin1(
        encipherBytes(latin1(plain, QStringLiteral("text")), latin1(key, QStringLiteral("key"))));
}

// The letters need no latin1 check: a character outside Latin-1 turns into "?", which
// decipherAppend refuses.
QString decipher(const QString& letters, const QString& key) {
    return QString::fromLatin1(
        decipherBytes(letters.toLatin1(), latin1(key, QStringLiteral("key"))));
}

QByteArray latin1(const QString& text, const QString& what) {
    // Goes by UTF-16 units, so a character stored as a surrogate pair is refused at its first
    // half.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            throw Error(QStringLiteral("The %1 holds the character \"%2\", which the "
                                       "encipherment cannot carry (Latin-1 characters only).")
                            .arg(what, QString(c)));
    }
    return text.toLatin1();
}

} // namespace z6::TextCipher
