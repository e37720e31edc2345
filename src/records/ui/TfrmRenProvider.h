#pragma once

#include "records/ui/TfrmPartyList.h"

namespace z6 {

// Rendering Provider List: a pick writes 24I and 24J of the claim's current service line.
class TfrmRenProvider : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmRenProvider(QWidget* parent = nullptr);

protected:
    QString pickFindText(const PickOpener& claim) const override;
    void pickInto(PickOpener& claim, const Row& stored) override;
};

} // namespace z6
