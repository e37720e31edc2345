#include "data/TextCipher.h"

#include "data/DbError.h"

#include <array>
#include <cstdint>

namespace z6::TextCipher {

namespace {

// PC1 cipher state. Every text starts from a zeroed state and the 16 key bytes.
class Pc1 {
public:
    explicit Pc1(const QByteArray& key) {
        for (int i = 0; i < 16; ++i)
            m_key[i] = i < key.size() ? uint8_t(key[i]) : 0;
    }

    // One key-schedule step; returns the 16-bit value "inter".
    uint16_t step() {
        m_x1a0[0] = uint16_t(m_key[0] * 256 + m_key[1]);
        uint16_t inter = code();
        for (int k = 1; k < 8; ++k) {
            m_x1a0[k] = uint16_t(m_x1a0[k - 1] ^ uint16_t(m_key[2 * k] * 256 + m_key[2 * k + 1]));
            inter ^= code();
        }
        m_i = 0;
        return inter;
    }

    void mixKey(uint8_t c) {
        for (auto& b : m_key)
            b ^= c;
    }

private:
    uint16_t code() {
        uint16_t dx = uint16_t(m_x1a2 + m_i);
        uint16_t ax = m_x1a0[m_i];
        uint16_t cx = 0x015a; // 346
        uint16_t bx = 0x4e35; // 20021
        uint16_t tmp = ax;
        ax = m_si;
        m_si = tmp;
        tmp = ax;
        ax = dx;
        dx = tmp;
        if (ax != 0)
            ax = uint16_t(ax * bx);
        tmp = ax;
        ax = cx;
        cx = tmp;
        if (ax != 0) {
            ax = uint16_t(ax * m_si);
            cx = uint16_t(ax + cx);
        }
        tmp = ax;
        ax = m_si;
        m_si = tmp;
        ax = uint16_t(ax * bx);
        dx = uint16_t(cx + dx);
        ax = uint16_t(ax + 1);
        m_x1a2 = dx;
        m_x1a0[m_i] = ax;
        uint16_t res = uint16_t(ax ^ dx);
        ++m_i;
        return res;
    }

    std::array<uint8_t, 16> m_key{};
    std::array<uint16_t, 8> m_x1a0{};
    uint16_t m_x1a2 = 0;
    uint16_t m_si = 0;
    uint16_t m_i = 0;
};

uint8_t mask(uint16_t inter) {
    return uint8_t((inter >> 8) ^ (inter & 0xff));
}

} // namespace

QByteArray encipherBytes(const QByteArray& plain, const QByteArray& key) {
    if (plain.size() > MaxPlainBytes)
        throw Error(QStringLiteral("Text too long to encipher: %1 bytes (at most %2).")
                        .arg(plain.size())
                        .arg(MaxPlainBytes));
    if (plain.contains('\0'))
        throw Error(QStringLiteral("Text to encipher contains a zero byte."));
    Pc1 pc1(key);
    QByteArray out;
    out.reserve(plain.size() * 2);
    for (char ch : plain) {
        uint8_t c = uint8_t(ch);
        uint16_t inter = pc1.step();
        pc1.mixKey(c);
        c ^= mask(inter);
        out.append(char('a' + (c >> 4)));
        out.append(char('a' + (c & 15)));
    }
    return out;
}

QByteArray decipherBytes(const QByteArray& letters, const QByteArray& key) {
    if (letters.size() % 2 != 0)
        throw Error(QStringLiteral("Enciphered text has an odd number of letters."));
    if (letters.size() > MaxPlainBytes * 2)
        throw Error(QStringLiteral("Enciphered text too long: %1 letters (at most %2).")
                        .arg(letters.size())
                        .arg(MaxPlainBytes * 2));
    Pc1 pc1(key);
    QByteArray out;
    out.reserve(letters.size() / 2);
    for (qsizetype i = 0; i < letters.size(); i += 2) {
        const char hi = letters[i], lo = letters[i + 1];
        if (hi < 'a' || hi > 'p' || lo < 'a' || lo > 'p')
            throw Error(QStringLiteral("Enciphered text holds a character other than a to p."));
        uint8_t c = uint8_t(((hi - 'a') << 4) | (lo - 'a'));
        uint16_t inter = pc1.step();
        c ^= mask(inter);
        pc1.mixKey(c);
        out.append(char(c));
    }
    return out;
}

QString encipher(const QString& plain, const QString& key) {
    return QString::fromLatin1(
        encipherBytes(latin1(plain, QStringLiteral("text")), latin1(key, QStringLiteral("key"))));
}

QString decipher(const QString& letters, const QString& key) {
    return QString::fromLatin1(
        decipherBytes(letters.toLatin1(), latin1(key, QStringLiteral("key"))));
}

QByteArray latin1(const QString& text, const QString& what) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            throw Error(QStringLiteral("The %1 holds the character \"%2\", which the "
                                       "encipherment cannot carry (Latin-1 characters only).")
                            .arg(what, QString(c)));
    }
    return text.toLatin1();
}

} // namespace z6::TextCipher
