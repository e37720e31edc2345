#include "batch/EchBatch.h"

#include "batch/EchJournal.h"
#include "batch/EchWriter.h"
#include "common/OutputFile.h"
#include "data/DbError.h"
#include "data/KeyTexts.h"
#include "data/MainDB.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace z6 {

namespace {

constexpr qsizetype KeysPerStatement = 500;

QStringList columnNames(const QSqlQuery& q) {
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

QString notFound(const QString& id) {
    return QStringLiteral("Claim %1 does not exist.").arg(id);
}

} // namespace

EchBatch::EchBatch(QObject* parent) : QObject(parent) {}

EchBatch::~EchBatch() {
    if (m_file.isOpen())
        m_file.close();
}

bool EchBatch::needsFile() const {
    return !m_file.isOpen() || !QFileInfo::exists(m_name);
}

void EchBatch::fail(const QString& what) const {
    throw Error(QStringLiteral("%1 %2: %3")
                    .arg(what, QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}

void EchBatch::open(const QString& path, OpenMode mode) {
    close();
    // Never the open database, whatever name the user typed for it.
    OutputFile::checkTarget(path, mode == OpenMode::Append ? OutputFile::Existing::Append
                                                           : OutputFile::Existing::Replace);
    m_file.setFileName(path);
    // Unbuffered: every write reaches the system at once, so a failed one can be cut back.
    const QIODevice::OpenMode how =
        QIODevice::Unbuffered |
        (mode == OpenMode::Append ? QIODevice::WriteOnly | QIODevice::Append
                                  : QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(how))
        fail(QStringLiteral("Cannot open the batch file"));
    if (mode != OpenMode::Append) {
        try {
            writeBlock(EchWriter::formFeedLine());
        } catch (...) {
            m_file.close();
            throw;
        }
    }
    m_name = QFileInfo(path).absoluteFilePath();
    m_lastChosen = m_name;
    Q_EMIT openChanged(true);
}

bool EchBatch::ensureOpen(EchFileChooser& chooser) {
    if (!needsFile())
        return true;
    // A batch whose file was deleted or moved meanwhile is let go: writing on would lose
    // the claims.
    close();
    const QString path = chooser.chooseFile(m_lastChosen);
    if (path.isEmpty())
        return false;
    OpenMode mode = OpenMode::Create;
    if (QFileInfo::exists(path)) {
        switch (chooser.askExisting(path)) {
        case EchFileChooser::Existing::Append:
            mode = OpenMode::Append;
            break;
        case EchFileChooser::Existing::Overwrite:
            mode = OpenMode::Overwrite;
            break;
        case EchFileChooser::Existing::Cancel:
            return false;
        }
    }
    open(path, mode);
    return true;
}

bool EchBatch::addClaim(MainDB& db, const QString& claimId, EchFileChooser& chooser) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Claim WHERE ID_Claim = :ClaimID"),
                          {{QStringLiteral(":ClaimID"), claimId}});
    if (!q.next())
        throw Error(notFound(claimId));
    EchWriter writer = EchWriter::fromSettings(db);
    const QStringList names = columnNames(q);
    writer.bindColumns(names);
    QStringList texts;
    for (int i = 0; i < names.size(); ++i)
        texts << EchWriter::storedText(q.value(i));
    const QByteArray block = writer.block(std::vector<QStringView>(texts.cbegin(), texts.cend()));
    mendKilledRuns(db);
    if (!ensureOpen(chooser))
        return false;
    writeBlock(block);
    sync();
    return true;
}

void EchBatch::writeClaims(MainDB& db, EchWriter& writer, const QStringList& claimIds,
                           const std::function<void(int)>& afterWrite) {
    if (!m_file.isOpen())
        throw Error(QStringLiteral("No batch file is open."));
    mendKilledRuns(db);
    writeClaimsTo(
        db, writer, claimIds, [this](const QByteArray& block) { writeBlock(block); }, afterWrite);
}

void EchBatch::writeClaimsTo(MainDB& db, EchWriter& writer, const QStringList& claimIds,
                             const std::function<void(const QByteArray&)>& write,
                             const std::function<void(int)>& afterWrite) {
    // Only the columns the layout reads (those this database has).
    QStringList names, quoted;
    for (const QString& c : writer.columnsUsed()) {
        const QString actual = db.resolveColumn(QStringLiteral("Claim"), c);
        if (actual.isEmpty())
            continue;
        names << actual;
        quoted << QLatin1Char('"') + actual + QLatin1Char('"');
    }
    if (names != writer.boundColumns())
        writer.bindColumns(names);
    const QString select =
        QStringLiteral("SELECT ID_Claim,%1 FROM Claim WHERE ID_Claim IN (%2)")
            .arg(quoted.isEmpty() ? QStringLiteral("1") : quoted.join(QLatin1Char(',')),
                 QStringLiteral("%1"));

    // Blocks are gathered and handed to the system in large writes; a claim counts as
    // written (afterWrite) once the write holding it has been flushed.
    constexpr qsizetype FlushAt = 256 * 1024;
    QByteArray pending;
    pending.reserve(FlushAt + 8192);
    int firstPending = 0;
    auto flush = [&](int upTo) {
        if (!pending.isEmpty())
            write(pending);
        pending.resize(0);
        if (afterWrite)
            for (int i = firstPending; i < upTo; ++i)
                afterWrite(i);
        firstPending = upTo;
    };
    KeyTexts keys;
    // The blocks of one statement's rows, back to back, and where each claim's lies: one
    // buffer that keeps its room from statement to statement.
    QByteArray rows;
    struct Span {
        qsizetype at, size;
    };
    QHash<QString, Span> blocks;
    for (qsizetype from = 0; from < claimIds.size(); from += KeysPerStatement) {
        const qsizetype n = std::min(KeysPerStatement, claimIds.size() - from);
        keys.assign(claimIds, from, n, true);
        blocks.clear();
        rows.resize(0);
        db.selectTexts(select.arg(keys.marks()), keys.views(),
                       [&](const std::vector<QStringView>& row) {
                           const qsizetype at = rows.size();
                           writer.appendBlock(rows, std::span(row).subspan(1));
                           blocks.insert(row[0].toString(), {at, rows.size() - at});
                       });
        for (qsizetype i = from; i < from + n; ++i) {
            const auto it = blocks.constFind(claimIds[i]);
            if (it == blocks.constEnd()) {
                flush(int(i));
                throw Error(notFound(claimIds[i]));
            }
            pending.append(rows.constData() + it->at, it->size);
            if (pending.size() >= FlushAt)
                flush(int(i + 1));
        }
    }
    flush(int(claimIds.size()));
}

void EchBatch::mendKilledRuns(MainDB& db) {
    // A command-line run killed on a file this batch may append to is put right first: its
    // unmarked claims are cut off before claims batched here follow them.
    if (!EchJournal::anyUnfinished(db))
        return;
    Transaction tx(db);
    EchJournal::mendAll(db);
    tx.commit();
}

void EchBatch::writeBlock(const QByteArray& block) {
    const qint64 before = m_file.size();
    qsizetype done = 0;
    while (done < block.size()) {
        const qint64 n = m_file.write(block.constData() + done, block.size() - done);
        if (n <= 0) {
            // No cut claim stays in the batch: the file gets back the length it had.
            const QString reason = OutputFile::failure(m_file.fileName(), m_file);
            m_file.resize(before);
            throw Error(reason);
        }
        done += qsizetype(n);
    }
}

void EchBatch::sync() {
    if (!m_file.isOpen())
        return;
    if (!m_file.flush())
        fail(QStringLiteral("Cannot write the batch file"));
#ifdef Q_OS_WIN
    const int rc = _commit(m_file.handle());
#else
    const int rc = ::fsync(m_file.handle());
#endif
    if (rc != 0)
        fail(QStringLiteral("Cannot write the batch file"));
}

void EchBatch::close() {
    const bool wasOpen = m_file.isOpen();
    if (wasOpen)
        m_file.close();
    m_name.clear();
    if (wasOpen)
        Q_EMIT openChanged(false);
}

QStringList EchBatch::missingClaims(MainDB& db, const QStringList& claimIds) {
    QStringList missing;
    KeyTexts keys;
    QSet<QString> found;
    for (qsizetype from = 0; from < claimIds.size(); from += KeysPerStatement) {
        const qsizetype n = std::min(KeysPerStatement, claimIds.size() - from);
        keys.assign(claimIds, from, n);
        found.clear();
        db.selectTexts(
            QStringLiteral("SELECT ID_Claim FROM Claim WHERE ID_Claim IN (%1)").arg(keys.marks()),
            keys.views(),
            [&found](const std::vector<QStringView>& row) { found.insert(row[0].toString()); });
        for (qsizetype i = from; i < from + n; ++i)
            if (!found.contains(claimIds[i]))
                missing << claimIds[i];
    }
    return missing;
}

} // namespace z6
