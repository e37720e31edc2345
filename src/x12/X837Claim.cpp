#include "x12/X837Claim.h"

#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/KeyTexts.h"
#include "data/MainDB.h"
#include "x12/X837Codes.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <string_view>
#include <unordered_set>

namespace z6::x12 {

namespace {

// A word in capitals without its points, hyphens and slashes, when it is short enough to be
// a credential or suffix (the longest is six letters); empty otherwise. buf holds the letters.
std::string_view bareWord(QStringView word, bool dropHyphenSlash, char (&buf)[8]) {
    qsizetype n = 0;
    for (QChar ch : word) {
        const char16_t u = ch.unicode();
        if (u == '.' || (dropHyphenSlash && (u == '-' || u == '/')))
            continue;
        if (u > 127 || n >= 6)
            return {};
        buf[n++] = char(u >= 'a' && u <= 'z' ? u - 32 : u);
    }
    return std::string_view(buf, size_t(n));
}

// Credentials written after a provider's name; they are no part of it in an NM1 segment.
bool isCredential(QStringView word) {
    static const std::unordered_set<std::string_view> known = {
        "MD",  "DO",   "PHD",  "DPM", "DC",   "DDS",  "DMD", "NP",   "FNP",    "ARNP",
        "DNP", "PA",   "PAC",  "RN",  "LCSW", "MSW",  "LPC", "LCPC", "LMHC",   "LMFT",
        "PT",  "DPT",  "MPT",  "OT",  "OTR",  "OTRL", "SLP", "CCC",  "CCCSLP", "AUD",
        "OD",  "PSYD", "CRNA", "RD",  "LD",   "CNM",  "LAC", "DACM"};
    char buf[8];
    const std::string_view w = bareWord(word, true, buf);
    return !w.empty() && known.contains(w);
}

bool isSuffix(QStringView word) {
    static const std::unordered_set<std::string_view> known = {"JR", "SR", "II", "III", "IV"};
    char buf[8];
    const std::string_view w = bareWord(word, false, buf);
    return !w.empty() && known.contains(w);
}

struct LineColumns {
    std::array<QString, ClaimColumns::ServiceLines> from, to, pos, emg, proc, mod1, mod2, mod3,
        mod4, ptr, charge, units, idq, nonnpi, npi, epsdt, family, additional;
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
            l.additional[i] = name("edt_additional_");
        }
        return l;
    }();
    return c;
}

// Diagnosis pointers as typed: letters A to L (02/12) or digits 1 to 9 (08/05), one a
// character; blanks and commas between them are allowed.
QVarLengthArray<int, 4> parsePointers(const QString& text, bool* readable) {
    QVarLengthArray<int, 4> out;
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

} // namespace

QString digitsOf(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

namespace {

using Words = QVarLengthArray<QStringView, 8>;

// The words of text split at blanks (text holds single blanks only: it is simplified).
void appendWords(Words& out, QStringView text) {
    for (QStringView w : text.tokenize(u' ', Qt::SkipEmptyParts))
        out.push_back(w);
}

// The words from index from on with single blanks between them: a piece of text when they
// lie in one run of it (text holds single blanks only), otherwise joined into storage.
QStringView joined(const Words& words, qsizetype from, QString& storage) {
    if (from >= words.size())
        return {};
    bool oneRun = true;
    for (qsizetype i = from + 1; i < words.size() && oneRun; ++i) {
        const QChar* previousEnd = words[i - 1].data() + words[i - 1].size();
        oneRun = words[i].data() == previousEnd + 1 && previousEnd->unicode() == ' ';
    }
    if (oneRun) {
        const QChar* begin = words[from].data();
        return QStringView(begin, words.last().data() + words.last().size() - begin);
    }
    storage.clear();
    for (qsizetype i = from; i < words.size(); ++i) {
        if (i > from)
            storage += QLatin1Char(' ');
        storage += words[i];
    }
    return storage;
}

// Whether text has no blanks at either end, none doubled, and no other white space.
bool isSimplified(QStringView text) {
    bool blank = true; // a blank at the start is not simple
    for (QChar c : text) {
        if (c.unicode() == ' ') {
            if (blank)
                return false;
            blank = true;
        } else if (c.isSpace()) {
            return false;
        } else {
            blank = false;
        }
    }
    return !blank || text.isEmpty();
}

} // namespace

PersonName splitName(const QString& name) {
    PersonName p;
    // The parts point into p.text: the name itself (shared, not copied) when it is simple.
    p.text = isSimplified(name) ? name : name.simplified();
    const QStringView n = p.text;
    Words words;
    if (n.contains(QLatin1Char(','))) {
        // "SMITH, JOHN Q" and "SMITH,JOHN,Q" both happen; parts after the third are ignored.
        int part = 0;
        QStringView last;
        for (QStringView piece : n.tokenize(u',')) {
            if (part == 0)
                last = piece.trimmed();
            else if (part <= 2)
                appendWords(words, piece);
            ++part;
        }
        while (!words.isEmpty() && isCredential(words.last()))
            words.removeLast();
        if (!words.isEmpty() && isSuffix(words.last()) && words.size() > 1) {
            p.suffix = words.last();
            words.removeLast();
        }
        // A credential after a comma ("JOHN SMITH, MD") leaves the whole name before it.
        if (words.isEmpty() && last.contains(u' '))
            return splitName(last.toString());
        p.last = last;
        if (!words.isEmpty())
            p.first = words.front();
        p.middle = joined(words, 1, p.joinedMiddle);
        return p;
    }
    appendWords(words, n);
    while (words.size() > 1 && isCredential(words.last()))
        words.removeLast();
    if (words.size() > 2 && isSuffix(words.last())) {
        p.suffix = words.last();
        words.removeLast();
    }
    if (words.isEmpty())
        return p;
    p.last = words.last();
    words.removeLast();
    if (!words.isEmpty())
        p.first = words.front();
    p.middle = joined(words, 1, p.joinedMiddle);
    return p;
}

ClaimNames splitNames(const X837Claim& c, const X837Claim* primary) {
    ClaimNames n;
    n.insured = splitName(c.insuredName.isEmpty() && c.isSelf() ? c.patientName : c.insuredName);
    n.patient = splitName(c.patientName);
    if (!c.referringName.isEmpty() || !c.referringNpi.isEmpty())
        n.referring = splitName(c.referringName);
    if (c.isSecondary() && primary)
        n.otherInsured =
            splitName(c.otherInsuredName.isEmpty() ? primary->insuredName : c.otherInsuredName);
    else if (c.hasOtherInsurance())
        n.otherInsured = splitName(c.otherInsuredName);
    if (c.taxIdKind == 1)
        n.billing = splitName(c.billingName);
    return n;
}

namespace {

// V without the white space around it; most stored texts have none, and they are looked at
// without a call.
QStringView trimmedText(QStringView v) {
    if (v.isEmpty() || (!v.front().isSpace() && !v.back().isSpace()))
        return v;
    return v.trimmed();
}

// Builds a claim from its column texts. text(name) gives the stored text of a column; name is
// a literal or a static table entry, so its address tells the columns apart.
// Whether text is plain ASCII (nearly every stored text is).
bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// A stored date: the ISO form as stored is read straight from the text; anything else goes
// through DateText::toDate like any other stored value.
QDate storedDate(QStringView v) {
    const QStringView trimmed = trimmedText(v);
    if (trimmed.isEmpty())
        return {};
    const QDate iso = DateText::fromIso(QString::fromRawData(trimmed.data(), trimmed.size()));
    return iso.isValid() ? iso : DateText::toDate(v.toString());
}

// Builds a claim from its column texts. text(name) gives the stored text of a column; name is
// a literal or a static table entry, so its address tells the columns apart.
template <class Text> X837Claim build(Text&& text, bool form0212, qsizetype room) {
    X837Claim x;
    // The texts are laid one after the other in the claim's own buffer and point into it: one
    // allocation a claim instead of one a box. A text that would not fit is a copy of its own.
    x.texts = QString(room, Qt::Uninitialized);
    QChar* const buffer = x.texts.data();
    qsizetype used = 0;
    // Room for n more characters in the buffer, or nullptr when they do not fit.
    const auto roomFor = [&](qsizetype n) { return used + n <= room ? buffer + used : nullptr; };
    const auto kept = [&](qsizetype n) {
        used += n;
        return QString::fromRawData(buffer + used - n, n);
    };
    const auto keepAsIs = [&](QStringView v) -> QString {
        if (v.isEmpty())
            return QString();
        QChar* const d = roomFor(v.size());
        if (!d)
            return v.toString();
        std::copy(v.begin(), v.end(), d);
        return kept(v.size());
    };
    const auto keep = [&](QStringView v) { return keepAsIs(trimmedText(v)); };
    // In capitals (codes and qualifiers): ASCII letters are raised as they are copied; other
    // text goes the long way.
    const auto keepUpper = [&](QStringView v) -> QString {
        v = trimmedText(v);
        QChar* const d = roomFor(v.size());
        if (v.isEmpty() || !d || !isAscii(v))
            return keepAsIs(v).toUpper();
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char16_t u = v[i].unicode();
            d[i] = QChar(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
        }
        return kept(v.size());
    };
    const auto t = [&](const char* c) { return keep(text(c)); };
    const auto code = [&](const char* c) { return trimmedText(text(c)).toInt(); };
    const auto date = [&](const char* c) { return storedDate(text(c)); };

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
    if (form0212) {
        x.otherClaimQualifier = t("edt_11b_qualifier");
        x.otherClaimId = t("edt_11b_OtherClaimID");
    }
    x.outsideLab = code("chk_20");
    x.outsideLabCharges = t("edt_20");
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
        const QStringView stored = text(codes::diagnosisColumns[size_t(i)]);
        // In capitals without points and blanks; ASCII codes (all of them in practice) are
        // written into the claim's buffer, anything else goes the long way.
        char16_t bare[16];
        qsizetype n = 0;
        bool ascii = stored.size() <= qsizetype(std::size(bare));
        for (qsizetype k = 0; ascii && k < stored.size(); ++k) {
            const char16_t u = stored[k].unicode();
            if (u > 127)
                ascii = false;
            else if (u != '.' && u != ' ')
                bare[n++] = u >= 'a' && u <= 'z' ? char16_t(u - 32) : u;
        }
        if (ascii) {
            x.diagnoses[size_t(i)] = keepAsIs(QStringView(bare, n));
        } else {
            QString d = stored.toString().toUpper();
            d.remove(QLatin1Char('.'));
            d.remove(QLatin1Char(' '));
            x.diagnoses[size_t(i)] = d;
        }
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
    x.lines.reserve(ClaimColumns::ServiceLines);
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        const size_t i = size_t(n - 1);
        const QDate from = storedDate(text(&lc.from[i]));
        if (!from.isValid())
            continue;
        X837Line& l = x.lines.emplace_back();
        l.number = n;
        l.from = from;
        l.to = storedDate(text(&lc.to[i]));
        const auto lt = [&](const QString& c) { return keep(text(&c)); };
        const auto upper = [&](const QString& c) { return keepUpper(text(&c)); };
        l.placeOfService = lt(lc.pos[i]);
        l.emergency = lt(lc.emg[i]);
        l.procedure = upper(lc.proc[i]);
        l.modifiers = {upper(lc.mod1[i]), upper(lc.mod2[i]), upper(lc.mod3[i]), upper(lc.mod4[i])};
        l.pointerText = lt(lc.ptr[i]);
        l.pointers = parsePointers(l.pointerText, &l.pointersReadable);
        l.chargeText = lt(lc.charge[i]);
        l.charge = Money::parse(l.chargeText);
        l.units = lt(lc.units[i]);
        l.renderingQualifier = upper(lc.idq[i]);
        l.renderingOtherId = lt(lc.nonnpi[i]);
        l.renderingNpi = lt(lc.npi[i]);
        l.epsdt = lt(lc.epsdt[i]);
        l.familyPlan = lt(lc.family[i]);
        l.supplemental = lt(lc.additional[i]);
    }
    // The rest of the buffer is not used.
    x.texts.truncate(used);
    return x;
}

// The column names the builder asks for, found by building once from a row in which every
// column holds a date, so every service line counts as used and all twelve diagnosis boxes are
// read.
struct ColumnsAsked {
    std::vector<std::pair<const void*, QString>> asked;
    QSet<const void*> seen;
    QStringView note(const void* id, const QString& name) {
        if (!seen.contains(id)) {
            seen.insert(id);
            asked.emplace_back(id, name);
        }
        return u"2020-01-01";
    }
    QStringView operator()(const char* name) { return note(name, QLatin1String(name)); }
    QStringView operator()(const QString* name) { return note(name, *name); }
};

const ColumnsAsked& columnsAsked() {
    static const ColumnsAsked asked = [] {
        ColumnsAsked a;
        build(a, true, 4096);
        return a;
    }();
    return asked;
}

constexpr qsizetype KeysPerStatement = 500;

} // namespace

const QStringList& X837ClaimReader::columnsRead() {
    static const QStringList names = [] {
        QStringList out;
        QSet<QString> seen;
        for (const auto& [id, name] : columnsAsked().asked)
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                out << name;
            }
        return out;
    }();
    return names;
}

X837ClaimReader::X837ClaimReader(MainDB& db, bool form0212) : m_db(db), m_form0212(form0212) {
    QStringList quoted;
    QHash<QString, int> at; // by lower-case name
    for (const QString& name : columnsRead()) {
        const QString actual = db.resolveColumn(QStringLiteral("Claim"), name);
        if (actual.isEmpty())
            continue;
        at.insert(name.toLower(), int(quoted.size()));
        quoted << QLatin1Char('"') + actual + QLatin1Char('"');
    }
    for (const auto& [id, name] : columnsAsked().asked)
        m_positions.emplace(id, at.value(name.toLower(), -1));
    m_select = QStringLiteral("SELECT %1 FROM Claim WHERE ID_Claim IN (%2)")
                   .arg(quoted.isEmpty() ? QStringLiteral("1") : quoted.join(QLatin1Char(',')),
                        QStringLiteral("%1"));
}

void X837ClaimReader::read(const QStringList& keys, const std::function<void(X837Claim&&)>& visit) {
    KeyTexts texts;
    for (qsizetype from = 0; from < keys.size(); from += KeysPerStatement) {
        texts.assign(keys, from, KeysPerStatement, true);
        m_db.selectTexts(
            m_select.arg(texts.marks()), texts.views(), [&](const std::vector<QStringView>& row) {
                const auto text = [&](const void* id) -> QStringView {
                    const auto it = m_positions.find(id);
                    return it == m_positions.end() || it->second < 0 ? QStringView()
                                                                     : row[size_t(it->second)];
                };
                struct Texts {
                    decltype(text)& get;
                    QStringView operator()(const char* name) const { return get(name); }
                    QStringView operator()(const QString* name) const { return get(name); }
                };
                qsizetype room = 0;
                for (const QStringView v : row)
                    room += v.size();
                visit(build(Texts{text}, m_form0212, room));
            });
    }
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
