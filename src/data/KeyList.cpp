/*
 * Stores keys in insertion order, packing braced upper-case GUIDs into two 64-bit halves and
 * keeping other text in a side list that the entry indexes. A unique list also keeps a hash table
 * of positions, probed linearly, which add() fills and contains() reads. Entries, their text flags
 * and the table must stay in step, as a position means the same key in each.
 */
#include "data/KeyList.h"

#include <QHash>

namespace z6 {

namespace {

constexpr int KeyLength = 38; // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
constexpr int Dashes[] = {9, 14, 19, 24};

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1; // lower case is not the program's form: kept as text
}

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

} // namespace

KeyList KeyList::fromList(const QStringList& keys, bool unique) {
    KeyList list(unique);
    for (const QString& k : keys)
        list.add(k);
    return list;
}

// Writes entry only on success, so add() can reuse it for a text index after a failure. The 36
// inner characters less 4 dashes give 32 digits, 16 to each half.
bool KeyList::pack(QStringView key, Entry& entry) {
    if (key.size() != KeyLength || key.front() != u'{' || key.back() != u'}')
        return false;
    std::uint64_t parts[2] = {0, 0};
    int digits = 0;
    int dash = 0;
    for (int i = 1; i < KeyLength - 1; ++i) {
        const char16_t c = key[i].unicode();
        if (dash < 4 && i == Dashes[dash]) {
            if (c != u'-')
                return false;
            ++dash;
            continue;
        }
        const int v = hexValue(c);
        if (v < 0)
            return false;
        std::uint64_t& part = parts[digits / 16];
        part = (part << 4) | std::uint64_t(v);
        ++digits;
    }
    entry.high = parts[0];
    entry.low = parts[1];
    return true;
}

QString KeyList::at(qsizetype i) const {
    const Entry& e = m_keys[size_t(i)];
    if (m_isText[size_t(i)])
        return m_texts.at(qsizetype(e.high));
    static const char Hex[] = "0123456789ABCDEF";
    QString key(KeyLength, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    out[0] = u'{';
    out[KeyLength - 1] = u'}';
    int digit = 0;
    int dash = 0;
    for (int pos = 1; pos < KeyLength - 1; ++pos) {
        if (dash < 4 && pos == Dashes[dash]) {
            out[pos] = u'-';
            ++dash;
            continue;
        }
        const std::uint64_t part = digit < 16 ? e.high : e.low;
        // The first digit of a half is its highest: digit 0 shifts by 60, digit 15 by 0, and digit
        // 16 starts the low half at 60 again.
        const int shift = 4 * (15 - digit % 16);
        out[pos] = char16_t(Hex[(part >> shift) & 0xF]);
        ++digit;
    }
    return key;
}

QStringList KeyList::mid(qsizetype from, qsizetype n) const {
    QStringList out;
    const qsizetype end = std::min(size(), from + n);
    if (from < end)
        out.reserve(end - from);
    for (qsizetype i = from; i < end; ++i)
        out << at(i);
    return out;
}

void KeyList::clear() {
    m_keys.clear();
    m_isText.clear();
    m_texts.clear();
    m_slots.clear();
}

// Text hashes by content, not by its index, so equal texts meet in the same probe run.
std::uint64_t KeyList::hashOf(const Entry& e, bool text) const {
    if (text)
        return mix(qHash(m_texts.at(qsizetype(e.high))) ^ 0x9e3779b97f4a7c15ULL);
    return mix(e.high ^ mix(e.low));
}

// The mask needs a power-of-two table, and the probe ends only because grow() leaves free slots.
std::size_t KeyList::slotOf(const Entry& e, bool text) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t(hashOf(e, text)) & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t at = m_slots[slot] - 1;
        // A text's index could equal a GUID's high half, so kinds are told apart first.
        if (m_isText[at] != text)
            continue;
        const Entry& k = m_keys[at];
        if (text ? m_texts.at(qsizetype(k.high)) == m_texts.at(qsizetype(e.high))
                 : k.high == e.high && k.low == e.low)
            break;
    }
    return slot;
}

// Doubling changes the mask and thus the slots, so every stored key is placed anew.
void KeyList::grow() {
    const std::size_t capacity = m_slots.empty() ? 64 : m_slots.size() * 2;
    m_slots.assign(capacity, 0);
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        m_slots[slotOf(m_keys[i], m_isText[i])] = std::uint32_t(i + 1);
}

bool KeyList::add(QStringView key) {
    Entry e;
    const bool text = !pack(key, e);
    if (text) {
        // Compared as text: the entry points at the text it adds.
        m_texts << key.toString();
        e.high = std::uint64_t(m_texts.size() - 1);
    }
    if (m_unique) {
        // Keeps the table at most half full: with 64 slots the 33rd key makes 66 > 64 and doubles
        // it. This comes before slotOf(), whose result a resize would invalidate.
        if ((m_keys.size() + 1) * 2 > m_slots.size())
            grow();
        const std::size_t slot = slotOf(e, text);
        if (m_slots[slot] != 0) {
            // The refused text is the last one added, so dropping it shifts no other index.
            if (text)
                m_texts.removeLast();
            return false;
        }
        m_slots[slot] = std::uint32_t(m_keys.size() + 1);
    }
    m_keys.push_back(e);
    m_isText.push_back(text);
    return true;
}

bool KeyList::contains(QStringView key) const {
    if (!m_unique || m_slots.empty())
        return false;
    Entry e;
    if (pack(key, e))
        return m_slots[slotOf(e, false)] != 0;
    // A text key is looked for among the texts, without adding it.
    const QString text = key.toString();
    const std::size_t mask = m_slots.size() - 1;
    // Must match the text branch of hashOf(), or stored texts would not be found.
    std::size_t slot = std::size_t(mix(qHash(text) ^ 0x9e3779b97f4a7c15ULL)) & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t at = m_slots[slot] - 1;
        if (m_isText[at] && m_texts.at(qsizetype(m_keys[at].high)) == text)
            return true;
    }
    return false;
}

} // namespace z6
