#include "backup/Restore.h"

#include "backup/BackupFormat.h"
#include "backup/BackupReader.h"
#include "backup/BackupValues.h"
#include "backup/CommaText.h"
#include "backup/NativeDb.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/ValueRules.h"

#include <QHash>

#include <map>
#include <sqlite3.h>

namespace z6::backup {

std::optional<RestoreMode> restoreModeFromName(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("append"))
        return RestoreMode::Append;
    if (n == QLatin1String("restore"))
        return RestoreMode::Restore;
    if (n == QLatin1String("replace"))
        return RestoreMode::Replace;
    return std::nullopt;
}

LegacyRestoreFn& legacyRestore() {
    static LegacyRestoreFn fn;
    return fn;
}

QString legacyNotAvailableMessage(const QString& version) {
    return QStringLiteral("This backup was made by an earlier generation of the program "
                          "(version %1). Such backups cannot be read yet; nothing was changed.")
        .arg(version);
}

RestoreResult restoreLegacy(MainDB& db, const LegacyRequest& request, JobContext* job) {
    const LegacyRestoreFn& fn = legacyRestore();
    if (!fn)
        throw Error(legacyNotAvailableMessage(request.version));
    RestoreResult result;
    result.version = request.version;
    Transaction tx(db, MainDB::Lock::Immediate);
    LegacyOutcome outcome = fn(db, request, job);
    applyOlderVersionCorrections(db);
    tx.commit();
    result.records = outcome.records;
    result.skippedValues = outcome.skippedValues;
    result.converted = outcome.converted;
    result.corrected = true;
    if (outcome.afterCommit)
        outcome.afterCommit(result);
    return result;
}

void applyOlderVersionCorrections(MainDB& db) {
    db.exec(QStringList{QStringLiteral("Update Patient set isActive='Y' "),
                        QStringLiteral("Where isActive is null")});
    db.exec(QStringLiteral("Update Setting set FormType=2 "));
}

namespace {

TextCipher::Key installationKey() {
    return TextCipher::Key(TextCipher::latin1(AppConfig::cipherKey(), QStringLiteral("key")));
}

enum class FirstLine { Version, PatientSection, Section, BareRows };

struct Detected {
    QString version;
    FirstLine kind = FirstLine::Section;
};

// A line of a previous-generation file without a section: comma text of many values, no
// control characters. A line deciphered with the wrong key is noise and fails this.
bool looksLikeRow(QByteArrayView plain) {
    for (const char ch : plain) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < ' ' && c != '\t') || c == 0x7f)
            return false;
    }
    CommaText::Splitter s;
    s.split(plain);
    return s.size() >= 10 && !s.unclosedQuote();
}

// Reads the first line (and the version line after "tblVersion"); the reader is left on the
// last line it read.
Detected detect(BackupReader& reader) {
    if (reader.size() == 0)
        throw Error(QStringLiteral("%1 is empty; it holds no backup.").arg(reader.displayPath()));
    try {
        do {
            if (!reader.next())
                throw Error(
                    QStringLiteral("%1 is empty; it holds no backup.").arg(reader.displayPath()));
        } while (reader.stored().isEmpty());
    } catch (const Error& e) {
        if (reader.lineNumber() <= 1 || reader.stored().isEmpty())
            throw Error(QStringLiteral("%1 is not a backup file of this program: its first line "
                                       "is not enciphered text.")
                            .arg(reader.displayPath()));
        throw;
    }
    const QByteArrayView first = reader.plain();
    Detected d;
    if (first == Format::VersionSection) {
        d.kind = FirstLine::Version;
        if (!reader.next())
            throw Error(QStringLiteral("The backup file ends after its first line; the version "
                                       "line is missing."));
        CommaText::Splitter s;
        s.split(reader.plain());
        d.version = s.size() > 0 ? QString::fromUtf8(s.value(0)) : QString();
        if (d.version.isEmpty())
            d.version = Format::NoVersionStamp;
    } else if (first == Format::PatientSection) {
        d.kind = FirstLine::PatientSection;
        d.version = Format::OldestStamp;
    } else if (first.startsWith(Format::SectionPrefix)) {
        d.kind = FirstLine::Section;
    } else if (looksLikeRow(first)) {
        d.kind = FirstLine::BareRows;
        d.version = Format::OldestStamp;
    } else {
        throw Error(QStringLiteral("This backup was made with another key"));
    }
    return d;
}

struct TableInfo {
    QString name;
    QStringList columns;
    CaseInsensitiveMap<int> position;
    std::vector<ColumnKind> kinds;
    std::vector<ValueRules::Rule> rules;
};

// The statements of one section for rows of one length.
struct Statements {
    std::unique_ptr<NativeStatement> insert;
    std::unique_ptr<NativeStatement> update;
    std::vector<int> targets; // table column of each value
};

class Restorer {
public:
    Restorer(MainDB& db, BackupReader& reader, RestoreMode mode, JobContext* job)
        : m_db(db), m_reader(reader), m_mode(mode), m_job(job) {
        for (const QString& t : backupTables())
            m_known.emplace(Format::SectionPrefix + t.toUtf8(), t);
    }

    // Reads every line after the reader's position (the current line first when asked).
    int run(bool includeCurrent) {
        if (includeCurrent)
            line();
        while (m_reader.next()) {
            line();
            if ((m_reader.lineNumber() & 255) == 0 && m_job) {
                m_job->setProgress(
                    int(m_reader.position() * 1000 / qMax<qint64>(1, m_reader.size())), 1000);
                m_job->throwIfCancelled();
            }
        }
        if (m_ours && !m_ended)
            throw Error(QStringLiteral("The backup file ends early: it was cut off after line "
                                       "%1.")
                            .arg(m_reader.lineNumber()));
        flushLong();
        return m_count;
    }

private:
    [[noreturn]] void failLine(const QString& why) const {
        QString message =
            QStringLiteral("Line %1 of the backup file%2: %3")
                .arg(m_reader.lineNumber())
                .arg(m_table ? QStringLiteral(" (table %1)").arg(m_table->name) : QString(), why);
        // A file of this program that stops on a bad line without its end line was cut off
        // there; that is the more useful reason.
        if (m_ours && !m_ended && m_reader.position() >= m_reader.size())
            message += QStringLiteral("\nThe file ends on this line without its end line: it "
                                      "was cut off.");
        throw Error(message);
    }

    void line() {
        const QByteArrayView plain = m_reader.plain();
        if (plain.isEmpty())
            return;
        if (m_ended)
            failLine(QStringLiteral("the line follows the end of the backup; the file was "
                                    "changed after it was written."));
        if (m_long && !plain.startsWith(Format::ContinuationMarker))
            flushLong();
        if (plain.startsWith(Format::SectionPrefix)) {
            section(plain);
            return;
        }
        if (m_expectColumns && plain.startsWith(Format::ColumnMarker)) {
            m_names.clear();
            CommaText::Splitter s;
            s.split(plain.sliced(Format::ColumnMarker.size()));
            for (int i = 0; i < s.size(); ++i)
                m_names << QString::fromUtf8(s.value(i));
            m_haveNames = true;
            m_expectColumns = false;
            return;
        }
        if (m_long && plain.startsWith(Format::ContinuationMarker)) {
            m_longText.append(plain.sliced(Format::ContinuationMarker.size()));
            m_longLine = m_reader.lineNumber();
            return;
        }
        ++m_count;
        if (m_table)
            row(plain);
    }

    void section(QByteArrayView plain) {
        m_table = nullptr;
        m_long = false;
        m_expectColumns = true;
        m_names.clear();
        m_haveNames = false;
        m_statements.clear();
        if (plain.startsWith(Format::FormatPrefix)) {
            m_ours = true;
        } else if (plain.startsWith(Format::EndSection)) {
            m_ended = true;
            const QByteArray check = m_reader.checkBeforeLine().toHex();
            const QByteArrayView written = plain.sliced(Format::EndSection.size());
            if (written.size() < check.size() && check.startsWith(written))
                failLine(QStringLiteral("the end line is incomplete: the file was cut off."));
            if (written != check)
                failLine(QStringLiteral("the backup file is damaged: its lines do not match the "
                                        "check written at its end."));
        } else if (plain.startsWith(Format::LongSection)) {
            const auto it = m_known.find(Format::SectionPrefix +
                                         plain.sliced(Format::LongSection.size()).toByteArray());
            if (it != m_known.end()) {
                m_table = &table(it->second);
                m_long = true;
                m_longText.clear();
            }
        } else {
            const auto it = m_known.find(plain.toByteArray());
            if (it != m_known.end())
                m_table = &table(it->second);
        }
    }

    void flushLong() {
        if (!m_long || m_longText.isEmpty())
            return;
        ++m_count;
        row(m_longText);
        m_longText.clear();
    }

    TableInfo& table(const QString& name) {
        auto it = m_tables.find(name);
        if (it != m_tables.end())
            return it->second;
        TableInfo info;
        info.name = name;
        info.columns = m_db.columns(name);
        if (info.columns.isEmpty())
            failLine(QStringLiteral("the database has no table %1.").arg(name));
        const QHash<QString, QString> types = m_db.columnTypes(name);
        for (int i = 0; i < info.columns.size(); ++i) {
            info.position.emplace(info.columns[i], i);
            const QString type = types.value(info.columns[i].toLower());
            info.kinds.push_back(columnKind(type));
            info.rules.push_back(ValueRules::ruleFor(name, info.columns[i], type, i == 0));
        }
        return m_tables.emplace(name, std::move(info)).first->second;
    }

    static QString quoted(const QString& name) {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    }

    Statements& statementsFor(int k) {
        auto it = m_statements.find(k);
        if (it != m_statements.end())
            return it->second;
        Statements st;
        const TableInfo& t = *m_table;
        QStringList cols, marks, sets;
        for (int i = 0; i < k; ++i) {
            int target = i;
            if (m_haveNames) {
                const auto p = t.position.find(m_names[i]);
                if (p == t.position.end())
                    failLine(QStringLiteral("the table has no column %1.").arg(m_names[i]));
                target = p->second;
            }
            st.targets.push_back(target);
            cols << quoted(t.columns[target]);
            marks << QStringLiteral("?");
            sets << quoted(t.columns[target]) + QStringLiteral(" = ?");
        }
        const QString table = quoted(t.name);
        st.insert = std::make_unique<NativeStatement>(
            m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        if (m_mode == RestoreMode::Restore)
            st.update = std::make_unique<NativeStatement>(
                m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(table, sets.join(QLatin1Char(',')), quoted(t.columns[0])));
        return m_statements.emplace(k, std::move(st)).first->second;
    }

    NativeStatement& keyLookup() {
        auto it = m_lookups.find(m_table->name);
        if (it == m_lookups.end())
            it = m_lookups
                     .emplace(
                         m_table->name,
                         std::make_unique<NativeStatement>(
                             m_db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                       .arg(quoted(m_table->name), quoted(m_table->columns[0]))))
                     .first;
        return *it->second;
    }

    // A value the database's rules refuse stops the restore, naming where it stands.
    void checkValue(int column, QByteArrayView stored) const {
        const QString why = ValueRules::check(m_table->rules[size_t(column)], stored);
        if (!why.isEmpty())
            failLine(QStringLiteral("column %1: \"%2\" %3.")
                         .arg(m_table->columns[column],
                              QString::fromUtf8(stored.first(qMin<qsizetype>(stored.size(), 80))),
                              why));
    }

    void bind(NativeStatement& st, int pos, int value, int column, QByteArray& scratch) {
        const ColumnKind kind = m_table->kinds[size_t(column)];
        if (value == m_overrideValue) {
            st.bindTextCopy(pos, m_override);
            return;
        }
        if (m_values.isNull(value)) {
            checkValue(column, {});
            st.bindNull(pos);
            return;
        }
        const QByteArrayView v = m_values.value(value);
        if (kind == ColumnKind::Binary && v.startsWith(Format::BinaryMarker)) {
            scratch.resize(0);
            if (!Values::appendFromHex(scratch, v.sliced(Format::BinaryMarker.size())))
                failLine(QStringLiteral("value %1 is a damaged binary value.").arg(value + 1));
            st.bindBlobCopy(pos, scratch);
            return;
        }
        if (kind == ColumnKind::Dated) {
            scratch.resize(0);
            if (Values::appendStored(scratch, v)) {
                checkValue(column, scratch);
                st.bindTextCopy(pos, scratch);
                return;
            }
        }
        checkValue(column, v);
        st.bindTextStatic(pos, v);
    }

    void row(QByteArrayView plain) {
        m_values.split(plain);
        if (m_values.unclosedQuote())
            failLine(QStringLiteral("the line ends inside a quoted value; the file is damaged or "
                                    "cut off."));
        const int n = m_values.size();
        if (m_ours && m_haveNames && n != m_names.size())
            failLine(QStringLiteral("the line holds %1 values where the column line names %2; "
                                    "the file is damaged.")
                         .arg(n)
                         .arg(m_names.size()));
        const TableInfo& t = *m_table;
        const int k = qMin(int(t.columns.size()), n);
        if (m_haveNames && k > m_names.size())
            failLine(QStringLiteral("the line holds %1 values but the column line names only %2.")
                         .arg(n)
                         .arg(m_names.size()));
        if (k == 0)
            return;
        try {
            Statements& st = statementsFor(k);
            bool exists = false;
            if (m_mode != RestoreMode::Replace) {
                NativeStatement& look = keyLookup();
                bind(look, 1, 0, 0, m_scratch);
                exists = look.step();
                look.reset();
                if (exists && m_mode == RestoreMode::Append)
                    return;
            }
            if (!exists && m_mode != RestoreMode::Replace)
                takeFreeResource(st, k);
            NativeStatement& write = exists ? *st.update : *st.insert;
            for (int i = 0; i < k; ++i)
                bind(write, i + 1, i, st.targets[size_t(i)], m_scratch);
            if (exists)
                bind(write, k + 1, 0, 0, m_keyScratch);
            write.run();
            m_overrideValue = -1;
            if (!exists && isTable(QStringLiteral("Events")) && !m_values.isNull(0))
                m_addedEvents << QString::fromUtf8(m_values.value(0));
        } catch (const DbError& e) {
            m_overrideValue = -1;
            failLine(e.message());
        }
    }

    bool isTable(const QString& name) const {
        return m_table && m_table->name.compare(name, Qt::CaseInsensitive) == 0;
    }

    // A physician of another practice added to this one keeps its key but may find its
    // resource number taken: it gets the next free one, and the events added by this run that
    // name the old number follow it once every row is in (they come before the physicians).
    void takeFreeResource(const Statements& st, int k) {
        if (!isTable(QStringLiteral("Physicians")))
            return;
        for (int i = 0; i < k; ++i) {
            if (m_table->columns[st.targets[size_t(i)]].compare(QLatin1String("ResourceID"),
                                                                Qt::CaseInsensitive) != 0 ||
                m_values.isNull(i))
                continue;
            const QString number = QString::fromUtf8(m_values.value(i));
            const bool taken =
                m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Physicians WHERE ResourceID = "
                                           ":r"),
                            {{QStringLiteral(":r"), number}})
                    .toInt() > 0;
            if (!taken)
                return;
            const qint64 free =
                m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(ResourceID), 0) + 1 FROM "
                                           "Physicians"))
                    .toLongLong();
            m_resourceMoved.insert(number, free);
            m_override = QByteArray::number(free);
            m_overrideValue = i;
            return;
        }
    }

public:
    // Events added by this run follow their physicians' new resource numbers.
    void moveEventsToNewResources() {
        if (m_resourceMoved.isEmpty() || m_addedEvents.isEmpty())
            return;
        const QString column =
            m_db.resolveColumn(QStringLiteral("Events"), QStringLiteral("RessourceID"));
        if (column.isEmpty())
            return;
        // Read first, then write: a number moved to one that is itself moved is not moved twice.
        QList<std::pair<QString, qint64>> moves;
        for (const QString& id : std::as_const(m_addedEvents)) {
            const QString was =
                m_db.scalar(QStringLiteral("SELECT \"%1\" FROM Events WHERE ID = :id").arg(column),
                            {{QStringLiteral(":id"), id}})
                    .toString();
            const auto it = m_resourceMoved.constFind(was);
            if (it != m_resourceMoved.constEnd())
                moves.append({id, *it});
        }
        for (const auto& [id, to] : std::as_const(moves))
            m_db.exec(QStringLiteral("UPDATE Events SET \"%1\" = :r WHERE ID = :id").arg(column),
                      {{QStringLiteral(":r"), to}, {QStringLiteral(":id"), id}});
    }

private:
    MainDB& m_db;
    BackupReader& m_reader;
    RestoreMode m_mode;
    JobContext* m_job;
    std::map<QByteArray, QString> m_known; // "tblClaim" -> "Claim"
    std::map<QString, TableInfo> m_tables;
    std::map<QString, std::unique_ptr<NativeStatement>> m_lookups;
    std::map<int, Statements> m_statements;
    TableInfo* m_table = nullptr;
    bool m_expectColumns = false;
    QStringList m_names;
    bool m_haveNames = false;
    bool m_ours = false;
    bool m_ended = false;
    bool m_long = false;
    QByteArray m_longText;
    int m_longLine = 0;
    CommaText::Splitter m_values;
    QByteArray m_scratch;
    QByteArray m_keyScratch;
    int m_count = 0;
    int m_overrideValue = -1; // the value of the row bound as m_override instead
    QByteArray m_override;
    QHash<QString, qint64> m_resourceMoved; // resource number in the file -> the one given
    QStringList m_addedEvents;              // keys of the events this run added
};

} // namespace

BackupInfo inspectBackup(const QString& path) {
    try {
        BackupReader reader(path, installationKey());
        const Detected d = detect(reader);
        return {d.version, isLegacyVersion(d.version)};
    } catch (const Error& e) {
        throw Error(e.message() + QStringLiteral("\nNothing was restored."));
    }
}

RestoreResult restoreBackup(MainDB& db, const QString& path, RestoreMode mode, JobContext* job) {
    try {
        BackupReader reader(path, installationKey());
        const Detected d = detect(reader);
        if (isLegacyVersion(d.version))
            throw Error(legacyNotAvailableMessage(d.version));
        if (job)
            job->setProgress(0, 1000);
        RestoreResult result;
        result.version = d.version;
        Transaction tx(db, MainDB::Lock::Immediate);
        if (mode == RestoreMode::Replace) {
            for (const QString& t : backupTables())
                if (db.tableExists(t))
                    db.exec(QStringLiteral("Delete from \"%1\"").arg(t));
        }
        Restorer restorer(db, reader, mode, job);
        result.records = restorer.run(d.kind == FirstLine::Section);
        restorer.moveEventsToNewResources();
        if (result.records == 0)
            throw Error(QStringLiteral("The backup file holds no rows."));
        if (db.isServer()) {
            // Rows came with their automatic keys: new ones follow the largest (the file
            // engine does this by itself).
            for (const QString& t : backupTables()) {
                const QHash<QString, QString> types = db.columnTypes(t);
                for (const QString& c : db.columns(t))
                    if (types.value(c.toLower()).startsWith(QLatin1String("INTEGER")))
                        db.syncAutomaticKey(db.resolveTable(t), c);
            }
        }
        if (!d.version.startsWith(QLatin1Char('6'))) {
            applyOlderVersionCorrections(db);
            result.corrected = true;
        }
        tx.commit();
        if (job)
            job->setProgress(1000, 1000);
        return result;
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& e) {
        throw Error(e.message() + QStringLiteral("\nNothing was restored."));
    }
}

} // namespace z6::backup
