#include "claims/ClaimJson.h"

#include "claims/ClaimColumns.h"
#include "data/DateText.h"
#include "data/Keys.h"
#include "data/RecordTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace z6::ClaimJson {

namespace {

using ClaimColumns::Kind;

QString where(int index, int total) {
    return total > 1 ? QStringLiteral("Claim %1: ").arg(index + 1) : QString();
}

Row fromJson(const QJsonObject& obj, const QString& prefix) {
    Row row;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const QString col = ClaimColumns::canonical(it.key());
        if (col.isEmpty())
            throw Error(prefix + QStringLiteral("unknown column \"%1\".").arg(it.key()));
        const QJsonValue v = it.value();
        if (v.isNull()) {
            row.set(col, QVariant());
            continue;
        }
        switch (ClaimColumns::kindOf(col)) {
        case Kind::Code:
            if (!v.isDouble() || v.toDouble() != double(v.toInt()))
                throw Error(prefix + QStringLiteral("%1 must be a whole number.").arg(col));
            row.set(col, v.toInt());
            break;
        case Kind::Date: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a date text MM/DD/YYYY.").arg(col));
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) {
                row.set(col, QVariant());
                break;
            }
            QDate d = DateText::parseDisplay(s);
            if (!d.isValid())
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not a date in the format "
                                                    "MM/DD/YYYY.")
                                         .arg(col, s));
            row.set(col, d);
            break;
        }
        case Kind::Timestamp: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a date and time text.").arg(col));
            const QString s = v.toString().trimmed();
            QDateTime t = QDateTime::fromString(s, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
            if (!t.isValid()) {
                QDate d = DateText::parseDisplay(s);
                if (d.isValid())
                    t = QDateTime(d, QTime(0, 0));
            }
            if (!s.isEmpty() && !t.isValid())
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not a date and time in the "
                                                    "format MM/DD/YYYY HH:MM:SS.")
                                         .arg(col, s));
            row.set(col, t.isValid() ? QVariant(t) : QVariant());
            break;
        }
        default:
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a text.").arg(col));
            row.set(col, v.toString());
        }
    }
    return row;
}

} // namespace

QStringList import(MainDB& db, const QByteArray& json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("The file is not valid JSON: %1 at offset %2.")
                        .arg(err.errorString())
                        .arg(err.offset));
    QJsonArray items;
    if (doc.isObject())
        items.append(doc.object());
    else if (doc.isArray())
        items = doc.array();
    else
        throw Error(QStringLiteral("The file must hold a claim object or an array of them."));

    // Check everything before anything is written.
    std::vector<Row> rows;
    rows.reserve(size_t(items.size()));
    QSet<QString> keysInFile;
    for (int i = 0; i < items.size(); ++i) {
        const QString prefix = where(i, int(items.size()));
        if (!items[i].isObject())
            throw Error(prefix + QStringLiteral("not a JSON object."));
        Row row = fromJson(items[i].toObject(), prefix);
        QString key = row.text(QStringLiteral("ID_Claim")).trimmed();
        if (key.isEmpty())
            key = newKey();
        else if (!isKey(key))
            throw Error(prefix + QStringLiteral("ID_Claim \"%1\" is not a key.").arg(key));
        if (keysInFile.contains(key))
            throw Error(prefix + QStringLiteral("ID_Claim %1 appears twice.").arg(key));
        keysInFile.insert(key);
        row.set(QStringLiteral("ID_Claim"), key);
        rows.push_back(std::move(row));
    }

    RecordTable claims(db, QStringLiteral("Claim"));
    QStringList keys;
    Transaction tx(db);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = rows[i].text(QStringLiteral("ID_Claim"));
        if (db.scalar(QStringLiteral("SELECT 1 FROM Claim WHERE ID_Claim = :k"),
                      {{QStringLiteral(":k"), key}})
                .isValid())
            throw Error(where(int(i), int(rows.size())) +
                        QStringLiteral("claim %1 already exists.").arg(key));
        keys << claims.insert(rows[i]);
    }
    tx.commit();
    return keys;
}

QJsonObject toJson(const Row& claim) {
    QJsonObject obj;
    for (int i = 0; i < claim.size(); ++i) {
        const QString col = claim.columnAt(i);
        const QVariant v = claim.valueAt(i);
        if (v.isNull())
            continue;
        const QString name =
            ClaimColumns::canonical(col).isEmpty() ? col : ClaimColumns::canonical(col);
        switch (ClaimColumns::kindOf(col)) {
        case Kind::Code: {
            bool ok = false;
            int n = v.toString().toInt(&ok);
            if (ok)
                obj.insert(name, n);
            break;
        }
        case Kind::Date:
            obj.insert(name, DateText::toDisplay(DateText::toDate(v)));
            break;
        case Kind::Timestamp:
            obj.insert(name, DateText::toDisplay(DateText::toTimestamp(v)));
            break;
        default:
            obj.insert(name, v.toString());
        }
    }
    return obj;
}

QByteArray exportKeys(MainDB& db, const QStringList& keys) {
    RecordTable claims(db, QStringLiteral("Claim"));
    QJsonArray arr;
    for (const QString& k : keys) {
        auto row = claims.byKey(k);
        if (!row)
            throw Error(QStringLiteral("Claim not found: %1").arg(k));
        arr.append(toJson(*row));
    }
    if (arr.size() == 1)
        return QJsonDocument(arr.first().toObject()).toJson(QJsonDocument::Indented);
    return QJsonDocument(arr).toJson(QJsonDocument::Indented);
}

QByteArray exportAll(MainDB& db) {
    RecordTable claims(db, QStringLiteral("Claim"));
    QJsonArray arr;
    for (const Row& r : claims.all(QStringLiteral("ID_Claim")))
        arr.append(toJson(r));
    return QJsonDocument(arr).toJson(QJsonDocument::Indented);
}

} // namespace z6::ClaimJson
