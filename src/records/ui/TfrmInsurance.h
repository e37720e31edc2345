#pragma once

#include "records/ui/TfrmPartyList.h"

namespace z6 {

// Insurance List: the payers. A pick hands the payer to the claim's insurance fill.
class TfrmInsurance : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmInsurance(QWidget* parent = nullptr);

protected:
    QString pickFindText(const PickOpener& claim) const override;
    void pickInto(PickOpener& claim, const Row& stored) override;
};

} // namespace z6
