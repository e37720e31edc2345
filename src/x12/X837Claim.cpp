#include "x12/X837Claim.h"

#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "x12/X837Codes.h"

namespace z6::x12 {

namespace {

// Credentials written after a provider's name; they are no part of it in an NM1 segment.
bool isCredential(const QString& word) {
    static const QStringList known = [] {
        QStringList l;
        for (const char* c :
             {"MD",  "DO",   "PHD",  "DPM", "DC",   "DDS",  "DMD", "NP",   "FNP",    "ARNP",
              "DNP", "PA",   "PAC",  "RN",  "LCSW", "MSW",  "LPC", "LCPC", "LMHC",   "LMFT",
              "PT",  "DPT",  "MPT",  "OT",  "OTR",  "OTRL", "SLP", "CCC",  "CCCSLP", "AUD",
              "OD",  "PSYD", "CRNA", "RD",  "LD",   "CNM",  "LAC", "DACM"})
            l << QLatin1String(c);
        return l;
    }();
    QString w = word.toUpper();
    w.remove(QLatin1Char('.'));
    w.remove(QLatin1Char('-'));
    w.remove(QLatin1Char('/'));
    return known.contains(w);
}

bool isSuffix(const QString& word) {
    static const QStringList known = {QStringLiteral("JR"), QStringLiteral("SR"),
                                      QStringLiteral("II"), QStringLiteral("III"),
                                      QStringLiteral("IV")};
    QString w = word.toUpper();
    w.remove(QLatin1Char('.'));
    return known.contains(w);
}

struct LineColumns {
    std::array<QString, ClaimColumns::ServiceLines> from, to, pos, emg, proc, mod1, mod2, mod3,
        mod4, ptr, charge, units, idq, nonnpi, npi, epsdt, family;
};

const LineColumns& lineColumns() {
    static const LineColumns c = [] {
        LineColumns l;
        for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
            const size_t i = size_t(n - 1);
            const auto name = [n](const char* prefix) {
                return ClaimColumns::line(QLatin1String(prefix), n);
            };
            l.from[i] = name("edtD_24a_");
            l.to[i] = name("edtD_24a_TO");
            l.pos[i] = name("edt_24b_");
            l.emg[i] = name("edt_24i_");
            l.proc[i] = name("edt_24d_");
            l.mod1[i] = name("edt_mod_1_");
            l.mod2[i] = name("edt_mod_2_");
            l.mod3[i] = name("edt_mod_3_");
            l.mod4[i] = name("edt_mod_4_");
            l.ptr[i] = name("edt_24e_");
            l.charge[i] = name("edt_24f_");
            l.units[i] = name("edt_24g_");
            l.idq[i] = name("edt_idqualifier_");
            l.nonnpi[i] = name("edt_rendprov_nonnpi_");
            l.npi[i] = name("edt_rendprov_npi_");
            l.epsdt[i] = name("edt_24_epsdt_");
            l.family[i] = name("edt_24h_");
        }
        return l;
    }();
    return c;
}

// Diagnosis pointers as typed: letters A to L (02/12) or digits 1 to 9 (08/05), one a
// character; blanks and commas between them are allowed.
std::vector<int> parsePointers(const QString& text, bool* readable) {
    std::vector<int> out;
    *readable = true;
    for (QChar ch : text) {
        const char c = char(ch.toUpper().toLatin1());
        if (c >= 'A' && c <= 'L')
            out.push_back(c - 'A' + 1);
        else if (c >= '1' && c <= '9')
            out.push_back(c - '0');
        else if (c != ' ' && c != ',')
            *readable = false;
    }
    return out;
}

int positionIn(const Row::Header& header, const QString& name) {
    const auto found = header.index.find(name);
    return found == header.index.end() ? -1 : found->second;
}

} // namespace

int ClaimColumnCache::at(const std::shared_ptr<Row::Header>& header, const char* name) {
    if (header != m_header) {
        m_header = header;
        m_positions.clear();
    }
    const auto it = m_positions.find(name);
    if (it != m_positions.end())
        return it->second;
    const int pos = header ? positionIn(*header, QString::fromLatin1(name)) : -1;
    m_positions.emplace(name, pos);
    return pos;
}

int ClaimColumnCache::at(const std::shared_ptr<Row::Header>& header, const QString& name) {
    if (header != m_header) {
        m_header = header;
        m_positions.clear();
    }
    const auto it = m_positions.find(&name);
    if (it != m_positions.end())
        return it->second;
    const int pos = header ? positionIn(*header, name) : -1;
    m_positions.emplace(&name, pos);
    return pos;
}

QString digitsOf(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

PersonName splitName(const QString& name) {
    PersonName p;
    const QString n = name.simplified();
    if (n.contains(QLatin1Char(','))) {
        const QStringList parts = n.split(QLatin1Char(','));
        p.last = parts.value(0).trimmed();
        QStringList rest = parts.value(1).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "SMITH, JOHN Q" and "SMITH,JOHN,Q" both happen.
        if (parts.size() > 2)
            rest += parts.value(2).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        while (!rest.isEmpty() && isCredential(rest.last()))
            rest.removeLast();
        if (!rest.isEmpty() && isSuffix(rest.last()) && rest.size() > 1)
            p.suffix = rest.takeLast();
        p.first = rest.value(0);
        p.middle = QStringList(rest.mid(1)).join(QLatin1Char(' '));
        // A credential after a comma ("JOHN SMITH, MD") leaves the whole name before it.
        if (p.first.isEmpty() && p.last.contains(QLatin1Char(' ')))
            return splitName(p.last);
        return p;
    }
    QStringList words = n.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (words.size() > 1 && isCredential(words.last()))
        words.removeLast();
    if (words.size() > 2 && isSuffix(words.last()))
        p.suffix = words.takeLast();
    if (words.isEmpty())
        return p;
    p.last = words.takeLast();
    p.first = words.value(0);
    p.middle = QStringList(words.mid(1)).join(QLatin1Char(' '));
    return p;
}

X837Claim X837Claim::fromRow(const Row& row, bool form0212, ClaimColumnCache& cache) {
    const auto& header = row.header();
    const auto value = [&](const char* c) -> QVariant {
        const int i = cache.at(header, c);
        return i < 0 ? QVariant() : row.valueAt(i);
    };
    const auto lineValue = [&](const QString& c) -> QVariant {
        const int i = cache.at(header, c);
        return i < 0 ? QVariant() : row.valueAt(i);
    };
    const auto t = [&](const char* c) { return value(c).toString().trimmed(); };
    const auto code = [&](const char* c) { return value(c).toInt(); };
    const auto date = [&](const char* c) { return DateText::toDate(value(c)); };

    X837Claim x;
    x.form0212 = form0212;
    x.key = t("ID_Claim");
    x.payerName = t("edt_Title_1");
    x.payerStreet1 = t("edt_Title_2");
    x.payerStreet2 = t("edt_Title_2a");
    x.payerCity = t("edt_Title_City");
    x.payerState = t("edt_Title_State");
    x.payerZip = t("edt_Title_Zip");
    x.payerId = t("PayorID");
    x.insuranceType = code("chk_1");
    x.insuredId = t("edt_1a");
    x.patientName = t("edt_2");
    x.patientBirth = date("edtD_3");
    x.patientSex = code("chk_3");
    x.insuredName = t("edt_4");
    x.patientStreet = t("edt_5");
    x.patientCity = t("edt_5_CITY");
    x.patientState = t("edt_st_1");
    x.patientZip = t("edt_5_ZIP");
    x.relationship = code("chk_6");
    x.insuredStreet = t("edt_7");
    x.insuredCity = t("edt_7_CITY");
    x.insuredState = t("edt_st_2");
    x.insuredZip = t("edt_7_ZIP");
    x.otherInsuredName = t("edt_9");
    x.otherPolicy = t("edt_9a");
    x.otherPlan = t("edt_9d");
    x.employment = code("chk_10_1");
    x.autoAccident = code("chk_10_2");
    x.accidentState = t("edt_st_3");
    x.otherAccident = code("chk_10_3");
    x.insuredGroup = t("edt_11");
    x.insuredBirth = date("edtD_11a");
    x.insuredSex = code("chk_11a");
    x.insuredPlan = t("edt_11c");
    x.otherPlanFlag = code("chk_11d");
    x.patientSignature = t("edt_12_1");
    x.insuredSignature = t("edt_13");
    x.date14 = date("edtD_14");
    x.qualifier14 = t("edt_14_qualifier");
    x.date15 = date("edtD_15");
    x.qualifier15 = t("edt_15_qualifier");
    x.disabledFrom = date("edtD_16_1");
    x.disabledTo = date("edtD_16_2");
    x.referringQualifier = t("edt_17_qualifier");
    x.referringName = t("edt_17");
    x.referringOtherQualifier = t("edt_17a_1");
    x.referringOtherId = t("edt_17a");
    x.referringNpi = t("edt_17b");
    x.admitted = date("edtD_18_1");
    x.discharged = date("edtD_18_2");
    x.note1 = t("edt_19_1");
    x.note2 = t("edt_19");
    x.icdIndicator = t("edt_21_icd_ind");
    const int diagnosisBoxes = form0212 ? 12 : 4;
    for (int i = 0; i < diagnosisBoxes; ++i) {
        QString d = value(codes::diagnosisColumns[size_t(i)]).toString().toUpper();
        d.remove(QLatin1Char('.'));
        d.remove(QLatin1Char(' '));
        x.diagnoses[size_t(i)] = d;
    }
    x.resubmissionCode = t("edt_22_1");
    x.originalReference = t("edt_22_2");
    x.priorAuthorization = t("edt_23");
    x.taxId = t("edt_25");
    x.taxIdKind = code("chk_25");
    x.accountNumber = t("edt_26");
    x.assignment = code("chk_27");
    x.totalText = t("edt_28");
    x.paidText = t("edt_29");
    x.providerSignature = t("edt_31_1");
    x.facilityName = t("edt_32_1");
    x.facilityStreet = t("edt_32_2");
    x.facilityCity = t("edt_32_3");
    x.facilityState = t("edt_32_5");
    x.facilityZip = t("edt_32_6");
    x.facilityNpi = t("edt_32_a");
    x.facilityOtherId = t("edt_32_4");
    x.billingName = t("edt_33_1");
    x.billingStreet = t("edt_33_2");
    x.billingCity = t("edt_33_city");
    x.billingState = t("edt_33_state");
    x.billingZip = t("edt_33_zip");
    x.billingPhone = t("edt_33_4");
    x.billingNpi = t("edt_33_a");
    x.billingOtherId = t("edt_33_5");
    x.poStreet = t("edt_provider_po_street");
    x.poCity = t("edt_provider_po_city");
    x.poState = t("edt_provider_po_state");
    x.poZip = t("edt_provider_po_zip");
    x.primaryKey = t("ID_Claim_Primary");

    const LineColumns& lc = lineColumns();
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        const size_t i = size_t(n - 1);
        const QDate from = DateText::toDate(lineValue(lc.from[i]));
        if (!from.isValid())
            continue;
        X837Line l;
        l.number = n;
        l.from = from;
        l.to = DateText::toDate(lineValue(lc.to[i]));
        const auto lt = [&](const QString& c) { return lineValue(c).toString().trimmed(); };
        l.placeOfService = lt(lc.pos[i]);
        l.emergency = lt(lc.emg[i]);
        l.procedure = lt(lc.proc[i]).toUpper();
        l.modifiers = {lt(lc.mod1[i]).toUpper(), lt(lc.mod2[i]).toUpper(), lt(lc.mod3[i]).toUpper(),
                       lt(lc.mod4[i]).toUpper()};
        l.pointerText = lt(lc.ptr[i]);
        l.pointers = parsePointers(l.pointerText, &l.pointersReadable);
        l.chargeText = lt(lc.charge[i]);
        l.charge = Money::parse(l.chargeText);
        l.units = lt(lc.units[i]);
        l.renderingQualifier = lt(lc.idq[i]).toUpper();
        l.renderingOtherId = lt(lc.nonnpi[i]);
        l.renderingNpi = lt(lc.npi[i]);
        l.epsdt = lt(lc.epsdt[i]);
        l.familyPlan = lt(lc.family[i]);
        x.lines.push_back(std::move(l));
    }
    return x;
}

bool X837Claim::icd10() const {
    if (icdIndicator == QLatin1String("9"))
        return false;
    if (icdIndicator == QLatin1String("0") || lines.empty())
        return true;
    return lines.front().from >= QDate(2015, 10, 1);
}

Money X837Claim::lineTotal() const {
    Money total;
    for (const X837Line& l : lines)
        if (l.charge)
            total += *l.charge;
    return total;
}

std::array<int, 12> X837Claim::diagnosisPositions() const {
    std::array<int, 12> at{};
    int next = 0;
    for (size_t i = 0; i < diagnoses.size(); ++i)
        at[i] = diagnoses[i].isEmpty() ? 0 : ++next;
    return at;
}

} // namespace z6::x12
