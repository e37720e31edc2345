#pragma once

#include "backup/Restore.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace z6::backup {

// The questions of backup and restore: the file dialogs and the restore options. The program
// shows its dialogs; tests install answers of their own.
class BackupPrompts {
public:
    virtual ~BackupPrompts() = default;

    // The backup file to write, starting at the proposed path; empty when cancelled. Asks
    // before an existing file is overwritten.
    virtual QString saveFile(QWidget* parent, const QString& proposedPath);
    // The backup file to restore; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& folder);
    // The "Data Restore" options; nullopt for Cancel.
    virtual std::optional<RestoreMode> askMode(QWidget* parent);
    // The question of a previous-generation backup: true to overwrite, false to append,
    // nullopt for Cancel.
    virtual std::optional<bool> askLegacyOverwrite(QWidget* parent);
    // The same question about a given file: the legacy restore's own screen when it is linked
    // in and someone can answer it, else askLegacyOverwrite.
    virtual std::optional<bool> askLegacy(QWidget* parent, const QString& path,
                                          const QString& version);
    // The screen asking that question, set by the legacy screens when linked in.
    using LegacyQuestion = std::function<std::optional<bool>(QWidget* parent, const QString& path,
                                                             const QString& version)>;
    static LegacyQuestion& legacyQuestion();

    static BackupPrompts& current();
    // Installs other answers (nullptr: the dialogs again). Not owned.
    static void install(BackupPrompts* prompts);
};

} // namespace z6::backup
