#include "x12/Import837.h"

#include "common/Money.h"
#include "data/ClaimColumns.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "x12/X837Codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

Row mapOne(const ClaimRecord& r, int formType) {
    const auto& header = ClaimColumns::header();
    Row c(header, QVector<QVariant>(header->names.size()));
    const auto put = [&c](const char* column, const QVariant& v) {
        c.set(QLatin1String(column), v);
    };
    const auto f = [&r](int i) -> const QString& { return r[i]; };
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
    const QString filing = f(F::ClaimFilingCode).toUpper();
    const bool medicare = f(F::PayerName).trimmed().toUpper() == QLatin1String("MEDICARE") ||
                          x12::codes::isMedicareFiling(filing);
    put("chk_1", medicare ? 1 : 7);
    put("edt_1a", f(F::SubscriberId));

    const bool self = f(F::Relationship).trimmed().toUpper() == QLatin1String("SELF");
    const auto street = [&](int first) {
        return joined({f(first).trimmed(), f(first + 1).trimmed()}, QStringLiteral(" "));
    };
    if (!self) {
        put("edt_2", joined({f(F::PatientLast), f(F::PatientFirst), f(F::PatientMiddle)},
                            QStringLiteral(",")));
        put("edtD_3", dateOf(f(F::PatientBirth)));
        put("chk_3", f(F::PatientSex).toUpper() == QLatin1String("M") ? 1 : 2);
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
        put("chk_3", f(F::SubscriberSex).toUpper() == QLatin1String("M") ? 1 : 2);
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
    put("chk_11a", f(F::SubscriberSex).toUpper() == QLatin1String("M") ? 1 : 2);
    put("edt_11c", f(F::PayerName));

    for (int i = 0; i < r.diagnoses.size() && i < ClaimRecord::MaxDiagnoses; ++i)
        put(x12::codes::diagnosisColumns[size_t(i)], diagnosis(r.diagnoses.at(i)));
    if (!r.icdIndicator.isEmpty())
        put("edt_21_icd_ind", r.icdIndicator);

    for (int n = 1; n <= ClaimRecord::LinesInFields; ++n) {
        const auto lf = [&](L which) -> const QString& {
            return f(ClaimRecord::lineField(n, which));
        };
        if (lf(L::Procedure).isEmpty())
            continue;
        const auto line = [&](const char* prefix, const QVariant& v) {
            c.set(ClaimColumns::line(QLatin1String(prefix), n), v);
        };
        line("edtD_24a_", dateOf(lf(L::ServiceFrom)));
        line("edtD_24a_TO",
             dateOf(lf(L::ServiceTo).isEmpty() ? lf(L::ServiceFrom) : lf(L::ServiceTo)));
        line("edt_24d_", lf(L::Procedure));
        line("edt_mod_1_", lf(L::Modifier1));
        line("edt_mod_2_", lf(L::Modifier2));
        line("edt_mod_3_", lf(L::Modifier3));
        line("edt_24f_", money(lf(L::Charge)));
        line("edt_24g_", lf(L::Units));
        line("edt_24e_", pointers(lf(L::Pointers), letters));
        line("edt_rendprov_npi_", f(F::RenderingNpi));
        line("edt_rendprov_nonnpi_", f(F::RenderingOtherId));
    }

    for (const auto& kind : x12::codes::taxIdKinds)
        if (kind.box25 == 2 && f(F::BillingTaxIdKind) == QLatin1String(kind.text)) {
            put("chk_25", kind.box25);
            put("edt_25", f(F::BillingTaxId));
        }
    put("edt_26", f(F::AccountNumber));
    if (!f(F::TotalCharge).isEmpty()) {
        const Money total = Money::parseOrZero(f(F::TotalCharge));
        const Money paid = Money::parseOrZero(f(F::AmountPaid));
        put("edt_28", total.toString());
        put("edt_29", paid.toString());
        put("edt_30", (total - paid).toString());
    }
    if (f(F::BenefitsSignature).toUpper() == QLatin1String("YES")) {
        put("edt_12_1", kSignatureOnFile);
        put("edt_13", kSignatureOnFile);
        put("edtD_12_2", firstDate);
    }
    if (f(F::ProviderSignature).toUpper() == QLatin1String("YES"))
        put("edt_31_1", kSignatureOnFile);
    put("chk_27", f(F::Assignment).toUpper() == QLatin1String("ASSIGNED") ? 1 : 0);

    const QString billingStreet = street(F::BillingStreet1);
    put("edt_32_1", f(F::BillingName));
    put("edt_32_2", billingStreet);
    put("edt_32_3", f(F::BillingCity));
    put("edt_32_5", f(F::BillingState));
    put("edt_32_6", f(F::BillingZip));
    put("edt_32_a", f(F::BillingNpi));
    put("edt_32_4", f(F::BillingTaxId));
    put("edt_33_1", f(F::BillingName));
    put("edt_33_2", billingStreet);
    put("edt_33_City", f(F::BillingCity));
    put("edt_33_State", f(F::BillingState));
    put("edt_33_Zip", f(F::BillingZip));
    put("edt_33_a", f(F::BillingNpi));
    put("edt_33_5", f(F::BillingTaxId));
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
        part[F::TotalCharge] = total.toString();
        if (p > 0)
            part[F::AmountPaid].clear();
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return importBytes(db, bytes, QDir::toNativeSeparators(path), job);
}

} // namespace z6::Import837
