#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace z6 {
class MainDB;
}

namespace z6::x12 {

// A person's name split for an NM1 segment. The parts are pieces of text, which holds the
// name with its blanks simplified (or of joinedMiddle, when a middle name was put together from
// two parts); copies keep them valid, as the texts are shared.
struct PersonName {
    QStringView last, first, middle, suffix;
    QString text, joinedMiddle;
};
// "LAST,FIRST,MIDDLE" (box 2 and 4 style) or "FIRST MIDDLE LAST, MD" (free style).
PersonName splitName(const QString& name);

// One used service line (its from date is filled).
struct X837Line {
    int number = 0; // 1..6
    QDate from, to;
    QString placeOfService, emergency, procedure;
    std::array<QString, 4> modifiers;
    QString pointerText;              // as the box holds it ("AB", "12")
    QVarLengthArray<int, 4> pointers; // diagnosis boxes 1..12 it names
    bool pointersReadable = true;
    QString chargeText;
    std::optional<Money> charge;
    QString units;
    QString renderingQualifier, renderingOtherId, renderingNpi;
    QString epsdt, familyPlan;
    QString supplemental; // the shaded half of the line (an NDC: "N4" + 11 digits, unit, quantity)
};

// The boxes of a stored claim that an 837P file carries, read once from its row.
// The texts a reader fills point into the claim's own buffer (texts): they stay valid while the
// claim or a copy of it lives. A text kept beyond that must be copied with owned(), or kept
// together with a copy of texts.
struct X837Claim {
    QString texts;

    QString key;
    bool form0212 = true;

    QString payerName, payerStreet1, payerStreet2, payerCity, payerState, payerZip, payerId;
    int insuranceType = 0; // box 1
    QString insuredId;     // 1a
    QString patientName;
    QDate patientBirth;
    int patientSex = 0;
    QString insuredName;
    QString patientStreet, patientCity, patientState, patientZip;
    int relationship = 0; // box 6
    QString insuredStreet, insuredCity, insuredState, insuredZip;
    QString otherInsuredName, otherPolicy, otherPlan;
    int employment = 0, autoAccident = 0, otherAccident = 0;
    QString accidentState;
    QString insuredGroup;
    QDate insuredBirth;
    int insuredSex = 0;
    QString insuredPlan;
    int otherPlanFlag = 0;                     // 11d
    QString otherClaimQualifier, otherClaimId; // 11b (02/12)
    int outsideLab = 0;                        // box 20: 1 Yes, 2 No
    QString outsideLabCharges;
    QString patientSignature, insuredSignature;
    QDate date14, date15, disabledFrom, disabledTo, admitted, discharged;
    QString qualifier14, qualifier15;
    QString referringQualifier, referringName, referringOtherQualifier, referringOtherId,
        referringNpi;
    QString note1, note2;
    QString icdIndicator;
    std::array<QString, 12> diagnoses; // box 21 by position, without point
    QString resubmissionCode, originalReference, priorAuthorization;
    QString taxId;
    int taxIdKind = 0; // box 25: 1 SSN, 2 EIN
    QString accountNumber;
    int assignment = 0;
    QString totalText, paidText;
    QString providerSignature;
    QString facilityName, facilityStreet, facilityCity, facilityState, facilityZip, facilityNpi,
        facilityOtherId;
    QString billingName, billingStreet, billingCity, billingState, billingZip, billingPhone,
        billingNpi, billingOtherId;
    QString poStreet, poCity, poState, poZip;
    QString primaryKey; // ID_Claim_Primary: set on a secondary claim
    // Payer ID of the other plan of box 9d, from the payer list (set by the run; empty when the
    // list has no payer of that name).
    QString otherPayerId;
    std::vector<X837Line> lines;

    bool isSelf() const { return relationship == 1; }
    bool isSecondary() const { return !primaryKey.isEmpty(); }
    // A primary claim that names another plan (11d Yes, boxes 9, 9a and 9d filled): the file
    // carries it as the other payer (2320/2330A/2330B).
    bool hasOtherInsurance() const {
        return !isSecondary() && otherPlanFlag == 1 && !otherInsuredName.isEmpty() &&
               !otherPolicy.isEmpty() && !otherPlan.isEmpty();
    }
    // Box 17 names the ordering provider (qualifier DK), sent with every line (2420E).
    bool orderingProvider() const {
        return referringQualifier.compare(QLatin1String("DK"), Qt::CaseInsensitive) == 0;
    }
    // ICD-10 unless the claim says ICD-9 (indicator "9"); a claim without an indicator is read
    // by its first date of service (ICD-10 from October 1, 2015).
    bool icd10() const;
    // Sum of the line charges.
    Money lineTotal() const;
    // The diagnosis boxes in use, in order, and the HI position (1-based) of each box (0 when
    // the box is empty).
    std::array<int, 12> diagnosisPositions() const;
};

// The names of a claim's people, split once for both the checks and the writer.
struct ClaimNames {
    PersonName insured;      // box 4 (box 2 for a patient who is the insured and has no box 4)
    PersonName patient;      // box 2
    PersonName referring;    // box 17, when the claim names a referring provider
    PersonName otherInsured; // box 9 (else the primary claim's insured on a secondary claim)
    PersonName billing;      // box 33, for a provider billing under an SSN (a person)
};
// primary is the primary claim of a secondary claim (nullptr when it is gone or the claim is
// not one).
ClaimNames splitNames(const X837Claim& claim, const X837Claim* primary);

// Reads stored claims for an 837P file: only the columns the boxes above come from, as plain
// texts, many claims a statement.
class X837ClaimReader {
public:
    X837ClaimReader(MainDB& db, bool form0212);
    // The claims with these keys (any number; each read once), in no particular order.
    void read(const QStringList& keys, const std::function<void(X837Claim&&)>& visit);
    // The claim columns a claim is built from.
    static const QStringList& columnsRead();

private:
    MainDB& m_db;
    bool m_form0212;
    QString m_select;
    // Where each name the builder asks for lies in a row that the select returns; a column
    // this database lacks reads as empty.
    std::unordered_map<const void*, int> m_positions;
};

// A text with its own copy of the characters.
inline QString owned(const QString& text) {
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

// Digits only (tax IDs, phones, ZIP codes are kept with hyphens and spaces now and then).
QString digitsOf(const QString& text);

} // namespace z6::x12
