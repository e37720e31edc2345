/*
 * Reads and writes claims, claim templates and the reference tables behind the claim screens.
 * Single-record work goes through RecordTable, while name lists, link updates and lookups build
 * their own SQL and run it on the MainDB passed in. readClaim and readTemplateAsClaim both shape
 * their rows with toClaimRow, and toTemplateRow turns an edited template back before it is saved.
 * A table name given by the caller must pass checkTable before it is used in a query. No function
 * here opens a transaction itself, so writes that belong together need one from the caller.
 */
#include "claims/ClaimStore.h"

#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/Keys.h"
#include "data/RecordTable.h"
#include "data/Session.h"

#include <QSet>

namespace z6 {

// The position in upperNames serves as the position in keys, which holds because the readers fill
// the lists in step. When two records share a name, the first in the list wins; no match gives an
// empty string.
QString NameList::find(const QString& text) const {
    const int i = upperNames.indexOf(text.toUpper());
    return i < 0 ? QString() : keys.at(i);
}

namespace ClaimStore {

namespace {

const QString kClaim = QStringLiteral("Claim");

// A stored row brought to the claim's own column set (every column, canonical spelling).
Row toClaimRow(const Row& stored) {
    const auto& cols = ClaimColumns::all();
    // Values start out null, so a claim column that the stored row lacks is still present in the
    // result, without a value.
    QVector<QVariant> values(int(cols.size()));
    for (int i = 0; i < stored.size(); ++i) {
        // Columns that are not claim columns are dropped here, which lets a ClaimDefault row be
        // converted too.
        const int idx = ClaimColumns::indexOf(stored.columnAt(i));
        if (idx >= 0)
            values[idx] = stored.valueAt(i);
    }
    return Row(ClaimColumns::header(), std::move(values));
}

// The result is used both as the table name and, after "ID_", as the key column, so it must match
// the schema exactly.
const char* nameTable(NameBox box) {
    switch (box) {
    case NameBox::Patient:
        return "Patient";
    case NameBox::Payer:
        return "Insurance";
    case NameBox::Facility:
        return "Facility";
    case NameBox::Provider:
        return "Provider";
    case NameBox::RefProvider:
        break;
    }
    return "RefProvider";
}

// Only the tables the claim screens read by name may be named here.
void checkTable(const QString& table) {
    // These names end up as identifiers in SQL text, where a bound parameter cannot stand, so this
    // list limits what a caller can reach.
    static const QStringList allowed{
        QStringLiteral("Patient"),       QStringLiteral("Insurance"),
        QStringLiteral("Facility"),      QStringLiteral("Provider"),
        QStringLiteral("RefProvider"),   QStringLiteral("RenProvider"),
        QStringLiteral("ProcedureCode"), QStringLiteral("PlaceOfService"),
        QStringLiteral("Diagnosis"),     QStringLiteral("DiagnosisICD10"),
        QStringLiteral("PlanProgram"),   QStringLiteral("ClaimDefault")};
    if (!allowed.contains(table, Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Table %1 is not a reference table.").arg(table));
}

} // namespace

std::optional<Row> readClaim(MainDB& db, const QString& key) {
    if (key.isEmpty())
        return std::nullopt;
    auto stored = RecordTable(db, kClaim).byKey(key);
    if (!stored)
        return std::nullopt;
    return toClaimRow(*stored);
}

// A blank key is answered without a query. Otherwise the constant 1 comes back only if a row
// matches, so a valid result means the claim is there.
bool claimExists(MainDB& db, const QString& key) {
    if (key.trimmed().isEmpty())
        return false;
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Claim WHERE ID_Claim = :Key"),
                {{QStringLiteral(":Key"), key}})
        .isValid();
}

QString insertClaim(MainDB& db, const Row& claim) {
    return RecordTable(db, kClaim).insert(claim);
}

void updateClaim(MainDB& db, const QString& key, const Row& claim) {
    RecordTable(db, kClaim).update(key, claim);
}

// Unlike updateClaim, this also hands over the row as the caller first read it, to be compared
// with what is stored now.
void updateClaimIfUnchanged(MainDB& db, const QString& key, const Row& claim, const Row& read) {
    RecordTable(db, kClaim).updateIfUnchanged(key, claim, read);
}

void setSecondaryLink(MainDB& db, const QString& primaryKey, const QString& secondaryKey) {
    // Only the one column is written, so the rest of the claim keeps its stored values. Whether
    // the secondary claim exists is not checked here.
    db.exec(
        QStringLiteral("UPDATE Claim SET ID_Claim_Secondary = :Secondary "
                       "WHERE ID_Claim = :Primary"),
        {{QStringLiteral(":Secondary"), secondaryKey}, {QStringLiteral(":Primary"), primaryKey}});
}

void setClaimLink(MainDB& db, const QString& claimKey, const QString& linkColumn,
                  const QString& value) {
    static const QStringList links{QStringLiteral("ID_RefProvider"), QStringLiteral("ID_Provider"),
                                   QStringLiteral("ID_Facility"), QStringLiteral("ID_Insurance"),
                                   QStringLiteral("ID_Patient")};
    const int i = links.indexOf(linkColumn, Qt::CaseInsensitive);
    if (i < 0)
        throw DbError(QStringLiteral("%1 is not a link column of a claim.").arg(linkColumn));
    // The column name is taken from the fixed list, not from the caller's text, so only a known
    // spelling enters the statement. An empty value is passed as a null QString, which makes ""
    // and a null text bind alike.
    db.exec(QStringLiteral("UPDATE Claim SET %1 = :Value WHERE ID_Claim = :Key").arg(links[i]),
            {{QStringLiteral(":Value"), value.isEmpty() ? QVariant(QString()) : value},
             {QStringLiteral(":Key"), claimKey}});
}

NameList readNameList(MainDB& db, NameBox box, bool activePatientsOnly) {
    QString sql;
    // Patient stands apart because its name column is Pt_Name and it alone has the active filter;
    // for the other boxes activePatientsOnly has no effect. The Payer box, for example, gives
    // SELECT ID_Insurance, Name FROM Insurance ORDER BY Name.
    if (box == NameBox::Patient)
        sql = activePatientsOnly ? QStringLiteral("SELECT ID_Patient, Pt_Name FROM Patient "
                                                  "WHERE IsActive = 'Y' ORDER BY Pt_Name")
                                 : QStringLiteral("SELECT ID_Patient, Pt_Name FROM Patient "
                                                  "ORDER BY Pt_Name");
    else
        sql = QStringLiteral("SELECT ID_%1, Name FROM %1 ORDER BY Name")
                  .arg(QLatin1String(nameTable(box)));
    NameList list;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        const QString name = q.value(1).toString();
        // The three lists grow together, so one index means the same record in each;
        // NameList::find depends on it.
        list.keys << q.value(0).toString();
        list.names << name;
        list.upperNames << name.toUpper();
    }
    return list;
}

PickLists readPickLists(MainDB& db, bool activePatientsOnly) {
    // Each list's own statement, as readNameList and templateList run them, joined: the list
    // number first, then the same order within each list.
    QStringList parts;
    // The first SELECT names the columns of the whole union, so only this one carries aliases.
    parts << (activePatientsOnly
                  ? QStringLiteral("SELECT 0 AS z6_list, ID_Patient AS z6_key, Pt_Name AS z6_name "
                                   "FROM Patient WHERE IsActive = 'Y'")
                  : QStringLiteral("SELECT 0 AS z6_list, ID_Patient AS z6_key, Pt_Name AS z6_name "
                                   "FROM Patient"));
    // Counting from 1 relies on Patient being box 0 and on the boxes being numbered without gaps
    // up to NameBoxCount. The first arg fills %1 with the list number, the second fills both %2
    // with the table name.
    for (int b = 1; b < NameBoxCount; ++b)
        parts << QStringLiteral("SELECT %1, ID_%2, Name FROM %2")
                     .arg(b)
                     .arg(QLatin1String(nameTable(NameBox(b))));
    // NameBoxCount is one past the last box, so as a list number it marks templates without
    // clashing with a box.
    parts << QStringLiteral("SELECT %1, ID_ClaimDefault, ClaimDefaultName FROM ClaimDefault")
                 .arg(NameBoxCount);
    PickLists lists;
    QSqlQuery q =
        db.exec(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 3"));
    while (q.next()) {
        const int list = q.value(0).toInt();
        const QString key = q.value(1).toString();
        const QString name = q.value(2).toString();
        // Templates are taken out before names is indexed, as they have no slot there.
        if (list == NameBoxCount) {
            lists.templates.emplace_back(key, name);
            continue;
        }
        // Guards the index below; what gets through is 0 to NameBoxCount - 1.
        if (list < 0 || list > NameBoxCount)
            continue;
        NameList& names = lists.names[size_t(list)];
        names.keys << key;
        names.names << name;
        names.upperNames << name.toUpper();
    }
    return lists;
}

std::optional<Row> readRecord(MainDB& db, const QString& table, const QString& key) {
    // The table is checked before the key, so a wrong table name throws even when the key is
    // empty.
    checkTable(table);
    if (key.isEmpty())
        return std::nullopt;
    return RecordTable(db, table).byKey(key);
}

std::vector<std::pair<QString, QString>> templateList(MainDB& db) {
    std::vector<std::pair<QString, QString>> list;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT ID_ClaimDefault, ClaimDefaultName FROM ClaimDefault ORDER BY ClaimDefaultName"));
    while (q.next())
        list.emplace_back(q.value(0).toString(), q.value(1).toString());
    return list;
}

std::optional<Row> readTemplate(MainDB& db, const QString& key) {
    if (key.isEmpty())
        return std::nullopt;
    return RecordTable(db, QStringLiteral("ClaimDefault")).byKey(key);
}

namespace {

const QString kTemplate = QStringLiteral("ClaimDefault");
const QString kTemplateKey = QStringLiteral("ID_ClaimDefault");
const QString kTemplateName = QStringLiteral("ClaimDefaultName");

// The claim screens' row of a template in the table's own columns.
Row toTemplateRow(const Row& edited) {
    // In the edited row ID_Claim carries the template's key, so "T7" there becomes ID_ClaimDefault
    // "T7". The key is read from edited because out has already lost that column. ClaimDefaultName
    // goes through unchanged.
    Row out = edited;
    out.remove(QStringLiteral("ID_Claim"));
    out.set(kTemplateKey, edited.text(QStringLiteral("ID_Claim")));
    return out;
}

} // namespace

std::optional<Row> readTemplateAsClaim(MainDB& db, const QString& key) {
    const auto stored = readTemplate(db, key);
    if (!stored)
        return std::nullopt;
    // toClaimRow keeps claim columns only, so the key and the name are set again from the stored
    // row: the key under ID_Claim, where toTemplateRow looks for it when the template is saved.
    Row row = toClaimRow(*stored);
    row.set(QStringLiteral("ID_Claim"), stored->value(kTemplateKey));
    row.set(kTemplateName, stored->value(kTemplateName));
    return row;
}

void insertTemplate(MainDB& db, const Row& templateRow) {
    RecordTable(db, kTemplate).insert(toTemplateRow(templateRow));
}

void updateTemplate(MainDB& db, const QString& key, const Row& templateRow) {
    RecordTable(db, kTemplate).update(key, toTemplateRow(templateRow));
}

bool deleteTemplate(MainDB& db, const QString& key) {
    if (key.isEmpty())
        return false;
    return RecordTable(db, kTemplate).remove(key);
}

// Builds one condition for each pair, joined with AND, and returns the key of a record that meets
// them all, or an empty string. At least one pair is needed, because WHERE is written in any case.
QString findMatching(MainDB& db, const QString& table,
                     const std::vector<std::pair<QString, QVariant>>& values) {
    checkTable(table);
    RecordTable t(db, table);
    const QHash<QString, QString> types = db.columnTypes(t.name());
    QStringList where;
    QVariantMap params;
    int i = 0;
    for (const auto& [column, value] : values) {
        const QString col = t.column(column);
        // Numbered parameters stay distinct even if the same column is given twice.
        const QString p = QStringLiteral(":v%1").arg(i++);
        // The type map is looked up by lower-case column name.
        const QString type = types.value(col.toLower());
        QVariant v = value;
        if (type == QLatin1String("SMALLINT") || type == QLatin1String("INTEGER")) {
            // A code of 0 means nothing ticked, as an empty code column does.
            where << QStringLiteral("COALESCE(\"%1\", 0) = %2").arg(col, p);
            // toInt gives 0 for a null or empty value, which then equals a null column through
            // COALESCE(column, 0). A text that is not a number also becomes 0.
            params.insert(p, v.toInt());
            continue;
        }
        // Empty and null are the same "empty" everywhere; other values compare as text.
        where
            << QStringLiteral("COALESCE(CAST(\"%1\" AS TEXT), '') = COALESCE(%2, '')").arg(col, p);
        // Dates are compared in their ISO form, and an invalid date counts as empty, so it matches
        // a null or empty column.
        if (v.typeId() == QMetaType::QDate)
            v = v.toDate().isValid() ? DateText::toIso(v.toDate()) : QString();
        else if (v.isNull())
            v = QString();
        params.insert(p, v.toString());
    }
    // Ordering by key makes the choice repeatable when several records match: the lowest key is
    // returned.
    const QString sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE %3 ORDER BY \"%1\" LIMIT 1")
                            .arg(t.keyColumn(), t.name(), where.join(QStringLiteral(" AND ")));
    const QVariant key = db.scalar(sql, params);
    return key.isValid() ? key.toString() : QString();
}

// checkTable looks at the name only, so the caller must pick a table that has a Code column.
bool codeExists(MainDB& db, const QString& table, const QString& code) {
    checkTable(table);
    RecordTable t(db, table);
    return db
        .scalar(QStringLiteral("SELECT 1 FROM \"%1\" WHERE Code = :Code").arg(t.name()),
                {{QStringLiteral(":Code"), code}})
        .isValid();
}

QStringList missingCodes(MainDB& db, const QString& table, const QStringList& codes) {
    // Without codes there would be no marks, and the IN list would be empty.
    if (codes.isEmpty())
        return {};
    checkTable(table);
    RecordTable t(db, table);
    QStringList marks;
    QVariantMap params;
    for (int i = 0; i < codes.size(); ++i) {
        // Each code gets its own parameter, so two codes give IN (:c0,:c1) and one query covers
        // the whole list.
        const QString p = QStringLiteral(":c%1").arg(i);
        marks << p;
        params.insert(p, codes[i]);
    }
    QSet<QString> present;
    db.selectEach(QStringLiteral("SELECT Code FROM \"%1\" WHERE Code IN (%2)")
                      .arg(t.name(), marks.join(QLatin1Char(','))),
                  params, [&present](Row&& r) { present.insert(r.valueAt(0).toString()); });
    QStringList missing;
    // Walking the input, not the query result, keeps the caller's order; a missing code given
    // twice is reported twice.
    for (const QString& code : codes)
        if (!present.contains(code))
            missing << code;
    return missing;
}

// Passes a row with Code alone and does not look for an existing one first; codeExists and
// missingCodes answer that.
void insertCode(MainDB& db, const QString& table, const QString& code) {
    checkTable(table);
    RecordTable(db, table).insert(Row{{QStringLiteral("Code"), code}});
}

} // namespace ClaimStore
} // namespace z6
