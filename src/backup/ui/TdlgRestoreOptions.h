#pragma once

#include "backup/Restore.h"

#include <QDialog>
#include <optional>

namespace z6::backup {

// "Data Restore": how the file is merged into the data (Append, Restore, Replace) or Cancel.
class TdlgRestoreOptions : public QDialog {
    Q_OBJECT
public:
    explicit TdlgRestoreOptions(QWidget* parent = nullptr);
    // The choice once the dialog closed; nullopt for Cancel.
    std::optional<RestoreMode> choice() const { return m_choice; }

private:
    std::optional<RestoreMode> m_choice;
};

} // namespace z6::backup
