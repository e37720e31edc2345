#pragma once

#include "records/ui/TfrmPartyList.h"

namespace z6 {

// Provider List: the billing providers (boxes 25 and 33, and the pay-to PO box). The PO box
// address is kept only for providers that receive checks there.
class TfrmProvider : public TfrmPartyList {
    Q_OBJECT
public:
    explicit TfrmProvider(QWidget* parent = nullptr);

protected:
    QString pickFindText(const PickOpener& claim) const override;
    void pickInto(PickOpener& claim, const Row& stored) override;
    void NewRecordDefaults(Row& row) override;
    void BeforePost(Row& row, bool inserting) override;

private:
    // The PO box group shows while its check box is ticked.
    void showPoBox();

    QCheckBox* m_poChecks;
    QGroupBox* m_poGroup;
};

} // namespace z6
