#pragma once

#include "records/ui/TfrmPartyList.h"

namespace z6 {

// Plan/Program List: a pick writes the name into the plan box the list was opened from
// (11c or 9d).
class TfrmPlanProgram : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmPlanProgram(QWidget* parent = nullptr);

protected:
    QString pickFindText(const PickOpener& claim) const override;
    void pickInto(PickOpener& claim, const Row& stored) override;
};

} // namespace z6
