#include "data/Journal.h"

#include "common/Log.h"
#include "data/AppConfig.h"
#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QStorageInfo>

#include <sqlite3.h>

namespace z6::Journal {

namespace {

sqlite3* nativeHandle(MainDB& db) {
    const QVariant v = db.database().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// The wait for a lock MainDB opens every connection with (QSQLITE_BUSY_TIMEOUT).
constexpr int busyTimeoutMs = 10000;

} // namespace

bool onNetworkFileSystem(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
#ifdef Q_OS_WIN
    // A share named by its server (\\server\share).
    if (folder.startsWith(QLatin1String("//")) || folder.startsWith(QLatin1String("\\\\")))
        return true;
#endif
    const QByteArray type = QStorageInfo(folder).fileSystemType().toLower();
    static const char* const network[] = {
        "nfs",        "nfs4",        "cifs",           "smb",        "smb2",
        "smb3",       "smbfs",       "ncpfs",          "afs",        "9p",
        "ceph",       "glusterfs",   "lustre",         "coda",       "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.glusterfs", "fuse.cephfs"};
    for (const char* n : network) {
        if (type == n)
            return true;
    }
    return false;
}

Mode forPath(const QString& path) {
    // The data folder's own database is the one of this computer ("Local"); any other file is
    // one others may share ("Remote (On a Server)").
    const QString local = DataFolder::defaultDatabasePath();
    const QFileInfo a(path), b(local);
    const bool isLocal = (a.exists() && b.exists()) ? a.canonicalFilePath() == b.canonicalFilePath()
                                                    : QDir::cleanPath(a.absoluteFilePath()) ==
                                                          QDir::cleanPath(b.absoluteFilePath());
    // Only where the configuration asks for it: nothing on this side can see whether other
    // computers open the data folder over the network, and the log files beside the database
    // need room a full disk may not have.
    const bool wanted = AppConfig::value(QStringLiteral("Database/Journal"))
                            .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    return wanted && isLocal && !onNetworkFileSystem(path) ? Mode::Wal : Mode::Rollback;
}

Mode current(MainDB& db) {
    if (db.isServer()) // the server keeps its own log
        return Mode::Rollback;
    const QVariant mode = db.scalar(QStringLiteral("PRAGMA journal_mode"));
    return mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0 ? Mode::Wal
                                                                                   : Mode::Rollback;
}

void set(MainDB& db, Mode wanted) {
    if (db.isServer())
        return;
    if (current(db) != wanted) {
        const QString mode = wanted == Mode::Wal ? QStringLiteral("WAL") : QStringLiteral("DELETE");
        // The change needs the file to itself: with other connections open it fails at once
        // rather than after the usual wait for a lock.
        sqlite3* handle = nativeHandle(db);
        if (handle)
            sqlite3_busy_timeout(handle, 0);
        try {
            db.exec(QStringLiteral("PRAGMA journal_mode = %1").arg(mode));
        } catch (const Error& e) {
            qCInfo(log::data) << "journal mode" << mode << "not set on" << db.path() << ":"
                              << e.message();
        }
        if (handle)
            sqlite3_busy_timeout(handle, busyTimeoutMs);
        if (current(db) != wanted) {
            qCInfo(log::data) << "journal mode" << mode << "not taken by" << db.path();
            // The log of a copy that opened the file as its own database lives in that
            // computer's memory: others writing past it over the network would corrupt it.
            if (wanted == Mode::Rollback)
                throw DbError(
                    QStringLiteral("%1 is in use by a copy of the program that keeps it as its "
                                   "local database, with a write-ahead log other computers "
                                   "cannot share. On the computer that holds it, remove "
                                   "Database/Journal=wal from zentrix6.conf, or connect it "
                                   "there as \"Remote (On a Server)\" too.")
                        .arg(QDir::toNativeSeparators(db.path())));
        }
    }
    if (current(db) == Mode::Wal)
        tuneWalConnection(db);
    else
        db.exec(QStringLiteral("PRAGMA synchronous = FULL"));
}

void tuneWalConnection(MainDB& db) {
    db.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The log and its index stay beside the file when the last connection closes (emptied
    // into the file first): the next open needs no new disk space, which a full disk would
    // refuse, and needs no write to a read-only folder.
    if (sqlite3* handle = nativeHandle(db)) {
        int keep = 1;
        sqlite3_file_control(handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    }
}

void checkpoint(MainDB& db) {
    if (current(db) == Mode::Wal)
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

QStringList companionFiles(const QString& path) {
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
            path + QStringLiteral("-journal")};
}

} // namespace z6::Journal
