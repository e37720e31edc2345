#include "x12/X837Writer.h"

#include "x12/X837Codes.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

namespace z6::x12 {

namespace {

bool blankInElement(char16_t u) {
    return u < 32 || u == ' ' || u == char16_t(X837Writer::Element) ||
           u == char16_t(X837Writer::Component) || u == char16_t(X837Writer::Repetition) ||
           u == char16_t(X837Writer::Terminator);
}

// Cleans source into out (see cleanInto). With ascii set, source is taken for plain ASCII: at
// the first character beyond it nothing is written and the answer is false.
bool cleanPass(X837Writer::Sink& out, QStringView source, bool ascii) {
    const char16_t* p = source.utf16();
    const auto goes = [ascii](char16_t u) { return blankInElement(u) || (!ascii && u > 126); };
    qsizetype begin = 0, end = source.size();
    // What becomes a blank or goes at either end is trimmed.
    while (begin < end && goes(p[begin]))
        ++begin;
    while (end > begin && goes(p[end - 1]))
        --end;
    char* const d0 = out.room(end - begin);
    char* d = d0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = p[i];
        if (u > 126) {
            if (ascii)
                return false;
            continue;
        }
        *d++ = blankInElement(u) ? ' ' : char(u);
    }
    out.grew(d - d0);
    return true;
}

// Letters that have no plain-Latin letter inside them (decomposing leaves them as they are),
// spelled out as names are on insurance cards.
QString spelledOut(QStringView text) {
    static const QHash<char16_t, const char*> spelled = {
        {u'\u00DF', "SS"}, {u'\u1E9E', "SS"}, {u'\u00D8', "O"},  {u'\u00F8', "o"},
        {u'\u00C6', "AE"}, {u'\u00E6', "ae"}, {u'\u0152', "OE"}, {u'\u0153', "oe"},
        {u'\u0141', "L"},  {u'\u0142', "l"},  {u'\u0110', "D"},  {u'\u0111', "d"},
        {u'\u00D0', "D"},  {u'\u00F0', "d"},  {u'\u00DE', "TH"}, {u'\u00FE', "th"},
        {u'\u0131', "i"},  {u'\u0126', "H"},  {u'\u0127', "h"},  {u'\u0166', "T"},
        {u'\u0167', "t"},  {u'\u014A', "NG"}, {u'\u014B', "ng"}, {u'\u0138', "q"},
        {u'\u2018', "'"},  {u'\u2019', "'"},  {u'\u201C', "\""}, {u'\u201D', "\""},
        {u'\u2013', "-"},  {u'\u2014', "-"}};
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const auto it = spelled.constFind(c.unicode());
        if (it == spelled.constEnd())
            out += c;
        else
            out += QLatin1String(*it);
    }
    return out;
}

// Text as an element may hold it: the delimiters of the file and control characters become
// blanks, letters with accents lose them, letters without a plain-Latin form are spelled out
// (SS, O, AE, L...), anything else outside ASCII goes. Plain ASCII text (nearly all of it) is
// cleaned in one pass; other text is decomposed first.
void cleanInto(X837Writer::Sink& out, QStringView text) {
    if (!cleanPass(out, text, true))
        cleanPass(out, spelledOut(text).normalized(QString::NormalizationForm_KD), false);
}

QByteArray clean(QStringView text) {
    X837Writer::Sink s;
    cleanInto(s, text);
    return s.view().toByteArray();
}

// CCYYMMDD, or nothing for a date that is not valid.
struct D8 {
    char b[16];
    qsizetype n = 0;
    explicit D8(const QDate& d) {
        if (!d.isValid())
            return;
        int y = 0, m = 0, day = 0;
        d.getDate(&y, &m, &day);
        if (y < 0 || y > 9999) {
            const QByteArray t = d.toString(QStringLiteral("yyyyMMdd")).toLatin1().left(16);
            std::memcpy(b, t.constData(), size_t(t.size()));
            n = t.size();
            return;
        }
        const char v[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                           char('0' + y % 10),   char('0' + m / 10),       char('0' + m % 10),
                           char('0' + day / 10), char('0' + day % 10)};
        std::memcpy(b, v, 8);
        n = 8;
    }
    QByteArrayView view() const { return QByteArrayView(b, n); }
};

// Whether text is plain ASCII (nearly every stored text is).
bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// The REF qualifier of a rendering provider's other ID (24I); G2 for anything the guide does
// not list.
QLatin1String renderingIdQualifier(const QString& q) {
    for (const char* allowed : {"0B", "1G", "G2", "LU"})
        if (q == QLatin1String(allowed))
            return QLatin1String(allowed);
    return QLatin1String("G2");
}

// A line's EPSDT and family planning indicators (24H): on the 02/12 form the EPSDT box and the
// family plan box; on the 08/05 form one box, E (EPSDT), F (family planning) or B (both).
struct Indicators {
    bool epsdt = false, familyPlan = false;
};
Indicators lineIndicators(const X837Claim& c, const X837Line& l) {
    Indicators i;
    const QString h = l.familyPlan.toUpper();
    const QString e = l.epsdt.toUpper();
    if (c.form0212) {
        i.epsdt = !e.isEmpty() && e != QLatin1String("N");
        i.familyPlan = h == QLatin1String("Y") || h == QLatin1String("F");
    } else {
        i.epsdt = h == QLatin1String("E") || h == QLatin1String("B") || h == QLatin1String("Y");
        i.familyPlan = h == QLatin1String("F") || h == QLatin1String("B");
    }
    return i;
}

// A relationship of the patient to the insured, as SBR02/PAT01 want it.
QByteArrayView relationshipOf(const X837Claim& c) {
    return QByteArrayView(codes::relationshipCode(c.relationship).data());
}

} // namespace

void X837Writer::Sink::reserve(qsizetype n) {
    if (n > m_buf.size()) {
        m_buf.resize(n);
        m_data = m_buf.data();
    }
}

void X837Writer::Sink::grow(qsizetype n) {
    reserve(std::max<qsizetype>({m_len + n, m_buf.size() * 2, 4096}));
}

// One segment, written straight into the output: elements are appended in order; empty ones
// are written only when a later element follows, so no segment ends in separators. One
// segment is written at a time.
class X837Writer::Seg {
public:
    Seg(Sink& out, const char* id) : m_out(out) { m_out.append(id, qsizetype(std::strlen(id))); }
    Seg& e(QStringView v) {
        // Cleaned straight into the segment; an element that cleans to nothing is left empty.
        const qsizetype at = m_out.size();
        separators();
        const qsizetype text = m_out.size();
        cleanInto(m_out, v);
        if (m_out.size() == text) {
            m_out.truncate(at);
            ++m_pending;
        } else {
            m_pending = 0;
        }
        return *this;
    }
    Seg& e(const QString& v) { return e(QStringView(v)); }
    Seg& e(const char* v) { return raw(QByteArrayView(v)); }
    Seg& e(const QByteArray& v) { return raw(v); }
    Seg& e(QByteArrayView v) { return raw(v); }
    Seg& e(QLatin1String v) { return raw(QByteArrayView(v.data(), v.size())); }
    Seg& e(const D8& d) { return raw(d.view()); }
    // A whole number.
    Seg& n(qint64 v) {
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = end;
        const bool negative = v < 0;
        quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative)
            *--p = '-';
        return raw(QByteArrayView(p, end - p));
    }
    // An amount with two decimals, rounded half away from zero ("1234.50"), as Money writes it.
    Seg& amount(Money m) {
        const int64_t units = m.units();
        int64_t cents = units / 100;
        const int64_t rest = units % 100;
        if (2 * (rest < 0 ? -rest : rest) >= 100)
            cents += units < 0 ? -1 : 1;
        const bool negative = cents < 0;
        quint64 u = negative ? quint64(0) - quint64(cents) : quint64(cents);
        char digits[32];
        char* end = digits + sizeof digits;
        char* p = end;
        *--p = char('0' + u % 10);
        u /= 10;
        *--p = char('0' + u % 10);
        u /= 10;
        *--p = '.';
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative)
            *--p = '-';
        return raw(QByteArrayView(p, end - p));
    }
    // The digits of a text (ZIP codes, phones, tax IDs are kept with hyphens and blanks now and
    // then). Plain ASCII text is written digit by digit; other text is cleaned as any element.
    Seg& digits(const QString& v) {
        if (!isAscii(v))
            return e(digitsOf(v));
        const qsizetype at = m_out.size();
        separators();
        char* const d0 = m_out.room(v.size());
        char* d = d0;
        for (QChar c : v)
            if (c.unicode() >= '0' && c.unicode() <= '9')
                *d++ = char(c.unicode());
        m_out.grew(d - d0);
        if (d == d0) {
            m_out.truncate(at);
            ++m_pending;
        } else {
            m_pending = 0;
        }
        return *this;
    }
    // A ZIP code's digits; other text than plain ASCII as Latin-1, as before.
    Seg& zip(const QString& v) { return isAscii(v) ? digits(v) : e(digitsOf(v).toLatin1()); }
    Seg& skip(int n = 1) {
        m_pending += n;
        return *this;
    }
    // One component of a composite element: literal bytes, or text to be cleaned.
    struct Part {
        Part(const char* v) : raw(v) {}
        Part(const QByteArray& v) : raw(v) {}
        Part(QByteArrayView v) : raw(v) {}
        Part(const QString& v) : text(v), isText(true) {}
        QByteArrayView raw;
        QStringView text;
        bool isText = false;
    };
    // A composite element of the components given (cleaned, trailing empty ones left out).
    Seg& c(std::initializer_list<Part> parts) {
        const qsizetype at = m_out.size();
        separators();
        int pending = 0;
        bool first = true;
        for (const Part& p : parts) {
            const qsizetype mark = m_out.size();
            for (int i = first ? 0 : -1; i < pending; ++i)
                m_out.append(Component);
            const qsizetype value = m_out.size();
            if (p.isText)
                cleanInto(m_out, p.text);
            else
                m_out.append(p.raw.data(), p.raw.size());
            if (m_out.size() == value) {
                m_out.truncate(mark);
                ++pending;
                continue;
            }
            pending = 0;
            first = false;
        }
        if (first) {
            m_out.truncate(at);
            ++m_pending;
        } else {
            m_pending = 0;
        }
        return *this;
    }
    // Ends the segment.
    void end() {
        m_out.append(Terminator);
        m_out.append('\n');
    }

private:
    Seg& raw(QByteArrayView v) {
        if (v.isEmpty()) {
            ++m_pending;
            return *this;
        }
        separators();
        m_out.append(v.data(), v.size());
        m_pending = 0;
        return *this;
    }
    // The element separator of the next element, after those of the empty ones before it.
    void separators() {
        const qsizetype n = m_pending + 1;
        std::memset(m_out.room(n), Element, size_t(n));
        m_out.grew(n);
    }
    Sink& m_out;
    int m_pending = 0;
};

X837Writer::X837Writer(const X837Settings& settings, const QDateTime& when)
    : m_settings(settings), m_when(when) {
    m_body.reserve(1 << 16);
    startSet();
}

QByteArray X837Writer::setControl() const {
    return QByteArray::number(m_sets).rightJustified(4, '0');
}

void X837Writer::startSet() {
    ++m_sets;
    m_segments = 0;
    m_setClaims = 0;
    // Levels are numbered within their transaction set; the billing provider is named again.
    m_hl = 0;
    m_billingHl = 0;
    Seg st(m_body, "ST");
    st.e("837").e(setControl()).e("005010X222A1");
    put(st);
    Seg bht(m_body, "BHT");
    bht.e("0019")
        .e("00")
        .n(m_settings.nextControlNumber)
        .e(D8(m_when.date()))
        .e(m_when.time().toString(QStringLiteral("HHmm")).toLatin1())
        .e("CH");
    put(bht);
    // 1000A submitter, 1000B receiver
    Seg sub(m_body, "NM1");
    sub.e("41").e("2").e(m_settings.submitterName).skip(4).e("46").e(m_settings.submitterId);
    put(sub);
    Seg per(m_body, "PER");
    per.e("IC").e(m_settings.contactName);
    if (!m_settings.contactPhone.isEmpty())
        per.e("TE").e(m_settings.contactPhone);
    put(per);
    Seg rec(m_body, "NM1");
    rec.e("40").e("2").e(m_settings.receiverName).skip(4).e("46").e(m_settings.receiverId);
    put(rec);
}

void X837Writer::put(Seg& s) {
    s.end();
    ++m_segments;
}

void X837Writer::addressSegs(const QString& street1, const QString& street2, const QString& city,
                             const QString& state, const QString& zip) {
    Seg n3(m_body, "N3");
    n3.e(street1).e(street2);
    put(n3);
    Seg n4(m_body, "N4");
    n4.e(city).e(state.toUpper()).zip(zip);
    put(n4);
}

void X837Writer::personNm1(const char* entity, const PersonName& p, const char* idQualifier,
                           const QString& id) {
    Seg nm(m_body, "NM1");
    nm.e(entity).e("1").e(p.last).e(p.first).e(p.middle).skip().e(p.suffix);
    if (!id.isEmpty())
        nm.e(idQualifier).e(id);
    put(nm);
}

const PersonName& X837Writer::renderingName(const QString& npi, const ProviderNames& names) {
    const auto found = m_renderingNames.constFind(npi);
    if (found != m_renderingNames.constEnd())
        return *found;
    return *m_renderingNames.insert(owned(npi), splitName(names.value(npi)));
}

void X837Writer::billingProvider(const X837Claim& c, const ClaimNames& split) {
    const std::array<QString, 12> key{c.billingName,  c.billingNpi, c.billingStreet, c.billingCity,
                                      c.billingState, c.billingZip, c.taxId,         c.billingPhone,
                                      c.poStreet,     c.poCity,     c.poState,       c.poZip};
    if (m_billingHl != 0 && key == m_billingKey && c.taxIdKind == m_billingTaxIdKind)
        return;
    // Kept beyond the claim: the texts point into the claim's buffer, kept with them.
    m_billingKey = key;
    m_billingTaxIdKind = c.taxIdKind;
    m_billingTexts = c.texts;
    m_billingHl = ++m_hl;
    Seg hl(m_body, "HL");
    hl.n(m_billingHl).skip().e("20").e("1");
    put(hl);
    // A provider billing under an SSN is a person.
    if (c.taxIdKind == 1) {
        personNm1("85", split.billing, "XX", c.billingNpi);
    } else {
        Seg nm(m_body, "NM1");
        nm.e("85").e("2").e(c.billingName).skip(4).e("XX").e(c.billingNpi);
        put(nm);
    }
    addressSegs(c.billingStreet, QString(), c.billingCity, c.billingState, c.billingZip);
    for (const auto& kind : codes::taxIdKinds)
        if (kind.box25 == c.taxIdKind) {
            Seg ref(m_body, "REF");
            ref.e(kind.qualifier).digits(c.taxId);
            put(ref);
        }
    if (!c.billingPhone.isEmpty()) {
        Seg per(m_body, "PER");
        per.e("IC").e(c.billingName).e("TE").digits(c.billingPhone);
        put(per);
    }
    // 2010AB: payments go to the PO box when the provider has one.
    if (!c.poStreet.isEmpty()) {
        Seg nm(m_body, "NM1");
        nm.e("87").e(c.taxIdKind == 1 ? "1" : "2");
        put(nm);
        addressSegs(c.poStreet, QString(), c.poCity, c.poState, c.poZip);
    }
}

void X837Writer::subscriber(const X837Claim& c, const ClaimNames& split, bool patientFollows) {
    const int hlNo = ++m_hl;
    Seg hl(m_body, "HL");
    hl.n(hlNo).n(m_billingHl).e("22").e(patientFollows ? "1" : "0");
    put(hl);
    Seg sbr(m_body, "SBR");
    sbr.e(c.isSecondary() ? "S" : "P").e(c.isSelf() ? "18" : "").e(c.insuredGroup);
    // The plan name goes only where there is no group number.
    sbr.e(c.insuredGroup.isEmpty() ? c.insuredPlan : QString())
        .skip(4)
        .e(codes::filingCode(c.insuranceType));
    put(sbr);
    personNm1("IL", split.insured, "MI", c.insuredId);
    const bool ownAddress = !c.insuredStreet.isEmpty();
    if (ownAddress)
        addressSegs(c.insuredStreet, QString(), c.insuredCity, c.insuredState, c.insuredZip);
    else if (c.isSelf())
        addressSegs(c.patientStreet, QString(), c.patientCity, c.patientState, c.patientZip);
    if (c.isSelf()) {
        Seg dmg(m_body, "DMG");
        dmg.e("D8").e(D8(c.patientBirth)).e(c.patientSex == 1 ? "M" : "F");
        put(dmg);
    }
    // Box 11b with qualifier Y4: the property and casualty claim number.
    if (c.otherClaimQualifier.compare(QLatin1String("Y4"), Qt::CaseInsensitive) == 0 &&
        !c.otherClaimId.isEmpty()) {
        Seg ref(m_body, "REF");
        ref.e("Y4").e(c.otherClaimId);
        put(ref);
    }
    // 2010BB payer
    Seg pr(m_body, "NM1");
    pr.e("PR").e("2").e(c.payerName).skip(4).e("PI").e(c.payerId);
    put(pr);
    if (!c.payerStreet1.isEmpty())
        addressSegs(c.payerStreet1, c.payerStreet2, c.payerCity, c.payerState, c.payerZip);
}

void X837Writer::patientLevel(const X837Claim& c, const ClaimNames& split) {
    const int parent = m_hl;
    Seg hl(m_body, "HL");
    hl.n(++m_hl).n(parent).e("23").e("0");
    put(hl);
    Seg pat(m_body, "PAT");
    pat.e(relationshipOf(c));
    put(pat);
    personNm1("QC", split.patient, "", QString());
    addressSegs(c.patientStreet, QString(), c.patientCity, c.patientState, c.patientZip);
    Seg dmg(m_body, "DMG");
    dmg.e("D8").e(D8(c.patientBirth)).e(c.patientSex == 1 ? "M" : "F");
    put(dmg);
}

void X837Writer::claimLoop(const X837Claim& c, const X837Claim* primary, const ClaimNames& split,
                           const ProviderNames& names) {
    const X837Line& first = c.lines.front();
    const QString frequency =
        c.resubmissionCode.isEmpty() ? QStringLiteral("1") : c.resubmissionCode.left(1);
    Seg clm(m_body, "CLM");
    clm.e(c.accountNumber)
        .amount(c.lineTotal())
        .skip(2)
        .c({first.placeOfService, "B", frequency})
        .e(c.providerSignature.isEmpty() ? "N" : "Y")
        .e(c.assignment == 1 ? "A" : "C")
        .e(c.insuredSignature.isEmpty() ? "N" : "Y")
        // Release of information: signed (box 12), or informed consent without a signature.
        .e(c.patientSignature.isEmpty() ? "I" : "Y");
    // CLM11 carries two causes at most (its third component is not used). An auto accident is
    // not "another accident", so with both ticked the auto accident and its state stay.
    QByteArrayList causes;
    if (c.employment == 1)
        causes << "EM";
    if (c.autoAccident == 1)
        causes << "AA";
    if (c.otherAccident == 1 && causes.size() < 2 && c.autoAccident != 1)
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
        Seg s(m_body, "DTP");
        s.e(qualifier).e("D8").e(D8(d));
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
    // Box 16: one disability DTP, a period when both dates are known.
    if (c.disabledFrom.isValid() && c.disabledTo.isValid()) {
        const D8 from(c.disabledFrom), to(c.disabledTo);
        Seg s(m_body, "DTP");
        s.e("314").e("RD8").e(from.view().toByteArray() + '-' + to.view().toByteArray());
        put(s);
    } else {
        dtp("360", c.disabledFrom);
        dtp("361", c.disabledTo);
    }
    dtp("435", c.admitted);
    dtp("096", c.discharged);
    if (!c.isSecondary()) {
        const Money paid = Money::parseOrZero(c.paidText);
        if (paid.units() > 0) {
            Seg amt(m_body, "AMT");
            amt.e("F5").amount(paid);
            put(amt);
        }
    }
    if (frequency != QLatin1String("1") && !c.originalReference.isEmpty()) {
        Seg ref(m_body, "REF");
        ref.e("F8").e(c.originalReference);
        put(ref);
    }
    if (!c.priorAuthorization.isEmpty()) {
        Seg ref(m_body, "REF");
        ref.e("G1").e(c.priorAuthorization);
        put(ref);
    }
    const QString note = c.note1.isEmpty() && c.note2.isEmpty()
                             ? QString()
                             : QStringList{c.note1, c.note2}.join(QLatin1Char(' ')).simplified();
    if (!note.isEmpty()) {
        Seg nte(m_body, "NTE");
        nte.e("ADD").e(note.left(80));
        put(nte);
    }
    // HI: the filled diagnosis boxes in order, at most twelve.
    const bool icd10 = c.icd10();
    Seg hi(m_body, "HI");
    bool firstCode = true;
    for (const QString& d : c.diagnoses) {
        if (d.isEmpty())
            continue;
        hi.c({codes::diagnosisQualifier(icd10, firstCode).data(), d});
        firstCode = false;
    }
    put(hi);

    // Box 17 is the referring (2310A), supervising (2310D) or ordering provider (2420E, with
    // every line).
    const bool box17 = !c.referringName.isEmpty() || !c.referringNpi.isEmpty();
    const bool supervising = c.referringQualifier.toUpper() == QLatin1String("DQ");
    if (box17 && !supervising && !c.orderingProvider())
        box17Provider(c, split, "DN");
    // 2310B rendering provider of the whole claim.
    const QString rendering = claimRenderingNpi(c);
    if (!rendering.isEmpty()) {
        personNm1("82", renderingName(rendering, names), "XX", rendering);
        const X837Line& l = c.lines.front();
        if (!l.renderingOtherId.isEmpty()) {
            Seg ref(m_body, "REF");
            ref.e(renderingIdQualifier(l.renderingQualifier)).e(l.renderingOtherId);
            put(ref);
        }
    }
    // 2310C service facility, when the service was not at the billing provider's address.
    if (facilityLoop(c)) {
        Seg nm(m_body, "NM1");
        nm.e("77").e("2").e(c.facilityName);
        if (!c.facilityNpi.isEmpty())
            nm.skip(4).e("XX").e(c.facilityNpi);
        put(nm);
        addressSegs(c.facilityStreet, QString(), c.facilityCity, c.facilityState, c.facilityZip);
        if (!c.facilityOtherId.isEmpty()) {
            Seg ref(m_body, "REF");
            ref.e("G2").e(c.facilityOtherId);
            put(ref);
        }
    }
    if (box17 && supervising)
        box17Provider(c, split, "DQ");
    if (c.isSecondary() && primary)
        otherPayer(c, *primary, split);
    else if (c.hasOtherInsurance())
        otherInsurance(c, split);

    int lx = 0;
    for (const X837Line& l : c.lines)
        serviceLine(c, l, ++lx, rendering, split, names);
}

void X837Writer::box17Provider(const X837Claim& c, const ClaimNames& split, const char* entity) {
    personNm1(entity, split.referring, "XX", c.referringNpi);
    if (!c.referringOtherId.isEmpty()) {
        static const QStringList allowed = {QStringLiteral("0B"), QStringLiteral("1G"),
                                            QStringLiteral("G2")};
        const QString q = c.referringOtherQualifier.toUpper();
        Seg ref(m_body, "REF");
        ref.e(allowed.contains(q) ? q : QStringLiteral("G2")).e(c.referringOtherId);
        put(ref);
    }
}

void X837Writer::otherInsurance(const X837Claim& c, const ClaimNames& split) {
    // 2320: the plan of box 9d, which pays after this one; 2330A its subscriber (box 9, with
    // the policy of 9a), 2330B the plan itself.
    const QString plan = c.otherPlan.toUpper();
    const char* filing = plan.contains(QLatin1String("MEDICARE"))   ? "MB"
                         : plan.contains(QLatin1String("MEDICAID")) ? "MC"
                         : plan.contains(QLatin1String("TRICARE"))  ? "CH"
                                                                    : "CI";
    const bool samePerson =
        split.otherInsured.last.compare(split.patient.last, Qt::CaseInsensitive) == 0 &&
        split.otherInsured.first.compare(split.patient.first, Qt::CaseInsensitive) == 0;
    Seg sbr(m_body, "SBR");
    sbr.e("S").e(samePerson ? "18" : "G8").e(c.otherPolicy).e(c.otherPlan).skip(4).e(filing);
    put(sbr);
    Seg oi(m_body, "OI");
    oi.skip(2).e(c.assignment == 1 ? "Y" : "N").skip(2).e(c.patientSignature.isEmpty() ? "I" : "Y");
    put(oi);
    personNm1("IL", split.otherInsured, "MI", c.otherPolicy);
    Seg pr(m_body, "NM1");
    pr.e("PR").e("2").e(c.otherPlan).skip(4).e("PI").e(otherPayerIdOf(c));
    put(pr);
}

QString otherPayerIdOf(const X837Claim& c) {
    if (!c.otherPayerId.isEmpty())
        return c.otherPayerId;
    // No payer of that name in the list: the plan's name in capitals, letters and digits only,
    // identifies it to the clearinghouse.
    QString id;
    for (QChar ch : c.otherPlan.toUpper())
        if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || ch.isDigit())
            id += ch;
    return id.left(80);
}

void X837Writer::otherPayer(const X837Claim& c, const X837Claim& primary, const ClaimNames& split) {
    // 2320: the primary payer and what it paid; 2330A/B: its subscriber and payer.
    Seg sbr(m_body, "SBR");
    sbr.e("P")
        .e(QByteArray(codes::relationshipCode(primary.relationship).data()))
        .e(c.otherPolicy.isEmpty() ? primary.insuredGroup : c.otherPolicy)
        .e(c.otherPlan)
        .skip(4)
        .e(codes::filingCode(primary.insuranceType));
    put(sbr);
    Seg amt(m_body, "AMT");
    amt.e("D").amount(Money::parseOrZero(c.paidText));
    put(amt);
    Seg oi(m_body, "OI");
    oi.skip(2)
        .e(primary.insuredSignature.isEmpty() ? "N" : "Y")
        .skip(2)
        .e(primary.patientSignature.isEmpty() ? "I" : "Y");
    put(oi);
    personNm1("IL", split.otherInsured, "MI", primary.insuredId);
    Seg pr(m_body, "NM1");
    pr.e("PR").e("2").e(primary.payerName).skip(4).e("PI").e(primary.payerId);
    put(pr);
}

void X837Writer::serviceLine(const X837Claim& c, const X837Line& l, int lx,
                             const QString& claimRendering, const ClaimNames& split,
                             const ProviderNames& names) {
    Seg lxs(m_body, "LX");
    lxs.n(lx);
    put(lxs);
    // The HI positions of the diagnoses the line points to (1 to 12), separated by components.
    const std::array<int, 12> positions = c.diagnosisPositions();
    QVarLengthArray<char, 16> pointers;
    for (int p : l.pointers) {
        if (!pointers.isEmpty())
            pointers.append(Component);
        const int at = positions[size_t(p - 1)];
        if (at >= 10)
            pointers.append(char('0' + at / 10));
        pointers.append(char('0' + at % 10));
    }
    const QString& pos =
        l.placeOfService.isEmpty() ? c.lines.front().placeOfService : l.placeOfService;
    Seg sv1(m_body, "SV1");
    sv1.c({"HC", l.procedure, l.modifiers[0], l.modifiers[1], l.modifiers[2], l.modifiers[3]});
    if (l.charge)
        sv1.amount(*l.charge);
    else
        sv1.e("0");
    sv1.e("UN")
        .e(l.units)
        .e(pos == c.lines.front().placeOfService ? QString() : pos)
        .skip()
        .e(QByteArrayView(pointers.data(), pointers.size()));
    const Indicators ind = lineIndicators(c, l);
    if (!l.emergency.isEmpty() || ind.epsdt || ind.familyPlan)
        sv1.skip().e(l.emergency.isEmpty() ? "" : "Y");
    if (ind.epsdt || ind.familyPlan)
        sv1.skip().e(ind.epsdt ? "Y" : "").e(ind.familyPlan ? "Y" : "");
    put(sv1);
    Seg dtp(m_body, "DTP");
    dtp.e("472");
    if (l.to.isValid() && l.to != l.from) {
        const D8 from(l.from), to(l.to);
        char range[33];
        std::memcpy(range, from.b, size_t(from.n));
        range[from.n] = '-';
        std::memcpy(range + from.n + 1, to.b, size_t(to.n));
        dtp.e("RD8").e(QByteArrayView(range, from.n + 1 + to.n));
    } else
        dtp.e("D8").e(D8(l.from));
    put(dtp);
    // Box 20: the outside lab's charges go with the first line, the purchased service.
    const auto labCharges = Money::parse(c.outsideLabCharges);
    if (c.outsideLab == 1 && lx == 1 && labCharges && labCharges->units() > 0) {
        Seg ps1(m_body, "PS1");
        ps1.e(c.facilityNpi.isEmpty() ? c.billingNpi : c.facilityNpi).amount(*labCharges);
        put(ps1);
    }
    // 2410: the drug of the line (NDC in the shaded half).
    if (const auto ndc = parseNdc(l.supplemental)) {
        Seg lin(m_body, "LIN");
        lin.skip().e("N4").e(ndc->code);
        put(lin);
        Seg ctp(m_body, "CTP");
        ctp.skip(3).e(ndc->quantity).c({ndc->unit});
        put(ctp);
    }
    // 2420A: a line's own rendering provider, when the claim has none for every line.
    if (claimRendering.isEmpty() && !l.renderingNpi.isEmpty() && l.renderingNpi != c.billingNpi) {
        personNm1("82", renderingName(l.renderingNpi, names), "XX", l.renderingNpi);
        if (!l.renderingOtherId.isEmpty()) {
            Seg ref(m_body, "REF");
            ref.e(renderingIdQualifier(l.renderingQualifier)).e(l.renderingOtherId);
            put(ref);
        }
    }
    // 2420E: the ordering provider of box 17.
    if (c.orderingProvider() && (!c.referringName.isEmpty() || !c.referringNpi.isEmpty()))
        personNm1("DK", split.referring, "XX", c.referringNpi);
}

void X837Writer::addClaim(const X837Claim& c, const X837Claim* primary, const ClaimNames& split,
                          const ProviderNames& names) {
    if (m_setClaims == m_claimsPerSet) {
        Seg se(m_body, "SE");
        se.n(m_segments + 1).e(setControl());
        se.end();
        startSet();
    }
    ++m_setClaims;
    billingProvider(c, split);
    const bool self = c.isSelf();
    subscriber(c, split, !self);
    if (!self)
        patientLevel(c, split);
    claimLoop(c, primary, split, names);
    ++m_claims;
}

void X837Writer::reserve(qsizetype claims) {
    // About 850 bytes a claim; the reservation is bounded, a larger file simply grows.
    m_body.reserve(std::min<qsizetype>(claims * 900, qsizetype(256) << 20));
}

QByteArray X837Writer::finish() const {
    return envelope() + m_body.view().toByteArray() + trailers();
}

QByteArray X837Writer::envelope() const {
    const QByteArray control =
        QByteArray::number(m_settings.nextControlNumber).rightJustified(9, '0');
    const auto padded = [](const QString& v, int width) {
        return clean(v).leftJustified(width, ' ', true);
    };
    Sink out;
    Seg isa(out, "ISA");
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
    isa.end();
    Seg gs(out, "GS");
    gs.e("HC")
        .e(m_settings.submitterId)
        .e(m_settings.receiverId)
        .e(D8(m_when.date()))
        .e(m_when.time().toString(QStringLiteral("HHmm")).toLatin1())
        .n(m_settings.nextControlNumber)
        .e("X")
        .e("005010X222A1");
    gs.end();
    return out.view().toByteArray();
}

QByteArray X837Writer::trailers() const {
    const QByteArray control =
        QByteArray::number(m_settings.nextControlNumber).rightJustified(9, '0');
    Sink out;
    Seg se(out, "SE");
    se.n(m_segments + 1).e(setControl());
    se.end();
    Seg ge(out, "GE");
    ge.n(m_sets).n(m_settings.nextControlNumber);
    ge.end();
    Seg iea(out, "IEA");
    iea.e("1").e(control);
    iea.end();
    return out.view().toByteArray();
}

} // namespace z6::x12
