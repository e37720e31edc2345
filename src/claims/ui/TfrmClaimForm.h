#pragma once

#include "claims/ui/TfrmClaimEntry.h"

namespace z6 {

// "CMS 1500 - 08/05  (With NPI)": claim entry on the 08/05 form, the "CMS 1500 Form" module
// while FormType is 1. Unlike the 02/12 screen it is made anew on each opening.
class TfrmClaimForm : public TfrmClaimEntry {
    Q_OBJECT
public:
    explicit TfrmClaimForm(MainDB& db, QWidget* parent = nullptr, Use use = Use::Docked);

    static QString standardCaption();
    // Opens the scrub-review window for a finding of a claim.
    static TfrmClaimForm* openScrubReview(MainDB& db, QWidget* owner, const QString& claimKey,
                                          const QString& findingCode);
};

} // namespace z6
