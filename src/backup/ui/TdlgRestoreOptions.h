#pragma once

#include "backup/Restore.h"

#include "screens/ChoiceDialog.h"
#include <optional>

namespace z6::backup {

// "Data Restore": how the file is merged into the data (Append, Restore, Replace) or Cancel.
class TdlgRestoreOptions : public ChoiceDialog {
    Q_OBJECT
public:
    explicit TdlgRestoreOptions(QWidget* parent = nullptr);
    // The choice once the dialog closed; nullopt for Cancel.
    std::optional<RestoreMode> choice() const;
};

} // namespace z6::backup
