#pragma once

#include "claims/ui/TfrmClaimEntry.h"

namespace z6 {

// "Create Template - Do Not Enter Patient Data Here" on the 08/05 form: the 08/05 claim screen
// editing the templates (ClaimDefault). The "Create Template" module while FormType is 1.
class TfrmClaimDefaultForm : public TfrmClaimEntry {
    Q_OBJECT
public:
    explicit TfrmClaimDefaultForm(MainDB& db, QWidget* parent = nullptr);
    static QString standardCaption();
};

} // namespace z6
