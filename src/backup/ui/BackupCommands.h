#pragma once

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

} // namespace BackupCommands
} // namespace z6::backup
