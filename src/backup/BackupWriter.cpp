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

// A stored text; a date and time holds a space, so it goes through the quoting like any value.
void appendText(QByteArray& line, QByteArrayView text, ColumnKind kind, bool first,
                QByteArray& scratch) {
    if (kind == ColumnKind::Dated && !text.isEmpty()) {
        scratch.resize(0);
        if (Values::appendDisplay(scratch, text)) {
            CommaText::append(line, scratch, first);
            return;
        }
    }
    CommaText::append(line, text, first);
}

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
        appendText(line, QByteArrayView(p, sqlite3_column_bytes(stmt, i)), kind, first, scratch);
        return;
    }
    }
}

// The same for a value the server gave (typed by its column): the same text the file
// engine's value of that type gives, so that a backup reads the same from either engine.
void appendVariant(QByteArray& line, const QVariant& v, ColumnKind kind, bool first,
                   char* numberBuffer, QByteArray& scratch) {
    if (v.isNull()) {
        CommaText::appendNull(line, first);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: {
        const auto r = std::to_chars(numberBuffer, numberBuffer + 32, v.toLongLong());
        CommaText::append(line, QByteArrayView(numberBuffer, r.ptr - numberBuffer), first);
        return;
    }
    case QMetaType::Double: {
        const auto r = std::to_chars(numberBuffer, numberBuffer + 32, v.toDouble());
        CommaText::append(line, QByteArrayView(numberBuffer, r.ptr - numberBuffer), first);
        return;
    }
    case QMetaType::QByteArray: {
        if (!first)
            line.append(',');
        line.append(Format::BinaryMarker);
        Values::appendHex(line, v.toByteArray());
        return;
    }
    default:
        appendText(line, v.toString().toUtf8(), kind, first, scratch);
        return;
    }
}

// One table's section: its name and column line before the first row, each row a line (a
// row too long for one line in a section of its own).
class TableSection {
public:
    TableSection(LineSink& sink, const QString& table, QByteArray section, QByteArray columnLine)
        : m_sink(sink), m_table(table), m_section(std::move(section)),
          m_columnLine(std::move(columnLine)) {}

    // key: the row's key, for the message when the row cannot be written.
    void row(const QByteArray& line, const std::function<QString()>& key) {
        if (!m_started) {
            m_sink.line(m_section);
            m_sink.line(m_columnLine);
            m_started = true;
        }
        try {
            if (line.size() <= TextCipher::MaxPlainBytes) {
                if (m_resume) {
                    m_sink.line(m_section);
                    m_sink.line(m_columnLine);
                    m_resume = false;
                }
                m_sink.line(line);
            } else {
                // Too long for one line: the row goes in pieces into a section of its own,
                // which readers that do not know it skip as a whole.
                m_sink.line(Format::LongSection + m_table.toUtf8());
                m_sink.line(m_columnLine);
                const qsizetype room =
                    TextCipher::MaxPlainBytes - Format::ContinuationMarker.size();
                for (qsizetype at = 0; at < line.size(); at += room) {
                    m_piece = Format::ContinuationMarker;
                    m_piece.append(QByteArrayView(line).sliced(at, qMin(room, line.size() - at)));
                    m_sink.line(m_piece);
                }
                m_resume = true;
            }
        } catch (const Error& e) {
            throw Error(QStringLiteral("Table %1, row %2 cannot be backed up: %3")
                            .arg(m_table, key(), e.message()));
        }
    }

private:
    LineSink& m_sink;
    QString m_table;
    QByteArray m_section;
    QByteArray m_columnLine;
    QByteArray m_piece;
    bool m_started = false;
    bool m_resume = false; // a long row interrupted the section
};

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
    TableSection section(sink, table, Format::SectionPrefix + table.toUtf8(), columnLine);
    QByteArray line;
    QByteArray scratch;
    char number[32];
    int done = 0;
    const auto counted = [&] {
        ++records;
        ++done;
        if (rowProgress && (done & 255) == 0)
            rowProgress(done, total);
    };

    if (!handle) {
        // The server: a cursor in the snapshot, read a slice at a time so that a large table
        // is never held whole, in the table's own order as the file engine reads it.
        constexpr int PerFetch = 1000;
        db.execControl(QStringLiteral("DECLARE z6_backup NO SCROLL CURSOR FOR SELECT * FROM \"%1\"")
                           .arg(table));
        for (;;) {
            const int n = db.selectEach(
                QStringLiteral("FETCH FORWARD %1 FROM z6_backup").arg(PerFetch), {}, [&](Row&& r) {
                    line.resize(0);
                    const int width = qMin(r.size(), int(kinds.size()));
                    for (int i = 0; i < width; ++i)
                        appendVariant(line, r.valueAt(i), kinds[size_t(i)], i == 0, number,
                                      scratch);
                    section.row(line, [&r] { return r.valueAt(0).toString(); });
                    counted();
                });
            if (n < PerFetch)
                break;
        }
        db.execControl(QStringLiteral("CLOSE z6_backup"));
        return;
    }

    NativeStatement select(handle, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    sqlite3_stmt* stmt = select.get();
    const int n = sqlite3_column_count(stmt);
    while (select.step()) {
        line.resize(0);
        for (int i = 0; i < n; ++i)
            appendValue(line, stmt, i, kinds[size_t(i)], i == 0, number, scratch);
        section.row(line, [stmt] {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                     sqlite3_column_bytes(stmt, 0));
        });
        counted();
    }
}

} // namespace

QString proposedFileName(const QDate& date) {
    return QStringLiteral("Backup_") + date.toString(QStringLiteral("MMddyyyy")) +
           QStringLiteral(".tsd");
}

BackupResult writeBackup(MainDB& db, const QString& path, bool replaceExisting, JobContext* job) {
    const TextCipher::Key key(TextCipher::latin1(AppConfig::cipherKey(), QStringLiteral("key")));
    // The file engine is read straight through its own interface; a server through MainDB.
    sqlite3* handle = db.isServer() ? nullptr : nativeHandle(db);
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
    // Read-only, and for the owner alone: a backup holds every patient's data.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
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
    const bool outermost = db.transactionDepth() == 0;
    Transaction snapshot(db, MainDB::Lock::Immediate);
    // On the server, one snapshot for every statement of the transaction (the file engine's
    // lock keeps writers out instead).
    if (db.isServer() && outermost)
        db.execControl(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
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
