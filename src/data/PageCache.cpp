/*
 * Enlarges SQLite's page cache, and on request its scratch store and memory map, for the lifetime
 * of one object. The constructor saves each setting before changing it and the destructor writes
 * the saved values back. Errors are swallowed in both.
 */
#include "data/PageCache.h"

#include "data/DbError.h"
#include "data/MainDB.h"

namespace z6 {

PageCache::PageCache(MainDB& db, int kib, bool memoryScratch, qint64 mapBytes) : m_db(db) {
    if (db.isServer())
        return; // the server keeps its own cache
    try {
        m_size = db.scalar(QStringLiteral("PRAGMA cache_size"));
        m_temp = db.scalar(QStringLiteral("PRAGMA temp_store"));
        if (!m_size.isValid() || !m_temp.isValid())
            return;
        // Set before the first change, so the destructor restores even when a later setting
        // throws.
        m_set = true;
        // A negative size is in KiB.
        db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-qint64(kib)));
        if (memoryScratch)
            db.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        if (mapBytes > 0) {
            m_map = db.scalar(QStringLiteral("PRAGMA mmap_size"));
            if (m_map.isValid())
                db.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(mapBytes));
        }
    } catch (const Error&) {
        // Only speed depends on it.
    }
}

PageCache::~PageCache() {
    if (!m_set)
        return;
    try {
        // Written back with its sign: negative means KiB, positive means pages.
        m_db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_size.toLongLong()));
        m_db.exec(QStringLiteral("PRAGMA temp_store = %1").arg(m_temp.toLongLong()));
        if (m_map.isValid())
            m_db.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(m_map.toLongLong()));
    } catch (const Error&) {
        // Only speed depends on it.
    }
}

} // namespace z6
