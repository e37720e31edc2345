#include "backup/BackupWriter.h"

#include "backup/BackupFormat.h"
#include "backup/BackupValues.h"
#include "backup/CommaText.h"
#include "backup/NativeDb.h"
#include "common/OutputFile.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/TextCipher.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <sqlite3.h>

namespace z6::backup {

namespace {

constexpr qsizetype FlushBytes = 1 << 20;

class LineSink {
public:
    LineSink(OutputFile& file, const TextCipher::Key& key) : m_file(file), m_key(key) {
        m_buffer.reserve(FlushBytes + 2 * TextCipher::MaxPlainBytes + 2);
    }

    void line(QByteArrayView plain) {
        TextCipher::encipherAppend(plain, m_key, m_buffer);
        m_buffer.append("\r\n", 2);
        if (m_buffer.size() >= FlushBytes)
            flush();
    }

    // The end line: the check of everything before it.
    void finish() {
        flush();
        const QByteArray end = Format::EndSection + m_hash.result().toHex();
        line(end);
        flush();
    }

    qint64 bytes() const { return m_bytes; }

private:
    void flush() {
        m_hash.addData(m_buffer);
        m_file.write(m_buffer);
        m_bytes += m_buffer.size();
        m_buffer.resize(0);
    }

    OutputFile& m_file;
    const TextCipher::Key& m_key;
    QByteArray m_buffer;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_bytes = 0;
};

struct Progress {
    JobContext* job;
    void set(int done) const {
        if (job) {
            job->setProgress(qMin(done, 100), 100);
            job->throwIfCancelled();
        }
    }
};

void appendValue(QByteArray& line, sqlite3_stmt* stmt, int i, ColumnKind kind, bool first,
                 char* numberBuffer, QByteArray& scratch) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        CommaText::appendNull(line, first);
        return;
    case SQLITE_INTEGER: {
        const auto r =
            std::to_chars(numberBuffer, numberBuffer + 32, sqlite3_column_int64(stmt, i));
        CommaText::append(line, QByteArrayView(numberBuffer, r.ptr - numberBuffer), first);
        return;
    }
    case SQLITE_FLOAT: {
        // The shortest text that reads back as the same number.
        const auto r =
            std::to_chars(numberBuffer, numberBuffer + 32, sqlite3_column_double(stmt, i));
        CommaText::append(line, QByteArrayView(numberBuffer, r.ptr - numberBuffer), first);
        return;
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        const int n = sqlite3_column_bytes(stmt, i);
        if (!first)
            line.append(',');
        line.append(Format::BinaryMarker);
        Values::appendHex(line, QByteArrayView(p, n));
        return;
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const QByteArrayView text(p, sqlite3_column_bytes(stmt, i));
        if (kind == ColumnKind::Dated && !text.isEmpty()) {
            // A date and time holds a space: it goes through the quoting like any value.
            QByteArray& shown = scratch;
            shown.resize(0);
            if (Values::appendDisplay(shown, text)) {
                CommaText::append(line, shown, first);
                return;
            }
        }
        CommaText::append(line, text, first);
        return;
    }
    }
}

void writeTable(MainDB& db, sqlite3* handle, const QString& table, LineSink& sink, int& records,
                const std::function<void(int rowsDone, int rowsTotal)>& rowProgress) {
    const QStringList columns = db.columns(table);
    if (columns.isEmpty())
        return; // a table this database does not have yet
    const int total =
        rowProgress ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt()
                    : 0;
    const QHash<QString, QString> types = db.columnTypes(table);
    std::vector<ColumnKind> kinds;
    QByteArray columnLine = Format::ColumnMarker;
    for (int i = 0; i < columns.size(); ++i) {
        kinds.push_back(columnKind(types.value(columns[i].toLower())));
        CommaText::append(columnLine, columns[i].toUtf8(), i == 0);
    }
    if (columnLine.size() > TextCipher::MaxPlainBytes)
        throw Error(QStringLiteral("The column names of table %1 are too long for a backup line.")
                        .arg(table));
    const QByteArray section = Format::SectionPrefix + table.toUtf8();

    NativeStatement select(handle, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    sqlite3_stmt* stmt = select.get();
    const int n = sqlite3_column_count(stmt);
    QByteArray line;
    QByteArray piece;
    QByteArray scratch;
    char number[32];
    bool started = false;
    bool resume = false; // a long row interrupted the section
    int done = 0;
    while (select.step()) {
        if (!started) {
            sink.line(section);
            sink.line(columnLine);
            started = true;
        }
        line.resize(0);
        for (int i = 0; i < n; ++i)
            appendValue(line, stmt, i, kinds[size_t(i)], i == 0, number, scratch);
        try {
            if (line.size() <= TextCipher::MaxPlainBytes) {
                if (resume) {
                    sink.line(section);
                    sink.line(columnLine);
                    resume = false;
                }
                sink.line(line);
            } else {
                // Too long for one line: the row goes in pieces into a section of its own,
                // which readers that do not know it skip as a whole.
                sink.line(Format::LongSection + table.toUtf8());
                sink.line(columnLine);
                const qsizetype room =
                    TextCipher::MaxPlainBytes - Format::ContinuationMarker.size();
                for (qsizetype at = 0; at < line.size(); at += room) {
                    piece = Format::ContinuationMarker;
                    piece.append(QByteArrayView(line).sliced(at, qMin(room, line.size() - at)));
                    sink.line(piece);
                }
                resume = true;
            }
        } catch (const Error& e) {
            const QString key =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
            throw Error(QStringLiteral("Table %1, row %2 cannot be backed up: %3")
                            .arg(table, key, e.message()));
        }
        ++records;
        ++done;
        if (rowProgress && (done & 255) == 0)
            rowProgress(done, total);
    }
}

} // namespace

QString proposedFileName(const QDate& date) {
    return QStringLiteral("Backup_") + date.toString(QStringLiteral("MMddyyyy")) +
           QStringLiteral(".tsd");
}

BackupResult writeBackup(MainDB& db, const QString& path, bool replaceExisting, JobContext* job) {
    const TextCipher::Key key(TextCipher::latin1(AppConfig::cipherKey(), QStringLiteral("key")));
    sqlite3* handle = nativeHandle(db);
    const Progress progress{job};
    progress.set(0);

    const QFileInfo target(path);
    const bool exists = target.exists();
    if (exists && !replaceExisting)
        OutputFile::checkTarget(path, OutputFile::Existing::Refuse); // throws
    OutputFile::checkTarget(path, OutputFile::Existing::Replace);
    // A backup of the same day is read-only; it may be replaced only once it is written
    // whole, and keeps its mark when that fails.
    const QFileDevice::Permissions oldPermissions =
        exists ? QFile::permissions(path) : QFileDevice::Permissions();
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    struct Restorer {
        QString path;
        QFileDevice::Permissions permissions;
        bool active;
        ~Restorer() {
            if (active)
                QFile::setPermissions(path, permissions);
        }
    } restorer{path, oldPermissions, exists};
    if (exists)
        QFile::setPermissions(path,
                              oldPermissions | QFileDevice::WriteOwner | QFileDevice::WriteUser);

    OutputFile file(path, exists ? OutputFile::Existing::Replace : OutputFile::Existing::Refuse);
    file.open();
    LineSink sink(file, key);
    BackupResult result;

    // Every table is read in the same state: other copies of the program wait for the end.
    Transaction snapshot(db, MainDB::Lock::Immediate);
    if (db.tableExists(QStringLiteral("Version"))) {
        const std::vector<Row> version =
            db.select(QStringLiteral("SELECT Version_ID FROM Version LIMIT 1"));
        if (!version.empty()) {
            sink.line(Format::VersionSection);
            sink.line(version.front().text(QStringLiteral("Version_ID")).toUtf8());
            result.records = 1;
        }
    }
    sink.line(Format::FormatLine);
    int bar = 5;
    progress.set(bar);
    for (const QString& table : backupTables()) {
        std::function<void(int, int)> rows;
        if (table == QLatin1String("Claim") && job) {
            const int start = bar;
            rows = [&progress, start](int done, int total) {
                progress.set(start + (total > 0 ? int(qint64(done) * 68 / total) : 0));
            };
        }
        writeTable(db, handle, table, sink, result.records, rows);
        bar += 2 + (table == QLatin1String("Claim") ? 68 : 0);
        progress.set(bar);
    }
    sink.finish();
    file.commit();
    restorer.active = false;
    result.bytes = sink.bytes();
    QFile::setPermissions(path, readOnly);
    progress.set(100);
    return result;
}

} // namespace z6::backup
