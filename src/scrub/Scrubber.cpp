#include "scrub/Scrubber.h"

#include "common/Log.h"

#include "data/DateText.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "scrub/ScrubFindings.h"

#include <QSqlError>

#include <optional>

namespace z6 {

namespace {

[[noreturn]] void fail(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    throw DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Claims read by one statement in a bulk run.
constexpr int kChunk = 200;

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

QSqlQuery& Scrubber::readStatement(int keys) {
    auto& slot = m_reads[keys];
    if (slot)
        return *slot;
    const QStringList& cols = ScrubRules::columns();
    if (m_selectList.isEmpty()) {
        QStringList select = {QStringLiteral("ID_Claim"), QStringLiteral("ServiceDate"),
                              QStringLiteral("edt_2"), QStringLiteral("edt_28")};
        for (int i = 0; i < cols.size(); ++i) {
            const QString actual = m_db.resolveColumn(QStringLiteral("Claim"), cols[i]);
            if (actual.isEmpty())
                throw DbError(QStringLiteral("The Claim table has no column %1.").arg(cols[i]));
            select << actual;
        }
        m_selectList = select.join(QStringLiteral(", "));
    }
    QStringList marks;
    for (int i = 0; i < keys; ++i)
        marks << QStringLiteral("?");
    slot = std::make_unique<QSqlQuery>(m_db.database());
    slot->setForwardOnly(true);
    const QString sql =
        keys == 1 ? QStringLiteral("Select %1 From Claim Where ID_Claim = ?").arg(m_selectList)
                  : QStringLiteral("Select %1 From Claim Where ID_Claim in (%2)")
                        .arg(m_selectList, marks.join(QLatin1Char(',')));
    if (!slot->prepare(sql))
        fail(*slot);
    return *slot;
}

void Scrubber::read(const QStringList& claimKeys, QHash<QString, Claim>& claims) {
    QSqlQuery& q = readStatement(int(claimKeys.size()));
    for (int i = 0; i < claimKeys.size(); ++i)
        q.bindValue(i, claimKeys[i]);
    if (!q.exec())
        fail(q);
    const int count = int(ScrubRules::columns().size());
    while (q.next()) {
        Claim claim;
        claim.key = textOf(q.value(0));
        const QString stored = textOf(q.value(1));
        const QDate serviceDate = DateText::fromIso(stored);
        claim.serviceDate = serviceDate.isValid() ? DateText::toDisplay(serviceDate) : stored;
        claim.patientName = textOf(q.value(2));
        claim.totalCharges = textOf(q.value(3));
        claim.values.resize(count);
        for (int i = 0; i < count; ++i)
            claim.values[i] = textOf(q.value(4 + i));
        claims.insert(claim.key, std::move(claim));
    }
    q.finish();
}

bool Scrubber::read(const QString& claimKey, Claim& claim) {
    QHash<QString, Claim> found;
    read(QStringList{claimKey}, found);
    auto it = found.find(claimKey);
    if (it == found.end())
        return false;
    claim = std::move(*it);
    return true;
}

std::vector<ScrubRules::Finding> Scrubber::evaluate(const Claim& claim) const {
    return ScrubRules::evaluate(claim.values, m_form0212);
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
    return scrubClaims(KeyList::fromList(claimKeys), progress);
}

Scrubber::Outcome Scrubber::scrubClaims(const KeyList& claimKeys, const Progress& progress) {
    Outcome outcome;
    Transaction tx(m_db);
    if (!m_db.tableExists(QStringLiteral("ScrubMaster")))
        Schema::prepareScrubMaster(m_db);
    ScrubFindings::clear(m_db);
    try {
        int done = 0;
        QHash<QString, Claim> chunk;
        QStringList chunkKeys;
        for (qsizetype i = 0; i < claimKeys.size(); ++i) {
            // Claims are read a chunk at a time, and scrubbed in the order given.
            if (done % kChunk == 0) {
                chunk.clear();
                chunkKeys = claimKeys.mid(done, kChunk);
                read(chunkKeys, chunk);
            }
            const QString& key = chunkKeys.at(done % kChunk);
            auto it = chunk.constFind(key);
            if (it != chunk.constEnd()) {
                const Claim& claim = *it;
                const auto findings = evaluate(claim);
                // A claim's findings are written together or not at all (one row needs no help):
                // an inner level of the run's transaction.
                std::optional<Transaction> together;
                if (findings.size() > 1)
                    together.emplace(m_db);
                write(claim, findings);
                if (together)
                    together->commit();
                ++outcome.scrubbed;
            } else {
                outcome.missing << key;
            }
            ++done;
            if (progress)
                progress(done, int(claimKeys.size()));
        }
    } catch (const Cancelled&) {
        // Stopped by the user: the findings go back to what they were before the run.
        throw;
    } catch (...) {
        qCWarning(log::scrub) << "scrub run stopped after" << outcome.scrubbed << "claims";
        // Keep what was written before the failing claim (its own level is undone already),
        // as a partial run should.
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
