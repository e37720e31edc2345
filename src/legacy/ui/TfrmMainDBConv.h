#pragma once

#include "backup/Restore.h"

#include <QDialog>

namespace z6::legacy {

// The end of a conversion of previous-generation data: the count of records restored, what
// each table received, and the values that could not be stored with the report listing them.
class TfrmMainDBConv : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainDBConv(const backup::RestoreResult& result, QWidget* parent = nullptr);

    // Shows the screen (or, where nobody can answer a window, the message as a message box).
    static void showResult(QWidget* parent, const backup::RestoreResult& result);

private:
    QString m_reportPath;
};

} // namespace z6::legacy
