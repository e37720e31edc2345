#include "backup/ui/TdlgRestoreOptions.h"

namespace z6::backup {

TdlgRestoreOptions::TdlgRestoreOptions(QWidget* parent)
    : ChoiceDialog(
          QStringLiteral("TdlgRestoreOptions"), QStringLiteral("Data Restore"),
          QStringLiteral("You are about to Restore Data to the application's database.  The "
                         "Restore options are:\n\n"
                         "Append - adds New records only ignores duplicates and unique records "
                         "in database\n\n"
                         "Restore - overwrites duplicate records in database and adds new "
                         "records - ignores any unique records in the database\n\n"
                         "Replace - deletes all existing records in database and replaces them "
                         "with records in backup"),
          parent) {
    setChoices({{"Append", "btnAppend", int(RestoreMode::Append)},
                {"Restore", "btnRestore", int(RestoreMode::Restore)},
                {"Replace", "btnReplace", int(RestoreMode::Replace)},
                {"Cancel", "btnCancel", std::nullopt}});
}

std::optional<RestoreMode> TdlgRestoreOptions::choice() const {
    const std::optional<int> c = chosen();
    return c ? std::optional<RestoreMode>(RestoreMode(*c)) : std::nullopt;
}

} // namespace z6::backup
