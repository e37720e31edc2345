#include "legacy/StagingDb.h"

#include "data/DataFolder.h"
#include "legacy/StagingLayout.h"

#include <QDir>
#include <QUuid>

namespace z6::legacy {

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString StagingDb::defaultPath() {
    return DataFolder::filePath(QStringLiteral("formsdb.mdb"));
}

StagingDb::StagingDb(const QString& path)
    : m_path(path),
      // A connection of its own, on whichever thread the restore runs.
      m_db(std::make_unique<MainDB>(QStringLiteral("LegacyStaging-") +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces))) {
    try {
        m_db->openOrCreate(path);
        ensureLayout();
    } catch (const Error& e) {
        m_db->close();
        throw Error(QStringLiteral("Database not found: %1\n%2")
                        .arg(QDir::toNativeSeparators(path), e.message()));
    }
}

StagingDb::~StagingDb() {
    m_db->close();
}

void StagingDb::ensureLayout() {
    Transaction tx(*m_db, MainDB::Lock::Exclusive);
    for (const StagingLayout::Table& t : StagingLayout::tables()) {
        const QStringList have = m_db->columns(t.name);
        if (have == t.names())
            continue;
        if (!have.isEmpty())
            m_db->exec(QStringLiteral("DROP TABLE %1").arg(quoted(t.name)));
        QStringList defs;
        for (const StagingLayout::Column& c : t.columns)
            defs << quoted(c.name) + (c.type == StagingLayout::Type::Key
                                          ? QStringLiteral(" INTEGER")
                                          : QStringLiteral(" TEXT"));
        m_db->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), defs.join(", ")));
        m_db->exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(quoted(t.name + QStringLiteral("_Key")), quoted(t.name),
                            quoted(t.columns.front().name)));
        m_db->schemaChanged();
    }
    tx.commit();
}

void StagingDb::empty() {
    for (const StagingLayout::Table& t : StagingLayout::tables())
        m_db->exec(QStringLiteral("Delete from %1").arg(quoted(t.name)));
}

qint64 StagingDb::largestKey(const QString& table) {
    const StagingLayout::Table& t = StagingLayout::table(table);
    return m_db
        ->scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                     .arg(quoted(t.columns.front().name), quoted(t.name)))
        .toLongLong();
}

} // namespace z6::legacy
