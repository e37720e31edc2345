#pragma once

#include "screens/ChoiceDialog.h"
#include <optional>

namespace z6::legacy {

// The question before a previous-generation backup is restored: append its data to the
// database or overwrite the database with it, or cancel.
class TfrmRestore42 : public ChoiceDialog {
    Q_OBJECT
public:
    TfrmRestore42(const QString& path, const QString& version, QWidget* parent = nullptr);
    // After the dialog closed: true Overwrite, false Append, nullopt Cancel.
    std::optional<bool> choice() const;

    // Shows the dialog and returns the choice.
    static std::optional<bool> ask(QWidget* parent, const QString& path, const QString& version);
};

} // namespace z6::legacy
