#pragma once

#include "x12/X12Reader.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace z6::x12 {

// The field record of one claim of an 837P file: the numbered fields the claim import maps
// onto claim columns, filled straight from the file's loops. Fields no mapping uses stay empty.
// Dates are CCYYMMDD and amounts as the file gives them; both were checked while reading.
struct ClaimRecord {
    static constexpr int FieldCount = 220;
    static constexpr int LinesInFields = 6; // service lines held in the numbered fields
    static constexpr int MaxDiagnoses = 12;

    enum Field : int {
        // 2010BA subscriber
        SubscriberFirst = 0,
        SubscriberLast = 1,
        SubscriberMiddle = 2,
        SubscriberId = 5,
        SubscriberStreet1 = 6,
        SubscriberStreet2 = 7,
        SubscriberCity = 8,
        SubscriberState = 9,
        SubscriberZip = 10,
        SubscriberSex = 11,
        SubscriberBirth = 13,
        // "SELF" when the subscriber is the patient (no 2000C loop for the claim)
        Relationship = 14,
        ClaimFilingCode = 15, // SBR09 of the subscriber ("MB" Medicare part B, "CI", ...)
        // 2010BB payer
        PayerName = 16,
        PayerStreet1 = 17,
        PayerStreet2 = 18,
        PayerCity = 19,
        PayerState = 20,
        PayerZip = 21,
        // 2000C/2010CA patient, when not the subscriber
        PatientFirst = 22,
        PatientLast = 23,
        PatientMiddle = 24,
        PatientStreet1 = 27,
        PatientStreet2 = 28,
        PatientCity = 29,
        PatientState = 30,
        PatientZip = 31,
        PatientSex = 32,
        PatientBirth = 34,
        PatientRelationship = 35, // "SPOUSE", "CHILD", ... (PAT01)
        // 2300 claim
        AccountNumber = 36, // CLM01
        TotalCharge = 37,   // CLM02
        Diagnosis1 = 38,    // to 41: the first four diagnosis codes, without qualifier
        // 2400 service lines 1 to 6: FirstLine + LineStride * (n - 1) + the offsets below
        FirstLine = 43,
        LineStride = 12,
        ProviderSignature = 165, // "YES" / "NO" (CLM06)
        Assignment = 166,        // "ASSIGNED" / "NOT ASSIGNED" / "LAB SERVICES ONLY" (CLM07)
        BenefitsSignature = 168, // "YES" / "NO" (CLM08)
        AmountPaid = 169,        // AMT*F5
        // 2310B rendering provider
        RenderingNpi = 182,
        RenderingOtherId = 183,
        // 2010AA billing provider
        BillingName = 210,
        BillingStreet1 = 211,
        BillingStreet2 = 212,
        BillingCity = 213,
        BillingState = 214,
        BillingZip = 215,
        BillingNpi = 216,
        BillingTaxId = 218,
        BillingTaxIdKind = 219, // "Employers Identification Number" / "Social Security Number"
    };
    enum LineField : int {
        Procedure = 0,
        Modifier1 = 1,
        Modifier2 = 2,
        Modifier3 = 3,
        ServiceFrom = 4,
        Charge = 5,
        Units = 6,
        Pointers = 7, // diagnosis pointers 1 to 12, separated by ":" ("1:2")
        ServiceTo = 8,
        Modifier4 = 9,
        PlaceOfService = 10,
    };
    static constexpr int lineField(int line, LineField f) {
        return FirstLine + LineStride * (line - 1) + f;
    }

    struct ServiceLine {
        std::array<QString, LineStride> field; // by LineField
        int segment = 0;                       // number of its LX segment in the file
        // What the numbered fields have no room for.
        QString emergency;                      // SV109 "Y"
        bool epsdt = false, familyPlan = false; // SV111, SV112
        QString drug;                           // 2410: "N4" + NDC + " " + unit + quantity
        QString renderingNpi, renderingQualifier, renderingOtherId; // 2420A
        QString labCharges;                                         // PS102
    };

    // A provider of the claim named by NM1 and REF (2310A/D, 2420E).
    struct Provider {
        QString qualifier; // DN referring, DQ supervising, DK ordering
        QString name;      // as box 17 shows it
        QString npi, otherQualifier, otherId;
    };

    // What the claim carries beyond the numbered fields, for the boxes they do not reach.
    struct Extra {
        QString payerId;                           // 2010BB NM109
        QString subscriberSbr01;                   // P, S, T...
        QString groupNumber, groupName;            // 2000B SBR03, SBR04
        QString otherClaimQualifier, otherClaimId; // 2010BA REF Y4
        QString placeOfService;                    // CLM05-1
        QString frequency;                         // CLM05-3
        QString causes;                            // CLM11 codes, "EM:AA"
        QString accidentState;                     // CLM11-4
        QString releaseOfInformation;              // CLM09
        QString billingPhone;
        QString billingIsPerson;                              // "1" when NM102 is 1
        QString payToStreet, payToCity, payToState, payToZip; // 2010AB
        QString renderingQualifier;                           // 2310B REF qualifier
        QString date14, qualifier14, date15, qualifier15;
        QString disabledFrom, disabledTo, admitted, discharged;
        QString priorAuthorization, originalReference, note;
        Provider box17;
        bool facility = false; // 2310C given
        QString facilityName, facilityStreet1, facilityStreet2, facilityCity, facilityState,
            facilityZip, facilityNpi, facilityOtherId;
        // 2320/2330A/2330B: the other payer
        bool otherPayer = false;
        QString otherGroup, otherPlan, otherInsuredName, otherInsuredId, otherPayerName, otherPaid;
    };

    std::array<QString, FieldCount> field;
    // Every service line of the claim, in order; the first six are also in the numbered fields.
    std::vector<ServiceLine> lines;
    // Every diagnosis code of the claim (HI), in order; the first four are also fields 38-41.
    QStringList diagnoses;
    // ICD indicator of box 21: "0" ICD-10 (ABK/ABF), "9" ICD-9 (BK/BF); empty without codes.
    QString icdIndicator;
    int segment = 0; // number of the CLM segment in the file
    Extra extra;

    const QString& operator[](int f) const { return field[size_t(f)]; }
    QString& operator[](int f) { return field[size_t(f)]; }
    // Empties every field, line and code (keeping the storage for the next claim).
    void clear();
    // Puts the given lines into the numbered fields of lines 1 to 6 (emptying the rest).
    void placeLines(const std::vector<ServiceLine>& six);
};

// Walks the 837P loops of every transaction set of the document and returns the field record
// of each claim (CLM), in file order. Throws ReadError for a set that is not an 837P, a loop
// out of place, or a value that is not what it must be (dates, amounts, pointers).
std::vector<ClaimRecord> readClaims(const Document& doc);
// The same, handing each claim's record over as soon as it is complete (the records of a large
// file need not be held all at once). A fault later in the file still throws.
void readClaims(const Document& doc, const std::function<void(ClaimRecord&)>& each);
// Number of claims (CLM segments) of the document, for progress.
int claimCount(const Document& doc);
// read() and readClaims() in one.
std::vector<ClaimRecord> readClaims(const QByteArray& bytes);

} // namespace z6::x12
