#include "x12/X837Checks.h"

#include <QDate>

#include <string_view>

namespace z6::x12 {

using ScrubRules::Finding;

bool isValidNpi(QStringView npi) {
    if (npi.size() != 10)
        return false;
    for (QChar c : npi)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    // Luhn over the prefix 80840 and the first nine digits, counted from the right: every
    // second digit, starting with the rightmost of those fourteen, is doubled.
    int digits[14] = {8, 0, 8, 4, 0};
    for (int i = 0; i < 9; ++i)
        digits[5 + i] = npi.at(i).unicode() - '0';
    int sum = 0;
    bool twice = true;
    for (int i = 13; i >= 0; --i) {
        int d = digits[i];
        if (twice) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    const int check = (10 - sum % 10) % 10;
    return npi.at(9).digitValue() == check;
}

namespace {

// How many digits text has when it holds nothing else but the separators given; -1 when it
// holds anything else.
qsizetype digitCount(QStringView text, std::u16string_view separators = {}) {
    qsizetype n = 0;
    for (QChar c : text) {
        if (separators.find(c.unicode()) != std::u16string_view::npos)
            continue;
        if (!c.isDigit())
            return -1;
        ++n;
    }
    return n;
}

bool isZip(const QString& zip) {
    const qsizetype n = digitCount(zip, u"-");
    return n == 5 || n == 9;
}

bool isZip9(const QString& zip) {
    return digitCount(zip, u"-") == 9;
}

bool isState(const QString& s) {
    return s.size() == 2 && s.at(0).isLetter() && s.at(1).isLetter();
}

// Whether units are a number above zero. Whole numbers as typed (nearly all) are looked at
// digit by digit; anything else is read as a decimal number.
bool positiveUnits(const QString& units) {
    bool whole = !units.isEmpty() && units.size() <= 15;
    bool nonZero = false;
    for (qsizetype i = 0; whole && i < units.size(); ++i) {
        const char16_t u = units[i].unicode();
        whole = u >= '0' && u <= '9';
        nonZero = nonZero || u != '0';
    }
    if (whole)
        return nonZero;
    bool ok = false;
    const double value = units.toDouble(&ok);
    return ok && value > 0;
}

bool isNineDigits(const QString& id) {
    return digitCount(id, u"- ") == 9;
}

bool pointerHasDigit(const QString& text) {
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

bool hasRepeat(const QVarLengthArray<int, 4>& pointers) {
    for (qsizetype i = 0; i < pointers.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (pointers[i] == pointers[j])
                return true;
    return false;
}

bool isDiagnosisCode(const QString& code) {
    if (code.size() < 3 || code.size() > 7)
        return false;
    for (QChar c : code)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return false;
    return true;
}

class Checker {
public:
    Checker(const X837Claim& c, const X837Claim* primary, const ClaimNames& split,
            const ProviderNames& names, QDate today)
        : m_c(c), m_primary(primary), m_split(split), m_names(names), m_today(today) {}

    std::vector<Finding> run() {
        billingProvider();
        payerAndSubscriber();
        patient();
        claim();
        diagnoses();
        referring();
        facility();
        serviceLines();
        secondary();
        otherInsurance();
        return std::move(m_out);
    }

private:
    void add(const QString& code, const QString& text) { m_out.push_back({code, text}); }

    void npi(const QString& code, const QString& value, const QString& whose, bool required) {
        if (value.isEmpty()) {
            if (required)
                add(code, QStringLiteral("The %1 NPI is missing.").arg(whose));
        } else if (!isValidNpi(value)) {
            add(code, QStringLiteral("The %1 NPI \"%2\" is not a valid NPI (ten digits with "
                                     "the right check digit).")
                          .arg(whose, value));
        }
    }

    void address(const QString& code, const QString& whose, const QString& street,
                 const QString& city, const QString& state, const QString& zip) {
        if (street.isEmpty())
            add(code, QStringLiteral("The %1 street is missing.").arg(whose));
        if (city.isEmpty())
            add(code, QStringLiteral("The %1 city is missing.").arg(whose));
        if (!isState(state))
            add(code, QStringLiteral("The %1 state \"%2\" is not a two-letter state code.")
                          .arg(whose, state));
        if (!isZip(zip))
            add(code, QStringLiteral("The %1 ZIP code \"%2\" does not have 5 or 9 digits.")
                          .arg(whose, zip));
    }

    void personName(const QString& code, const QString& whose, const QString& name,
                    const PersonName& p) {
        if (p.last.isEmpty() || p.first.isEmpty())
            add(code, QStringLiteral("The %1 name \"%2\" needs a last and a first name "
                                     "(LAST,FIRST).")
                          .arg(whose, name));
    }

    // The billing provider and the service facility need the ZIP+4 code.
    void zip9(const QString& code, const QString& whose, const QString& zip) {
        if (isZip(zip) && !isZip9(zip))
            add(code, QStringLiteral("The %1 ZIP code \"%2\" needs all nine digits (ZIP+4).")
                          .arg(whose, zip));
    }

    void billingProvider() {
        if (m_c.billingName.isEmpty())
            add(QStringLiteral("33"), QStringLiteral("The billing provider name is missing."));
        npi(QStringLiteral("33a"), m_c.billingNpi, QStringLiteral("billing provider"), true);
        address(QStringLiteral("33"), QStringLiteral("billing provider"), m_c.billingStreet,
                m_c.billingCity, m_c.billingState, m_c.billingZip);
        zip9(QStringLiteral("33"), QStringLiteral("billing provider"), m_c.billingZip);
        if (m_c.taxIdKind != 1 && m_c.taxIdKind != 2)
            add(QStringLiteral("25"), QStringLiteral("Box 25 does not say whether the tax ID is "
                                                     "an SSN or an EIN."));
        else if (!isNineDigits(m_c.taxId))
            add(QStringLiteral("25"),
                QStringLiteral("The %1 \"%2\" is not nine digits.")
                    .arg(m_c.taxIdKind == 1 ? QStringLiteral("SSN") : QStringLiteral("EIN"),
                         m_c.taxId));
        if (m_c.taxIdKind == 1 && !m_c.billingName.isEmpty() && m_split.billing.first.isEmpty())
            add(QStringLiteral("33"), QStringLiteral("A billing provider with an SSN is a person: "
                                                     "the name needs a first and a last name."));
        if (!m_c.poStreet.isEmpty())
            address(QStringLiteral("33"), QStringLiteral("pay-to (PO box)"), m_c.poStreet,
                    m_c.poCity, m_c.poState, m_c.poZip);
    }

    void payerAndSubscriber() {
        if (m_c.payerName.isEmpty())
            add(QStringLiteral("Payer"), QStringLiteral("The insurance company name is missing."));
        if (m_c.payerId.isEmpty())
            add(QStringLiteral("Payer"), QStringLiteral("The payer ID of the insurance company "
                                                        "is missing."));
        if (m_c.insuranceType < 1 || m_c.insuranceType > 7)
            add(QStringLiteral("1"), QStringLiteral("Box 1 does not say which kind of insurance "
                                                    "this is."));
        if (m_c.insuredId.isEmpty())
            add(QStringLiteral("1a"), QStringLiteral("The insured's ID number is missing."));
        personName(QStringLiteral("4"), QStringLiteral("insured's"),
                   m_c.isSelf() && m_c.insuredName.isEmpty() ? m_c.patientName : m_c.insuredName,
                   m_split.insured);
        if (m_c.isSelf())
            address(QStringLiteral("7"), QStringLiteral("insured's"),
                    m_c.insuredStreet.isEmpty() ? m_c.patientStreet : m_c.insuredStreet,
                    m_c.insuredStreet.isEmpty() ? m_c.patientCity : m_c.insuredCity,
                    m_c.insuredStreet.isEmpty() ? m_c.patientState : m_c.insuredState,
                    m_c.insuredStreet.isEmpty() ? m_c.patientZip : m_c.insuredZip);
    }

    void patient() {
        if (m_c.relationship < 1 || m_c.relationship > 4)
            add(QStringLiteral("6"), QStringLiteral("The patient's relationship to the insured "
                                                    "is not ticked."));
        personName(QStringLiteral("2"), QStringLiteral("patient's"), m_c.patientName,
                   m_split.patient);
        if (!m_c.patientBirth.isValid() || m_c.patientBirth > m_today ||
            m_c.patientBirth.year() < 1880)
            add(QStringLiteral("3"), QStringLiteral("The patient's birth date is missing or not "
                                                    "a possible date."));
        if (m_c.patientSex != 1 && m_c.patientSex != 2)
            add(QStringLiteral("3"), QStringLiteral("The patient's sex is not ticked."));
        address(QStringLiteral("5"), QStringLiteral("patient's"), m_c.patientStreet,
                m_c.patientCity, m_c.patientState, m_c.patientZip);
    }

    void claim() {
        if (m_c.accountNumber.isEmpty())
            add(QStringLiteral("26"), QStringLiteral("The patient's account number is missing."));
        else if (m_c.accountNumber.size() > 38)
            add(QStringLiteral("26"), QStringLiteral("The patient's account number has more "
                                                     "than 38 characters."));
        if (!m_c.totalText.isEmpty()) {
            const auto total = Money::parse(m_c.totalText);
            if (!total || *total != m_c.lineTotal())
                add(QStringLiteral("28"),
                    QStringLiteral("The total charge %1 is not the sum of the line charges, %2.")
                        .arg(m_c.totalText, m_c.lineTotal().toString()));
        }
        if (!m_c.paidText.isEmpty() && !Money::parse(m_c.paidText))
            add(QStringLiteral("29"),
                QStringLiteral("The amount paid \"%1\" is not an amount.").arg(m_c.paidText));
        const auto dateOrder = [&](const char* code, const QDate& from, const QDate& to,
                                   const char* what) {
            if (from.isValid() && to.isValid() && to < from)
                add(QLatin1String(code),
                    QStringLiteral("The %1 end before they begin.").arg(QLatin1String(what)));
            if (!from.isValid() && to.isValid())
                add(QLatin1String(code), QStringLiteral("The %1 have an end but no beginning.")
                                             .arg(QLatin1String(what)));
        };
        dateOrder("16", m_c.disabledFrom, m_c.disabledTo, "dates the patient was unable to work");
        dateOrder("18", m_c.admitted, m_c.discharged, "hospitalization dates");
        if (!m_c.resubmissionCode.isEmpty()) {
            const QString freq = m_c.resubmissionCode.left(1);
            if (freq != QLatin1String("1") && freq != QLatin1String("7") &&
                freq != QLatin1String("8"))
                add(QStringLiteral("22"),
                    QStringLiteral("The resubmission code \"%1\" is not 7 (replacement) or 8 "
                                   "(void).")
                        .arg(m_c.resubmissionCode));
            else if (freq != QLatin1String("1") && m_c.originalReference.isEmpty())
                add(QStringLiteral("22"), QStringLiteral("A replacement or void needs the "
                                                         "original reference number."));
        }
        if (m_c.autoAccident == 1 && !isState(m_c.accidentState))
            add(QStringLiteral("10b"), QStringLiteral("An auto accident needs the state where it "
                                                      "happened."));
    }

    void diagnoses() {
        bool any = false;
        for (size_t i = 0; i < m_c.diagnoses.size(); ++i) {
            const QString& d = m_c.diagnoses[i];
            if (d.isEmpty())
                continue;
            any = true;
            if (!isDiagnosisCode(d))
                add(QStringLiteral("21"),
                    QStringLiteral("Diagnosis %1 \"%2\" is not a diagnosis code.")
                        .arg(QChar(QLatin1Char(char('A' + i))))
                        .arg(d));
        }
        if (!any)
            add(QStringLiteral("21"), QStringLiteral("The claim has no diagnosis."));
        // ICD-9 codes are refused for services from October 1, 2015 on.
        if (any && !m_c.icd10())
            for (const X837Line& l : m_c.lines)
                if (l.from >= QDate(2015, 10, 1)) {
                    add(QStringLiteral("21"),
                        QStringLiteral("ICD-9 codes cannot be sent for services from 10/01/2015 "
                                       "on (line %1); use ICD-10 codes.")
                            .arg(l.number));
                    break;
                }
    }

    void referring() {
        if (m_c.referringName.isEmpty() && m_c.referringNpi.isEmpty())
            return;
        npi(QStringLiteral("17b"), m_c.referringNpi, QStringLiteral("referring provider"), true);
        personName(QStringLiteral("17"), QStringLiteral("referring provider's"), m_c.referringName,
                   m_split.referring);
    }

    void facility() {
        if (m_c.facilityName.isEmpty())
            return;
        npi(QStringLiteral("32a"), m_c.facilityNpi, QStringLiteral("service facility"), false);
        address(QStringLiteral("32"), QStringLiteral("service facility"), m_c.facilityStreet,
                m_c.facilityCity, m_c.facilityState, m_c.facilityZip);
        if (facilityLoop(m_c))
            zip9(QStringLiteral("32"), QStringLiteral("service facility"), m_c.facilityZip);
    }

    void serviceLines() {
        if (m_c.lines.empty()) {
            add(QStringLiteral("24"), QStringLiteral("The claim has no service line with a date "
                                                     "of service."));
            return;
        }
        const QString claimRendering = claimRenderingNpi(m_c);
        for (const X837Line& l : m_c.lines) {
            // Box and line texts are made only for a finding.
            const auto code = [&l](char box) {
                return QStringLiteral("24%1 (%2)").arg(QLatin1Char(box)).arg(l.number);
            };
            const auto line = [&l] { return QStringLiteral("Line %1: ").arg(l.number); };
            if (l.from > m_today)
                add(code('A'), line() + QStringLiteral("the date of service is in the future."));
            if (l.to.isValid() && l.to < l.from)
                add(code('A'), line() + QStringLiteral("the service ends before it begins."));
            if (l.procedure.size() != 5)
                add(code('D'), line() + QStringLiteral("\"%1\" is not a procedure code (five "
                                                       "characters).")
                                            .arg(l.procedure));
            if (!l.charge || l.charge->units() <= 0)
                add(code('F'), line() + QStringLiteral("the charge \"%1\" is not an amount above "
                                                       "zero.")
                                            .arg(l.chargeText));
            if (!positiveUnits(l.units))
                add(code('G'), line() + QStringLiteral("the units \"%1\" are not a number above "
                                                       "zero.")
                                            .arg(l.units));
            const QString pos = l.placeOfService.isEmpty() && l.number != m_c.lines.front().number
                                    ? m_c.lines.front().placeOfService
                                    : l.placeOfService;
            if (digitCount(pos) != 2)
                add(code('B'), line() + QStringLiteral("the place of service \"%1\" is not a "
                                                       "two-digit code.")
                                            .arg(l.placeOfService));
            if (!l.pointersReadable || l.pointers.empty() || l.pointers.size() > 4) {
                add(code('E'), line() + QStringLiteral("the diagnosis pointer \"%1\" does not name "
                                                       "one to four diagnoses.")
                                            .arg(l.pointerText));
            } else if (m_c.form0212 && pointerHasDigit(l.pointerText)) {
                add(code('E'), line() + QStringLiteral("the diagnosis pointer \"%1\" must name "
                                                       "diagnoses by their letters A to L.")
                                            .arg(l.pointerText));
            } else if (hasRepeat(l.pointers)) {
                add(code('E'), line() + QStringLiteral("the diagnosis pointer \"%1\" names a "
                                                       "diagnosis twice.")
                                            .arg(l.pointerText));
            } else {
                for (int p : l.pointers)
                    if (p < 1 || p > 12 || m_c.diagnoses[size_t(p - 1)].isEmpty())
                        add(code('E'),
                            line() + QStringLiteral("the diagnosis pointer \"%1\" names diagnosis "
                                                    "%2, which is empty.")
                                         .arg(l.pointerText)
                                         .arg(m_c.form0212
                                                  ? QString(QChar(QLatin1Char(char('A' + p - 1))))
                                                  : QString::number(p)));
            }
            if (namesNdc(l.supplemental) && !parseNdc(l.supplemental))
                add(QStringLiteral("24 (%1)").arg(l.number),
                    line() + QStringLiteral("the drug \"%1\" in the shaded part is not N4, an "
                                            "11-digit NDC, a unit (F2, GR, ME, ML or UN) and a "
                                            "quantity.")
                                 .arg(l.supplemental));
            if (!l.renderingNpi.isEmpty()) {
                const bool validNpi = isValidNpi(l.renderingNpi);
                if (!validNpi)
                    npi(code('J'), l.renderingNpi,
                        QStringLiteral("line %1 rendering provider").arg(l.number), false);
                const bool written =
                    l.renderingNpi != m_c.billingNpi &&
                    (claimRendering.isEmpty() || l.number == m_c.lines.front().number);
                if (written && validNpi && !m_names.contains(l.renderingNpi))
                    add(code('J'),
                        line() + QStringLiteral("the rendering provider with NPI %1 is not in the "
                                                "rendering provider list, which gives the name "
                                                "the file needs.")
                                     .arg(l.renderingNpi));
            }
        }
    }

    void secondary() {
        if (!m_c.isSecondary())
            return;
        if (!m_primary) {
            add(QStringLiteral("11d"), QStringLiteral("The primary claim of this secondary claim "
                                                      "no longer exists."));
            return;
        }
        if (m_primary->payerName.isEmpty() || m_primary->payerId.isEmpty())
            add(QStringLiteral("11d"), QStringLiteral("The primary claim's insurance company "
                                                      "name or payer ID is missing."));
        if (m_primary->insuredId.isEmpty())
            add(QStringLiteral("11d"), QStringLiteral("The primary claim's insured ID is "
                                                      "missing."));
        personName(QStringLiteral("9"), QStringLiteral("other insured's"),
                   m_c.otherInsuredName.isEmpty() ? m_primary->insuredName : m_c.otherInsuredName,
                   m_split.otherInsured);
        if (!m_primary->payerId.isEmpty() &&
            m_primary->payerId.compare(m_c.payerId, Qt::CaseInsensitive) == 0)
            add(QStringLiteral("11d"),
                QStringLiteral("The primary claim's payer (%1) is this claim's payer: a "
                               "secondary claim goes to another payer.")
                    .arg(m_c.payerId));
    }

    void otherInsurance() {
        if (m_c.hasOtherInsurance())
            personName(QStringLiteral("9"), QStringLiteral("other insured's"), m_c.otherInsuredName,
                       m_split.otherInsured);
    }

    const X837Claim& m_c;
    const X837Claim* m_primary;
    const ClaimNames& m_split;
    const ProviderNames& m_names;
    const QDate m_today;
    std::vector<Finding> m_out;
};

} // namespace

QString claimRenderingNpi(const X837Claim& claim) {
    if (claim.lines.empty())
        return {};
    const QString first = claim.lines.front().renderingNpi;
    if (first.isEmpty() || first == claim.billingNpi)
        return {};
    for (const X837Line& l : claim.lines)
        if (l.renderingNpi != first)
            return {};
    return first;
}

bool facilityLoop(const X837Claim& c) {
    return !c.facilityName.isEmpty() &&
           (c.facilityStreet != c.billingStreet || c.facilityCity != c.billingCity ||
            digitsOf(c.facilityZip).left(5) != digitsOf(c.billingZip).left(5));
}

bool namesNdc(const QString& shaded) {
    return shaded.trimmed().startsWith(QLatin1String("N4"), Qt::CaseInsensitive);
}

std::optional<Ndc> parseNdc(const QString& shaded) {
    if (!namesNdc(shaded))
        return std::nullopt;
    const QString t = shaded.trimmed().mid(2).toUpper();
    Ndc n;
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() <= '9')
            n.code += c;
        else if (c != QLatin1Char('-') && c != QLatin1Char(' '))
            break;
    }
    const QString rest = t.mid(i).simplified().remove(QLatin1Char(' '));
    static const QStringList units = {QStringLiteral("F2"), QStringLiteral("GR"),
                                      QStringLiteral("ME"), QStringLiteral("ML"),
                                      QStringLiteral("UN")};
    if (n.code.size() != 11 || rest.size() < 3 || !units.contains(rest.left(2)))
        return std::nullopt;
    n.unit = rest.left(2);
    n.quantity = rest.mid(2);
    bool ok = false;
    const double q = n.quantity.toDouble(&ok);
    if (!ok || q <= 0 || n.quantity.size() > 15 ||
        n.quantity.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    return n;
}

std::vector<Finding> checkClaim(const X837Claim& claim, const X837Claim* primary,
                                const ClaimNames& split, const ProviderNames& names, QDate today) {
    return Checker(claim, primary, split, names, today.isValid() ? today : QDate::currentDate())
        .run();
}

} // namespace z6::x12
