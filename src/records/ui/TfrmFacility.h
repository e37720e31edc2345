#pragma once

#include "records/ui/TfrmPartyList.h"

namespace z6 {

// Facility List: the service facilities (box 32). The phone and ZIP code are stored as their
// boxes show them.
class TfrmFacility : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmFacility(QWidget* parent = nullptr);

protected:
    QString pickFindText(const PickOpener& claim) const override;
    void pickInto(PickOpener& claim, const Row& stored) override;
    void BeforePost(Row& row, bool inserting) override;
};

} // namespace z6
