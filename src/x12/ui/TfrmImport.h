#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace z6 {

// "Import 837": the administrator's import of claims from an 837P file.
class TfrmImport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget* parent = nullptr);

    // "Browse 837p File...": choose a file and import every claim of it. Returns the number of
    // claims stored (0 when cancelled or when the file was refused).
    int browseAndImport();
    // Imports the file: claims stored, or 0 after the reason was shown.
    int importFile(const QString& path);

    QPushButton* browseButton() const { return m_browse; }
    QPushButton* loadChangesButton() const { return m_loadChanges; }
    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_browse = nullptr;
    QPushButton* m_loadChanges = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace z6
