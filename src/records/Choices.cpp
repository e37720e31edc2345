/*
 * Fills drop-down lists from the database, with a fresh query on each call and nothing kept
 * between calls.
 */
#include "records/Choices.h"

#include "data/MainDB.h"
#include "data/Row.h"

namespace z6::Choices {

std::vector<Choice> codeList(MainDB& db, const QString& codeName, bool alpha) {
    std::vector<Choice> out;
    // A name that matches no row gives an empty list.
    const std::vector<Row> rows =
        db.select(QStringLiteral("Select CODEVALUEALPHA, CODEVALUEINT, CODEDESC FROM CODE "
                                 "WHERE CODENAME = :name ORDER BY CODEORDER"),
                  {{QStringLiteral(":name"), codeName}});
    out.reserve(rows.size());
    for (const Row& r : rows) {
        // `alpha` picks the column for the whole list, so its values are all text or all numbers,
        // never mixed.
        const QVariant value = alpha ? QVariant(r.text(QStringLiteral("CODEVALUEALPHA")))
                                     : QVariant(r.integer(QStringLiteral("CODEVALUEINT")));
        out.push_back({value, r.text(QStringLiteral("CODEDESC"))});
    }
    return out;
}

QStringList states(MainDB& db) {
    QStringList out;
    // The query sets the order; repeated abbreviations would stay repeated.
    for (const Row& r :
         db.select(QStringLiteral("SELECT StateAbbr FROM State ORDER BY StateAbbr"), {}))
        out << r.text(QStringLiteral("StateAbbr"));
    return out;
}

} // namespace z6::Choices
