#include "batch/EchJournal.h"

#include "common/CrashPoint.h"
#include "common/OutputFile.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "data/MainDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace z6 {

namespace {

// Looked up in the catalogue each time, not in the connection's cached table list: another
// copy of the program may have made the table since.
bool tableExists(MainDB& db) {
    const QString sql =
        db.isServer() ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                       "lower(table_name) = 'batchfile' AND table_schema = "
                                       "current_schema()")
                      : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND lower(name) = 'batchfile'");
    return db.scalar(sql).toInt() > 0;
}

void ensureTable(MainDB& db) {
    if (tableExists(db))
        return;
    db.exec(QStringLiteral("CREATE TABLE BatchFile (FileName Varchar(1024) NOT NULL PRIMARY KEY, "
                           "FileLength BIGINT, RunToken Varchar(40), StartLength BIGINT, "
                           "PartFile Varchar(1024))"));
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Cuts a file back to a length and puts the cut on disk.
void cutBack(const QString& path, qint64 length) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.resize(length))
        throw Error(QStringLiteral("%1 holds claims of a batch run that stopped before the end, "
                                   "and they cannot be cut off: %2. Nothing was written.")
                        .arg(native(path), f.errorString()));
#ifdef Q_OS_WIN
    _commit(f.handle());
#else
    ::fsync(f.handle());
#endif
}

} // namespace

EchJournal::Run EchJournal::plan(const QString& path, bool append) {
    const QFileInfo fi(path);
    Run run;
    run.target = fi.canonicalFilePath();
    if (run.target.isEmpty()) {
        const QString dir = fi.absoluteDir().canonicalPath();
        run.target = dir.isEmpty() ? fi.absoluteFilePath() : dir + QLatin1Char('/') + fi.fileName();
    }
    run.token = newKey();
    if (!append) {
        const QFileInfo target(run.target);
        // Hidden beside the target, named by the run: a part file is never taken for a batch.
        run.partFile = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                       QLatin1Char('.') + run.token.mid(1, 8) + QStringLiteral(".part");
    }
    return run;
}

bool EchJournal::anyUnfinished(MainDB& db) {
    if (!tableExists(db))
        return false;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM BatchFile WHERE RunToken IS NOT NULL "
                                    "OR PartFile IS NOT NULL"))
               .toInt() > 0;
}

QStringList EchJournal::mendAll(MainDB& db) {
    QStringList done;
    if (!tableExists(db))
        return done;
    struct Left {
        QString file, token, part;
        qint64 start;
    };
    QList<Left> left;
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT FileName, RunToken, StartLength, PartFile FROM BatchFile "
                           "WHERE RunToken IS NOT NULL OR PartFile IS NOT NULL"));
        while (q.next())
            left.append({q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
                         q.value(2).isNull() ? -1 : q.value(2).toLongLong()});
    }
    for (const Left& l : std::as_const(left)) {
        if (!l.token.isEmpty()) {
            // A run that never stored its marks: what it wrote goes.
            if (l.start >= 0 && QFileInfo(l.file).size() > l.start) {
                cutBack(l.file, l.start);
                done << QStringLiteral("%1: claims of a batch run that stopped before the end "
                                       "were cut off; they are not marked as batched.")
                            .arg(native(l.file));
            }
            if (!l.part.isEmpty())
                QFile::remove(l.part);
        } else if (!l.part.isEmpty() && QFileInfo::exists(l.part)) {
            // Its claims are marked: the file is finished.
            OutputFile::putInPlace(l.part, l.file);
            done << QStringLiteral("%1: the batch of a run that stopped before the end was put "
                                   "in place.")
                        .arg(native(l.file));
        }
        db.exec(QStringLiteral("UPDATE BatchFile SET RunToken = NULL, StartLength = NULL, "
                               "PartFile = NULL WHERE FileName = :f"),
                {{QStringLiteral(":f"), l.file}});
    }
    return done;
}

void EchJournal::announce(MainDB& db, const Run& run) {
    ensureTable(db);
    // Typed nulls: a server has to know what a missing value stands for.
    const QVariant start = run.startLength >= 0 ? QVariant(qlonglong(run.startLength))
                                                : QVariant(QMetaType::fromType<qlonglong>());
    const QVariant part =
        run.partFile.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(run.partFile);
    const QVariantMap p{{QStringLiteral(":f"), run.target},
                        {QStringLiteral(":t"), run.token},
                        {QStringLiteral(":s"), start},
                        {QStringLiteral(":p"), part}};
    const bool known =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM BatchFile WHERE FileName = :f"),
                  {{QStringLiteral(":f"), run.target}})
            .toInt() > 0;
    if (known)
        db.exec(QStringLiteral("UPDATE BatchFile SET RunToken = :t, StartLength = :s, "
                               "PartFile = :p WHERE FileName = :f"),
                p);
    else
        db.exec(QStringLiteral("INSERT INTO BatchFile (FileName, RunToken, StartLength, PartFile) "
                               "VALUES (:f, :t, :s, :p)"),
                p);
}

bool EchJournal::stillOwned(MainDB& db, const Run& run) {
    const QVariant token =
        db.scalar(QStringLiteral("SELECT RunToken FROM BatchFile WHERE FileName = :f"),
                  {{QStringLiteral(":f"), run.target}});
    if (token.toString() != run.token)
        return false;
    if (run.startLength >= 0)
        return QFileInfo(run.target).size() == run.startLength;
    return true;
}

void EchJournal::finish(MainDB& db, const Run& run, qint64 length) {
    db.exec(QStringLiteral("UPDATE BatchFile SET FileLength = :n, RunToken = NULL, "
                           "StartLength = NULL WHERE FileName = :f"),
            {{QStringLiteral(":f"), run.target}, {QStringLiteral(":n"), qlonglong(length)}});
}

void EchJournal::putInPlace(MainDB& db, const Run& run) {
    if (run.partFile.isEmpty())
        return;
    Transaction tx(db);
    const QVariant part =
        db.scalar(QStringLiteral("SELECT PartFile FROM BatchFile WHERE FileName = :f"),
                  {{QStringLiteral(":f"), run.target}});
    // Another run may have finished this one's rename while it waited for the lock.
    if (part.toString() != run.partFile)
        return;
    OutputFile::putInPlace(run.partFile, run.target);
    crashPoint("ech-renamed");
    db.exec(QStringLiteral("UPDATE BatchFile SET PartFile = NULL WHERE FileName = :f"),
            {{QStringLiteral(":f"), run.target}});
    tx.commit();
}

} // namespace z6
