#include "scrub/ScrubRules.h"

#include "claims/ClaimRules.h"
#include "data/ClaimColumns.h"

namespace z6::ScrubRules {

namespace {

using ClaimColumns::line;

const QStringList kDiagnosis0805 = {QStringLiteral("edt_21_1"), QStringLiteral("edt_21_2"),
                                    QStringLiteral("edt_21_3"), QStringLiteral("edt_21_4")};
const QStringList kDiagnosis0212 = {QStringLiteral("edt_21_e"), QStringLiteral("edt_21_f"),
                                    QStringLiteral("edt_21_g"), QStringLiteral("edt_21_h"),
                                    QStringLiteral("edt_21_i"), QStringLiteral("edt_21_j"),
                                    QStringLiteral("edt_21_k"), QStringLiteral("edt_21_l")};

// A column paired with the detail text added when it is empty.
struct Detail {
    const char* column;
    const char* text;
};

const Detail kAddress[] = {{"edt_5", " (Street Missing)"},
                           {"edt_5_CITY", " (City Missing)"},
                           {"edt_5_ZIP", " (Zip Missing)"},
                           {"edt_st_1", " (State Missing)"}};
const Detail kFacility[] = {{"edt_32_1", " (Name Missing)"}, {"edt_32_2", " (Address Missing)"},
                            {"edt_32_3", " (City Missing)"}, {"edt_32_5", " (State Missing)"},
                            {"edt_32_6", " (Zip Missing)"},  {"edt_32_a", " (NPI Missing)"}};
const Detail kBilling[] = {{"edt_33_1", " (Name Missing)"},    {"edt_33_2", " (Address Missing)"},
                           {"edt_33_city", " (City Missing)"}, {"edt_33_state", " (State Missing)"},
                           {"edt_33_zip", " (Zip Missing)"},   {"edt_33_4", " (Phone Missing)"},
                           {"edt_33_a", " (NPI Missing)"}};

// The per-line checks after the from date, in evaluation order: code letter, column prefix,
// detail text. The pointer check (E) has its own second detail.
struct LineCheck {
    char letter;
    const char* prefix;
    const char* detail;
};
const LineCheck kLineChecks[] = {
    {'A', "edtD_24a_TO", " (Date of Service \"TO\" Missing)"},
    {'B', "edt_24b_", " (Place of Service Missing)"},
    {'D', "edt_24d_", " (CPT/HCPCS Missing)"},
    {'E', "edt_24e_", " (Diagnosis Pointer Missing)"},
    {'F', "edt_24f_", " (Charges Amount Missing)"},
    {'G', "edt_24g_", " (Days or Units Missing)"},
    {'J', "edt_rendprov_npi_", " (Rendering Provider NPI Missing)"},
};

// Every column the rules read, and where each one sits in that list: the rules address
// values by position so that a run over many claims does no name lookups.
struct Layout {
    QStringList names;
    int chk_1, edt_1a, edt_2, edtD_3, chk_3, chk_6, edt_12_1, edtD_12_2, edt_13, edt_17, edt_17b,
        edt_17_qualifier, edt_21_icd_ind, edt_25, chk_25, edt_26, chk_27, edt_28, edt_31_1;
    int address[std::size(kAddress)];
    int diagnosis0805[4];
    int diagnosis0212[8];
    int lineFrom[ClaimColumns::ServiceLines];
    int lineChecks[ClaimColumns::ServiceLines][std::size(kLineChecks)];
    int facility[std::size(kFacility)];
    int billing[std::size(kBilling)];

    int add(const QString& name) {
        names << name;
        return int(names.size()) - 1;
    }
    int add(const char* name) { return add(QString::fromLatin1(name)); }

    Layout() {
        chk_1 = add("chk_1");
        edt_1a = add("edt_1a");
        edt_2 = add("edt_2");
        edtD_3 = add("edtD_3");
        chk_3 = add("chk_3");
        for (std::size_t i = 0; i < std::size(kAddress); ++i)
            address[i] = add(kAddress[i].column);
        chk_6 = add("chk_6");
        edt_12_1 = add("edt_12_1");
        edtD_12_2 = add("edtD_12_2");
        edt_13 = add("edt_13");
        edt_17 = add("edt_17");
        edt_17b = add("edt_17b");
        edt_17_qualifier = add("edt_17_qualifier");
        edt_21_icd_ind = add("edt_21_icd_ind");
        for (int i = 0; i < 4; ++i)
            diagnosis0805[i] = add(kDiagnosis0805[i]);
        for (int i = 0; i < 8; ++i)
            diagnosis0212[i] = add(kDiagnosis0212[i]);
        for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
            lineFrom[n - 1] = add(line(QStringLiteral("edtD_24a_"), n));
            for (std::size_t c = 0; c < std::size(kLineChecks); ++c)
                lineChecks[n - 1][c] = add(line(QLatin1String(kLineChecks[c].prefix), n));
        }
        edt_25 = add("edt_25");
        chk_25 = add("chk_25");
        edt_26 = add("edt_26");
        chk_27 = add("chk_27");
        edt_28 = add("edt_28");
        edt_31_1 = add("edt_31_1");
        for (std::size_t i = 0; i < std::size(kFacility); ++i)
            facility[i] = add(kFacility[i].column);
        for (std::size_t i = 0; i < std::size(kBilling); ++i)
            billing[i] = add(kBilling[i].column);
    }
};

const Layout& layout() {
    static const Layout l;
    return l;
}

class Evaluation {
public:
    Evaluation(const QStringList& values, bool form0212)
        : m_values(values), m_0212(form0212), m_at(layout()) {}

    std::vector<Finding> run() {
        const Layout& at = m_at;
        if (unset(at.chk_1))
            add("01", "An Insurance Type needs to be selected.");
        const QString& insuredId = text(at.edt_1a);
        if (insuredId.isEmpty() || insuredId.contains(QLatin1Char(' ')) ||
            insuredId.contains(QLatin1Char('-')))
            add("01a", "The Insured ID Number is missing or incorrect. Do not include hyphens "
                       "or spaces.");
        if (empty(at.edt_2))
            add("02", "The Patient Name is missing or incorrect. Must be entered as Last Name, "
                      "First Name Middle Initial.");
        birthDateAndGender();
        withDetails("05",
                    "The Patient Address is missing some information. Please verify "
                    "Street, City, State and ZipCode.",
                    kAddress, at.address);
        if (unset(at.chk_6))
            add("06", "The Patient Realtionship to Insured is missing.");
        {
            QString d;
            if (empty(at.edt_12_1))
                d += QLatin1String(" (Signature on File Missing)");
            if (empty(at.edtD_12_2))
                d += QLatin1String(" (Date Missing)");
            if (!d.isEmpty())
                add("12", "Signature on File is missing or incorrect.", d);
        }
        if (empty(at.edt_13))
            add("13", "Signature on File is missing or incorrect.");
        const bool referring = !empty(at.edt_17);
        if (referring && empty(at.edt_17b))
            add("17", "The NPI Number is missing for the Referring Provider.");
        if (m_0212 && referring && empty(at.edt_17_qualifier))
            add("17 Qual",
                "The Referring Provider Qualifier is missing for the Referring Provider.");
        if (m_0212) {
            const QString& ind = text(at.edt_21_icd_ind);
            if (ind != QLatin1String("9") && ind != QLatin1String("0"))
                add("21 ICD", "The ICD Version Indicator is missing or incorrect.",
                    ind.isEmpty() ? QStringLiteral(" (Missing)")
                                  : QStringLiteral(" (Must be 9 or 0)"));
        }
        if (noDiagnosis())
            add("21", "At least one Diagnosis Code is required.");
        for (int n = 1; n <= ClaimColumns::ServiceLines; ++n)
            serviceLine(n);
        {
            QString d;
            if (empty(at.edt_25))
                d += QLatin1String(" (Federal Tax I.D. Number Missing)");
            if (unset(at.chk_25))
                d += QLatin1String(" (Select SSN or EIN)");
            if (!d.isEmpty())
                add("25",
                    "The Federal TAX ID Number is missing or incorrect. Do not include "
                    "hyphens or spaces.",
                    d);
        }
        if (empty(at.edt_26))
            add("26", "The Patient Account Number is missing or incorrect.");
        if (unset(at.chk_27))
            add("27", "Either \"Yes\" or \"No\" needs to be selected for Accept Assignment.");
        if (empty(at.edt_28))
            add("28", "Please make sure that the amount is reported correctly in the Total "
                      "Charges.");
        if (empty(at.edt_31_1))
            add("31", "Please do not include any punctuation or a signature date.",
                QStringLiteral(" (Provider Name Missing)"));
        withDetails("32", "The Service Facility has some missing or incorrect information.",
                    kFacility, at.facility);
        withDetails("33", "The Billing Provider has some missing or incorrect information.",
                    kBilling, at.billing);
        return std::move(m_findings);
    }

private:
    const QString& text(int i) const { return m_values.at(i); }
    bool empty(int i) const { return m_values.at(i).isEmpty(); }
    // A check-box group is unset when it holds no value or the value 0.
    bool unset(int i) const {
        bool ok = false;
        const qlonglong v = QStringView(m_values.at(i)).trimmed().toLongLong(&ok);
        return !ok || v == 0;
    }

    void add(const QString& code, const QString& description) {
        m_findings.push_back({code, description});
    }
    void add(const char* code, const char* message, const QString& details = {}) {
        add(QLatin1String(code), QLatin1String(message) + details);
    }

    // Both findings of box 3 share one description that grows by each detail that applies.
    void birthDateAndGender() {
        QString d =
            QStringLiteral("The Patient Birth Date and/or Gender are missing or incorrect.");
        if (empty(m_at.edtD_3)) {
            d += QLatin1String(" (Date of Birth Missing)");
            add(QStringLiteral("03 (DOB)"), d);
        }
        if (unset(m_at.chk_3)) {
            d += QLatin1String(" (Gender information missing)");
            add(QStringLiteral("03 (GEN)"), d);
        }
    }

    template <std::size_t N>
    void withDetails(const char* code, const char* message, const Detail (&details)[N],
                     const int (&at)[N]) {
        QString d;
        for (std::size_t i = 0; i < N; ++i) {
            if (empty(at[i]))
                d += QLatin1String(details[i].text);
        }
        if (!d.isEmpty())
            add(code, message, d);
    }

    // A pointer that names one diagnosis twice ("AA"): payers refuse the line.
    static bool repeats(const QString& pointer) {
        for (qsizetype i = 0; i < pointer.size(); ++i)
            if (pointer.at(i) != QLatin1Char(' ') && pointer.at(i) != QLatin1Char(',') &&
                pointer.indexOf(pointer.at(i), i + 1) > 0)
                return true;
        return false;
    }

    bool noDiagnosis() const {
        for (int i : m_at.diagnosis0805)
            if (!empty(i))
                return false;
        if (m_0212) {
            for (int i : m_at.diagnosis0212)
                if (!empty(i))
                    return false;
        }
        return true;
    }

    void serviceLine(int n) {
        if (empty(m_at.lineFrom[n - 1])) {
            // Only the first line must have a service; an empty later line is simply unused.
            if (n == 1)
                add(QStringLiteral("24 (1A) From"),
                    lineMessage(1) + QLatin1String(" (Date of Service \"From\" Missing)"));
            return;
        }
        QString message;
        const QString number = QString::number(n);
        for (std::size_t c = 0; c < std::size(kLineChecks); ++c) {
            const LineCheck& lc = kLineChecks[c];
            const QString& value = text(m_at.lineChecks[n - 1][c]);
            const char* detail = nullptr;
            if (value.isEmpty())
                detail = lc.detail;
            else if (lc.letter == 'E' &&
                     ((m_0212 && !ClaimRules::isValidPointer(value)) || repeats(value)))
                detail = " (Diagnosis Pointer Invalid Value)";
            if (!detail)
                continue;
            if (message.isEmpty())
                message = lineMessage(n);
            add(QLatin1String("24 (") + number + QLatin1Char(lc.letter) +
                    (lc.letter == 'A' ? QLatin1String(") To") : QLatin1String(")")),
                message + QLatin1String(detail));
        }
    }

    const QStringList& m_values;
    const bool m_0212;
    const Layout& m_at;
    std::vector<Finding> m_findings;
};

} // namespace

const QStringList& columns() {
    return layout().names;
}

QString lineMessage(int lineNo) {
    return QStringLiteral("There is missing information in Line %1.")
        .arg(lineNo, 2, 10, QLatin1Char('0'));
}

std::vector<Finding> evaluate(const QStringList& values, bool form0212) {
    if (values.size() != columns().size())
        throw std::invalid_argument("scrub rules: one value per rule column expected");
    return Evaluation(values, form0212).run();
}

std::vector<Finding> evaluate(const ColumnText& text, bool form0212) {
    QStringList values;
    values.reserve(columns().size());
    for (const QString& c : columns())
        values << text(c);
    return evaluate(values, form0212);
}

std::vector<Finding> evaluate(const Row& claim, bool form0212) {
    return evaluate([&claim](const QString& c) { return claim.text(c); }, form0212);
}

} // namespace z6::ScrubRules
