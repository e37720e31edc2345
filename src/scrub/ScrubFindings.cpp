#include "scrub/ScrubFindings.h"

namespace z6::ScrubFindings {

namespace {

Stored storedFrom(const QSqlQuery& q) {
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

} // namespace

void clear(MainDB& db) {
    db.exec(QStringLiteral("Delete From ScrubMaster"));
}

QString insertStatement() {
    return QStringLiteral("Insert into ScrubMaster (ID_Claim_Master, DoS, PatientName, Amount, "
                          "Field, Description) Values (:ClaimID, :DoS, :PatientName, :Amount, "
                          ":Field, :Description)");
}

std::vector<Stored> all(MainDB& db) {
    std::vector<Stored> rows;
    forEach(db, [&rows](const Stored& s) { rows.push_back(s); });
    return rows;
}

void forEach(MainDB& db, const std::function<void(const Stored&)>& visit) {
    // A plain scan of the keyless table returns the rows in the order they were written.
    db.selectEach(QStringLiteral("Select ID_Claim_Master, DoS, PatientName, Amount, Field, "
                                 "Description From ScrubMaster"),
                  {}, [&visit](Row&& r) {
                      visit({r.valueAt(0).toString(), r.valueAt(1).toString(),
                             r.valueAt(2).toString(), r.valueAt(3).toString(),
                             r.valueAt(4).toString(), r.valueAt(5).toString()});
                  });
}

QStringList claimKeys(MainDB& db) {
    QSqlQuery q = db.exec(QStringLiteral("Select distinct ID_Claim_Master from ScrubMaster"));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

std::vector<ListRow> listRows(MainDB& db) {
    // Field orders the list; the further keys only make the order of equal codes stable.
    QSqlQuery q = db.exec(QStringList{
        QStringLiteral("Select ScrubMaster.ID_Claim_Master, ScrubMaster.DoS, "
                       "ScrubMaster.PatientName, ScrubMaster.Amount, ScrubMaster.Field, "
                       "ScrubMaster.Description, Claim.edt_2"),
        QStringLiteral("From ScrubMaster, Claim"),
        QStringLiteral("Where ScrubMaster.ID_Claim_Master = Claim.ID_Claim"),
        QStringLiteral("Order by ScrubMaster.Field, ScrubMaster.PatientName, "
                       "ScrubMaster.ID_Claim_Master, ScrubMaster.Description")});
    std::vector<ListRow> rows;
    while (q.next())
        rows.push_back({storedFrom(q), q.value(6).toString()});
    return rows;
}

} // namespace z6::ScrubFindings
