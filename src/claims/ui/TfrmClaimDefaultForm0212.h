#pragma once

#include "claims/ui/TfrmClaimEntry.h"

namespace z6 {

// "Create Template - Do Not Enter Patient Data Here" on the 02/12 form: the 02/12 claim screen
// editing the templates (ClaimDefault) that new claims start from. The "Create Template"
// module while FormType is not 1.
class TfrmClaimDefaultForm0212 : public TfrmClaimEntry {
    Q_OBJECT
public:
    explicit TfrmClaimDefaultForm0212(MainDB& db, QWidget* parent = nullptr);
    static QString standardCaption();
};

} // namespace z6
