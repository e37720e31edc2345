#include "x12/X837Writer.h"

#include "x12/X837Codes.h"

#include <algorithm>

namespace z6::x12 {

namespace {

// Text as an element may hold it: the delimiters of the file and control characters become
// blanks, letters with accents lose them, anything else outside ASCII goes.
void cleanInto(QByteArray& out, const QString& text) {
    const auto blank = [](char16_t u) {
        return u < 32 || u == ' ' || u == char16_t(X837Writer::Element) ||
               u == char16_t(X837Writer::Component) || u == char16_t(X837Writer::Repetition) ||
               u == char16_t(X837Writer::Terminator);
    };
    bool wide = false;
    for (QChar c : text)
        if (c.unicode() > 126) {
            wide = true;
            break;
        }
    const QString source = wide ? text.normalized(QString::NormalizationForm_KD) : text;
    const char16_t* p = reinterpret_cast<const char16_t*>(source.constData());
    qsizetype begin = 0, end = source.size();
    // What becomes a blank or goes at either end is trimmed.
    while (begin < end && (blank(p[begin]) || p[begin] > 126))
        ++begin;
    while (end > begin && (blank(p[end - 1]) || p[end - 1] > 126))
        --end;
    const qsizetype at = out.size();
    out.resize(at + (end - begin));
    char* d = out.data() + at;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = p[i];
        if (u > 126)
            continue;
        *d++ = blank(u) ? ' ' : char(u);
    }
    out.truncate(d - out.constData());
}

QByteArray clean(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    cleanInto(out, text);
    return out;
}

QByteArray d8(const QDate& d) {
    if (!d.isValid())
        return {};
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (y < 0 || y > 9999)
        return d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    char b[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                 char('0' + y % 10),   char('0' + m / 10),       char('0' + m % 10),
                 char('0' + day / 10), char('0' + day % 10)};
    return QByteArray(b, 8);
}

QByteArray zipOf(const QString& zip) {
    return digitsOf(zip).toLatin1();
}

// A relationship of the patient to the insured, as SBR02/PAT01 want it.
QByteArray relationshipOf(const X837Claim& c) {
    return QByteArray(codes::relationshipCode(c.relationship).data());
}

} // namespace

// One segment: elements are appended in order; empty ones are written only when a later
// element follows, so no segment ends in separators.
class X837Writer::Seg {
public:
    explicit Seg(const char* id) {
        m_b.reserve(96);
        m_b.append(id);
    }
    Seg& e(const QString& v) {
        // Cleaned straight into the segment; an element that cleans to nothing is left empty.
        const qsizetype at = m_b.size();
        separators();
        const qsizetype text = m_b.size();
        cleanInto(m_b, v);
        if (m_b.size() == text) {
            m_b.truncate(at);
            ++m_pending;
        } else {
            m_pending = 0;
        }
        return *this;
    }
    Seg& e(const char* v) { return raw(QByteArrayView(v)); }
    Seg& e(const QByteArray& v) { return raw(v); }
    Seg& e(QLatin1String v) { return raw(QByteArrayView(v.data(), v.size())); }
    Seg& skip(int n = 1) {
        m_pending += n;
        return *this;
    }
    // A composite element of the components given (cleaned, trailing empty ones left out).
    Seg& c(std::initializer_list<QByteArray> parts) {
        QByteArray v;
        int pending = 0;
        bool first = true;
        for (const QByteArray& p : parts) {
            if (p.isEmpty()) {
                ++pending;
                continue;
            }
            for (int i = first ? 0 : -1; i < pending; ++i)
                v += Component;
            v += p;
            pending = 0;
            first = false;
        }
        return raw(v);
    }
    const QByteArray& bytes() const { return m_b; }

private:
    Seg& raw(QByteArrayView v) {
        if (v.isEmpty()) {
            ++m_pending;
            return *this;
        }
        separators();
        m_b += v;
        m_pending = 0;
        return *this;
    }
    // The element separator of the next element, after those of the empty ones before it.
    void separators() {
        static constexpr char many[] = {Element, Element, Element, Element, Element, Element,
                                        Element, Element, Element, Element, Element, Element};
        for (int left = m_pending + 1; left > 0; left -= int(sizeof many))
            m_b.append(many, std::min(left, int(sizeof many)));
    }
    QByteArray m_b;
    int m_pending = 0;
};

X837Writer::X837Writer(const X837Settings& settings, const QDateTime& when)
    : m_settings(settings), m_when(when) {
    m_body.reserve(1 << 16);
    Seg st("ST");
    st.e("837").e("0001").e("005010X222A1");
    put(st);
    Seg bht("BHT");
    bht.e("0019")
        .e("00")
        .e(QByteArray::number(m_settings.nextControlNumber))
        .e(d8(when.date()))
        .e(when.time().toString(QStringLiteral("HHmm")).toLatin1())
        .e("CH");
    put(bht);
    // 1000A submitter, 1000B receiver
    Seg sub("NM1");
    sub.e("41").e("2").e(m_settings.submitterName).skip(4).e("46").e(m_settings.submitterId);
    put(sub);
    Seg per("PER");
    per.e("IC").e(m_settings.contactName);
    if (!m_settings.contactPhone.isEmpty())
        per.e("TE").e(m_settings.contactPhone);
    put(per);
    Seg rec("NM1");
    rec.e("40").e("2").e(m_settings.receiverName).skip(4).e("46").e(m_settings.receiverId);
    put(rec);
}

void X837Writer::put(Seg& s) {
    m_body += s.bytes();
    m_body += Terminator;
    m_body += '\n';
    ++m_segments;
}

void X837Writer::addressSegs(const QString& street1, const QString& street2, const QString& city,
                             const QString& state, const QString& zip) {
    Seg n3("N3");
    n3.e(street1).e(street2);
    put(n3);
    Seg n4("N4");
    n4.e(city).e(state.toUpper()).e(zipOf(zip));
    put(n4);
}

void X837Writer::personNm1(const char* entity, const QString& name, const char* idQualifier,
                           const QString& id) {
    const PersonName p = splitName(name);
    Seg nm("NM1");
    nm.e(entity).e("1").e(p.last).e(p.first).e(p.middle).skip().e(p.suffix);
    if (!id.isEmpty())
        nm.e(idQualifier).e(id);
    put(nm);
}

void X837Writer::billingProvider(const X837Claim& c) {
    const std::array<QString, 13> key{
        c.billingName,  c.billingNpi, c.billingStreet, c.billingCity,
        c.billingState, c.billingZip, c.taxId,         QString::number(c.taxIdKind),
        c.billingPhone, c.poStreet,   c.poCity,        c.poState,
        c.poZip};
    if (m_billingHl != 0 && key == m_billingKey)
        return;
    m_billingKey = key;
    m_billingHl = ++m_hl;
    Seg hl("HL");
    hl.e(QByteArray::number(m_billingHl)).skip().e("20").e("1");
    put(hl);
    // A provider billing under an SSN is a person.
    if (c.taxIdKind == 1) {
        personNm1("85", c.billingName, "XX", c.billingNpi);
    } else {
        Seg nm("NM1");
        nm.e("85").e("2").e(c.billingName).skip(4).e("XX").e(c.billingNpi);
        put(nm);
    }
    addressSegs(c.billingStreet, QString(), c.billingCity, c.billingState, c.billingZip);
    for (const auto& kind : codes::taxIdKinds)
        if (kind.box25 == c.taxIdKind) {
            Seg ref("REF");
            ref.e(kind.qualifier).e(digitsOf(c.taxId));
            put(ref);
        }
    if (!c.billingPhone.isEmpty()) {
        Seg per("PER");
        per.e("IC").e(c.billingName).e("TE").e(digitsOf(c.billingPhone));
        put(per);
    }
    // 2010AB: payments go to the PO box when the provider has one.
    if (!c.poStreet.isEmpty()) {
        Seg nm("NM1");
        nm.e("87").e(c.taxIdKind == 1 ? "1" : "2");
        put(nm);
        addressSegs(c.poStreet, QString(), c.poCity, c.poState, c.poZip);
    }
}

void X837Writer::subscriber(const X837Claim& c, bool patientFollows) {
    const int hlNo = ++m_hl;
    Seg hl("HL");
    hl.e(QByteArray::number(hlNo))
        .e(QByteArray::number(m_billingHl))
        .e("22")
        .e(patientFollows ? "1" : "0");
    put(hl);
    Seg sbr("SBR");
    sbr.e(c.isSecondary() ? "S" : "P").e(c.isSelf() ? "18" : "").e(c.insuredGroup);
    // The plan name goes only where there is no group number.
    sbr.e(c.insuredGroup.isEmpty() ? c.insuredPlan : QString())
        .skip(4)
        .e(codes::filingCode(c.insuranceType));
    put(sbr);
    const QString insured = c.insuredName.isEmpty() && c.isSelf() ? c.patientName : c.insuredName;
    personNm1("IL", insured, "MI", c.insuredId);
    const bool ownAddress = !c.insuredStreet.isEmpty();
    if (ownAddress)
        addressSegs(c.insuredStreet, QString(), c.insuredCity, c.insuredState, c.insuredZip);
    else if (c.isSelf())
        addressSegs(c.patientStreet, QString(), c.patientCity, c.patientState, c.patientZip);
    if (c.isSelf()) {
        Seg dmg("DMG");
        dmg.e("D8").e(d8(c.patientBirth)).e(c.patientSex == 1 ? "M" : "F");
        put(dmg);
    }
    // 2010BB payer
    Seg pr("NM1");
    pr.e("PR").e("2").e(c.payerName).skip(4).e("PI").e(c.payerId);
    put(pr);
    if (!c.payerStreet1.isEmpty())
        addressSegs(c.payerStreet1, c.payerStreet2, c.payerCity, c.payerState, c.payerZip);
}

void X837Writer::patientLevel(const X837Claim& c) {
    const int parent = m_hl;
    Seg hl("HL");
    hl.e(QByteArray::number(++m_hl)).e(QByteArray::number(parent)).e("23").e("0");
    put(hl);
    Seg pat("PAT");
    pat.e(relationshipOf(c));
    put(pat);
    personNm1("QC", c.patientName, "", QString());
    addressSegs(c.patientStreet, QString(), c.patientCity, c.patientState, c.patientZip);
    Seg dmg("DMG");
    dmg.e("D8").e(d8(c.patientBirth)).e(c.patientSex == 1 ? "M" : "F");
    put(dmg);
}

void X837Writer::claimLoop(const X837Claim& c, const X837Claim* primary,
                           const ProviderNames& names) {
    const X837Line& first = c.lines.front();
    const QString frequency =
        c.resubmissionCode.isEmpty() ? QStringLiteral("1") : c.resubmissionCode.left(1);
    Seg clm("CLM");
    clm.e(c.accountNumber)
        .e(c.lineTotal().toString().toLatin1())
        .skip(2)
        .c({clean(first.placeOfService), "B", clean(frequency)})
        .e(c.providerSignature.isEmpty() ? "N" : "Y")
        .e(c.assignment == 1 ? "A" : "C")
        .e(c.insuredSignature.isEmpty() ? "N" : "Y")
        .e(c.patientSignature.isEmpty() ? "N" : "Y");
    QByteArrayList causes;
    if (c.employment == 1)
        causes << "EM";
    if (c.autoAccident == 1)
        causes << "AA";
    if (c.otherAccident == 1)
        causes << "OA";
    if (!causes.isEmpty()) {
        clm.skip(); // CLM10
        QByteArray v = causes.join(Component);
        if (c.autoAccident == 1) {
            for (qsizetype i = causes.size(); i < 3; ++i)
                v += Component;
            v += Component + clean(c.accidentState.toUpper());
        }
        clm.e(v);
    }
    put(clm);

    const auto dtp = [this](const char* qualifier, const QDate& d) {
        if (!d.isValid())
            return;
        Seg s("DTP");
        s.e(qualifier).e("D8").e(d8(d));
        put(s);
    };
    // Box 14 on the 02/12 form names its date: 431 onset, 484 last menstrual period.
    dtp(c.qualifier14 == QLatin1String("484") ? "484" : "431", c.date14);
    static const QStringList otherDates = {
        QStringLiteral("454"), QStringLiteral("304"), QStringLiteral("453"),
        QStringLiteral("439"), QStringLiteral("455"), QStringLiteral("471"),
        QStringLiteral("090"), QStringLiteral("091"), QStringLiteral("444")};
    if (c.date15.isValid() && otherDates.contains(c.qualifier15))
        dtp(c.qualifier15.toLatin1().constData(), c.date15);
    dtp("360", c.disabledFrom);
    dtp("361", c.disabledTo);
    dtp("435", c.admitted);
    dtp("096", c.discharged);
    if (!c.isSecondary()) {
        const Money paid = Money::parseOrZero(c.paidText);
        if (paid.units() > 0) {
            Seg amt("AMT");
            amt.e("F5").e(paid.toString().toLatin1());
            put(amt);
        }
    }
    if (frequency != QLatin1String("1") && !c.originalReference.isEmpty()) {
        Seg ref("REF");
        ref.e("F8").e(c.originalReference);
        put(ref);
    }
    if (!c.priorAuthorization.isEmpty()) {
        Seg ref("REF");
        ref.e("G1").e(c.priorAuthorization);
        put(ref);
    }
    const QString note = QStringList{c.note1, c.note2}.join(QLatin1Char(' ')).simplified();
    if (!note.isEmpty()) {
        Seg nte("NTE");
        nte.e("ADD").e(note.left(80));
        put(nte);
    }
    // HI: the filled diagnosis boxes in order, at most twelve.
    const bool icd10 = c.icd10();
    Seg hi("HI");
    bool firstCode = true;
    for (const QString& d : c.diagnoses) {
        if (d.isEmpty())
            continue;
        hi.c({QByteArray(codes::diagnosisQualifier(icd10, firstCode).data()), clean(d)});
        firstCode = false;
    }
    put(hi);

    // 2310A referring (or 2310D supervising) provider.
    if (!c.referringName.isEmpty() || !c.referringNpi.isEmpty()) {
        const bool supervising = c.referringQualifier.toUpper() == QLatin1String("DQ");
        personNm1(supervising ? "DQ" : "DN", c.referringName, "XX", c.referringNpi);
        if (!c.referringOtherId.isEmpty()) {
            static const QStringList allowed = {QStringLiteral("0B"), QStringLiteral("1G"),
                                                QStringLiteral("G2")};
            const QString q = c.referringOtherQualifier.toUpper();
            Seg ref("REF");
            ref.e(allowed.contains(q) ? q : QStringLiteral("G2")).e(c.referringOtherId);
            put(ref);
        }
    }
    // 2310B rendering provider of the whole claim.
    const QString rendering = claimRenderingNpi(c);
    if (!rendering.isEmpty()) {
        personNm1("82", names.value(rendering), "XX", rendering);
        const X837Line& l = c.lines.front();
        if (!l.renderingOtherId.isEmpty()) {
            static const QStringList allowed = {QStringLiteral("0B"), QStringLiteral("1G"),
                                                QStringLiteral("G2"), QStringLiteral("LU")};
            Seg ref("REF");
            ref.e(allowed.contains(l.renderingQualifier) ? l.renderingQualifier
                                                         : QStringLiteral("G2"))
                .e(l.renderingOtherId);
            put(ref);
        }
    }
    // 2310C service facility, when the service was not at the billing provider's address.
    if (!c.facilityName.isEmpty() &&
        (c.facilityStreet != c.billingStreet || c.facilityCity != c.billingCity ||
         digitsOf(c.facilityZip).left(5) != digitsOf(c.billingZip).left(5))) {
        Seg nm("NM1");
        nm.e("77").e("2").e(c.facilityName);
        if (!c.facilityNpi.isEmpty())
            nm.skip(4).e("XX").e(c.facilityNpi);
        put(nm);
        addressSegs(c.facilityStreet, QString(), c.facilityCity, c.facilityState, c.facilityZip);
        if (!c.facilityOtherId.isEmpty()) {
            Seg ref("REF");
            ref.e("G2").e(c.facilityOtherId);
            put(ref);
        }
    }
    if (c.isSecondary() && primary)
        otherPayer(c, *primary);

    int lx = 0;
    for (const X837Line& l : c.lines)
        serviceLine(c, l, ++lx, rendering, names);
}

void X837Writer::otherPayer(const X837Claim& c, const X837Claim& primary) {
    // 2320: the primary payer and what it paid; 2330A/B: its subscriber and payer.
    const QString otherName =
        c.otherInsuredName.isEmpty() ? primary.insuredName : c.otherInsuredName;
    Seg sbr("SBR");
    sbr.e("P")
        .e(QByteArray(codes::relationshipCode(primary.relationship).data()))
        .e(c.otherPolicy.isEmpty() ? primary.insuredGroup : c.otherPolicy)
        .e(c.otherPlan)
        .skip(4)
        .e(codes::filingCode(primary.insuranceType));
    put(sbr);
    Seg amt("AMT");
    amt.e("D").e(Money::parseOrZero(c.paidText).toString().toLatin1());
    put(amt);
    Seg oi("OI");
    oi.skip(2)
        .e(primary.insuredSignature.isEmpty() ? "N" : "Y")
        .skip(2)
        .e(primary.patientSignature.isEmpty() ? "I" : "Y");
    put(oi);
    personNm1("IL", otherName, "MI", primary.insuredId);
    Seg pr("NM1");
    pr.e("PR").e("2").e(primary.payerName).skip(4).e("PI").e(primary.payerId);
    put(pr);
}

void X837Writer::serviceLine(const X837Claim& c, const X837Line& l, int lx,
                             const QString& claimRendering, const ProviderNames& names) {
    Seg lxs("LX");
    lxs.e(QByteArray::number(lx));
    put(lxs);
    const std::array<int, 12> positions = c.diagnosisPositions();
    QByteArray pointers;
    for (int p : l.pointers) {
        if (!pointers.isEmpty())
            pointers += Component;
        pointers += QByteArray::number(positions[size_t(p - 1)]);
    }
    const QString& pos =
        l.placeOfService.isEmpty() ? c.lines.front().placeOfService : l.placeOfService;
    Seg sv1("SV1");
    sv1.c({"HC", clean(l.procedure), clean(l.modifiers[0]), clean(l.modifiers[1]),
           clean(l.modifiers[2]), clean(l.modifiers[3])})
        .e(l.charge ? l.charge->toString().toLatin1() : QByteArray("0"))
        .e("UN")
        .e(l.units)
        .e(pos == c.lines.front().placeOfService ? QString() : pos)
        .skip()
        .e(pointers);
    if (!l.emergency.isEmpty())
        sv1.skip().e("Y");
    put(sv1);
    Seg dtp("DTP");
    dtp.e("472");
    if (l.to.isValid() && l.to != l.from)
        dtp.e("RD8").e(d8(l.from) + '-' + d8(l.to));
    else
        dtp.e("D8").e(d8(l.from));
    put(dtp);
    // 2420A: a line's own rendering provider, when the claim has none for every line.
    if (claimRendering.isEmpty() && !l.renderingNpi.isEmpty() && l.renderingNpi != c.billingNpi) {
        personNm1("82", names.value(l.renderingNpi), "XX", l.renderingNpi);
        if (!l.renderingOtherId.isEmpty()) {
            Seg ref("REF");
            ref.e("G2").e(l.renderingOtherId);
            put(ref);
        }
    }
}

void X837Writer::addClaim(const X837Claim& c, const X837Claim* primary,
                          const ProviderNames& names) {
    billingProvider(c);
    const bool self = c.isSelf();
    subscriber(c, !self);
    if (!self)
        patientLevel(c);
    claimLoop(c, primary, names);
    ++m_claims;
}

void X837Writer::reserve(qsizetype claims) {
    // About 850 bytes a claim; the reservation is bounded, a larger file simply grows.
    m_body.reserve(std::min<qsizetype>(claims * 900, qsizetype(256) << 20));
}

QByteArray X837Writer::finish() const {
    return envelope() + m_body + trailers();
}

QByteArray X837Writer::envelope() const {
    const QByteArray control =
        QByteArray::number(m_settings.nextControlNumber).rightJustified(9, '0');
    const auto padded = [](const QString& v, int width) {
        return clean(v).leftJustified(width, ' ', true);
    };
    QByteArray out;
    Seg isa("ISA");
    isa.e("00")
        .e(QByteArray(10, ' '))
        .e("00")
        .e(QByteArray(10, ' '))
        .e(padded(m_settings.senderQualifier, 2))
        .e(padded(m_settings.senderId, 15))
        .e(padded(m_settings.receiverQualifier, 2))
        .e(padded(m_settings.interchangeReceiverId, 15))
        .e(m_when.date().toString(QStringLiteral("yyMMdd")).toLatin1())
        .e(m_when.time().toString(QStringLiteral("HHmm")).toLatin1())
        .e(QByteArray(1, Repetition))
        .e("00501")
        .e(control)
        .e("0")
        .e(m_settings.production ? "P" : "T")
        .e(QByteArray(1, Component));
    out += isa.bytes() + Terminator + '\n';
    Seg gs("GS");
    gs.e("HC")
        .e(m_settings.submitterId)
        .e(m_settings.receiverId)
        .e(d8(m_when.date()))
        .e(m_when.time().toString(QStringLiteral("HHmm")).toLatin1())
        .e(QByteArray::number(m_settings.nextControlNumber))
        .e("X")
        .e("005010X222A1");
    out += gs.bytes() + Terminator + '\n';
    return out;
}

QByteArray X837Writer::trailers() const {
    const QByteArray control =
        QByteArray::number(m_settings.nextControlNumber).rightJustified(9, '0');
    QByteArray out;
    Seg se("SE");
    se.e(QByteArray::number(m_segments + 1)).e("0001");
    out += se.bytes() + Terminator + '\n';
    Seg ge("GE");
    ge.e("1").e(QByteArray::number(m_settings.nextControlNumber));
    out += ge.bytes() + Terminator + '\n';
    Seg iea("IEA");
    iea.e("1").e(control);
    out += iea.bytes() + Terminator + '\n';
    return out;
}

} // namespace z6::x12
