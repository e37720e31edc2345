#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace z6 {

// Record keys in the order they were named, kept small so that bulk runs over a million
// claims hold their keys in a few megabytes: a key in the program's own form (a braced
// upper-case GUID) takes 16 bytes; any other text is kept as it stands, so that it still
// names exactly what was given.
class KeyList {
public:
    // A unique list refuses a key it holds already (add returns false).
    explicit KeyList(bool unique = false) : m_unique(unique) {}

    static KeyList fromList(const QStringList& keys, bool unique = false);

    // Adds the key at the end; false, adding nothing, when the list is unique and has it.
    bool add(QStringView key);
    // Whether the list holds the key (unique lists only; a list that allows repeats says
    // false).
    bool contains(QStringView key) const;

    bool isUnique() const { return m_unique; }
    qsizetype size() const { return qsizetype(m_keys.size()); }
    bool isEmpty() const { return m_keys.empty(); }
    QString at(qsizetype i) const;
    QString last() const { return at(size() - 1); }
    // Keys from..from+n (as many as there are).
    QStringList mid(qsizetype from, qsizetype n) const;
    void clear();

private:
    struct Entry {
        std::uint64_t high = 0; // packed GUID, or the index of the text in m_texts
        std::uint64_t low = 0;
    };
    static bool pack(QStringView key, Entry& entry);
    std::uint64_t hashOf(const Entry& e, bool text) const;
    // The slot of the table that holds the key or the free slot where it would go.
    std::size_t slotOf(const Entry& e, bool text) const;
    void grow();

    bool m_unique = false;
    std::vector<Entry> m_keys; // 16 bytes a key
    std::vector<bool> m_isText;
    QStringList m_texts;
    // Open addressing over positions in m_keys (position + 1; 0 is free), unique lists only.
    std::vector<std::uint32_t> m_slots;
};

} // namespace z6
