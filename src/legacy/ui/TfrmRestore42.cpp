/*
 * Asks how a legacy backup is to be restored and turns the pressed button into an optional bool.
 * The constructor gives the base dialog three buttons with their values, ask() runs the dialog
 * modally, and choice() translates the value that chosen() reports. The values in setChoices and
 * the comparison in choice() therefore have to change together.
 */
#include "legacy/ui/TfrmRestore42.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace z6::legacy {

TfrmRestore42::TfrmRestore42(const QString& path, const QString& version, QWidget* parent)
    : ChoiceDialog(
          QStringLiteral("TfrmRestore42"), QStringLiteral("Data Restore"),
          QStringLiteral("You are about to Restore Data to the application's database.  The "
                         "Append option will append data to the existing database.  The "
                         "Overwrite option will delete the existing data and restore it with "
                         "the data from the backup file that you have selected."),
          parent) {
    auto* file = new QLabel(
        QStringLiteral("Backup file: %1\nMade by version %2 of the program; its data is converted "
                       "to this version.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), version),
        this);
    file->setObjectName(QStringLiteral("lblFile"));
    file->setWordWrap(true);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file->setContentsMargins(40, 8, 0, 8);
    addBody(file);
    setChoices({{"Append", "btnAppend", 0},
                {"Overwrite", "btnOverwrite", 1},
                {"Cancel", "btnCancel", std::nullopt}});
}

std::optional<bool> TfrmRestore42::choice() const {
    // 1 (Overwrite) becomes true and 0 (Append) becomes false. An empty choice stays empty, so
    // callers must test for a value first: false is an answer, not a cancel.
    const std::optional<int> c = chosen();
    return c ? std::optional<bool>(*c == 1) : std::nullopt;
}

std::optional<bool> TfrmRestore42::ask(QWidget* parent, const QString& path,
                                       const QString& version) {
    TfrmRestore42 dialog(path, version, parent);
    dialog.exec();
    return dialog.choice();
}

} // namespace z6::legacy
