#include "data/CodeLists.h"

namespace z6::CodeLists {

namespace {
QStringList firstColumn(MainDB& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

QStringList icd9(MainDB& db) {
    return firstColumn(db, QStringLiteral("Select code from diagnosis order by code"));
}

QStringList icd10(MainDB& db) {
    return firstColumn(db, QStringLiteral("Select code from diagnosisICD10 order by code"));
}

QStringList procedures(MainDB& db) {
    return firstColumn(db, QStringLiteral("Select code from procedureCode order by code"));
}

} // namespace z6::CodeLists
