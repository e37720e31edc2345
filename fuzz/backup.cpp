// Backup files from outside ("Data Restore"): a file of any bytes is either restored whole or
// refused with an error that leaves the database as it was (no write committed).
//
// The first byte picks the restore mode (append, restore, replace); the rest is the file. A
// file whose first byte is not one of the cipher's letters is taken as plain lines and
// enciphered here line by line, so that the fuzzer can reach the restore behind the cipher;
// a plain line "tbl~End~" gets the check of the lines before it, as the backup writes it.
#include "FuzzSupport.h"

#include "backup/BackupFormat.h"
#include "backup/NativeDb.h"
#include "backup/Restore.h"
#include "data/DbError.h"
#include "data/TextCipher.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>

namespace {

using namespace z6;

// The database as every input finds it: the prepared database with the rows of the seed
// backup of a small practice, so that appending, restoring over and replacing meet the keys
// the seeds (and the inputs made from them) hold.
class Baseline {
public:
    Baseline() {
        MainDB& db = fuzz::database();
        QFile seed(QStringLiteral(ZENTRIX6_FUZZ_CORPUS "/backup/demo-practice-replace.tsd"));
        if (!seed.open(QIODevice::ReadOnly))
            fuzz::fail("cannot read the seed backup the database starts from");
        const QByteArray bytes = seed.readAll().sliced(1);
        const QString path = fuzz::writeFile(QStringLiteral("baseline.tsd"),
                                             reinterpret_cast<const uint8_t*>(bytes.constData()),
                                             size_t(bytes.size()));
        try {
            backup::restoreBackup(db, path, backup::RestoreMode::Replace);
        } catch (const Error&) {
            fuzz::fail("the seed backup the database starts from does not restore");
        }
        // A copy of these rows beside it, attached, to put them back from. (Copying the whole
        // file back would make the engine read the schema again for every input.)
        const QString copyPath = fuzz::scratchFolder() + QStringLiteral("/baseline.db");
        sqlite3* copy = nullptr;
        bool copied = sqlite3_open(copyPath.toUtf8().constData(), &copy) == SQLITE_OK;
        if (copied) {
            sqlite3_backup* b = sqlite3_backup_init(copy, "main", backup::nativeHandle(db), "main");
            copied = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
            copied = sqlite3_backup_finish(b) == SQLITE_OK && copied;
        }
        sqlite3_close(copy);
        if (!copied || !run("ATTACH DATABASE '" + copyPath.toUtf8() + "' AS fuzzbase"))
            fuzz::fail("cannot keep a copy of the scratch database");
        m_counter = changeCounter();
    }

    // Puts the kept rows back after an input that was restored.
    void reset() {
        QByteArray sql = "BEGIN;";
        for (const QString& t : backup::backupTables())
            sql += "DELETE FROM main.\"" + t.toUtf8() + "\"; INSERT INTO main.\"" + t.toUtf8() +
                   "\" SELECT * FROM fuzzbase.\"" + t.toUtf8() + "\";";
        if (!run(sql + "COMMIT;"))
            fuzz::fail("cannot put the scratch database back");
        m_counter = changeCounter();
    }

    // True while no write has been committed since the last reset: the engine counts every
    // committed write in the file's header.
    bool unchanged() const { return changeCounter() == m_counter; }

private:
    static bool run(const QByteArray& sql) {
        return sqlite3_exec(backup::nativeHandle(fuzz::database()), sql.constData(), nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    }

    static QByteArray changeCounter() {
        QFile f(fuzz::database().path());
        if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
            fuzz::fail("cannot read the scratch database");
        return f.read(4);
    }

    QByteArray m_counter;
};

// The plain lines enciphered as the backup writer does; false when a line cannot be (too
// long, a zero byte): the writer never makes such a line.
bool encipherLines(QByteArrayView plain, QByteArray& out) {
    const TextCipher::Key key(fuzz::cipherKey().toLatin1());
    QCryptographicHash check(QCryptographicHash::Sha256);
    qsizetype at = 0;
    while (at < plain.size()) {
        qsizetype end = plain.indexOf('\n', at);
        if (end < 0)
            end = plain.size();
        QByteArrayView line = plain.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        QByteArray text = line.toByteArray();
        if (text == backup::Format::EndSection)
            text += check.result().toHex();
        const qsizetype from = out.size();
        try {
            TextCipher::encipherAppend(text, key, out);
        } catch (const Error&) {
            return false;
        }
        out.append("\r\n");
        check.addData(QByteArrayView(out).sliced(from));
        at = end + 1;
    }
    return true;
}

Baseline& baseline() {
    static Baseline b;
    return b;
}

} // namespace

// The database and its rows are made before the first input: on a busy machine that takes
// longer than the time one input may take.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    baseline();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const backup::RestoreMode modes[] = {backup::RestoreMode::Append, backup::RestoreMode::Restore,
                                         backup::RestoreMode::Replace};
    const backup::RestoreMode mode = modes[data[0] % 3];
    const QByteArrayView file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray stored;
    if (!file.isEmpty() && (file[0] < 'a' || file[0] > 'p')) {
        if (!encipherLines(file, stored))
            return 0;
    } else {
        stored = file.toByteArray();
    }
    const QString path = fuzz::writeFile(QStringLiteral("backup.tsd"),
                                         reinterpret_cast<const uint8_t*>(stored.constData()),
                                         size_t(stored.size()));
    MainDB& db = fuzz::database();
    try {
        backup::inspectBackup(path);
        const backup::RestoreResult r = backup::restoreBackup(db, path, mode);
        if (r.records <= 0)
            fuzz::fail("a restore reported success without a row");
        if (db.transactionDepth() != 0)
            fuzz::fail("the restore left a transaction open");
        baseline().reset();
    } catch (const Error&) {
        if (db.transactionDepth() != 0 || !sqlite3_get_autocommit(backup::nativeHandle(db)))
            fuzz::fail("the restore left a transaction open");
        if (!baseline().unchanged())
            fuzz::fail("a refused backup changed the database");
    }
    return 0;
}
