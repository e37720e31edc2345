/*
 * Builds the query behind the claims list, derives the export's query from it, and writes the
 * list's actions to the Claim table. baseQuery gives the columns, apply puts range, inactive and
 * find conditions on that query, and readAll or exportQuery then work from it, so apply has to run
 * before them for the conditions to count. The query object carries these choices from step to
 * step; the functions keep none themselves. The writing functions don't use the query: they take
 * claim keys and bind their values, and those that may run several statements commit them together
 * in one Transaction.
 */
#include "claims/ClaimsList.h"

#include "claims/ClaimRules.h"
#include "claims/ClaimStore.h"
#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QSqlQuery>

namespace z6::ClaimsList {

// In the order of the Range values, so that position 0 is TwelveMonths and position 1 is
// AllClaims; keep the two in step.
QStringList rangeCaptions() {
    return {QStringLiteral("12 months"), QStringLiteral("All Claims")};
}

ListQuery baseQuery() {
    using K = ColumnKind;
    // The field name is also the SQL expression, because these columns are shown as stored.
    // exportQuery's columns differ here: there the expression may be a CAST or a CASE over the
    // field.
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
    // The sort is given by position in the list above, where 0 is edt_2. Putting another column
    // first would change the opening sort.
    q.setSort(0, true);
    return q;
}

// Decides which way a find takes in apply: a date column's text goes through parseDateFind and
// becomes a range of days, while other columns get a text find.
bool isDateColumn(const ListColumn& column) {
    return column.kind == ColumnKind::Date || column.kind == ColumnKind::DateTime;
}

namespace {

// Exactly four digits count as a year. Anything shorter, longer or with other characters, such as
// "24", is left to the typed-date parser.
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
    // A year covers all its days: "2024" gives 1 January to 31 December 2024. A single date gives
    // a span whose first and last day are the same. An empty part matches neither branch and ends
    // in the throw.
    const QString t = part.trimmed();
    if (isYear(t)) {
        const int y = t.toInt();
        const QDate first(y, 1, 1);
        // Year "0000" has four digits but fails this test, and so falls through to the error below
        // without being tried as a date.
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

// Without a dash the whole text is one part. With one, the result runs from the first day of the
// left part to the last day of the right part: "2023-2024" gives 1 January 2023 to 31 December
// 2024. A missing side, as in "2023-", is an empty part and throws.
DateSpan parseDateFind(const QString& text) {
    const QString t = text.trimmed();
    const int dash = t.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return parsePart(t);
    const DateSpan a = parsePart(t.left(dash));
    const DateSpan b = parsePart(t.mid(dash + 1));
    return {a.first, b.last};
}

// Collects the SQL pieces and their bound values in local variables and touches the query only at
// the end. Both throws, for an unknown column and for a bad date, come before that point, which is
// what leaves the query unchanged on an error. Keep new checks above setCondition.
void apply(ListQuery& query, const Conditions& c, const QDate& today) {
    QStringList parts;
    QVariantMap params;
    if (c.range == Range::TwelveMonths) {
        parts << QStringLiteral("ServiceDate >= :rangeFrom");
        // Counts 365 days, not calendar months: on 1 March 2024 the range starts on 2 March 2023,
        // because 29 February lies between. There is no upper end, so later service dates stay in
        // the list, while claims with a null ServiceDate drop out.
        params.insert(QStringLiteral(":rangeFrom"), DateText::toIso(today.addDays(-365)));
    }
    // A null IsActive does not equal 'Y', so such a claim is hidden together with the archived
    // ones.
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
    // A find needs both a text and a caption; with either one blank the list is simply not
    // narrowed by it. A caption that matches a hidden column is refused like an unknown one, since
    // the user could not see why a row was found.
    if (!findText.isEmpty() && !c.findCaption.isEmpty()) {
        findColumn = query.columnByCaption(c.findCaption);
        if (findColumn < 0 || !query.columns()[findColumn].visible)
            throw Error(QStringLiteral("The list has no column \"%1\".").arg(c.findCaption));
    }
    bool dateFind = false;
    // The span is closed by the day after its last day: "2024" becomes from 1 January 2024 and
    // before 1 January 2025. A DateTime value late on 31 December is therefore still found. Only
    // the column's own expression goes into the SQL text; the dates are bound.
    if (findColumn >= 0 && isDateColumn(query.columns()[findColumn])) {
        const DateSpan span = parseDateFind(findText);
        const QString expr = query.columns()[findColumn].expression;
        parts << QStringLiteral("%1 >= :findFrom AND %1 < :findUntil").arg(expr);
        params.insert(QStringLiteral(":findFrom"), DateText::toIso(span.first));
        params.insert(QStringLiteral(":findUntil"), DateText::toIso(span.last.addDays(1)));
        dateFind = true;
    }

    // setCondition gets the whole condition text, the date find included. The text find is kept
    // separately in the query, so it has to be cleared when there is none this time or when the
    // find was on a date; otherwise one from an earlier apply could still narrow the list.
    query.setCondition(parts.join(QStringLiteral(" AND ")), params);
    if (findColumn >= 0 && !dateFind)
        query.setFind(findColumn, findText);
    else
        query.clearFind();
}

// A null gives an empty text. A date or time that cannot be read is shown as stored instead of
// blank, so that the user still sees what the claim holds. Money and Number columns take the
// default branch and get no formatting here.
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
        // The position i counts hidden columns too, because the values come in the order of
        // columns(). Skipping a hidden column must therefore not shift the index, and the
        // resulting row has fewer cells than the query has columns.
        for (int i = 0; i < int(cols.size()); ++i)
            if (cols[i].visible)
                cells << cellText(cols[i], q.value(i));
        out.push_back(std::move(cells));
    }
    return out;
}

// --- export -------------------------------------------------------------------------------

namespace {

struct ExportColumns {
    std::vector<ListColumn> list;

    // Only dates and timestamps get a kind of their own here. Amounts stored in the claim come out
    // as Text unless they are added through number().
    ColumnKind kindOf(const QString& column) const {
        switch (ClaimColumns::kindOf(column)) {
        case ClaimColumns::Kind::Date:
            return ColumnKind::Date;
        case ClaimColumns::Kind::Timestamp:
            return ColumnKind::DateTime;
        default:
            return ColumnKind::Text;
        }
    }
    // A column as stored.
    void plain(const QString& column, const QString& header) {
        list.push_back({column, column, header, kindOf(column), 120, true});
    }
    void plain(const char* column, const char* header) {
        plain(QString::fromLatin1(column), QString::fromLatin1(header));
    }
    // An amount as a number (empty stays empty).
    void number(const char* column, const char* header) {
        const QString c = QString::fromLatin1(column);
        // NULLIF turns an empty text into null before the cast. Cast directly, an empty text would
        // become 0.0 in SQLite, and a claim without an amount would look like one with a zero
        // amount.
        list.push_back({c, QStringLiteral("CAST(NULLIF(%1, '') AS REAL)").arg(c),
                        QString::fromLatin1(header), ColumnKind::Number, 90, true});
    }
    // A check-box group as the text of its code; any other value as empty.
    void codes(const char* column, const char* header,
               std::initializer_list<std::pair<int, const char*>> texts) {
        // For chk_25 with 1 SSN and 2 EIN the expression is CASE chk_25 WHEN 1 THEN 'SSN' WHEN 2
        // THEN 'EIN' ELSE '' END. The texts go into the SQL between single quotes as they are, so
        // they must be literals without an apostrophe.
        const QString c = QString::fromLatin1(column);
        QString expr = QStringLiteral("CASE ") + c;
        for (const auto& [code, text] : texts)
            expr += QStringLiteral(" WHEN %1 THEN '%2'").arg(code).arg(QString::fromLatin1(text));
        expr += QStringLiteral(" ELSE '' END");
        list.push_back({c, expr, QString::fromLatin1(header), ColumnKind::Text, 90, true});
    }
    // 1 Yes, 2 No.
    void yesNo(const char* column, const char* header) {
        codes(column, header, {{1, "Y"}, {2, "N"}});
    }
};

// The order of the calls is the order of the exported columns. The three amounts go through
// number() here, whereas the full list exports the same fields as stored.
void shortList(ExportColumns& e) {
    e.plain("edt_2", "Patient's Name");
    e.plain("edt_5", "Patient's Address");
    e.plain("edt_5_City", "Patient's City");
    e.plain("edt_St_1", "Patient's State");
    e.plain("edt_5_Zip", "Patient's Zip");
    e.plain("edt_5_Phone", "Patient's Phone");
    e.plain("ServiceDate", "Service Date");
    e.plain("CreateDate", "Create Date");
    e.number("edt_28", "Total Charge");
    e.number("edt_29", "Amount Paid");
    e.number("edt_30", "Balance Due");
    e.plain("isPaid", "Paid");
    e.plain("edt_26", "Patient's Account Number");
    e.plain("edt_4", "Insured's Name");
    e.plain("edt_1a", "Insured's ID Number");
    e.plain("edt_Title_1", "Insurance Name");
    e.plain("edt_33_1", "Provider Name");
    e.plain("edt_17", "Referring Provider Name");
    e.plain("Status", "Status");
    e.plain("IsActive", "Active");
}

// Column order is call order here too. Coded boxes go through codes() or yesNo(), so a code
// without a text comes out empty; fields added with plain() keep their stored value.
void fullList(ExportColumns& e) {
    const std::pair<int, const char*> sexes[] = {{1, "Male"}, {2, "Female"}};
    e.plain("edt_Title_1", "Insurance Name");
    e.plain("edt_Title_2", "Insurance Address");
    e.plain("edt_Title_2a", "Insurance Address 2");
    e.plain("edt_Title_City", "Insurance City");
    e.plain("edt_Title_State", "Insurance State");
    e.plain("edt_Title_Zip", "Insurance Zip");
    e.codes("chk_1", "Insurance Type",
            {{1, "Medicare"},
             {2, "Medicaid"},
             {3, "Tricare CHAMPUS"},
             {4, "CHAMPVA"},
             {5, "Group Health Plan"},
             {6, "FECA BLK Lung"},
             {7, "Other"}});
    e.plain("edt_1a", "Insured's ID Number");
    e.plain("edt_2", "Patient's Name");
    e.plain("edtD_3", "Patient's Birth Date");
    e.codes("chk_3", "Patient's Sex", {sexes[0], sexes[1]});
    e.plain("edt_4", "Insured's Name");
    e.plain("edt_5", "Patient's Address");
    e.plain("edt_5_City", "Patient's City");
    e.plain("edt_St_1", "Patient's State");
    e.plain("edt_5_Zip", "Patient's Zip");
    e.plain("edt_5_Phone", "Patient's Phone");
    e.codes("chk_6", "Patient Relationship",
            {{1, "Self"}, {2, "Spouse"}, {3, "Child"}, {4, "Other"}});
    e.plain("edt_7", "Insured's Address");
    e.plain("edt_7_City", "Insured's City");
    e.plain("edt_St_2", "Insured's State");
    e.plain("edt_7_Zip", "Insured's Zip");
    e.plain("edt_7_Phone", "Insured's Phone");
    e.codes("chk_8_1", "Patient Status", {{1, "Single"}, {2, "Married"}, {3, "Other"}});
    {
        // Employed: 1 gives Y, anything else N.
        const QString c = QStringLiteral("chk_8_2_1");
        // Not done with codes(), whose ELSE gives an empty text: here a null or any code other
        // than 1 has to come out as N.
        e.list.push_back({c, QStringLiteral("CASE WHEN %1 = 1 THEN 'Y' ELSE 'N' END").arg(c),
                          QStringLiteral("Patient Employment Status"), ColumnKind::Text, 90, true});
    }
    // Only codes 2 and 3 have a text, so code 1 is exported as empty.
    e.codes("chk_8_2", "Patient Student Status", {{2, "Full Time"}, {3, "Part Time"}});
    e.plain("edt_9", "Other Insured's Name");
    e.plain("edt_9a", "Other Insured's Policy Number");
    e.plain("edtD_9b", "Other Insured's Birth Date");
    e.codes("chk_9", "Other Insured's Sex", {sexes[0], sexes[1]});
    e.plain("edt_9c", "Other Insured's Employer's Name");
    e.plain("edt_9d", "Other Insured's Insurance Plan");
    e.yesNo("chk_10_1", "Patient Condition Employment Related");
    e.yesNo("chk_10_2", "Patient Condition Auto Accident Related");
    e.plain("edt_st_3", "Auto Accident State");
    e.yesNo("chk_10_3", "Patient Condition Other Accident Related");
    e.plain("edt_10d", "Reserved 10");
    e.plain("edt_11", "Insured's Policy Number");
    e.plain("edtD_11a", "Insured's Birth Date");
    e.codes("chk_11a", "Insured's Sex", {sexes[0], sexes[1]});
    e.plain("edt_11b", "Insured's Employer's Name");
    e.plain("edt_11c", "Insured's Insurance Plan");
    e.yesNo("chk_11d", "Other Health Benefit Plan");
    e.plain("edt_12_1", "Patient's Signature");
    e.plain("edtD_12_2", "Patient's Signature Date");
    e.plain("edt_13", "Insured's Signature");
    e.plain("edtD_14", "Date of Current Illness");
    e.plain("edtD_15", "Date of Similar Illness");
    e.plain("edtD_16_1", "Date Unable to Work From");
    e.plain("edtD_16_2", "Date Unable to Work To");
    e.plain("edt_17", "Referring Provider Name");
    e.plain("edt_17a_1", "Referring Provider ID Qualifier");
    e.plain("edt_17a", "Referring Provider Other Number");
    e.plain("edt_17b", "Referring Provider NPI Number");
    e.plain("edtD_18_1", "Hospitalized Date From");
    e.plain("edtD_18_2", "Hospitalized Date To");
    e.plain("edt_19_1", "Reserved 19 - 1");
    e.plain("edt_19", "Reserved 19 - 2");
    e.yesNo("chk_20", "Outside Lab");
    e.plain("edt_20", "Outside Lab Charges");
    // The field names change from digits to letters after the fourth, so they are listed instead
    // of computed. The header letter comes from the position: 0 gives A, 4 gives E for edt_21_e
    // and 11 gives L. The order of this table therefore decides which letter a field gets.
    const char* diagnoses[] = {"edt_21_1", "edt_21_2", "edt_21_3", "edt_21_4",
                               "edt_21_e", "edt_21_f", "edt_21_g", "edt_21_h",
                               "edt_21_i", "edt_21_j", "edt_21_k", "edt_21_l"};
    for (int i = 0; i < 12; ++i)
        e.plain(QString::fromLatin1(diagnoses[i]),
                QStringLiteral("Diagnosis Code %1").arg(QChar(u'A' + i)));
    e.plain("edt_22_1", "Medicaid Resubmission Code");
    e.plain("edt_22_2", "Medicaid Resubmission Original Ref Number");
    e.plain("edt_23", "Prior Authorization Number");
    // All columns of one service line come before those of the next. The number n goes into both
    // the column name and the %1 of the header, so the two stay matched.
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        auto line = [&e, n](const char* prefix, const QString& header) {
            e.plain(ClaimColumns::line(QString::fromLatin1(prefix), n), header.arg(n));
        };
        line("edtD_24a_", QStringLiteral("Service Date From %1"));
        line("edtD_24a_TO", QStringLiteral("Service Date To %1"));
        line("edt_24b_", QStringLiteral("Place of Service %1"));
        line("edt_24i_", QStringLiteral("Service EMG %1"));
        line("edt_24d_", QStringLiteral("Procedure %1"));
        // Modifier names carry two numbers, the modifier first and the service line second, so the
        // line helper does not fit: m = 2 and n = 3 gives edt_mod_2_3 under "Procedure Modifier 2
        // - 3".
        for (int m = 1; m <= 4; ++m)
            e.plain(QStringLiteral("edt_mod_%1_%2").arg(m).arg(n),
                    QStringLiteral("Procedure Modifier %1 - %2").arg(m).arg(n));
        line("edt_24e_", QStringLiteral("Diagnosis Pointer %1"));
        line("edt_24f_", QStringLiteral("Procedure Charges %1"));
        line("edt_24g_", QStringLiteral("Procedure Units %1"));
        line("edt_24h_", QStringLiteral("EPSDT/Family Plan Indicator %1"));
        line("edt_additional_", QStringLiteral("Additional Information %1"));
        line("edt_idqualifier_", QStringLiteral("Rendering Provider ID Qualifier %1"));
        line("edt_rendprov_nonnpi_", QStringLiteral("Rendering Provider Other ID Number %1"));
        line("edt_rendprov_npi_", QStringLiteral("Rendering Provider NPI Number %1"));
    }
    e.plain("edt_25", "Federal Tax ID Number");
    e.codes("chk_25", "Federal Tax ID Type", {{1, "SSN"}, {2, "EIN"}});
    e.plain("edt_26", "Patient's Account Number");
    e.yesNo("chk_27", "Accept Assignment");
    e.plain("edt_28", "Total Charge");
    e.plain("edt_29", "Amount Paid");
    e.plain("edt_30", "Balance Due");
    e.plain("edt_31_1", "Provider Signature Information 1");
    e.plain("edt_31_2", "Provider Signature Information 2");
    e.plain("edD_31_3", "Provider Signature Date");
    e.plain("edt_32_1", "Facility Name");
    e.plain("edt_32_2", "Facility Address");
    e.plain("edt_32_3", "Facility City");
    e.plain("edt_32_5", "Facility State");
    e.plain("edt_32_6", "Facility Zip");
    e.plain("edt_32_a", "Facility NPI Number");
    e.plain("edt_32_4", "Facility Other ID Number");
    e.plain("edt_33_4", "Provider Phone Number");
    e.plain("edt_33_1", "Provider Name");
    e.plain("edt_33_2", "Provider Address");
    e.plain("edt_33_city", "Provider City");
    e.plain("edt_33_state", "Provider State");
    e.plain("edt_33_zip", "Provider Zip");
    e.plain("edt_33_a", "Provider NPI Number");
    e.plain("edt_33_5", "Provider Other ID Number");
    e.plain("ServiceDate", "Service Date");
    e.plain("edt_notes", "Notes");
    e.plain("isActive", "Active");
    e.plain("isPaid", "Paid");
    e.plain("PayorID", "Payor ID");
    e.plain("Status", "Status");
    e.plain("ChangeUser", "Change User");
    e.plain("ChangeDate", "Change Date");
    e.plain("CreateUser", "Create User");
    e.plain("CreateDate", "Create Date");
}

} // namespace

// Only the columns are new. The source table, filter and order come from the list's query, so the
// export holds the rows of the last apply; followFilterAndOrder has to run before the result is
// used, or the export would not follow the list.
ListQuery exportQuery(const ListQuery& list, bool full) {
    ExportColumns e;
    if (full)
        fullList(e);
    else
        shortList(e);
    ListQuery q(list.source(), QString(), std::move(e.list));
    q.followFilterAndOrder(list);
    return q;
}

} // namespace z6::ClaimsList

namespace z6::ClaimsList {

namespace {
QVariantMap keyParam(const QString& key) {
    return {{QStringLiteral(":key"), key}};
}
} // namespace

// The commit comes after the last delete, so an error on one key leaves the function before
// anything is committed. A key that no claim has deletes nothing and raises no error here.
void deleteClaims(MainDB& db, const QStringList& keys) {
    Transaction tx(db);
    for (const QString& k : keys)
        db.exec(QStringLiteral("DELETE FROM Claim WHERE ID_Claim = :key"), keyParam(k));
    tx.commit();
}

// COALESCE makes a null IsActive count as different from both Y and N; a plain comparison with
// null would skip the row. A key given twice counts once, since the second update finds the value
// already set. numRowsAffected returns -1 when the number is unknown, and qMax keeps that from
// lowering the total.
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

// postCellEdits puts the field name into its SQL text, so this list is what limits the names that
// get there. A field added here is written as it comes unless checkedCell also gets a rule for it.
bool isEditableField(const QString& field) {
    static const QStringList fields{QStringLiteral("edt_29"), QStringLiteral("edt_30"),
                                    QStringLiteral("edt_17"), QStringLiteral("edt_Notes")};
    return fields.contains(field, Qt::CaseInsensitive);
}

namespace {
// Gives the value to store for one cell. For the two amounts, dollar signs and commas are removed
// and the number is written with two decimals: "$1,234.5" becomes "1234.50". Negative amounts and
// those from 1e9 up throw with the text as typed. An empty amount is accepted and empties the
// cell.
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
    // Longer notes are cut to 100 characters without an error. Notes and the referring provider
    // keep their outer spaces; the trimmed text serves the amounts only.
    if (field.compare(QLatin1String("edt_Notes"), Qt::CaseInsensitive) == 0)
        return value.toString().left(100);
    return value.toString();
}
} // namespace

// The outer key is the claim's ID_Claim, the inner one the field name. Each cell gets its own
// UPDATE, and only the fields passed in are written: changing edt_29 does not recalculate edt_30.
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

// Reads the claim, changes the row in memory and inserts it; the source claim itself is not
// written. Columns not named below are carried over as they are.
QString quickCopy(MainDB& db, const QString& key, CopyDates dates, const QDate& today) {
    std::optional<Row> source = ClaimStore::readClaim(db, key);
    if (!source)
        throw Error(QStringLiteral("The claim %1 cannot be read.").arg(key));
    Row row = *source;
    // Left in place, the source claim's key would go into the insert with the copy.
    row.set(QStringLiteral("ID_Claim"), QVariant());
    // Blank stamps: the insert writes the user and time of the copy.
    for (const char* c : {"CreateUser", "CreateDate", "ChangeUser", "ChangeDate"})
        row.set(QString::fromLatin1(c), QVariant());
    row.set(QStringLiteral("IsActive"), QStringLiteral("Y"));
    row.set(QStringLiteral("isPaid"), QStringLiteral("N"));
    row.set(QStringLiteral("Status"), QStringLiteral("SAVE"));
    // Links carried over would tie the copy to the source's primary or secondary claim. With both
    // empty, canMakeSecondary depends on box 11d alone for the copy.
    for (const char* c :
         {"ID_Claim_Primary", "ID_Claim_Secondary", "Ledger_Status", "Ledger_Status_Desc"})
        row.set(QString::fromLatin1(c), QVariant());

    // Changes a date only if the column holds a valid one, so empty dates stay empty under both
    // choices. WeekLater turns 12/28/2024 into 01/04/2025; Today gives every filled date the same
    // day, so a From and To that differed become equal.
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
        // Read after the move, so this is the new date. The first line with a valid From date
        // counts, even if earlier lines are empty.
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

// Links holding only spaces count as none. Code 1 is Yes, as in yesNo(); a null or unreadable box
// value converts to 0 and so gives false.
bool canMakeSecondary(const QString& primary, const QString& secondary, const QVariant& box11d) {
    return primary.trimmed().isEmpty() && secondary.trimmed().isEmpty() && box11d.toInt() == 1;
}

} // namespace z6::ClaimsList
