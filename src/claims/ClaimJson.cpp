#include "claims/ClaimJson.h"

#include "data/ClaimColumns.h"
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
    const auto& cols = ClaimColumns::all();
    QVector<QVariant> values(int(cols.size()));
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const int idx = ClaimColumns::indexOf(it.key());
        if (idx < 0)
            throw Error(prefix + QStringLiteral("unknown column \"%1\".").arg(it.key()));
        const QString& col = cols[size_t(idx)].name;
        const QJsonValue v = it.value();
        QVariant& out = values[idx];
        if (v.isNull())
            continue;
        switch (cols[size_t(idx)].kind) {
        case Kind::Code:
            if (!v.isDouble() || v.toDouble() != double(v.toInt()))
                throw Error(prefix + QStringLiteral("%1 must be a whole number.").arg(col));
            out = v.toInt();
            break;
        case Kind::Date: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a date text MM/DD/YYYY.").arg(col));
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                break;
            const QDate d = DateText::parseDisplay(s);
            if (!d.isValid())
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not a date in the format "
                                                    "MM/DD/YYYY.")
                                         .arg(col, s));
            out = d;
            break;
        }
        case Kind::Timestamp: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a date and time text.").arg(col));
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                break;
            const QDateTime t = DateText::parseDisplayTimestamp(s);
            if (!t.isValid())
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not a date and time in the "
                                                    "format MM/DD/YYYY HH:MM:SS.")
                                         .arg(col, s));
            out = t;
            break;
        }
        default:
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a text.").arg(col));
            out = v.toString();
        }
    }
    return Row(ClaimColumns::header(), std::move(values));
}

} // namespace

std::vector<Row> parse(const QByteArray& json) {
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

    std::vector<Row> rows;
    rows.reserve(size_t(items.size()));
    QSet<QString> keysInFile;
    for (int i = 0; i < items.size(); ++i) {
        const QString prefix = where(i, int(items.size()));
        if (!items[i].isObject())
            throw Error(prefix + QStringLiteral("not a JSON object."));
        Row row = fromJson(items[i].toObject(), prefix);
        const QString key = row.text(QStringLiteral("ID_Claim")).trimmed();
        if (!key.isEmpty()) {
            if (!isKey(key))
                throw Error(prefix + QStringLiteral("ID_Claim \"%1\" is not a key.").arg(key));
            if (keysInFile.contains(key))
                throw Error(prefix + QStringLiteral("ID_Claim %1 appears twice.").arg(key));
            keysInFile.insert(key);
        }
        row.set(QStringLiteral("ID_Claim"), key);
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList import(MainDB& db, const QByteArray& json) {
    // Check everything before anything is written.
    std::vector<Row> rows = parse(json);
    for (Row& row : rows)
        if (row.text(QStringLiteral("ID_Claim")).isEmpty())
            row.set(QStringLiteral("ID_Claim"), newKey());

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

namespace {

void appendString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += text;
        out += QLatin1Char('"');
        return;
    }
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

struct ColumnInfo {
    QString name;
    Kind kind;
};

// Writes one claim as a JSON object in table order (the same content as toJson).
void appendClaim(QString& out, const Row& claim, const std::vector<ColumnInfo>& info) {
    out += QLatin1String("  {");
    bool first = true;
    for (int i = 0; i < claim.size(); ++i) {
        const QVariant& v = claim.valueAt(i);
        if (v.isNull())
            continue;
        const QString& name = info[size_t(i)].name;
        QString value;
        bool quoted = true;
        switch (info[size_t(i)].kind) {
        case Kind::Code: {
            bool ok = false;
            const int n = v.toString().toInt(&ok);
            if (!ok)
                continue;
            value = QString::number(n);
            quoted = false;
            break;
        }
        case Kind::Date:
            value = DateText::toDisplay(DateText::toDate(v));
            break;
        case Kind::Timestamp:
            value = DateText::toDisplay(DateText::toTimestamp(v));
            break;
        default:
            value = v.toString();
        }
        out += first ? QLatin1String("\n    ") : QLatin1String(",\n    ");
        first = false;
        appendString(out, name);
        out += QLatin1String(": ");
        if (quoted)
            appendString(out, value);
        else
            out += value;
    }
    out += QLatin1String("\n  }");
}

QByteArray writeArray(const std::vector<Row>& rows, bool single) {
    QString out;
    out.reserve(int(rows.size()) * 4096);
    if (rows.empty())
        return single ? QByteArray() : QByteArray("[\n]\n");
    // Rows of one query share their columns: look up each column's name and kind once.
    std::vector<ColumnInfo> info;
    for (const QString& col : rows.front().columns()) {
        const QString canon = ClaimColumns::canonical(col);
        info.push_back({canon.isEmpty() ? col : canon, ClaimColumns::kindOf(col)});
    }
    if (single) {
        appendClaim(out, rows.front(), info);
        // One claim is written as a bare object.
        out = out.mid(2).replace(QLatin1String("\n  "), QLatin1String("\n"));
        out += QLatin1Char('\n');
        return out.toUtf8();
    }
    out += QLatin1String("[\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += QLatin1String(",\n");
        appendClaim(out, rows[i], info);
    }
    out += QLatin1String("\n]\n");
    return out.toUtf8();
}

} // namespace

QByteArray exportKeys(MainDB& db, const QStringList& keys) {
    RecordTable claims(db, QStringLiteral("Claim"));
    std::vector<Row> rows;
    for (const QString& k : keys) {
        auto row = claims.byKey(k);
        if (!row)
            throw Error(QStringLiteral("Claim not found: %1").arg(k));
        rows.push_back(*row);
    }
    return writeArray(rows, rows.size() == 1);
}

QByteArray exportAll(MainDB& db) {
    RecordTable claims(db, QStringLiteral("Claim"));
    return writeArray(claims.all(QStringLiteral("ID_Claim")), false);
}
} // namespace z6::ClaimJson
