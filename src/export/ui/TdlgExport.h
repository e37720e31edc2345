#pragma once

#include "export/Exporter.h"

#include <QDialog>
#include <functional>

class QButtonGroup;

namespace z6 {

class MainDB;

// The export of a list: asks for the format (Excel preselected) and the destination (a file
// dialog proposing the format's extension), writes with a progress display, or copies to the
// clipboard and says so.
class TdlgExport : public QDialog {
    Q_OBJECT
public:
    explicit TdlgExport(QWidget* parent = nullptr);
    Exporter::Format format() const;
    void setFormat(Exporter::Format f);

    // The choice of format and file; false when the user cancelled. Tests replace it.
    using Chooser = std::function<bool(QWidget* parent, Exporter::Format* format, QString* path)>;
    static void setChooser(Chooser chooser);

    // Runs the whole export of the list. Returns the rows written (-1 when cancelled).
    static int run(QWidget* parent, MainDB& db, const ListQuery& list);

private:
    static bool askUser(QWidget* parent, Exporter::Format* format, QString* path);
    QButtonGroup* m_group;
};

} // namespace z6
