#pragma once

#include "screens/TfrmBaseSDIGridDetail.h"

class QLineEdit;
class QPlainTextEdit;

namespace z6 {

// The Place of Service list (read-only): code and name in the grid, the description in the
// detail pane; picked codes go to box 24B of the claim's current service line.
class TfrmPlaceSvc : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    explicit TfrmPlaceSvc(QWidget* parent = nullptr);

protected:
    void SetToolbarActions() override;
    void FloatingShown(QObject* opener) override;
    void PickRecord(QObject* sender) override;
    void ShowDetail(int row) override;

private:
    QLineEdit* m_code;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
};

} // namespace z6
