#pragma once

#include "batch/EchFileChooser.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;
class QMessageBox;

namespace z6 {

// The window program's way of choosing a claim batch file: a save dialog for the file, then,
// for a file that exists, the question whether to append to it or overwrite it.
class EchFileDialogs : public EchFileChooser {
public:
    explicit EchFileDialogs(QWidget* parent = nullptr);

    QString chooseFile(const QString& lastPath) override;
    Existing askExisting(const QString& path) override;

    // The dialogs themselves, unopened (the caller owns them through the parent).
    static QFileDialog* createSaveDialog(QWidget* parent, const QString& lastPath);
    static QMessageBox* createExistsDialog(QWidget* parent, const QString& path);
    // What the user answered in an exists dialog that has been run.
    static Existing answerOf(const QMessageBox* box);

    static QString existsText(const QString& path);

private:
    QPointer<QWidget> m_parent;
};

} // namespace z6
