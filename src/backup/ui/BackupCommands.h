#pragma once

#include "backup/Restore.h"

#include <functional>

class QWidget;

namespace z6::backup {

// The main window's backup and restore (File menu and the backup at exit), set as its hooks
// when this part is linked in.
namespace BackupCommands {

// "Data Backup": the save dialog, the backup with its progress, the record count.
void dataBackup(QWidget* mainWindow);
// The backup when the program closes: no dialog while today's file does not exist in the
// folder of the last backup, and no closing message.
void automaticBackup(QWidget* mainWindow);
// "Data Restore": the open dialog, the options, the restore, the count, the home screen.
void dataRestore(QWidget* mainWindow);

// Shows the end of a previous-generation restore (the count, what was converted, the values
// left out and their report); set by the legacy screens when linked in. Without it the count
// is told in a message box.
using LegacyFinished = std::function<void(QWidget* mainWindow, const RestoreResult& result)>;
LegacyFinished& legacyFinished();

} // namespace BackupCommands
} // namespace z6::backup
