#pragma once

#include "screens/TfrmBaseSDIGridDetail.h"

class QLabel;
class QPlainTextEdit;

namespace z6 {

// The canned messages of the quick event (module 19, floating): one column, the message, with
// a character counter beside its box in the detail pane.
class TfrmCustomEventMessage : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    explicit TfrmCustomEventMessage(QWidget* parent = nullptr);

    QPlainTextEdit* messageBox() const { return m_message; }
    QLabel* counter() const { return m_counter; }

protected:
    QWidget* firstDetailBox() const override;

private:
    QPlainTextEdit* m_message;
    QLabel* m_counter;
};

} // namespace z6
