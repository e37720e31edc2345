#pragma once

#include "claims/ui/TfrmClaimEntry.h"

namespace z6 {

// "CMS 1500 - 02/12  (With NPI)": claim entry on the 02/12 form, the "CMS 1500 Form" module
// while FormType is not 1. The docked screen is permanent.
class TfrmClaimForm0212 : public TfrmClaimEntry {
    Q_OBJECT
public:
    explicit TfrmClaimForm0212(MainDB& db, QWidget* parent = nullptr, Use use = Use::Docked);

    static QString standardCaption();
    // Opens the scrub-review window for a finding of a claim.
    static TfrmClaimForm0212* openScrubReview(MainDB& db, QWidget* owner, const QString& claimKey,
                                              const QString& findingCode);
};

} // namespace z6
