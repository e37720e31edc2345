#include "x12/X837Run.h"

#include "batch/ClaimStatus.h"
#include "data/DbError.h"
#include "data/JobContext.h"
#include "data/MainDB.h"
#include "data/PageCache.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "x12/X837Writer.h"

#include <QHash>

namespace z6::x12 {

namespace {

// Claims read per statement: the rows of one round are all that is held besides the file.
constexpr qsizetype KeysPerRound = 250;

ProviderNames providerNames(MainDB& db) {
    ProviderNames names;
    const auto collect = [&](const QString& table) {
        if (!db.tableExists(table))
            return;
        RecordTable(db, table).forEach({}, [&names](Row&& r) {
            const QString npi = r.text(QStringLiteral("NPINumber")).trimmed();
            const QString name = r.text(QStringLiteral("Name")).trimmed();
            if (!npi.isEmpty() && !name.isEmpty() && !names.contains(npi))
                names.insert(npi, name);
        });
    };
    collect(QStringLiteral("RenProvider"));
    collect(QStringLiteral("Provider"));
    return names;
}

// Payer IDs of the payer list by name in capitals, for the other plan of box 9d.
QHash<QString, QString> payerIds(MainDB& db) {
    QHash<QString, QString> ids;
    if (!db.tableExists(QStringLiteral("Insurance")))
        return ids;
    RecordTable(db, QStringLiteral("Insurance")).forEach({}, [&ids](Row&& r) {
        const QString name = r.text(QStringLiteral("Name")).trimmed().toUpper();
        const QString id = r.text(QStringLiteral("PayorID")).trimmed();
        if (!name.isEmpty() && !id.isEmpty() && !ids.contains(name))
            ids.insert(name, id);
    });
    return ids;
}

} // namespace

QStringList findingLines(const std::vector<ClaimFindings>& leftOut) {
    QStringList out;
    for (const ClaimFindings& c : leftOut)
        for (const auto& f : c.findings)
            out << QStringLiteral("%1  %2  %3  %4")
                       .arg(c.claimKey, c.patientName, f.code, f.description);
    return out;
}

X837Outcome writeFile(MainDB& db, const KeyList& keys, const QString& path,
                      OutputFile::Existing existing, JobContext* job, const QDateTime& when) {
    if (existing == OutputFile::Existing::Append)
        throw Error(QStringLiteral("An 837P file is one interchange; claims cannot be appended "
                                   "to one."));
    OutputFile::checkTarget(path, existing);
    if (const auto missing = RecordTable(db, QStringLiteral("Claim")).firstMissing(keys))
        throw Error(QStringLiteral("Claim %1 does not exist; nothing was written.").arg(*missing));

    // Claims are read and marked in the order named, not as stored: a larger cache reads each
    // page once (the same setting the batch file run uses).
    const PageCache cache(db, 32768, false, qint64(32) << 20);
    // The write lock is held from here on: the control number read now is the one this file
    // uses, and no other workstation can take it before it is moved on.
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE Setting SET ID_Setting = ID_Setting WHERE 1 = 0"));
    const X837Settings settings = X837Settings::read(db);
    if (const QStringList problems = settings.problems(); !problems.isEmpty())
        throw Error(QStringLiteral("The Electronic Claims settings are not complete:\n%1")
                        .arg(problems.join(QLatin1Char('\n'))));
    const bool form0212 = SettingsRow(db).formType() != 1;
    const ProviderNames names = providerNames(db);
    const QHash<QString, QString> otherPayers = payerIds(db);

    if (job) {
        job->setText(QStringLiteral("Checking and writing %1 claims").arg(keys.size()));
        job->setProgress(0, int(keys.size()));
    }
    X837Outcome outcome;
    X837Writer writer(settings, when);
    writer.reserve(std::min(keys.size(), KeysPerRound));
    // The file takes the envelope now and each round's claims as they are written; it stays
    // beside its target (and goes if no claim is written) until the marks are stored.
    OutputFile file(path, existing);
    file.open();
    file.write(writer.envelope());
    X837ClaimReader reader(db, form0212);
    // Read once: the clock's zone is looked up on disk each time the date is asked for.
    const QDate today = QDate::currentDate();
    KeyList seen(true);
    for (qsizetype from = 0; from < keys.size(); from += KeysPerRound) {
        const QStringList round = keys.mid(from, KeysPerRound);
        QHash<QString, X837Claim> byKey;
        byKey.reserve(round.size());
        QStringList primaries;
        reader.read(round, [&](X837Claim&& c) {
            if (c.isSecondary())
                primaries << owned(c.primaryKey);
            QString key = c.key.toUpper();
            byKey.emplace(std::move(key), std::move(c));
        });
        QHash<QString, X837Claim> primaryByKey;
        if (!primaries.isEmpty())
            reader.read(primaries, [&](X837Claim&& c) {
                QString key = c.key.toUpper();
                primaryByKey.emplace(std::move(key), std::move(c));
            });
        for (const QString& key : round) {
            if (!seen.add(key))
                continue;
            const auto it = byKey.find(key.toUpper());
            if (it == byKey.end())
                continue; // deleted since the check above
            X837Claim& c = *it;
            if (c.hasOtherInsurance())
                c.otherPayerId = otherPayers.value(c.otherPlan.toUpper());
            const auto p = c.isSecondary() ? primaryByKey.constFind(c.primaryKey.toUpper())
                                           : primaryByKey.constEnd();
            const X837Claim* primary = p == primaryByKey.constEnd() ? nullptr : &*p;
            // Each name is split once, for the checks and the file.
            const ClaimNames split = splitNames(c, primary);
            auto findings = checkClaim(c, primary, split, names, today);
            if (!findings.empty()) {
                outcome.leftOut.push_back({owned(c.key), owned(c.patientName),
                                           owned(c.accountNumber), std::move(findings)});
                continue;
            }
            writer.addClaim(c, primary, split, names);
            outcome.written << owned(c.key);
        }
        file.write(writer.body());
        writer.bodyWritten();
        if (job) {
            job->setProgress(int(std::min(keys.size(), from + KeysPerRound)));
            job->throwIfCancelled();
        }
    }
    if (outcome.written.isEmpty())
        return outcome; // the file goes unwritten

    file.write(writer.trailers());
    file.flush();
    if (job)
        job->throwIfCancelled();
    // The marks and the next control number wait in the open transaction until the file is in
    // place: a file that cannot be put there leaves both as they were.
    ClaimStatus::set(db, outcome.written, ClaimStatus::Batched);
    db.exec(QStringLiteral("UPDATE Setting SET X12NextControlNumber = :n"),
            {{QStringLiteral(":n"), X837Settings::following(settings.nextControlNumber)}});
    file.commit();
    try {
        tx.commit();
    } catch (const Error& e) {
        const bool removed = file.revertCommit();
        throw Error(removed ? QStringLiteral("%1\nNothing was written to %2.")
                                  .arg(e.message(), file.displayPath())
                            : QStringLiteral("%1\n%2 holds the claims, but they are not marked "
                                             "as sent and the control number did not move on.")
                                  .arg(e.message(), file.displayPath()));
    }
    outcome.controlNumber = settings.nextControlNumber;
    outcome.path = file.displayPath();
    return outcome;
}

} // namespace z6::x12
