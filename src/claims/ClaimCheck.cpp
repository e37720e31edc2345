/*
 * Checks a claim row box by box and returns a mark for each rule that fails, in the order the
 * rules run; an empty result means that no rule failed. A mark names the box the hint is anchored
 * to, the text columns and check-box groups concerned, and the hint text. The edition's flags
 * switch on the extra rules of a form edition. The claim is only read, and one failure does not
 * stop the later checks.
 */
#include "claims/ClaimCheck.h"

#include "claims/ClaimRules.h"
#include "data/ClaimColumns.h"

namespace z6::ClaimCheck {

namespace {

// Working state of one check run. It refers to the claim and edition without copying them, so it
// must not outlive the call that was given them.
struct Checker {
    const Row& claim;
    const ClaimEdition& edition;
    std::vector<CheckMark> marks;

    bool empty(const QString& column) const { return claim.isBlank(column); }
    // A check-box group is stored as one number, and 0 means that no box of it is chosen.
    bool unticked(const QString& group) const { return claim.integer(group) == 0; }
    void mark(const QString& anchor, const QStringList& columns, const QStringList& groups,
              const QString& hint) {
        marks.push_back({anchor, columns, groups, hint});
    }

    // Checks one service line and reports it with a single mark, however many boxes are missing.
    // The mark is anchored to the "from" date even when that box is filled.
    void line(int n) {
        auto c = [n](const char* prefix) { return ClaimColumns::line(QLatin1String(prefix), n); };
        QStringList boxes{c("edtD_24a_"), c("edtD_24a_TO"), c("edt_24b_"), c("edt_24d_"),
                          c("edt_24e_"),  c("edt_24f_"),    c("edt_24g_")};
        if (edition.checkLinePointerNpi)
            boxes << c("edt_rendprov_npi_");
        QStringList missing;
        for (const QString& b : boxes)
            if (empty(b))
                missing << b;
        // A pointer that is filled but not valid is treated like a missing one. A blank pointer is
        // already in the list, and the contains test keeps it from being added twice.
        const QString pointer = claim.text(c("edt_24e_")).trimmed();
        if (edition.checkLinePointerNpi && !ClaimRules::isValidPointer(pointer) &&
            !missing.contains(c("edt_24e_")))
            missing << c("edt_24e_");
        if (!missing.isEmpty())
            mark(c("edtD_24a_"), missing, {},
                 QStringLiteral("There is missing information in the Line %1.")
                     .arg(n, 2, 10, QLatin1Char('0')));
    }
};

} // namespace

std::vector<CheckMark> check(const Row& claim, const ClaimEdition& edition) {
    Checker k{claim, edition, {}};
    auto s = [](const char* t) { return QString::fromLatin1(t); };
    if (k.unticked(s("chk_1")))
        k.mark(s("chk_1_1"), {}, {s("chk_1")}, s("An insurance needs to be selected."));
    if (k.empty(s("edt_1a")))
        k.mark(s("edt_1a"), {s("edt_1a")}, {},
               s("The insured's ID Number is missing or incorrect. Please make sure that the "
                 "Insured's ID does not contain any dashes or spaces."));
    if (k.empty(s("edt_2")))
        k.mark(s("edt_2"), {s("edt_2")}, {},
               s("The patient Name is missing or incorrect. Must be entered as Last Name, First "
                 "Name Middle Initial."));
    // Birth date and gender share one mark that names both, even when only one of them is absent.
    if (k.empty(s("edtD_3")) || k.unticked(s("chk_3")))
        k.mark(s("edtD_3"), {s("edtD_3")}, {s("chk_3")},
               s("The patient birth date and/or gender are missing or incorrect."));
    if (k.empty(s("edt_5")))
        k.mark(s("edt_5"), {s("edt_5")}, {},
               s("Some Information in the patient Adress are missing. Please verify Street, "
                 "City, State and ZipCode."));
    if (k.unticked(s("chk_6")))
        k.mark(s("chk_6_1"), {}, {s("chk_6")},
               s("The Patient's Realtionship to insured is missing."));
    if (k.empty(s("edt_12_1")) || k.empty(s("edtD_12_2")))
        k.mark(s("edt_12_1"), {s("edt_12_1"), s("edtD_12_2")}, {},
               s("Signature on File is missing or incorrect."));
    if (k.empty(s("edt_13")))
        k.mark(s("edt_13"), {s("edt_13")}, {}, s("Signature on File is missing or incorrect."));
    // The referring provider is optional: its number and qualifier are looked at only when the
    // name box is filled.
    if (!k.empty(s("edt_17"))) {
        const bool noNpi = k.empty(s("edt_17b"));
        const bool noQualifier = edition.checkRefQualifier && k.empty(s("edt_17_qualifier"));
        if (noNpi || noQualifier) {
            QStringList red{s("edt_17b")};
            if (edition.checkRefQualifier)
                red << s("edt_17_qualifier");
            k.mark(s("edt_17"), red, {},
                   s("The NPI Number is missing for the referring provider."));
        }
    }
    {
        const QString ind = claim.text(s("edt_21_icd_ind")).trimmed();
        // After trimming, only "0" and "9" pass, so a blank indicator is bad too. Editions without
        // this rule ignore the box.
        const bool badIndicator =
            edition.checkIcdIndicator && ind != QLatin1String("0") && ind != QLatin1String("9");
        // A bad indicator alone raises this mark as well, with the same hint, although a diagnosis
        // code is present.
        if (k.empty(s("edt_21_1")) || badIndicator) {
            QStringList red{s("edt_21_1")};
            if (edition.checkIcdIndicator)
                red << s("edt_21_icd_ind");
            k.mark(s("edt_21_1"), red, {}, s("At least one diagnosis code is required."));
        }
    }
    // Line 1 always; lines 2 to 6 when they are used (have a "from" date).
    k.line(1);
    for (int n = 2; n <= ClaimColumns::ServiceLines; ++n)
        if (!k.empty(ClaimColumns::line(s("edtD_24a_"), n)))
            k.line(n);
    if (k.empty(s("edt_25")))
        k.mark(s("edt_25"), {s("edt_25")}, {},
               s("The Federal TAX ID Number is missing or incorrect. Do not include hyphens or "
                 "spaces."));
    if (k.empty(s("edt_26")))
        k.mark(s("edt_26"), {s("edt_26")}, {},
               s("The patient account number is missing or incorrect."));
    if (k.unticked(s("chk_27")))
        k.mark(s("chk_27_1"), {}, {s("chk_27")},
               s("Either \"Yes\" or \"No\" needs to be selected for \"Accept Assignment\"."));
    if (k.empty(s("edt_28")))
        k.mark(s("edt_28"), {s("edt_28")}, {},
               s("Please make sure that the total amount is reported correctly in the Total "
                 "Charges."));
    {
        const bool fails =
            edition.check31AllThree
                ? k.empty(s("edt_31_1")) && k.empty(s("edt_31_2")) && k.empty(s("edD_31_3"))
                : k.empty(s("edt_31_1"));
        if (fails)
            k.mark(s("edt_31_1"), {s("edt_31_1")}, {},
                   s("Please do not include any punctuation or a signature date."));
    }
    // One of the two tested boxes is enough to pass. The other columns named in the mark are
    // highlighted with them but not tested; the billing provider check below works the same way.
    if (k.empty(s("edt_32_1")) && k.empty(s("edt_32_2")))
        k.mark(s("edt_32_1"),
               {s("edt_32_1"), s("edt_32_2"), s("edt_32_3"), s("edt_32_5"), s("edt_32_6")}, {},
               s("Some information concerning the Service Facility might be missing or "
                 "incorrect."));
    if (k.empty(s("edt_33_1")) && k.empty(s("edt_33_2")))
        k.mark(s("edt_33_1"),
               {s("edt_33_1"), s("edt_33_2"), s("edt_33_4"), s("edt_33_city"), s("edt_33_state"),
                s("edt_33_zip")},
               {},
               s("Some information concerning The billing provider might be missing or "
                 "incorrect."));
    // The explicit move is needed because marks is a member of a local object: a plain return of
    // it would copy the vector.
    return std::move(k.marks);
}

QString noErrorsText() {
    return QStringLiteral("Scrub Completed. No Errors Found.");
}

QString noErrorsSaveQuestion() {
    return QStringLiteral("Scrub Completed. No Errors Found. Save Changes?");
}

} // namespace z6::ClaimCheck
