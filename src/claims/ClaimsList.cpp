#include "claims/ClaimsList.h"

#include "claims/ClaimRules.h"
#include "claims/ClaimStore.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QSqlQuery>

namespace z6::ClaimsList {

QStringList rangeCaptions() {
    return {QStringLiteral("12 months"), QStringLiteral("All Claims")};
}

ListQuery baseQuery() {
    using K = ColumnKind;
    auto col = [](const char* field, const char* caption, K kind, int width, bool visible = true) {
        const QString f = QString::fromLatin1(field);
        return ListColumn{f, f, QString::fromLatin1(caption), kind, width, visible};
    };
    std::vector<ListColumn> columns = {
        col("edt_2", "Patient Name", K::Text, 160),
        col("edt_5", "Address", K::Text, 160),
        col("edt_5_City", "City", K::Text, 110),
        col("edt_St_1", "State", K::Text, 45),
        col("edt_5_Zip", "Zip Code", K::Text, 75),
        col("edt_5_Phone", "Phone", K::Text, 95),
        col("ServiceDate", "Date of Service", K::Date, 95),
        col("CreateDate", "Create Date", K::DateTime, 130),
        col("Status", "Status", K::Text, 60),
        col("edt_28", "Total Charge", K::Money, 85),
        col("edt_29", "Amount Paid", K::Money, 85),
        col("isPaid", "Paid", K::Text, 40),
        col("edt_26", "Account Number", K::Text, 110),
        col("edt_4", "Insured Name", K::Text, 160),
        col("edt_30", "Balance Due", K::Money, 85),
        col("edt_1a", "Insured ID Number", K::Text, 120),
        col("edt_Title_1", "Insurance Company", K::Text, 160),
        col("edt_33_1", "Provider", K::Text, 160),
        col("edt_17", "Ref Provider", K::Text, 140),
        col("edt_Notes", "Notes", K::Text, 200),
        col(kIsActive, "Active", K::Text, 0, false),
        col(kPrimary, "Primary Claim", K::Text, 0, false),
        col(kSecondary, "Secondary Claim", K::Text, 0, false),
        col(kOtherPlan, "Other Health Benefit Plan", K::Number, 0, false),
    };
    ListQuery q(QStringLiteral("Claim"), QStringLiteral("ID_Claim"), std::move(columns));
    q.setSort(0, true);
    return q;
}

bool isDateColumn(const ListColumn& column) {
    return column.kind == ColumnKind::Date || column.kind == ColumnKind::DateTime;
}

namespace {

bool isYear(const QString& t) {
    if (t.size() != 4)
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// One part of a date find: its first and last day.
DateSpan parsePart(const QString& part) {
    const QString t = part.trimmed();
    if (isYear(t)) {
        const int y = t.toInt();
        const QDate first(y, 1, 1);
        if (first.isValid() && y > 0)
            return {first, QDate(y, 12, 31)};
    } else if (!t.isEmpty()) {
        const QDate d = ClaimRules::parseTypedDate(t);
        if (d.isValid())
            return {d, d};
    }
    throw Error(ClaimRules::badDateMessage());
}

} // namespace

DateSpan parseDateFind(const QString& text) {
    const QString t = text.trimmed();
    const int dash = t.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return parsePart(t);
    const DateSpan a = parsePart(t.left(dash));
    const DateSpan b = parsePart(t.mid(dash + 1));
    return {a.first, b.last};
}

void apply(ListQuery& query, const Conditions& c, const QDate& today) {
    QStringList parts;
    QVariantMap params;
    if (c.range == Range::TwelveMonths) {
        parts << QStringLiteral("ServiceDate >= :rangeFrom");
        params.insert(QStringLiteral(":rangeFrom"), DateText::toIso(today.addDays(-365)));
    }
    if (!c.includeInactive)
        parts << QStringLiteral("IsActive = 'Y'");
    if (c.serviceFrom.isValid()) {
        parts << QStringLiteral("ServiceDate >= :serviceFrom");
        params.insert(QStringLiteral(":serviceFrom"), DateText::toIso(c.serviceFrom));
    }
    if (c.serviceTo.isValid()) {
        // Before the day after, so that the last day is in whatever time a value carries.
        parts << QStringLiteral("ServiceDate < :serviceUntil");
        params.insert(QStringLiteral(":serviceUntil"), DateText::toIso(c.serviceTo.addDays(1)));
    }

    int findColumn = -1;
    const QString findText = c.findText.trimmed();
    if (!findText.isEmpty() && !c.findCaption.isEmpty()) {
        findColumn = query.columnByCaption(c.findCaption);
        if (findColumn < 0 || !query.columns()[findColumn].visible)
            throw Error(QStringLiteral("The list has no column \"%1\".").arg(c.findCaption));
    }
    bool dateFind = false;
    if (findColumn >= 0 && isDateColumn(query.columns()[findColumn])) {
        const DateSpan span = parseDateFind(findText);
        const QString expr = query.columns()[findColumn].expression;
        parts << QStringLiteral("%1 >= :findFrom AND %1 < :findUntil").arg(expr);
        params.insert(QStringLiteral(":findFrom"), DateText::toIso(span.first));
        params.insert(QStringLiteral(":findUntil"), DateText::toIso(span.last.addDays(1)));
        dateFind = true;
    }

    query.setCondition(parts.join(QStringLiteral(" AND ")), params);
    if (findColumn >= 0 && !dateFind)
        query.setFind(findColumn, findText);
    else
        query.clearFind();
}

QString cellText(const ListColumn& column, const QVariant& value) {
    if (value.isNull())
        return {};
    const QString s = value.toString();
    switch (column.kind) {
    case ColumnKind::Date: {
        const QDate d = DateText::fromIso(s);
        return d.isValid() ? DateText::toDisplay(d) : s;
    }
    case ColumnKind::DateTime: {
        const QDateTime t = DateText::toTimestamp(value);
        return t.isValid() ? DateText::toAuditDisplay(t) : s;
    }
    default:
        return s;
    }
}

std::vector<QStringList> readAll(MainDB& db, const ListQuery& query) {
    QVariantMap params;
    // LIMIT -1: every row.
    QSqlQuery q = db.exec(query.pageSql(-1, 0, &params), params);
    std::vector<QStringList> out;
    const auto& cols = query.columns();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < int(cols.size()); ++i)
            if (cols[i].visible)
                cells << cellText(cols[i], q.value(i));
        out.push_back(std::move(cells));
    }
    return out;
}

} // namespace z6::ClaimsList

namespace z6::ClaimsList {

namespace {
QVariantMap keyParam(const QString& key) {
    return {{QStringLiteral(":key"), key}};
}
} // namespace

void deleteClaims(MainDB& db, const QStringList& keys) {
    Transaction tx(db);
    for (const QString& k : keys)
        db.exec(QStringLiteral("DELETE FROM Claim WHERE ID_Claim = :key"), keyParam(k));
    tx.commit();
}

int setActive(MainDB& db, const QStringList& keys, bool active) {
    const QString to = active ? QStringLiteral("Y") : QStringLiteral("N");
    int changed = 0;
    Transaction tx(db);
    for (const QString& k : keys) {
        QSqlQuery q =
            db.exec(QStringLiteral("UPDATE Claim SET IsActive = :to WHERE ID_Claim = :key AND "
                                   "COALESCE(IsActive, '') <> :to"),
                    {{QStringLiteral(":to"), to}, {QStringLiteral(":key"), k}});
        changed += qMax(0, q.numRowsAffected());
    }
    tx.commit();
    return changed;
}

void setPaid(MainDB& db, const QString& key, bool paid) {
    db.exec(QStringLiteral("UPDATE Claim SET isPaid = :paid WHERE ID_Claim = :key"),
            {{QStringLiteral(":paid"), paid ? QStringLiteral("Y") : QStringLiteral("N")},
             {QStringLiteral(":key"), key}});
}

bool isEditableField(const QString& field) {
    static const QStringList fields{QStringLiteral("edt_29"), QStringLiteral("edt_30"),
                                    QStringLiteral("edt_17"), QStringLiteral("edt_Notes")};
    return fields.contains(field, Qt::CaseInsensitive);
}

namespace {
QVariant checkedCell(const QString& field, const QVariant& value) {
    const QString t = value.toString().trimmed();
    if (field.compare(QLatin1String("edt_29"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("edt_30"), Qt::CaseInsensitive) == 0) {
        if (t.isEmpty())
            return QString();
        QString digits = t;
        digits.remove(QLatin1Char('$')).remove(QLatin1Char(','));
        bool ok = false;
        const double v = digits.toDouble(&ok);
        if (!ok || v < 0 || v >= 1e9)
            throw Error(QStringLiteral("\"%1\" is not an amount.").arg(t));
        return QString::number(v, 'f', 2);
    }
    if (field.compare(QLatin1String("edt_Notes"), Qt::CaseInsensitive) == 0)
        return value.toString().left(100);
    return value.toString();
}
} // namespace

void postCellEdits(MainDB& db, const QHash<QString, QHash<QString, QVariant>>& editsByKey) {
    // Checked whole first, so that a bad amount writes nothing.
    QHash<QString, QHash<QString, QVariant>> checked;
    for (auto k = editsByKey.cbegin(); k != editsByKey.cend(); ++k)
        for (auto f = k.value().cbegin(); f != k.value().cend(); ++f) {
            if (!isEditableField(f.key()))
                throw Error(QStringLiteral("%1 is not edited in the claims list.").arg(f.key()));
            checked[k.key()][f.key()] = checkedCell(f.key(), f.value());
        }
    Transaction tx(db);
    for (auto k = checked.cbegin(); k != checked.cend(); ++k)
        for (auto f = k.value().cbegin(); f != k.value().cend(); ++f)
            // The field name is one of the fixed four checked above.
            db.exec(QStringLiteral("UPDATE Claim SET %1 = :v WHERE ID_Claim = :key").arg(f.key()),
                    {{QStringLiteral(":v"), f.value()}, {QStringLiteral(":key"), k.key()}});
    tx.commit();
}

QString quickCopy(MainDB& db, const QString& key, CopyDates dates, const QDate& today) {
    std::optional<Row> source = ClaimStore::readClaim(db, key);
    if (!source)
        throw Error(QStringLiteral("The claim %1 cannot be read.").arg(key));
    Row row = *source;
    row.set(QStringLiteral("ID_Claim"), QVariant());
    // Blank stamps: the insert writes the user and time of the copy.
    for (const char* c : {"CreateUser", "CreateDate", "ChangeUser", "ChangeDate"})
        row.set(QString::fromLatin1(c), QVariant());
    row.set(QStringLiteral("IsActive"), QStringLiteral("Y"));
    row.set(QStringLiteral("isPaid"), QStringLiteral("N"));
    row.set(QStringLiteral("Status"), QStringLiteral("SAVE"));
    for (const char* c :
         {"ID_Claim_Primary", "ID_Claim_Secondary", "Ledger_Status", "Ledger_Status_Desc"})
        row.set(QString::fromLatin1(c), QVariant());

    auto moved = [&](const QString& column) {
        const QDate d = row.date(column);
        if (!d.isValid())
            return;
        row.set(column, dates == CopyDates::WeekLater ? d.addDays(7) : today);
    };
    QDate firstFrom;
    for (int n = 1; n <= 6; ++n) {
        const QString from = QStringLiteral("edtD_24a_%1").arg(n);
        moved(from);
        moved(QStringLiteral("edtD_24a_TO%1").arg(n));
        if (!firstFrom.isValid())
            firstFrom = row.date(from);
    }
    moved(QStringLiteral("edD_31_3"));
    if (firstFrom.isValid())
        row.set(QStringLiteral("ServiceDate"), firstFrom);

    Transaction tx(db);
    const QString newKey = ClaimStore::insertClaim(db, row);
    tx.commit();
    return newKey;
}

bool canMakeSecondary(const QString& primary, const QString& secondary, const QVariant& box11d) {
    return primary.trimmed().isEmpty() && secondary.trimmed().isEmpty() && box11d.toInt() == 1;
}

} // namespace z6::ClaimsList
