#pragma once

#include "screens/TfrmBaseSDI.h"

class QLabel;

namespace z6 {

// Docked in place of a module whose screen this build does not have yet: says so, offers no
// actions, and keeps the main window's bars where they are. A module's screen that registers
// itself takes its place from then on.
class TfrmNotAvailable : public TfrmBaseSDI {
    Q_OBJECT
public:
    explicit TfrmNotAvailable(QWidget* parent = nullptr);

    static QString message();
    QLabel* messageLabel() const { return m_label; }

protected:
    void SetToolbarActions() override;

private:
    QLabel* m_label;
};

} // namespace z6
