#include "scrub/ScrubRules.h"

#include "claims/ClaimColumns.h"
#include "claims/ClaimRules.h"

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

QStringList buildColumns() {
    QStringList c = {QStringLiteral("chk_1"),         QStringLiteral("edt_1a"),
                     QStringLiteral("edt_2"),         QStringLiteral("edtD_3"),
                     QStringLiteral("chk_3"),         QStringLiteral("chk_6"),
                     QStringLiteral("edt_12_1"),      QStringLiteral("edtD_12_2"),
                     QStringLiteral("edt_13"),        QStringLiteral("edt_17"),
                     QStringLiteral("edt_17b"),       QStringLiteral("edt_17_qualifier"),
                     QStringLiteral("edt_21_icd_ind")};
    for (const Detail& d : kAddress)
        c << QLatin1String(d.column);
    c << kDiagnosis0805 << kDiagnosis0212;
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        c << line(QStringLiteral("edtD_24a_"), n);
        for (const LineCheck& lc : kLineChecks)
            c << line(QLatin1String(lc.prefix), n);
    }
    c << QStringLiteral("edt_25") << QStringLiteral("chk_25") << QStringLiteral("edt_26")
      << QStringLiteral("chk_27") << QStringLiteral("edt_28") << QStringLiteral("edt_31_1");
    for (const Detail& d : kFacility)
        c << QLatin1String(d.column);
    for (const Detail& d : kBilling)
        c << QLatin1String(d.column);
    return c;
}

class Evaluation {
public:
    Evaluation(const ColumnText& text, bool form0212) : m_text(text), m_0212(form0212) {}

    std::vector<Finding> run() {
        if (unset("chk_1"))
            add("01", "An Insurance Type needs to be selected.");
        const QString insuredId = text("edt_1a");
        if (insuredId.isEmpty() || insuredId.contains(QLatin1Char(' ')) ||
            insuredId.contains(QLatin1Char('-')))
            add("01a", "The Insured ID Number is missing or incorrect. Do not include hyphens "
                       "or spaces.");
        if (empty("edt_2"))
            add("02", "The Patient Name is missing or incorrect. Must be entered as Last Name, "
                      "First Name Middle Initial.");
        birthDateAndGender();
        withDetails("05",
                    "The Patient Address is missing some information. Please verify "
                    "Street, City, State and ZipCode.",
                    kAddress);
        if (unset("chk_6"))
            add("06", "The Patient Realtionship to Insured is missing.");
        {
            QString d;
            if (empty("edt_12_1"))
                d += QLatin1String(" (Signature on File Missing)");
            if (empty("edtD_12_2"))
                d += QLatin1String(" (Date Missing)");
            if (!d.isEmpty())
                add("12", "Signature on File is missing or incorrect.", d);
        }
        if (empty("edt_13"))
            add("13", "Signature on File is missing or incorrect.");
        const bool referring = !empty("edt_17");
        if (referring && empty("edt_17b"))
            add("17", "The NPI Number is missing for the Referring Provider.");
        if (m_0212 && referring && empty("edt_17_qualifier"))
            add("17 Qual",
                "The Referring Provider Qualifier is missing for the Referring Provider.");
        if (m_0212) {
            const QString ind = text("edt_21_icd_ind");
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
            if (empty("edt_25"))
                d += QLatin1String(" (Federal Tax I.D. Number Missing)");
            if (unset("chk_25"))
                d += QLatin1String(" (Select SSN or EIN)");
            if (!d.isEmpty())
                add("25",
                    "The Federal TAX ID Number is missing or incorrect. Do not include "
                    "hyphens or spaces.",
                    d);
        }
        if (empty("edt_26"))
            add("26", "The Patient Account Number is missing or incorrect.");
        if (unset("chk_27"))
            add("27", "Either \"Yes\" or \"No\" needs to be selected for Accept Assignment.");
        if (empty("edt_28"))
            add("28", "Please make sure that the amount is reported correctly in the Total "
                      "Charges.");
        if (empty("edt_31_1"))
            add("31", "Please do not include any punctuation or a signature date.",
                QStringLiteral(" (Provider Name Missing)"));
        withDetails("32", "The Service Facility has some missing or incorrect information.",
                    kFacility);
        withDetails("33", "The Billing Provider has some missing or incorrect information.",
                    kBilling);
        return std::move(m_findings);
    }

private:
    QString text(const QString& column) const { return m_text(column); }
    QString text(const char* column) const { return m_text(QLatin1String(column)); }
    bool empty(const QString& column) const { return text(column).isEmpty(); }
    bool empty(const char* column) const { return text(column).isEmpty(); }
    // A check-box group is unset when it holds no value or the value 0.
    bool unset(const char* column) const {
        bool ok = false;
        const qlonglong v = text(column).trimmed().toLongLong(&ok);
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
        if (empty("edtD_3")) {
            d += QLatin1String(" (Date of Birth Missing)");
            add(QStringLiteral("03 (DOB)"), d);
        }
        if (unset("chk_3")) {
            d += QLatin1String(" (Gender information missing)");
            add(QStringLiteral("03 (GEN)"), d);
        }
    }

    template <std::size_t N>
    void withDetails(const char* code, const char* message, const Detail (&details)[N]) {
        QString d;
        for (const Detail& detail : details) {
            if (empty(detail.column))
                d += QLatin1String(detail.text);
        }
        if (!d.isEmpty())
            add(code, message, d);
    }

    bool noDiagnosis() const {
        for (const QString& c : kDiagnosis0805)
            if (!empty(c))
                return false;
        if (m_0212) {
            for (const QString& c : kDiagnosis0212)
                if (!empty(c))
                    return false;
        }
        return true;
    }

    void serviceLine(int n) {
        const QString message = lineMessage(n);
        const QString number = QString::number(n);
        if (empty(line(QStringLiteral("edtD_24a_"), n))) {
            // Only the first line must have a service; an empty later line is simply unused.
            if (n == 1)
                add(QStringLiteral("24 (1A) From"),
                    message + QLatin1String(" (Date of Service \"From\" Missing)"));
            return;
        }
        for (const LineCheck& lc : kLineChecks) {
            const QString code = QLatin1String("24 (") + number + QLatin1Char(lc.letter) +
                                 (lc.letter == 'A' ? QLatin1String(") To") : QLatin1String(")"));
            const QString value = text(line(QLatin1String(lc.prefix), n));
            if (value.isEmpty())
                add(code, message + QLatin1String(lc.detail));
            else if (lc.letter == 'E' && m_0212 && !ClaimRules::isValidPointer(value))
                add(code, message + QLatin1String(" (Diagnosis Pointer Invalid Value)"));
        }
    }

    const ColumnText& m_text;
    const bool m_0212;
    std::vector<Finding> m_findings;
};

} // namespace

const QStringList& columns() {
    static const QStringList c = buildColumns();
    return c;
}

QString lineMessage(int lineNo) {
    return QStringLiteral("There is missing information in Line %1.")
        .arg(lineNo, 2, 10, QLatin1Char('0'));
}

std::vector<Finding> evaluate(const ColumnText& text, bool form0212) {
    return Evaluation(text, form0212).run();
}

std::vector<Finding> evaluate(const Row& claim, bool form0212) {
    return evaluate([&claim](const QString& c) { return claim.text(c); }, form0212);
}

} // namespace z6::ScrubRules
