#include "scrub/Scrubber.h"

#include "data/DateText.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "scrub/ScrubFindings.h"

#include <QSqlError>

namespace z6 {

namespace {

[[noreturn]] void fail(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    throw DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The savepoint that keeps one claim's findings together inside a bulk run.
const QString kSavepoint = QStringLiteral("scrub_claim");

} // namespace

struct Scrubber::Claim {
    QString key;
    QString serviceDate;
    QString patientName;
    QString totalCharges;
    QStringList values; // aligned with ScrubRules::columns()
};

Scrubber::Scrubber(MainDB& db) : Scrubber(db, SettingsRow(db).formType() == 2) {}

Scrubber::Scrubber(MainDB& db, bool form0212) : m_db(db), m_form0212(form0212) {}

Scrubber::~Scrubber() = default;

bool Scrubber::read(const QString& claimKey, Claim& claim) {
    const QStringList& cols = ScrubRules::columns();
    if (!m_read) {
        QStringList select = {QStringLiteral("ID_Claim"), QStringLiteral("ServiceDate"),
                              QStringLiteral("edt_2"), QStringLiteral("edt_28")};
        for (int i = 0; i < cols.size(); ++i) {
            const QString actual = m_db.resolveColumn(QStringLiteral("Claim"), cols[i]);
            if (actual.isEmpty())
                throw DbError(QStringLiteral("The Claim table has no column %1.").arg(cols[i]));
            select << actual;
            m_index.insert(cols[i], i);
            m_index.insert(cols[i].toLower(), i);
        }
        m_read = std::make_unique<QSqlQuery>(m_db.database());
        m_read->setForwardOnly(true);
        if (!m_read->prepare(QStringLiteral("Select %1 From Claim Where ID_Claim = :ClaimID")
                                 .arg(select.join(QStringLiteral(", ")))))
            fail(*m_read);
    }
    m_read->bindValue(QStringLiteral(":ClaimID"), claimKey);
    if (!m_read->exec())
        fail(*m_read);
    if (!m_read->next()) {
        m_read->finish();
        return false;
    }
    claim.key = textOf(m_read->value(0));
    const QString stored = textOf(m_read->value(1));
    const QDate serviceDate = DateText::fromIso(stored);
    claim.serviceDate = serviceDate.isValid() ? DateText::toDisplay(serviceDate) : stored;
    claim.patientName = textOf(m_read->value(2));
    claim.totalCharges = textOf(m_read->value(3));
    claim.values.resize(cols.size());
    for (int i = 0; i < cols.size(); ++i)
        claim.values[i] = textOf(m_read->value(4 + i));
    m_read->finish();
    return true;
}

std::optional<std::vector<ScrubRules::Finding>> Scrubber::evaluate(const QString& claimKey) {
    Claim claim;
    if (!read(claimKey, claim))
        return std::nullopt;
    return evaluate(claim);
}

std::vector<ScrubRules::Finding> Scrubber::evaluate(const Claim& claim) const {
    return ScrubRules::evaluate(
        [&](const QString& c) {
            auto it = m_index.constFind(c);
            if (it == m_index.constEnd())
                it = m_index.constFind(c.toLower());
            return it == m_index.constEnd() ? QString() : claim.values.at(*it);
        },
        m_form0212);
}

void Scrubber::write(const Claim& claim, const std::vector<ScrubRules::Finding>& findings) {
    if (findings.empty())
        return;
    if (!m_insert) {
        m_insert = std::make_unique<QSqlQuery>(m_db.database());
        if (!m_insert->prepare(ScrubFindings::insertStatement()))
            fail(*m_insert);
    }
    const QString patient =
        claim.patientName.isEmpty() ? QStringLiteral("(No patient Name)") : claim.patientName;
    const QString amount = claim.totalCharges.isEmpty() ? QStringLiteral("(no amount)")
                                                        : QLatin1Char('$') + claim.totalCharges;
    for (const auto& f : findings) {
        m_insert->bindValue(QStringLiteral(":ClaimID"), claim.key);
        m_insert->bindValue(QStringLiteral(":DoS"), claim.serviceDate);
        m_insert->bindValue(QStringLiteral(":PatientName"), patient);
        m_insert->bindValue(QStringLiteral(":Amount"), amount);
        m_insert->bindValue(QStringLiteral(":Field"), f.code.left(ScrubFindings::FieldWidth));
        m_insert->bindValue(QStringLiteral(":Description"), f.description);
        if (!m_insert->exec())
            fail(*m_insert);
    }
}

bool Scrubber::scrubClaim(const QString& claimKey) {
    Claim claim;
    if (!read(claimKey, claim))
        return false;
    const auto findings = evaluate(claim);
    Transaction tx(m_db);
    write(claim, findings);
    tx.commit();
    return true;
}

Scrubber::Outcome Scrubber::scrubClaims(const QStringList& claimKeys, const Progress& progress) {
    Outcome outcome;
    Transaction tx(m_db);
    if (!m_db.tableExists(QStringLiteral("ScrubMaster")))
        Schema::prepareScrubMaster(m_db);
    ScrubFindings::clear(m_db);
    bool inClaim = false;
    try {
        int done = 0;
        for (const QString& key : claimKeys) {
            Claim claim;
            if (read(key, claim)) {
                const auto findings = evaluate(claim);
                m_db.exec(QStringLiteral("SAVEPOINT ") + kSavepoint);
                inClaim = true;
                write(claim, findings);
                m_db.exec(QStringLiteral("RELEASE ") + kSavepoint);
                inClaim = false;
                ++outcome.scrubbed;
            } else {
                outcome.missing << key;
            }
            if (progress)
                progress(++done, int(claimKeys.size()));
        }
    } catch (...) {
        // Keep what was written before the failing claim, as a partial run should.
        if (inClaim)
            m_db.exec(QStringLiteral("ROLLBACK TO ") + kSavepoint);
        tx.commit();
        throw;
    }
    tx.commit();
    return outcome;
}

Scrubber::Outcome Scrubber::rescrub(const Progress& progress) {
    return scrubClaims(ScrubFindings::claimKeys(m_db), progress);
}

} // namespace z6
