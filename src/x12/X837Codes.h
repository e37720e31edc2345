#pragma once

#include <QLatin1String>
#include <QString>
#include <array>

// The code tables between claim boxes and 837P elements, read by the import and written by
// the 837P writer, so that what one writes the other reads back the same.
namespace z6::x12::codes {

// Individual relationship codes (PAT01, SBR02) with the text the import keeps and the box 6
// code of the claim. `written` marks the code the writer sends for a box 6 code.
struct Relationship {
    const char* code;
    const char* text;
    int box6;
    bool written;
};
inline constexpr std::array<Relationship, 9> relationships{{
    {"01", "SPOUSE", 2, true},
    {"18", "SELF", 1, true},
    {"19", "CHILD", 3, true},
    {"20", "EMPLOYEE", 4, false},
    {"21", "UNKNOWN", 4, false},
    {"39", "ORGAN DONOR", 4, false},
    {"40", "CADAVER DONOR", 4, false},
    {"53", "LIFE PARTNER", 4, false},
    {"G8", "OTHER", 4, true},
}};

// The code the writer sends for a box 6 code (1 Self, 2 Spouse, 3 Child, 4 Other); "G8"
// (other) for anything else.
inline QLatin1String relationshipCode(int box6) {
    for (const Relationship& r : relationships)
        if (r.written && r.box6 == box6)
            return QLatin1String(r.code);
    return QLatin1String("G8");
}

// Box 25 (chk_25 1 SSN, 2 EIN), the REF qualifier of the billing provider's tax ID and the
// text the import keeps for it.
struct TaxIdKind {
    int box25;
    const char* qualifier;
    const char* text;
};
inline constexpr std::array<TaxIdKind, 2> taxIdKinds{{
    {1, "SY", "Social Security Number"},
    {2, "EI", "Employers Identification Number"},
}};

// Claim filing indicator (SBR09) for each box 1 code (1 Medicare ... 7 Other).
inline constexpr std::array<const char*, 8> filingCodes{"ZZ", "MB", "MC", "CH",
                                                        "VA", "CI", "OF", "ZZ"};
inline QLatin1String filingCode(int box1) {
    return QLatin1String(box1 >= 1 && box1 <= 7 ? filingCodes[size_t(box1)] : "ZZ");
}
// Whether a filing code is one of Medicare's.
inline bool isMedicareFiling(const QString& code) {
    return code == QLatin1String("MA") || code == QLatin1String("MB");
}

// The diagnosis boxes of box 21 in order: 1 to 4 (A to D), then E to L of the 02/12 form.
inline constexpr std::array<const char*, 12> diagnosisColumns{
    "edt_21_1", "edt_21_2", "edt_21_3", "edt_21_4", "edt_21_e", "edt_21_f",
    "edt_21_g", "edt_21_h", "edt_21_i", "edt_21_j", "edt_21_k", "edt_21_l"};

// Diagnosis qualifiers of HI: first code and further codes, by ICD indicator.
inline QLatin1String diagnosisQualifier(bool icd10, bool first) {
    return icd10 ? QLatin1String(first ? "ABK" : "ABF") : QLatin1String(first ? "BK" : "BF");
}

// What a claim's signature boxes hold when the signature is on file.
inline const QString signatureOnFile = QStringLiteral("Signature On File");

} // namespace z6::x12::codes
