/*
 * Asks the user for a claim batch file and, for an existing one, whether to append or overwrite.
 * Building a dialog, running it and reading its answer are separate steps: the static functions
 * create the dialogs and decode the clicked button, while chooseFile and askExisting run them
 * modally and delete them afterwards. A cancelled file choice comes back as an empty path.
 */
#include "batch/ui/EchFileDialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <memory>

namespace z6 {

namespace {

// Name of the dynamic property that carries the Existing value on each button, so that answerOf
// needs neither the button texts nor pointers to the buttons.
const char* const ButtonRole = "echAnswer";

} // namespace

EchFileDialogs::EchFileDialogs(QWidget* parent) : m_parent(parent) {}

QFileDialog* EchFileDialogs::createSaveDialog(QWidget* parent, const QString& lastPath) {
    auto* dlg = new QFileDialog(parent, QStringLiteral("Save Claim Batch File"));
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    dlg->setDefaultSuffix(QStringLiteral("ech"));
    dlg->setNameFilter(QStringLiteral("Claim Batch File (*.ech)"));
    // An existing file is asked about by our own Append/Overwrite question.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, true);
    // Reopens in the folder of the last file with its name filled in; an empty path leaves the
    // dialog's own starting folder.
    if (!lastPath.isEmpty()) {
        const QFileInfo last(lastPath);
        dlg->setDirectory(last.absolutePath());
        dlg->selectFile(last.fileName());
    }
    return dlg;
}

QString EchFileDialogs::existsText(const QString& path) {
    return QDir::toNativeSeparators(path) +
           QStringLiteral(" already exists.  Would you like to Append claims to this file or "
                          "would you like to Overwrite this file?");
}

QMessageBox* EchFileDialogs::createExistsDialog(QWidget* parent, const QString& path) {
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Append/Overwrite ECH File"),
                                existsText(path), QMessageBox::NoButton, parent);
    QAbstractButton* append = box->addButton(QStringLiteral("Append"), QMessageBox::AcceptRole);
    QAbstractButton* overwrite =
        box->addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    QAbstractButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    append->setProperty(ButtonRole, int(Existing::Append));
    overwrite->setProperty(ButtonRole, int(Existing::Overwrite));
    cancel->setProperty(ButtonRole, int(Existing::Cancel));
    box->setDefaultButton(qobject_cast<QPushButton*>(append));
    // Escape or closing the window then counts as a click on Cancel.
    box->setEscapeButton(cancel);
    return box;
}

EchFileChooser::Existing EchFileDialogs::answerOf(const QMessageBox* box) {
    const QAbstractButton* clicked = box->clickedButton();
    // No button is recorded when the box has not been run or was closed from code.
    if (!clicked)
        return Existing::Cancel;
    return Existing(clicked->property(ButtonRole).toInt());
}

QString EchFileDialogs::chooseFile(const QString& lastPath) {
    // The parent may go while the dialog runs, and takes the dialog with it.
    QPointer<QFileDialog> dlg(createSaveDialog(m_parent, lastPath));
    const bool accepted = dlg->exec() == QDialog::Accepted;
    if (!dlg)
        return {};
    const QString file = accepted ? dlg->selectedFiles().value(0) : QString();
    // Deleted here because a parent would otherwise keep each used dialog until it is destroyed
    // itself, and without a parent nothing would free it.
    delete dlg.data();
    return file;
}

EchFileChooser::Existing EchFileDialogs::askExisting(const QString& path) {
    QPointer<QMessageBox> box(createExistsDialog(m_parent, path));
    box->exec();
    if (!box)
        return Existing::Cancel;
    const Existing answer = answerOf(box.data());
    delete box.data();
    return answer;
}

} // namespace z6
