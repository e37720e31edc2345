#pragma once

#include <QVariant>

namespace z6 {

class MainDB;

// A larger page cache for this connection while a bulk run reads or changes many rows out of
// their stored order (claims by key, codes rebuilt): each page is then read from the file
// once instead of again for nearly every row. The cache grows only as pages are used; the
// earlier size and scratch store come back when the scope ends. Engines without the setting
// are left as they are.
class PageCache {
public:
    // mapBytes > 0 also reads up to that many bytes of the file through a memory map: no copy
    // and no cache page per page read (the map counts towards the memory in use, so keep it
    // bounded).
    explicit PageCache(MainDB& db, int kib = 65536, bool memoryScratch = false,
                       qint64 mapBytes = 0);
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

private:
    MainDB& m_db;
    bool m_set = false;
    QVariant m_size;
    QVariant m_temp;
    QVariant m_map;
};

} // namespace z6
