#include "x12/Import837.h"

#include "common/Money.h"
#include "data/ClaimColumns.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "x12/X837Codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace z6::Import837 {

namespace {

using x12::ClaimRecord;
using F = ClaimRecord::Field;
using L = ClaimRecord::LineField;

const QString& kSignatureOnFile = x12::codes::signatureOnFile;

QVariant dateOf(const QString& ccyymmdd) {
    if (ccyymmdd.size() != 8)
        return QVariant(QMetaType(QMetaType::QDate));
    const QDate d(ccyymmdd.left(4).toInt(), ccyymmdd.mid(4, 2).toInt(), ccyymmdd.mid(6, 2).toInt());
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QString digits(const QString& text) {
    QString out;
    for (QChar ch : text)
        if (ch.isDigit())
            out += ch;
    return out;
}

// Amounts were checked while reading; kept with two decimals as every amount box is.
QString money(const QString& amount) {
    return Money::parseOrZero(amount).toString();
}

// Parts joined by the separator; empty parts at the end are left out ("SMITH,JANE" rather
// than "SMITH,JANE," for a name without middle initial).
QString joined(const QStringList& parts, const QString& separator) {
    QStringList kept = parts;
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    return kept.join(separator);
}

// A diagnosis code as box 21 shows it: a point after the third character of a longer code.
QString diagnosis(const QString& code) {
    if (code.size() <= 3 || code.contains(QLatin1Char('.')))
        return code;
    return code.left(3) + QLatin1Char('.') + code.mid(3);
}

// Pointers "1:3" as the edition writes them: letters on the 02/12 form, digits on 08/05.
QString pointers(const QString& numbers, bool letters) {
    QString out;
    for (const QString& p : numbers.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const int n = p.toInt();
        if (letters)
            out += QChar(QLatin1Char('A').unicode() + n - 1);
        else
            out += QString::number(n);
    }
    return out;
}

// Box 1 for a claim filing indicator (SBR09): Medicare, Medicaid, Tricare, CHAMPVA, group
// health plans (commercial, HMO, PPO, Blue Cross...), FECA; anything else is "Other".
int insuranceType(const QString& filing, bool medicareByName) {
    static const QHash<QString, int> box1 = {
        {QStringLiteral("MA"), 1}, {QStringLiteral("MB"), 1}, {QStringLiteral("MC"), 2},
        {QStringLiteral("CH"), 3}, {QStringLiteral("VA"), 4}, {QStringLiteral("CI"), 5},
        {QStringLiteral("HM"), 5}, {QStringLiteral("BL"), 5}, {QStringLiteral("12"), 5},
        {QStringLiteral("13"), 5}, {QStringLiteral("14"), 5}, {QStringLiteral("15"), 5},
        {QStringLiteral("16"), 5}, {QStringLiteral("17"), 5}, {QStringLiteral("LM"), 5},
        {QStringLiteral("OF"), 6}};
    if (const auto it = box1.constFind(filing); it != box1.constEnd())
        return *it;
    return medicareByName ? 1 : 7;
}

// Sex as box 3 and 11a tick it; nothing ticked when the file does not say.
QVariant sexCode(const QString& dmg03) {
    const QString s = dmg03.toUpper();
    if (s == QLatin1String("M"))
        return 1;
    if (s == QLatin1String("F"))
        return 2;
    return QVariant();
}

// Box 19 in its two boxes: the first line takes what fits (35 characters, cut at a blank).
std::pair<QString, QString> splitNote(const QString& note) {
    constexpr int First = 35;
    if (note.size() <= First)
        return {note, QString()};
    qsizetype cut = note.lastIndexOf(QLatin1Char(' '), First);
    if (cut <= 0)
        cut = First;
    return {note.left(cut).trimmed(), note.mid(cut).trimmed()};
}

Row mapOne(const ClaimRecord& r, int formType) {
    const auto& header = ClaimColumns::header();
    Row c(header, QVector<QVariant>(header->names.size()));
    const auto put = [&c](const char* column, const QVariant& v) {
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return;
        c.set(QLatin1String(column), v);
    };
    const auto f = [&r](int i) -> const QString& { return r[i]; };
    const auto& e = r.extra;
    const bool letters = formType != 1;

    put("isActive", QStringLiteral("Y"));
    const QVariant firstDate = f(ClaimRecord::lineField(1, L::ServiceFrom)).isEmpty()
                                   ? QVariant(QDate::currentDate())
                                   : dateOf(f(ClaimRecord::lineField(1, L::ServiceFrom)));
    put("ServiceDate", firstDate);
    put("edD_31_3", firstDate);

    put("edt_Title_1", f(F::PayerName));
    put("edt_Title_2", f(F::PayerStreet1));
    put("edt_Title_2a", f(F::PayerStreet2));
    put("edt_Title_City", f(F::PayerCity));
    put("edt_Title_State", f(F::PayerState));
    put("edt_Title_Zip", f(F::PayerZip));
    put("PayorID", e.payerId);
    const QString filing = f(F::ClaimFilingCode).toUpper();
    put("chk_1",
        insuranceType(filing, f(F::PayerName).trimmed().toUpper() == QLatin1String("MEDICARE")));
    put("edt_1a", f(F::SubscriberId));

    const bool self = f(F::Relationship).trimmed().toUpper() == QLatin1String("SELF");
    const auto street = [&](int first) {
        return joined({f(first).trimmed(), f(first + 1).trimmed()}, QStringLiteral(" "));
    };
    if (!self) {
        put("edt_2", joined({f(F::PatientLast), f(F::PatientFirst), f(F::PatientMiddle)},
                            QStringLiteral(",")));
        put("edtD_3", dateOf(f(F::PatientBirth)));
        put("chk_3", sexCode(f(F::PatientSex)));
        put("edt_5", street(F::PatientStreet1));
        put("edt_5_City", f(F::PatientCity));
        put("edt_st_1", f(F::PatientState));
        put("edt_5_Zip", f(F::PatientZip));
        const QString rel = f(F::PatientRelationship).trimmed().toUpper();
        if (rel == QLatin1String("SPOUSE")) {
            put("chk_6", 2);
            put("chk_8_1", 2);
        } else if (rel == QLatin1String("CHILD")) {
            put("chk_6", 3);
            put("chk_8_1", 3);
        } else {
            put("chk_6", 4);
            put("chk_8_1", 3);
        }
    } else {
        put("edt_2", joined({f(F::SubscriberLast), f(F::SubscriberFirst), f(F::SubscriberMiddle)},
                            QStringLiteral(",")));
        put("edtD_3", dateOf(f(F::SubscriberBirth)));
        put("chk_3", sexCode(f(F::SubscriberSex)));
        put("edt_5", street(F::SubscriberStreet1));
        put("edt_5_City", f(F::SubscriberCity));
        put("edt_st_1", f(F::SubscriberState));
        put("edt_5_Zip", f(F::SubscriberZip));
        put("chk_6", 1);
        put("chk_8_1", 3);
    }
    put("edt_4", joined({f(F::SubscriberLast), f(F::SubscriberFirst), f(F::SubscriberMiddle)},
                        QStringLiteral(",")));
    put("edt_7", street(F::SubscriberStreet1));
    put("edt_7_City", f(F::SubscriberCity));
    put("edt_st_2", f(F::SubscriberState));
    put("edt_7_Zip", f(F::SubscriberZip));
    // Box 11a is the insured's, whoever the patient is.
    put("edtD_11a", dateOf(f(F::SubscriberBirth)));
    put("chk_11a", sexCode(f(F::SubscriberSex)));
    put("edt_11", e.groupNumber);
    put("edt_11c", e.groupName);
    if (!e.otherClaimId.isEmpty()) {
        put("edt_11b_qualifier", e.otherClaimQualifier);
        put("edt_11b_OtherClaimID", e.otherClaimId);
    }
    // Boxes 9 to 9d and 11d: the other payer of the claim (on a secondary claim, the primary).
    if (e.otherPayer) {
        put("edt_9", e.otherInsuredName);
        put("edt_9a", e.otherGroup.isEmpty() ? e.otherInsuredId : e.otherGroup);
        put("edt_9d", e.otherPlan.isEmpty() ? e.otherPayerName : e.otherPlan);
        put("chk_11d", 1);
    }

    // Box 10 and the accident state.
    const QStringList causes = e.causes.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    put("chk_10_1", causes.contains(QLatin1String("EM")) ? 1 : 2);
    put("chk_10_2", causes.contains(QLatin1String("AA")) ? 1 : 2);
    put("chk_10_3", causes.contains(QLatin1String("OA")) ? 1 : 2);
    put("edt_st_3", e.accidentState);

    put("edtD_14", dateOf(e.date14));
    put("edtD_15", dateOf(e.date15));
    if (letters) {
        put("edt_14_qualifier", e.qualifier14);
        put("edt_15_qualifier", e.qualifier15);
    }
    put("edtD_16_1", dateOf(e.disabledFrom));
    put("edtD_16_2", dateOf(e.disabledTo));
    put("edtD_18_1", dateOf(e.admitted));
    put("edtD_18_2", dateOf(e.discharged));
    if (!e.box17.name.isEmpty() || !e.box17.npi.isEmpty()) {
        if (letters)
            put("edt_17_qualifier", e.box17.qualifier);
        put("edt_17", e.box17.name);
        put("edt_17b", e.box17.npi);
        put("edt_17a_1", e.box17.otherQualifier);
        put("edt_17a", e.box17.otherId);
    }
    const auto [note1, note2] = splitNote(e.note);
    put("edt_19_1", note1);
    put("edt_19", note2);
    if (!e.frequency.isEmpty() && e.frequency != QLatin1String("1")) {
        put("edt_22_1", e.frequency);
        put("edt_22_2", e.originalReference);
    }
    put("edt_23", e.priorAuthorization);

    for (int i = 0; i < r.diagnoses.size() && i < ClaimRecord::MaxDiagnoses; ++i)
        put(x12::codes::diagnosisColumns[size_t(i)], diagnosis(r.diagnoses.at(i)));
    if (!r.icdIndicator.isEmpty())
        put("edt_21_icd_ind", r.icdIndicator);

    const int used = std::min<int>(int(r.lines.size()), ClaimRecord::LinesInFields);
    for (int n = 1; n <= used; ++n) {
        const ClaimRecord::ServiceLine& sl = r.lines[size_t(n - 1)];
        const auto lf = [&](L which) -> const QString& { return sl.field[size_t(which)]; };
        if (lf(L::Procedure).isEmpty())
            continue;
        const auto line = [&](const char* prefix, const QVariant& v) {
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                return;
            c.set(ClaimColumns::line(QLatin1String(prefix), n), v);
        };
        line("edtD_24a_", dateOf(lf(L::ServiceFrom)));
        line("edtD_24a_TO",
             dateOf(lf(L::ServiceTo).isEmpty() ? lf(L::ServiceFrom) : lf(L::ServiceTo)));
        line("edt_24b_",
             lf(L::PlaceOfService).isEmpty() ? e.placeOfService : lf(L::PlaceOfService));
        line("edt_24i_", sl.emergency);
        line("edt_24d_", lf(L::Procedure));
        line("edt_mod_1_", lf(L::Modifier1));
        line("edt_mod_2_", lf(L::Modifier2));
        line("edt_mod_3_", lf(L::Modifier3));
        line("edt_mod_4_", lf(L::Modifier4));
        line("edt_24f_", money(lf(L::Charge)));
        line("edt_24g_", lf(L::Units));
        line("edt_24e_", pointers(lf(L::Pointers), letters));
        if (letters) {
            line("edt_24_epsdt_", sl.epsdt ? QStringLiteral("Y") : QString());
            line("edt_24h_", sl.familyPlan ? QStringLiteral("Y") : QString());
        } else if (sl.epsdt || sl.familyPlan) {
            line("edt_24h_", sl.epsdt && sl.familyPlan ? QStringLiteral("B")
                             : sl.epsdt                ? QStringLiteral("E")
                                                       : QStringLiteral("F"));
        }
        line("edt_additional_", sl.drug);
        // The line's own rendering provider (2420A), else the claim's (2310B).
        const bool own = !sl.renderingNpi.isEmpty();
        line("edt_rendprov_npi_", own ? sl.renderingNpi : f(F::RenderingNpi));
        line("edt_rendprov_nonnpi_", own ? sl.renderingOtherId : f(F::RenderingOtherId));
        line("edt_idqualifier_", own ? sl.renderingQualifier : e.renderingQualifier);
        if (!sl.labCharges.isEmpty() && c.isBlank(QStringLiteral("edt_20"))) {
            put("chk_20", 1);
            put("edt_20", money(sl.labCharges));
        }
    }

    for (const auto& kind : x12::codes::taxIdKinds)
        if (f(F::BillingTaxIdKind) == QLatin1String(kind.text)) {
            put("chk_25", kind.box25);
            put("edt_25", f(F::BillingTaxId));
        }
    put("edt_26", f(F::AccountNumber));
    if (!f(F::TotalCharge).isEmpty()) {
        const Money total = Money::parseOrZero(f(F::TotalCharge));
        // A secondary claim's box 29 is what the primary payer paid (2320 AMT D).
        const bool secondary =
            !e.subscriberSbr01.isEmpty() && e.subscriberSbr01 != QLatin1String("P");
        const QString paidText =
            secondary && !e.otherPaid.isEmpty() ? e.otherPaid : f(F::AmountPaid);
        const Money paid = Money::parseOrZero(paidText);
        put("edt_28", total.toString());
        put("edt_29", paid.toString());
        put("edt_30", (total - paid).toString());
    }
    if (f(F::BenefitsSignature).toUpper() == QLatin1String("YES"))
        put("edt_13", kSignatureOnFile);
    if (e.releaseOfInformation == QLatin1String("Y")) {
        put("edt_12_1", kSignatureOnFile);
        put("edtD_12_2", firstDate);
    }
    if (f(F::ProviderSignature).toUpper() == QLatin1String("YES"))
        put("edt_31_1", kSignatureOnFile);
    put("chk_27", f(F::Assignment).toUpper() == QLatin1String("ASSIGNED") ? 1 : 2);

    const QString billingStreet = street(F::BillingStreet1);
    if (e.facility) {
        put("edt_32_1", e.facilityName);
        put("edt_32_2", joined({e.facilityStreet1.trimmed(), e.facilityStreet2.trimmed()},
                               QStringLiteral(" ")));
        put("edt_32_3", e.facilityCity);
        put("edt_32_5", e.facilityState);
        put("edt_32_6", e.facilityZip);
        put("edt_32_a", e.facilityNpi);
        put("edt_32_4", e.facilityOtherId);
    } else {
        put("edt_32_1", f(F::BillingName));
        put("edt_32_2", billingStreet);
        put("edt_32_3", f(F::BillingCity));
        put("edt_32_5", f(F::BillingState));
        put("edt_32_6", f(F::BillingZip));
        put("edt_32_a", f(F::BillingNpi));
    }
    put("edt_33_1", f(F::BillingName));
    put("edt_33_2", billingStreet);
    put("edt_33_City", f(F::BillingCity));
    put("edt_33_State", f(F::BillingState));
    put("edt_33_Zip", f(F::BillingZip));
    put("edt_33_4", digits(e.billingPhone));
    put("edt_provider_po_street", e.payToStreet);
    put("edt_provider_po_city", e.payToCity);
    put("edt_provider_po_state", e.payToState);
    put("edt_provider_po_zip", e.payToZip);
    put("edt_33_a", f(F::BillingNpi));

    // A value the box cannot hold is refused, not cut.
    const auto& columns = ClaimColumns::all();
    for (int i = 0; i < c.size() && i < int(columns.size()); ++i) {
        const auto& col = columns[size_t(i)];
        // The payer ID column is narrower than the payer IDs files carry (up to 80 characters);
        // it is a routing code, not a box of the form, and is kept whole.
        if (col.kind != ClaimColumns::Kind::Text || col.width <= 0 ||
            col.name == QLatin1String("PayorID"))
            continue;
        const QVariant& v = c.valueAt(i);
        if (v.typeId() == QMetaType::QString && v.toString().size() > col.width)
            throw x12::ReadError(
                r.segment, "CLM",
                QStringLiteral("claim %1: the value for %2 has %3 characters; the box holds %4")
                    .arg(f(F::AccountNumber).left(40), col.name)
                    .arg(v.toString().size())
                    .arg(col.width));
    }
    return c;
}

} // namespace

std::vector<Row> claimRows(const ClaimRecord& record, int formType) {
    const auto& lines = record.lines;
    const int per = ClaimRecord::LinesInFields;
    if (int(lines.size()) <= per)
        return {mapOne(record, formType)};
    // The paper form has six lines: the claim goes on over further forms of six lines each,
    // every one a whole claim with its own lines and total. The amount paid stays with the
    // first.
    const int parts = (int(lines.size()) + per - 1) / per;
    std::vector<Row> rows;
    for (int p = 0; p < parts; ++p) {
        ClaimRecord part = record;
        std::vector<ClaimRecord::ServiceLine> six(
            lines.begin() + p * per,
            lines.begin() + std::min<int>(int(lines.size()), (p + 1) * per));
        Money total;
        for (const auto& l : six)
            total += Money::parseOrZero(l.field[L::Charge]);
        part.placeLines(six);
        part.lines = six;
        part[F::TotalCharge] = total.toString();
        if (p > 0) {
            part[F::AmountPaid].clear();
            part.extra.otherPaid.clear();
        }
        Row row = mapOne(part, formType);
        row.set(QStringLiteral("edt_notes"), QStringLiteral("Part %1 of %2 of claim %3")
                                                 .arg(p + 1)
                                                 .arg(parts)
                                                 .arg(record[F::AccountNumber]));
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList importBytes(MainDB& db, const QByteArray& bytes, const QString& name, JobContext* job) {
    if (job)
        job->setText(QStringLiteral("Reading %1").arg(name));
    const x12::Document doc = x12::read(bytes);
    const int total = x12::claimCount(doc);
    if (total == 0)
        throw Error(QStringLiteral("No claims found in %1").arg(name));
    if (job) {
        job->throwIfCancelled();
        job->setText(QStringLiteral("Importing %1 claims").arg(total));
        job->setProgress(0, total);
    }
    const int formType = SettingsRow(db).formType();
    QStringList keys;
    // Claims are stored while the file is read: a fault found further on rolls back every
    // claim stored before it, so a bad file still leaves nothing behind.
    Transaction tx(db);
    RecordTable claims(db, QStringLiteral("Claim"));
    int done = 0;
    x12::readClaims(doc, [&](const ClaimRecord& record) {
        for (const Row& row : claimRows(record, formType))
            keys << claims.insert(row);
        if (job && ++done % 64 == 0) {
            job->setProgress(done);
            job->throwIfCancelled();
        }
    });
    if (job)
        job->throwIfCancelled();
    tx.commit();
    if (job)
        job->setProgress(total);
    return keys;
}

QStringList importFile(MainDB& db, const QString& path, JobContext* job) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    // An endless or huge input (a device, a wrong file) is refused instead of read to the end.
    constexpr qint64 MaxBytes = qint64(512) << 20;
    QByteArray bytes;
    if (file.size() <= MaxBytes) {
        while (bytes.size() <= MaxBytes) {
            const QByteArray chunk = file.read(qint64(1) << 20);
            if (chunk.isEmpty())
                break;
            bytes += chunk;
            // What does not begin as an interchange is not read on (an endless device): the
            // reader names the fault from the first bytes.
            if (bytes.size() == chunk.size()) {
                const QByteArray start = bytes.trimmed();
                if (!start.isEmpty() && !start.startsWith("ISA") &&
                    !bytes.startsWith("\xEF\xBB\xBF"))
                    break;
            }
        }
    }
    if (file.size() > MaxBytes || bytes.size() > MaxBytes)
        throw Error(QStringLiteral("%1 is larger than %2 MB; no 837P file is. Nothing was read.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(MaxBytes >> 20));
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return importBytes(db, bytes, QDir::toNativeSeparators(path), job);
}

} // namespace z6::Import837
