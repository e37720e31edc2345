#include "claims/ReferenceWriteBack.h"

#include "claims/ClaimStore.h"
#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/RecordTable.h"

#include <optional>

namespace z6 {

namespace {

bool filled(const Row& claim, const char* column) {
    return !claim.isBlank(QLatin1String(column));
}

// A claim value as the record column takes it: dates as dates, codes as numbers, texts as
// texts (empty stays empty).
QVariant recordValue(const Row& claim, const char* column) {
    const QString col = QLatin1String(column);
    const QVariant v = claim.value(col);
    switch (ClaimColumns::kindOf(col)) {
    case ClaimColumns::Kind::Date: {
        const QDate d = DateText::toDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ClaimColumns::Kind::Code:
        return v.toInt();
    default:
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
}

// Both sides as the text comparison sees them (dates as MM/DD/YYYY, empty and null alike).
QString comparable(const QVariant& v, bool isCode) {
    if (v.isNull())
        return isCode ? QStringLiteral("0") : QString();
    if (v.typeId() == QMetaType::QDate)
        return DateText::toDisplay(v.toDate());
    if (isCode) {
        const QString t = v.toString().trimmed();
        return t.isEmpty() ? QStringLiteral("0") : QString::number(t.toInt());
    }
    return v.toString();
}

// The look-up of the referring provider: by NPI, else by qualifier and ID, else by name.
std::vector<WriteBackPair> refProviderLookup(const Row& claim) {
    if (filled(claim, "edt_17b"))
        return {{"NPINumber", "edt_17b"}};
    if (filled(claim, "edt_17a_1") && filled(claim, "edt_17a"))
        return {{"NonNPICode", "edt_17a_1"}, {"ID_Number", "edt_17a"}};
    return {{"Name", "edt_17"}};
}

bool hasData(const Row& claim, const QString& table) {
    if (table == QLatin1String("RefProvider"))
        return filled(claim, "edt_17b") ||
               (filled(claim, "edt_17a_1") && filled(claim, "edt_17a")) || filled(claim, "edt_17");
    if (table == QLatin1String("Provider"))
        return filled(claim, "edt_33_1") && filled(claim, "edt_33_2");
    if (table == QLatin1String("Facility"))
        return filled(claim, "edt_32_1") && filled(claim, "edt_32_2");
    if (table == QLatin1String("Insurance"))
        return filled(claim, "edt_Title_1") && filled(claim, "edt_Title_2");
    return filled(claim, "edt_2") && filled(claim, "edtD_3");
}

} // namespace

ReferenceWriteBack::ReferenceWriteBack(MainDB& db, const ClaimEdition& edition, Ask ask)
    : m_db(db), m_edition(edition), m_ask(std::move(ask)) {}

namespace {

Row storedClaim(MainDB& db, const QString& claimKey) {
    auto claim = ClaimStore::readClaim(db, claimKey);
    if (!claim)
        throw Error(QStringLiteral("Claim %1 not found.").arg(claimKey));
    return std::move(*claim);
}

} // namespace

void ReferenceWriteBack::run(const QString& claimKey) {
    m_report.clear();
    // Read once: each step changes only its own link column, kept up to date in the row.
    Row claim = storedClaim(m_db, claimKey);
    int step = 1;
    for (const WriteBackBlock& block : m_edition.writeBack)
        runBlock(claimKey, claim, block, step++);
    if (m_edition.writeBackCodes)
        runCodes(claim);
}

void ReferenceWriteBack::runPatientStep(const QString& claimKey) {
    m_report.clear();
    for (const WriteBackBlock& block : m_edition.writeBack)
        if (qstrcmp(block.table, "Patient") == 0) {
            Row claim = storedClaim(m_db, claimKey);
            runBlock(claimKey, claim, block, 5);
        }
}

void ReferenceWriteBack::runBlock(const QString& claimKey, Row& claimRow,
                                  const WriteBackBlock& block, int) {
    const Row* claim = &claimRow;
    const QString table = QLatin1String(block.table);
    const QString linkColumn = QLatin1String(block.linkColumn);
    const QString link = claim->text(linkColumn).trimmed();
    const bool isPatient = table == QLatin1String("Patient");
    RecordTable records(m_db, table);

    // Each step is one commit of its own: a later failure keeps what this step wrote. A step
    // that writes one statement needs no transaction of its own (a server exchange each for
    // its start and end), but inside a caller's transaction it still gets its own level, so
    // that its failure undoes only itself.
    std::optional<Transaction> tx;
    const auto ownLevel = [&](bool statements) {
        if (!tx && (statements || m_db.transactionDepth() > 0))
            tx.emplace(m_db);
    };
    const auto done = [&] {
        if (tx)
            tx->commit();
    };
    ownLevel(false);
    auto setLink = [&](const QString& key, const QString& what) {
        if (key != link) {
            ClaimStore::setClaimLink(m_db, claimKey, linkColumn, key);
            claimRow.set(linkColumn, key.isEmpty() ? QVariant(QString()) : QVariant(key));
        }
        m_report << QStringLiteral("%1: %2").arg(table, what);
    };

    // (a) no data for the table: the claim is unlinked.
    if (!hasData(*claim, table)) {
        if (!link.isEmpty())
            setLink(QString(), QStringLiteral("unlinked"));
        done();
        return;
    }

    // (b) the matching record.
    const std::vector<WriteBackPair> lookup =
        table == QLatin1String("RefProvider") ? refProviderLookup(*claim) : block.lookup;
    std::vector<std::pair<QString, QVariant>> values;
    for (const WriteBackPair& p : lookup)
        values.emplace_back(QLatin1String(p.recordColumn), recordValue(*claim, p.claimColumn));
    const QString match = ClaimStore::findMatching(m_db, table, values);

    // The columns written into a record: the look-up columns, then the rest.
    auto writeRecord = [&](const QString& existingKey) {
        Row r;
        auto add = [&](const WriteBackPair& p) {
            r.set(QLatin1String(p.recordColumn), recordValue(*claim, p.claimColumn));
        };
        if (table != QLatin1String("RefProvider") && !isPatient)
            for (const WriteBackPair& p : block.lookup)
                add(p);
        for (const WriteBackPair& p : block.written)
            add(p);
        if (table == QLatin1String("Provider")) {
            const bool po = filled(*claim, "edt_provider_po_street");
            r.set(QStringLiteral("PO_Box_Checks"), po ? QStringLiteral("Y") : QStringLiteral("N"));
            for (const WriteBackPair& p :
                 std::initializer_list<WriteBackPair>{{"PO_Street", "edt_provider_po_street"},
                                                      {"PO_City", "edt_provider_po_city"},
                                                      {"PO_State", "edt_provider_po_state"},
                                                      {"PO_Zip", "edt_provider_po_zip"}})
                r.set(QLatin1String(p.recordColumn),
                      po ? recordValue(*claim, p.claimColumn) : QVariant(QString()));
        }
        if (isPatient)
            r.set(QStringLiteral("IsActive"), QStringLiteral("Y"));
        // The record and the claim's link to it are written together.
        ownLevel(true);
        if (existingKey.isEmpty()) {
            const QString key = records.insert(r);
            setLink(key, QStringLiteral("created"));
        } else {
            records.update(existingKey, r);
            setLink(existingKey, QStringLiteral("updated"));
        }
    };

    // (c) no link, or a link to nothing: link the match or create a record.
    // The match was just read, so a link to it names a row without another look.
    const bool linkNamesRow = !link.isEmpty() && (link == match || records.byKey(link).has_value());
    if (!linkNamesRow) {
        if (!match.isEmpty())
            setLink(match, QStringLiteral("linked"));
        else
            writeRecord(QString());
        done();
        return;
    }

    // (d) linked to a record R.
    bool differs = match.isEmpty();
    if (!differs && isPatient && m_edition.patientComparesAll) {
        // The patient found by name and birth date must agree with the claim in the whole
        // comparison set, or the question is asked as if none matched.
        const auto m = records.byKey(match);
        for (const WriteBackPair& p : m_edition.patientSet()) {
            const bool isCode =
                ClaimColumns::kindOf(QLatin1String(p.claimColumn)) == ClaimColumns::Kind::Code;
            if (comparable(m->value(QLatin1String(p.recordColumn)), isCode) !=
                comparable(recordValue(*claim, p.claimColumn), isCode)) {
                differs = true;
                break;
            }
        }
    }
    if (!differs) {
        if (match != link)
            setLink(match, QStringLiteral("linked"));
        done();
        return;
    }
    // Nothing may wait for a person inside an open transaction.
    done();
    const Answer answer = m_ask ? m_ask(table) : Answer::Leave;
    if (answer == Answer::Leave) {
        m_report << QStringLiteral("%1: left").arg(table);
        return;
    }
    tx.reset();
    writeRecord(answer == Answer::Update ? link : QString());
    done();
}

void ReferenceWriteBack::runCodes(const Row& claim) {
    const QString diagnosisTable =
        claim.text(QStringLiteral("edt_21_icd_ind")).trimmed() == QLatin1String("0")
            ? QStringLiteral("DiagnosisICD10")
            : QStringLiteral("Diagnosis");
    auto addCodes = [&](const QString& table, const QStringList& boxes, const QString& label) {
        QStringList codes;
        for (const QString& box : boxes) {
            const QString code = claim.text(box);
            if (!code.trimmed().isEmpty() && !codes.contains(code))
                codes << code;
        }
        // Which are there already, in one look-up; a transaction only when some are not.
        const QStringList missing = ClaimStore::missingCodes(m_db, table, codes);
        if (missing.isEmpty())
            return;
        Transaction tx(m_db);
        for (const QString& code : missing) {
            ClaimStore::insertCode(m_db, table, code);
            m_report << QStringLiteral("%1: added %2").arg(label, code);
        }
        tx.commit();
    };
    addCodes(diagnosisTable, m_edition.diagnosisBoxes, diagnosisTable);
    QStringList procedures;
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n)
        procedures << ClaimColumns::line(QStringLiteral("edt_24d_"), n);
    addCodes(QStringLiteral("ProcedureCode"), procedures, QStringLiteral("ProcedureCode"));
}

} // namespace z6
