#pragma once

#include <QString>

namespace z6 {

class Row;

// What a claim screen or a claim-template screen offers the floating lists it opens from a
// box. A list opened by anything else has no pick mode.
class PickOpener {
public:
    virtual ~PickOpener() = default;

    enum class Edition { Form0805, Form0212 };
    virtual Edition pickEdition() const = 0;

    // The claim (or template) row is being edited or inserted.
    virtual bool isClaimEditing() const = 0;
    // Puts the claim into editing (insert = a claim not stored yet).
    virtual void startClaimEdit(bool insert) = 0;
    // The main window's claim-to-open value when the claim was opened ("0" for a new claim).
    virtual QString claimToOpen() const = 0;

    // The box being picked for: the current service line (1 to 6, 0 when none) and the
    // current diagnosis box suffix (empty when none).
    virtual int currentServiceLine() const { return 0; }
    virtual QString currentDiagnosisBox() const { return {}; }

    // Reads and writes a claim box by column name.
    virtual QString claimBox(const QString& column) const = 0;
    virtual void setClaimBox(const QString& column, const QString& value) = 0;

    // The patient list was asked for from the patient-name box with Ctrl+A: it finds by the
    // insured's ID number instead of the name.
    virtual bool pickByInsuredId() const { return false; }
    // A patient was picked: the stored row, every column. The claim fills its boxes from it.
    virtual void fillPatient(const Row&) {}
    // --- payer, provider and plan lists -----------------------------------------------------
    // The plan box a plan list was opened from ("edt_11c" or "edt_9d"; empty when none).
    virtual QString pickTargetBox() const { return {}; }
    // The claim's own fill from a chosen stored row of Insurance, Provider, Facility or
    // RefProvider.
    virtual void fillInsurance(const Row&) {}
    virtual void fillProvider(const Row&) {}
    virtual void fillFacility(const Row&) {}
    virtual void fillRefProvider(const Row&) {}
};

} // namespace z6
