#pragma once

// Helpers of the backup tests: dumps of tables to compare databases, and backup files written
// line by line as a test needs them.

#include "data/AppConfig.h"
#include "data/MainDB.h"
#include "data/TextCipher.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

namespace z6::test {

// Every row of a table as one text of SQL literals (type included: 5 and '5' differ), sorted.
inline QStringList dumpTable(MainDB& db, const QString& table) {
    QStringList parts;
    for (const QString& c : db.columns(table))
        parts << QStringLiteral("quote(\"%1\")").arg(c);
    QSqlQuery q(db.database());
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"%2\"")
                    .arg(parts.join(QStringLiteral(" || '|' || ")), table)))
        return {QStringLiteral("error: ") + table};
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    rows.sort();
    return rows;
}

// The tables a database holds, but those no backup carries: the findings list and the places
// of service, which every new database is given with keys of its own.
inline QStringList comparedTables(MainDB& db) {
    QSqlQuery q(db.database());
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                          "LIKE 'sqlite_%' ORDER BY name"));
    QStringList names;
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (n != QLatin1String("ScrubMaster") && n != QLatin1String("PlaceOfService"))
            names << n;
    }
    return names;
}

inline QMap<QString, QStringList> dumpAll(MainDB& db) {
    QMap<QString, QStringList> all;
    for (const QString& t : comparedTables(db))
        all.insert(t, dumpTable(db, t));
    return all;
}

// Writes plain lines as a backup file of this installation (or of another key).
inline void writeLines(const QString& path, const QList<QByteArray>& lines,
                       const QString& key = AppConfig::cipherKey()) {
    QFile f(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const TextCipher::Key k(key.toLatin1());
    for (const QByteArray& line : lines) {
        QByteArray out;
        TextCipher::encipherAppend(line, k, out);
        f.write(out + "\r\n");
    }
}

// The plain lines of a backup file.
inline QList<QByteArray> readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const TextCipher::Key k(AppConfig::cipherKey().toLatin1());
    QList<QByteArray> lines;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        QByteArray plain;
        TextCipher::decipherAppend(line, k, plain);
        lines << plain;
    }
    return lines;
}

} // namespace z6::test
