#include "batch/EchBatch.h"

#include "batch/EchWriter.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace z6 {

namespace {

constexpr int KeysPerStatement = 500;

QString keyList(const QStringList& keys, QVariantMap& params) {
    QStringList marks;
    for (int i = 0; i < keys.size(); ++i) {
        const QString p = QStringLiteral(":k%1").arg(i);
        marks << p;
        params.insert(p, keys[i]);
    }
    return marks.join(QLatin1Char(','));
}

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
    m_file.setFileName(path);
    const QIODevice::OpenMode how = mode == OpenMode::Append
                                        ? QIODevice::WriteOnly | QIODevice::Append
                                        : QIODevice::WriteOnly | QIODevice::Truncate;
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
    // Only the columns the layout reads (those this database has), after the key.
    QStringList names, quoted{QStringLiteral("ID_Claim")};
    for (const QString& c : writer.columnsUsed()) {
        const QString actual = db.resolveColumn(QStringLiteral("Claim"), c);
        if (actual.isEmpty())
            continue;
        names << actual;
        quoted << QLatin1Char('"') + actual + QLatin1Char('"');
    }
    if (names != writer.boundColumns())
        writer.bindColumns(names);
    const QString select = QStringLiteral("SELECT %1 FROM Claim WHERE ID_Claim IN (%2)")
                               .arg(quoted.join(QLatin1Char(',')), QStringLiteral("%1"));

    QStringList texts;
    std::vector<QStringView> values(size_t(names.size()));
    for (int from = 0; from < claimIds.size(); from += KeysPerStatement) {
        const QStringList chunk = claimIds.mid(from, KeysPerStatement);
        QStringList distinct = chunk;
        distinct.removeDuplicates();
        QVariantMap params;
        const QString marks = keyList(distinct, params);
        QHash<QString, QByteArray> blocks;
        blocks.reserve(distinct.size());
        for (const Row& row : db.select(select.arg(marks), params)) {
            texts.clear();
            for (int i = 0; i < names.size(); ++i)
                texts << EchWriter::storedText(row.valueAt(i + 1));
            for (int i = 0; i < names.size(); ++i)
                values[size_t(i)] = texts[i];
            QByteArray block;
            block.reserve(4096);
            writer.appendBlock(block, values);
            blocks.insert(row.valueAt(0).toString(), block);
        }
        for (int i = 0; i < chunk.size(); ++i) {
            const auto it = blocks.constFind(chunk[i]);
            if (it == blocks.constEnd())
                throw Error(notFound(chunk[i]));
            writeBlock(*it);
            if (afterWrite)
                afterWrite(from + i);
        }
    }
}

void EchBatch::writeBlock(const QByteArray& block) {
    if (m_file.write(block) != block.size() || !m_file.flush())
        fail(QStringLiteral("Cannot write the batch file"));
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
    for (int from = 0; from < claimIds.size(); from += KeysPerStatement) {
        QStringList chunk = claimIds.mid(from, KeysPerStatement);
        QStringList distinct = chunk;
        distinct.removeDuplicates();
        QVariantMap params;
        const QString marks = keyList(distinct, params);
        QSet<QString> found;
        for (const Row& row : db.select(
                 QStringLiteral("SELECT ID_Claim FROM Claim WHERE ID_Claim IN (%1)").arg(marks), params))
            found.insert(row.valueAt(0).toString());
        for (const QString& id : chunk)
            if (!found.contains(id))
                missing << id;
    }
    return missing;
}

} // namespace z6
