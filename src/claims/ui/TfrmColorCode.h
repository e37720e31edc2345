#pragma once

#include <QColor>
#include <QDialog>

namespace z6 {

// "Status Color Code": what the colours of the claims list mean.
class TfrmColorCode : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColorCode(QWidget* parent = nullptr);

    // The colours the claims list draws with.
    static QColor inactiveBackground() { return QColor(192, 192, 192); }
    static QColor paidText() { return QColor(0, 128, 0); }
    static QColor printedText() { return QColor(255, 0, 0); }
    static QColor sentText() { return QColor(0, 0, 255); }
};

} // namespace z6
