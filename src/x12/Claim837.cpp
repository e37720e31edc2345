#include "x12/Claim837.h"

#include "x12/X837Codes.h"

#include <QDate>
#include <algorithm>

namespace z6::x12 {

namespace {

using F = ClaimRecord::Field;
using L = ClaimRecord::LineField;

[[noreturn]] void fail(const Segment& seg, const QString& what) {
    throw ReadError(seg.number, seg.id(), what);
}

QString elementName(const Segment& seg, int i) {
    return QStringLiteral("%1%2").arg(text(seg.id())).arg(i, 2, 10, QLatin1Char('0'));
}

bool isDigits(QByteArrayView v) {
    if (v.isEmpty())
        return false;
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isDate(QByteArrayView v) {
    return v.size() == 8 && isDigits(v) &&
           QDate(head(v, 4).toInt(), head(tail(v, 4), 2).toInt(), head(tail(v, 6), 2).toInt())
               .isValid();
}

// An X12 decimal: optional minus sign, digits with at most one decimal point.
bool isDecimal(QByteArrayView v) {
    if (v.startsWith('-'))
        v = tail(v, 1);
    int digits = 0, points = 0;
    for (char c : v) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1 && v.size() <= 18;
}

QString checkedDate(const Segment& seg, int i, QByteArrayView v) {
    if (!isDate(v))
        fail(seg, QStringLiteral("%1 \"%2\" is not a date (CCYYMMDD)")
                      .arg(elementName(seg, i), text(head(v, 40))));
    return text(v);
}

// An amount element; required ones may not be empty.
QString amount(const Segment& seg, int i, bool required) {
    const QByteArrayView v = seg.element(i);
    if (v.isEmpty() && !required)
        return {};
    if (!isDecimal(v))
        fail(seg, v.isEmpty()
                      ? QStringLiteral("%1, the amount, is missing").arg(elementName(seg, i))
                      : QStringLiteral("%1 \"%2\" is not an amount")
                            .arg(elementName(seg, i), text(head(v, 40))));
    return text(v);
}

QString relationshipText(QByteArrayView code) {
    for (const codes::Relationship& r : codes::relationships)
        if (code == r.code)
            return QLatin1String(r.text);
    return code.isEmpty() ? QString() : QStringLiteral("OTHER");
}

using Extra = ClaimRecord::Extra;

// The parties a claim takes from the loops above it.
struct Party {
    std::vector<std::pair<int, QString>> fields;
    std::vector<std::pair<QString Extra::*, QString>> extras;
    bool present = false;
    void setExtra(QString Extra::*m, QByteArrayView v) { setExtra(m, text(v)); }
    void setExtra(QString Extra::*m, const QString& v) {
        for (auto& [k, value] : extras)
            if (k == m) {
                value = v;
                return;
            }
        extras.emplace_back(m, v);
    }
    void set(int f, QByteArrayView v) { set(f, text(v)); }
    void set(int f, const QString& v) {
        for (auto& [k, value] : fields)
            if (k == f) {
                value = v;
                return;
            }
        fields.emplace_back(f, v);
    }
    void clear() {
        fields.clear();
        extras.clear();
        present = false;
    }
    void copyTo(ClaimRecord& r) const {
        for (const auto& [k, v] : fields)
            r[k] = v;
        for (const auto& [m, v] : extras)
            r.extra.*m = v;
    }
};

// Where the segments that describe a party (N3, N4, DMG, REF) go at the moment.
enum class Entity {
    None,
    Billing,
    PayTo,
    Subscriber,
    Payer,
    Patient,
    Rendering,
    Box17,
    Facility,
    LineRendering,
    OtherInsured,
    OtherPayer
};

// The segments an 837P (005010X222A1) transaction set may hold between ST and SE; anything
// else is not one of its segments and is refused rather than skipped.
bool isClaimSegment(QByteArrayView id) {
    static const char* const known[] = {
        "BHT", "NM1", "PER", "HL",  "PRV", "CUR", "N3",  "N4",  "REF", "PAT", "DTP", "DMG", "SBR",
        "CLM", "PWK", "CN1", "AMT", "K3",  "NTE", "CR1", "CR2", "CRC", "HI",  "HCP", "CAS", "MOA",
        "OI",  "LX",  "SV1", "SV5", "QTY", "MEA", "PS1", "LIN", "CTP", "LQ",  "FRM", "SVD", "CR3"};
    for (const char* k : known)
        if (id == k)
            return true;
    return false;
}

// Box 15 date qualifiers of the 02/12 form.
bool isOtherDate(QByteArrayView q) {
    for (const char* k : {"454", "304", "453", "439", "455", "471", "090", "091", "444"})
        if (q == k)
            return true;
    return false;
}

// A provider's name as box 17 shows it: "FIRST MIDDLE LAST SUFFIX", or "LAST, FIRST MIDDLE
// SUFFIX" when the last name has a blank (so it splits back the same).
QString providerName(const Segment& s) {
    if (s.element(2) != "1")
        return text(s.element(3));
    const QString last = text(s.element(3));
    QStringList given;
    for (int i : {4, 5})
        if (!s.element(i).isEmpty())
            given << text(s.element(i));
    const QString suffix =
        s.element(7).isEmpty() ? QString() : QLatin1Char(' ') + text(s.element(7));
    if (given.isEmpty())
        return last + suffix;
    if (last.contains(QLatin1Char(' ')))
        return last + QStringLiteral(", ") + given.join(QLatin1Char(' ')) + suffix;
    return given.join(QLatin1Char(' ')) + QLatin1Char(' ') + last + suffix;
}
enum class Loop { Header, BillingProvider, Subscriber, Patient, Claim, OtherSubscriber, Line };

class Walker {
public:
    Walker(const Document& doc, const std::function<void(ClaimRecord&)>& out)
        : m_doc(doc), m_out(out), m_comp(doc.separators.component) {}

    void transactionSet(const TransactionSet& set) {
        const Segment& st = m_doc.segments[size_t(set.st)];
        if (st.element(1) != "837")
            fail(st, QStringLiteral("transaction set %1 is not an 837 claim file (ST01 is %2)")
                         .arg(text(st.element(2)), text(st.element(1))));
        const QByteArrayView version = st.element(3);
        if (!version.isEmpty() && !version.contains("X222") && !version.contains("X098"))
            fail(st, QStringLiteral("transaction set %1 is %2, not an 837P professional claim "
                                    "(005010X222)")
                         .arg(text(st.element(2)), text(version)));
        m_loop = Loop::Header;
        m_entity = Entity::None;
        m_billing.clear();
        m_subscriber.clear();
        m_patient.clear();
        for (int i = set.st + 1; i < set.se; ++i)
            segment(m_doc.segments[size_t(i)]);
        finishClaim();
    }

private:
    void segment(const Segment& s) {
        const QByteArrayView id = s.id();
        if (id == "HL")
            hierarchy(s);
        else if (id == "NM1")
            name(s);
        else if (id == "N3")
            street(s);
        else if (id == "N4")
            place(s);
        else if (id == "DMG")
            demographics(s);
        else if (id == "REF")
            reference(s);
        else if (id == "SBR")
            subscriberInfo(s);
        else if (id == "PAT")
            patientInfo(s);
        else if (id == "CLM")
            claim(s);
        else if (id == "HI")
            diagnoses(s);
        else if (id == "AMT")
            amountSegment(s);
        else if (id == "LX")
            serviceLine(s);
        else if (id == "SV1")
            service(s);
        else if (id == "DTP")
            datePeriod(s);
        else if (id == "PER")
            contact(s);
        else if (id == "PRV")
            return; // taxonomy lines keep the current party
        else if (id == "NTE")
            note(s);
        else if (id == "PS1")
            purchasedService(s);
        else if (id == "LIN")
            drug(s);
        else if (id == "CTP")
            drugQuantity(s);
        else if (!isClaimSegment(id))
            fail(s, QStringLiteral("%1 is not a segment of an 837P claim file; nothing is "
                                   "skipped unread")
                        .arg(text(id)));
        else
            m_entity = Entity::None;
    }

    void contact(const Segment& s) {
        if (m_entity != Entity::Billing)
            return;
        for (int i = 3; i + 1 <= s.size(); i += 2)
            if (s.element(i) == "TE") {
                m_billing.setExtra(&Extra::billingPhone, s.element(i + 1));
                return;
            }
    }

    void note(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop == Loop::Claim && s.element(1) == "ADD" && m_claim.extra.note.isEmpty())
            m_claim.extra.note = text(s.element(2));
    }

    void purchasedService(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop == Loop::Line && m_inLine)
            m_claim.lines.back().labCharges = amount(s, 2, true);
    }

    void drug(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop != Loop::Line || !m_inLine)
            fail(s, QStringLiteral("LIN outside a service line"));
        if (s.element(2) == "N4") {
            m_claim.lines.back().drug = QStringLiteral("N4") + text(s.element(3));
            m_drugOpen = true;
        }
    }

    void drugQuantity(const Segment& s) {
        m_entity = Entity::None;
        if (!m_drugOpen || m_loop != Loop::Line)
            return;
        m_drugOpen = false;
        const QByteArrayView qty = s.element(4);
        if (!qty.isEmpty() && !isDecimal(qty))
            fail(s, QStringLiteral("CTP04 \"%1\" is not a quantity").arg(text(head(qty, 40))));
        m_claim.lines.back().drug += QLatin1Char(' ') + text(s.component(5, 1, m_comp)) + text(qty);
    }

    void hierarchy(const Segment& s) {
        finishClaim();
        m_entity = Entity::None;
        const QByteArrayView level = s.element(3);
        if (level == "20") {
            m_billing.clear();
            m_subscriber.clear();
            m_patient.clear();
            m_billing.present = true;
            m_loop = Loop::BillingProvider;
        } else if (level == "22") {
            if (!m_billing.present)
                fail(s, QStringLiteral("a subscriber level (HL03 22) without a billing "
                                       "provider level (HL03 20) above it"));
            m_subscriber.clear();
            m_patient.clear();
            m_subscriber.present = true;
            m_loop = Loop::Subscriber;
        } else if (level == "23") {
            if (!m_subscriber.present)
                fail(s, QStringLiteral("a patient level (HL03 23) without a subscriber level "
                                       "(HL03 22) above it"));
            m_patient.clear();
            m_patient.present = true;
            m_loop = Loop::Patient;
        } else {
            fail(s, QStringLiteral("HL03 \"%1\" is not a level of an 837P file (20, 22 or 23)")
                        .arg(text(head(level, 20))));
        }
    }

    void name(const Segment& s) {
        const QByteArrayView who = s.element(1);
        const bool person = s.element(2) == "1";
        m_entity = Entity::None;
        if (m_loop == Loop::BillingProvider && who == "85") {
            m_entity = Entity::Billing;
            QString n = text(s.element(3));
            if (person) {
                QStringList parts;
                for (int i : {4, 5, 3, 7})
                    if (!s.element(i).isEmpty())
                        parts << text(s.element(i));
                n = parts.join(QLatin1Char(' '));
            }
            m_billing.set(F::BillingName, n);
            m_billing.set(F::BillingNpi, s.element(8) == "XX" ? s.element(9) : QByteArrayView());
            m_billing.setExtra(&Extra::billingIsPerson, person ? QStringLiteral("1") : QString());
        } else if (m_loop == Loop::BillingProvider && who == "87") {
            m_entity = Entity::PayTo;
        } else if (m_loop == Loop::Subscriber && who == "IL") {
            m_entity = Entity::Subscriber;
            m_subscriber.set(F::SubscriberLast, s.element(3));
            m_subscriber.set(F::SubscriberFirst, s.element(4));
            m_subscriber.set(F::SubscriberMiddle, s.element(5));
            m_subscriber.set(F::SubscriberId, s.element(9));
        } else if (m_loop == Loop::Subscriber && who == "PR") {
            m_entity = Entity::Payer;
            m_subscriber.set(F::PayerName, s.element(3));
            m_subscriber.setExtra(&Extra::payerId, s.element(9));
        } else if (m_loop == Loop::Patient && who == "QC") {
            m_entity = Entity::Patient;
            m_patient.set(F::PatientLast, s.element(3));
            m_patient.set(F::PatientFirst, s.element(4));
            m_patient.set(F::PatientMiddle, s.element(5));
        } else if (m_loop == Loop::Claim && who == "82") {
            m_entity = Entity::Rendering;
            if (s.element(8) == "XX")
                m_claim[F::RenderingNpi] = text(s.element(9));
        } else if ((m_loop == Loop::Claim && (who == "DN" || who == "DQ")) ||
                   (m_loop == Loop::Line && who == "DK")) {
            // Box 17 holds one provider: the first the claim names.
            if (!m_claim.extra.box17.qualifier.isEmpty())
                return;
            m_entity = Entity::Box17;
            auto& p = m_claim.extra.box17;
            p.qualifier = text(who);
            p.name = providerName(s);
            p.npi = s.element(8) == "XX" ? text(s.element(9)) : QString();
        } else if (m_loop == Loop::Claim && who == "77") {
            m_entity = Entity::Facility;
            auto& e = m_claim.extra;
            e.facility = true;
            e.facilityName = text(s.element(3));
            e.facilityNpi = s.element(8) == "XX" ? text(s.element(9)) : QString();
        } else if (m_loop == Loop::Line && who == "82" && m_inLine) {
            m_entity = Entity::LineRendering;
            if (s.element(8) == "XX")
                m_claim.lines.back().renderingNpi = text(s.element(9));
        } else if (m_loop == Loop::OtherSubscriber && who == "IL" && m_firstOther) {
            m_entity = Entity::OtherInsured;
            m_claim.extra.otherInsuredName = providerName(s);
            if (s.element(2) == "1") {
                QStringList parts;
                for (int i : {3, 4, 5})
                    parts << text(s.element(i));
                while (!parts.isEmpty() && parts.last().isEmpty())
                    parts.removeLast();
                m_claim.extra.otherInsuredName = parts.join(QLatin1Char(','));
            }
            m_claim.extra.otherInsuredId = text(s.element(9));
        } else if (m_loop == Loop::OtherSubscriber && who == "PR" && m_firstOther) {
            m_entity = Entity::OtherPayer;
            m_claim.extra.otherPayerName = text(s.element(3));
        }
    }

    void street(const Segment& s) {
        const auto put = [&](Party& p, int first) {
            p.set(first, s.element(1));
            p.set(first + 1, s.element(2));
        };
        switch (m_entity) {
        case Entity::Billing:
            return put(m_billing, F::BillingStreet1);
        case Entity::Subscriber:
            return put(m_subscriber, F::SubscriberStreet1);
        case Entity::Payer:
            return put(m_subscriber, F::PayerStreet1);
        case Entity::Patient:
            return put(m_patient, F::PatientStreet1);
        case Entity::PayTo:
            m_billing.setExtra(&Extra::payToStreet,
                               s.element(2).isEmpty()
                                   ? text(s.element(1))
                                   : text(s.element(1)) + QLatin1Char(' ') + text(s.element(2)));
            return;
        case Entity::Facility:
            m_claim.extra.facilityStreet1 = text(s.element(1));
            m_claim.extra.facilityStreet2 = text(s.element(2));
            return;
        default:
            return;
        }
    }

    void place(const Segment& s) {
        const auto put = [&](Party& p, int city) {
            p.set(city, s.element(1));
            p.set(city + 1, s.element(2));
            p.set(city + 2, s.element(3));
        };
        switch (m_entity) {
        case Entity::Billing:
            return put(m_billing, F::BillingCity);
        case Entity::Subscriber:
            return put(m_subscriber, F::SubscriberCity);
        case Entity::Payer:
            return put(m_subscriber, F::PayerCity);
        case Entity::Patient:
            return put(m_patient, F::PatientCity);
        case Entity::PayTo:
            m_billing.setExtra(&Extra::payToCity, s.element(1));
            m_billing.setExtra(&Extra::payToState, s.element(2));
            m_billing.setExtra(&Extra::payToZip, s.element(3));
            return;
        case Entity::Facility:
            m_claim.extra.facilityCity = text(s.element(1));
            m_claim.extra.facilityState = text(s.element(2));
            m_claim.extra.facilityZip = text(s.element(3));
            return;
        default:
            return;
        }
    }

    void demographics(const Segment& s) {
        QString birth;
        if (!s.element(2).isEmpty()) {
            if (s.element(1) != "D8")
                fail(s, QStringLiteral("DMG01 \"%1\" is not the date format D8")
                            .arg(text(head(s.element(1), 20))));
            birth = checkedDate(s, 2, s.element(2));
        }
        if (m_entity == Entity::Subscriber) {
            m_subscriber.set(F::SubscriberBirth, birth);
            m_subscriber.set(F::SubscriberSex, s.element(3));
        } else if (m_entity == Entity::Patient) {
            m_patient.set(F::PatientBirth, birth);
            m_patient.set(F::PatientSex, s.element(3));
        }
    }

    void reference(const Segment& s) {
        const QByteArrayView q = s.element(1);
        const auto kind =
            std::find_if(codes::taxIdKinds.begin(), codes::taxIdKinds.end(),
                         [&q](const codes::TaxIdKind& k) { return q == k.qualifier; });
        if (m_entity == Entity::Billing && kind != codes::taxIdKinds.end()) {
            m_billing.set(F::BillingTaxId, s.element(2));
            m_billing.set(F::BillingTaxIdKind, QString::fromLatin1(kind->text));
        } else if (m_entity == Entity::Rendering && isProviderId(q) &&
                   m_claim[F::RenderingOtherId].isEmpty()) {
            m_claim[F::RenderingOtherId] = text(s.element(2));
            m_claim.extra.renderingQualifier = text(q);
        } else if (m_entity == Entity::LineRendering && isProviderId(q) &&
                   m_claim.lines.back().renderingOtherId.isEmpty()) {
            m_claim.lines.back().renderingOtherId = text(s.element(2));
            m_claim.lines.back().renderingQualifier = text(q);
        } else if (m_entity == Entity::Box17 && isProviderId(q) &&
                   m_claim.extra.box17.otherId.isEmpty()) {
            m_claim.extra.box17.otherId = text(s.element(2));
            m_claim.extra.box17.otherQualifier = text(q);
        } else if (m_entity == Entity::Facility && (q == "G2" || q == "LU")) {
            m_claim.extra.facilityOtherId = text(s.element(2));
        } else if (m_entity == Entity::Subscriber && q == "Y4") {
            m_subscriber.setExtra(&Extra::otherClaimQualifier, QStringLiteral("Y4"));
            m_subscriber.setExtra(&Extra::otherClaimId, s.element(2));
        } else if (m_loop == Loop::Claim && m_entity == Entity::None && q == "G1") {
            m_claim.extra.priorAuthorization = text(s.element(2));
        } else if (m_loop == Loop::Claim && m_entity == Entity::None && q == "F8") {
            m_claim.extra.originalReference = text(s.element(2));
        }
    }

    static bool isProviderId(QByteArrayView q) {
        return q == "0B" || q == "1G" || q == "G2" || q == "LU";
    }

    void subscriberInfo(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop == Loop::Subscriber) {
            m_subscriber.set(F::ClaimFilingCode, s.element(9));
            m_subscriber.setExtra(&Extra::subscriberSbr01, s.element(1));
            m_subscriber.setExtra(&Extra::groupNumber, s.element(3));
            m_subscriber.setExtra(&Extra::groupName, s.element(4));
        } else if (m_loop == Loop::Claim || m_loop == Loop::OtherSubscriber) {
            // 2320: another payer of the claim; the first one fills boxes 9 to 9d.
            m_firstOther = !m_claim.extra.otherPayer;
            m_loop = Loop::OtherSubscriber;
            if (m_firstOther) {
                m_claim.extra.otherPayer = true;
                m_claim.extra.otherGroup = text(s.element(3));
                m_claim.extra.otherPlan = text(s.element(4));
            }
        } else {
            fail(s, QStringLiteral("SBR out of place"));
        }
    }

    void patientInfo(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop == Loop::Patient)
            m_patient.set(F::PatientRelationship, relationshipText(s.element(1)));
    }

    void claim(const Segment& s) {
        finishClaim();
        m_entity = Entity::None;
        if (!m_subscriber.present ||
            !(m_loop == Loop::Subscriber || m_loop == Loop::Patient || m_loop == Loop::Claim ||
              m_loop == Loop::OtherSubscriber || m_loop == Loop::Line))
            fail(s, QStringLiteral("a claim (CLM) outside a subscriber or patient level"));
        m_claim.clear();
        m_open = true;
        m_claim.segment = s.number;
        m_billing.copyTo(m_claim);
        m_subscriber.copyTo(m_claim);
        if (m_patient.present)
            m_patient.copyTo(m_claim);
        else
            m_claim[F::Relationship] = QStringLiteral("SELF");
        if (s.element(1).isEmpty())
            fail(s, QStringLiteral("CLM01, the patient's account number, is missing"));
        m_claim[F::AccountNumber] = text(s.element(1));
        m_claim[F::TotalCharge] = amount(s, 2, true);
        m_claim[F::ProviderSignature] =
            s.element(6) == "Y" ? QStringLiteral("YES") : QStringLiteral("NO");
        const QByteArrayView assign = s.element(7);
        m_claim[F::Assignment] = assign == "A"   ? QStringLiteral("ASSIGNED")
                                 : assign == "B" ? QStringLiteral("LAB SERVICES ONLY")
                                                 : QStringLiteral("NOT ASSIGNED");
        m_claim[F::BenefitsSignature] =
            s.element(8) == "Y" ? QStringLiteral("YES") : QStringLiteral("NO");
        auto& e = m_claim.extra;
        e.placeOfService = text(s.component(5, 1, m_comp));
        e.frequency = text(s.component(5, 3, m_comp));
        e.releaseOfInformation = text(s.element(9));
        QStringList causes;
        for (int c = 1; c <= 3; ++c) {
            const QByteArrayView code = s.component(11, c, m_comp);
            if (!code.isEmpty())
                causes << text(code);
        }
        e.causes = causes.join(QLatin1Char(':'));
        e.accidentState = text(s.component(11, 4, m_comp));
        m_firstOther = false;
        m_loop = Loop::Claim;
    }

    void needClaim(const Segment& s) {
        if (!m_open)
            fail(s, QStringLiteral("%1 outside a claim").arg(text(s.id())));
    }

    void diagnoses(const Segment& s) {
        m_entity = Entity::None;
        needClaim(s);
        if (m_loop != Loop::Claim)
            return;
        for (int i = 1; i <= s.size(); ++i) {
            const QByteArrayView q = s.component(i, 1, m_comp);
            const bool icd10 = q == "ABK" || q == "ABF";
            const bool icd9 = q == "BK" || q == "BF";
            if (!icd10 && !icd9)
                continue; // condition codes, DRGs and the like are not box 21
            const QByteArrayView code = s.component(i, 2, m_comp);
            if (code.isEmpty())
                fail(s, QStringLiteral("%1 has a qualifier but no diagnosis code")
                            .arg(elementName(s, i)));
            if (m_claim.diagnoses.size() == ClaimRecord::MaxDiagnoses)
                fail(s, QStringLiteral("the claim has more than %1 diagnosis codes")
                            .arg(ClaimRecord::MaxDiagnoses));
            if (m_claim.icdIndicator.isEmpty())
                m_claim.icdIndicator = icd10 ? QStringLiteral("0") : QStringLiteral("9");
            const int n = int(m_claim.diagnoses.size());
            m_claim.diagnoses << text(code);
            if (n < 4)
                m_claim[F::Diagnosis1 + n] = text(code);
        }
    }

    void amountSegment(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop == Loop::Claim && s.element(1) == "F5")
            m_claim[F::AmountPaid] = amount(s, 2, true);
        else if (m_loop == Loop::OtherSubscriber && m_firstOther && s.element(1) == "D")
            m_claim.extra.otherPaid = amount(s, 2, true);
        else if (!s.element(2).isEmpty())
            amount(s, 2, true); // checked wherever it stands
    }

    void serviceLine(const Segment& s) {
        m_entity = Entity::None;
        needClaim(s);
        closeLine();
        ClaimRecord::ServiceLine line;
        line.segment = s.number;
        m_claim.lines.push_back(line);
        m_inLine = true;
        m_drugOpen = false;
        m_lineHasService = false;
        m_lineHasDate = false;
        m_lxSegment = &s;
        m_loop = Loop::Line;
    }

    void service(const Segment& s) {
        m_entity = Entity::None;
        if (m_loop != Loop::Line || !m_inLine)
            fail(s, QStringLiteral("SV1 outside a service line (LX)"));
        if (m_lineHasService)
            fail(s, QStringLiteral("a second SV1 in one service line"));
        m_lineHasService = true;
        auto& f = m_claim.lines.back().field;
        const QByteArrayView qualifier = s.component(1, 1, m_comp);
        if (qualifier.isEmpty() || s.component(1, 2, m_comp).isEmpty())
            fail(s, QStringLiteral("SV101, the procedure code, is missing"));
        f[L::Procedure] = text(s.component(1, 2, m_comp));
        f[L::Modifier1] = text(s.component(1, 3, m_comp));
        f[L::Modifier2] = text(s.component(1, 4, m_comp));
        f[L::Modifier3] = text(s.component(1, 5, m_comp));
        f[L::Modifier4] = text(s.component(1, 6, m_comp));
        f[L::Charge] = amount(s, 2, true);
        const QByteArrayView units = s.element(4);
        if (!units.isEmpty() && !isDecimal(units))
            fail(s, QStringLiteral("SV104 \"%1\" is not a quantity").arg(text(head(units, 40))));
        f[L::Units] = text(units);
        f[L::PlaceOfService] = text(s.element(5));
        QStringList pointers;
        for (int c = 1; c <= 4; ++c) {
            const QByteArrayView p = s.component(7, c, m_comp);
            if (p.isEmpty())
                continue;
            if (!isDigits(p) || p.size() > 2 || p.toInt() < 1 || p.toInt() > 12)
                fail(s, QStringLiteral("SV107 diagnosis pointer \"%1\" is not a number from 1 "
                                       "to 12")
                            .arg(text(head(p, 20))));
            pointers << QString::number(p.toInt());
        }
        f[L::Pointers] = pointers.join(QLatin1Char(':'));
        auto& line = m_claim.lines.back();
        line.emergency = s.element(9) == "Y" ? QStringLiteral("Y") : QString();
        line.epsdt = s.element(11) == "Y";
        line.familyPlan = s.element(12) == "Y";
    }

    void datePeriod(const Segment& s) {
        m_entity = Entity::None;
        const QByteArrayView format = s.element(2);
        const QByteArrayView value = s.element(3);
        QString from, to;
        if (format == "D8") {
            from = to = checkedDate(s, 3, value);
        } else if (format == "RD8") {
            const qsizetype dash = value.indexOf('-');
            if (dash < 0)
                fail(s, QStringLiteral("DTP03 \"%1\" is not a date range (CCYYMMDD-CCYYMMDD)")
                            .arg(text(head(value, 40))));
            from = checkedDate(s, 3, head(value, dash));
            to = checkedDate(s, 3, tail(value, dash + 1));
            if (to < from)
                fail(s, QStringLiteral("DTP03 \"%1\" ends before it begins").arg(text(value)));
        } else {
            return;
        }
        const QByteArrayView q = s.element(1);
        if (q == "472" && m_loop == Loop::Line && m_inLine && !m_lineHasDate) {
            auto& f = m_claim.lines.back().field;
            f[L::ServiceFrom] = from;
            f[L::ServiceTo] = to;
            m_lineHasDate = true;
        }
        if (m_loop != Loop::Claim)
            return;
        auto& e = m_claim.extra;
        if ((q == "431" || q == "484") && e.date14.isEmpty()) {
            e.date14 = from;
            e.qualifier14 = text(q);
        } else if (isOtherDate(q) && e.date15.isEmpty()) {
            e.date15 = from;
            e.qualifier15 = text(q);
        } else if (q == "314") {
            e.disabledFrom = from;
            e.disabledTo = to;
        } else if (q == "360") {
            e.disabledFrom = from;
        } else if (q == "361") {
            e.disabledTo = from;
        } else if (q == "435") {
            e.admitted = from;
        } else if (q == "096") {
            e.discharged = from;
        }
    }

    void closeLine() {
        if (m_inLine && !m_lineHasService)
            fail(*m_lxSegment,
                 QStringLiteral("service line %1 has no SV1 segment").arg(m_claim.lines.size()));
        m_inLine = false;
    }

    void finishClaim() {
        if (!m_open)
            return;
        closeLine();
        // Each pointer names a diagnosis the claim has.
        for (const auto& line : m_claim.lines)
            for (const QString& p :
                 line.field[L::Pointers].split(QLatin1Char(':'), Qt::SkipEmptyParts))
                if (p.toInt() > m_claim.diagnoses.size())
                    throw ReadError(line.segment + 1, "SV1",
                                    QStringLiteral("SV107 diagnosis pointer %1 names a diagnosis "
                                                   "the claim does not have (it has %2)")
                                        .arg(p)
                                        .arg(m_claim.diagnoses.size()));
        std::vector<ClaimRecord::ServiceLine> first(
            m_claim.lines.begin(),
            m_claim.lines.begin() +
                std::min<size_t>(m_claim.lines.size(), ClaimRecord::LinesInFields));
        m_claim.placeLines(first);
        m_open = false;
        m_out(m_claim);
    }

    const Document& m_doc;
    const std::function<void(ClaimRecord&)>& m_out;
    const char m_comp;
    Loop m_loop = Loop::Header;
    Entity m_entity = Entity::None;
    Party m_billing, m_subscriber, m_patient;
    ClaimRecord m_claim;
    bool m_open = false;
    bool m_inLine = false, m_lineHasService = false, m_lineHasDate = false;
    bool m_drugOpen = false, m_firstOther = false;
    const Segment* m_lxSegment = nullptr;
};

} // namespace

void ClaimRecord::placeLines(const std::vector<ServiceLine>& six) {
    for (int n = 1; n <= LinesInFields; ++n)
        for (int f = 0; f < LineStride; ++f)
            field[size_t(FirstLine + LineStride * (n - 1) + f)] =
                n <= int(six.size()) ? six[size_t(n - 1)].field[size_t(f)] : QString();
}

void readClaims(const Document& doc, const std::function<void(ClaimRecord&)>& each) {
    Walker walker(doc, each);
    for (const TransactionSet& set : doc.transactionSets)
        walker.transactionSet(set);
}

std::vector<ClaimRecord> readClaims(const Document& doc) {
    std::vector<ClaimRecord> out;
    readClaims(doc, [&out](ClaimRecord& r) { out.push_back(r); });
    return out;
}

int claimCount(const Document& doc) {
    int n = 0;
    for (const Segment& s : doc.segments)
        n += s.is("CLM") ? 1 : 0;
    return n;
}

void ClaimRecord::clear() {
    for (QString& f : field)
        f.clear();
    lines.clear();
    diagnoses.clear();
    icdIndicator.clear();
    segment = 0;
    extra = Extra();
}

std::vector<ClaimRecord> readClaims(const QByteArray& bytes) {
    return readClaims(read(bytes));
}

} // namespace z6::x12
