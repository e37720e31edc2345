#pragma once

#include <QDialog>

namespace z6 {

// The good-bye screen shown while the program closes; it closes itself.
class TfrmGoodbye : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGoodbye(QWidget* parent = nullptr, int closeAfterMs = 2000);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_closeAfterMs;
};

} // namespace z6
