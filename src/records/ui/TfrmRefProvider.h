#pragma once

#include "records/ui/TfrmPartyList.h"

namespace z6 {

// Referring Provider List (box 17).
class TfrmRefProvider : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmRefProvider(QWidget* parent = nullptr);

protected:
    QString pickFindText(const PickOpener& claim) const override;
    void pickInto(PickOpener& claim, const Row& stored) override;
};

} // namespace z6
