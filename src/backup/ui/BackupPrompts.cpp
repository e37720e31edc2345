#include "backup/ui/BackupPrompts.h"

#include "backup/ui/TdlgRestoreOptions.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace z6::backup {

namespace {

const QString Filter = QStringLiteral("TarselSoft Data (*.tsd)");

// Without a screen (the offscreen platform of tests and screenshots) nobody can answer a dialog:
// it counts as cancelled instead of waiting for ever, e.g. for the backup at exit.
bool nobodyToAsk() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

BackupPrompts*& installed() {
    static BackupPrompts* p = nullptr;
    return p;
}

} // namespace

QString BackupPrompts::saveFile(QWidget* parent, const QString& proposedPath) {
    if (nobodyToAsk())
        return {};
    QFileDialog dialog(parent, QStringLiteral("Data Backup"), proposedPath, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tsd"));
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString BackupPrompts::openFile(QWidget* parent, const QString& folder) {
    if (nobodyToAsk())
        return {};
    QFileDialog dialog(parent, QStringLiteral("Data Restore"), folder, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("tsd"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<RestoreMode> BackupPrompts::askMode(QWidget* parent) {
    if (nobodyToAsk())
        return std::nullopt;
    TdlgRestoreOptions dialog(parent);
    dialog.exec();
    return dialog.choice();
}

std::optional<bool> BackupPrompts::askLegacyOverwrite(QWidget* parent) {
    if (nobodyToAsk())
        return std::nullopt;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Data Restore"),
                    QStringLiteral("You are about to Restore Data to the application's database.  "
                                   "The Append option will append data to the existing database.  "
                                   "The Overwrite option will delete the existing data and restore "
                                   "it with the data from the backup file that you have "
                                   "selected."),
                    QMessageBox::NoButton, parent);
    QPushButton* append = box.addButton(QStringLiteral("Append"), QMessageBox::AcceptRole);
    QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == append)
        return false;
    if (box.clickedButton() == overwrite)
        return true;
    return std::nullopt;
}

std::optional<bool> BackupPrompts::askLegacy(QWidget* parent, const QString& path,
                                             const QString& version) {
    if (legacyQuestion() && !nobodyToAsk())
        return legacyQuestion()(parent, path, version);
    return askLegacyOverwrite(parent);
}

BackupPrompts::LegacyQuestion& BackupPrompts::legacyQuestion() {
    static LegacyQuestion question;
    return question;
}

BackupPrompts& BackupPrompts::current() {
    static BackupPrompts real;
    return installed() ? *installed() : real;
}

void BackupPrompts::install(BackupPrompts* prompts) {
    installed() = prompts;
}

} // namespace z6::backup
