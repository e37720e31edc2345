#pragma once

#include "x12/X837Run.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QPushButton;
class QTableWidget;

namespace z6 {
class MainDB;
} // namespace z6

namespace z6::x12 {

// "Create 837P" of the claims list: the selected claims to one 837P file, with a save dialog,
// the run on a worker, the status window with the count, and the claims left out listed with
// what is wrong with them.
namespace X837Create {

// The file to write, asked with a save dialog; empty when cancelled. Tests replace it.
using PathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
void setPathChooser(PathChooser chooser); // an empty function restores the dialog

// Runs the whole action over the claims. afterRun is called once the run is over (the list
// refreshes its statuses there). Returns what was written (empty when nothing was).
X837Outcome run(QWidget* parent, MainDB& db, const QStringList& claimKeys,
                const std::function<void()>& afterRun = {});

// Adds the "Create 837P" button to a layout of a list screen.
QPushButton* addButton(QWidget* parent, QBoxLayout* layout,
                       const std::function<QStringList()>& selectedKeys,
                       const std::function<void(const QStringList&)>& afterRun);

} // namespace X837Create

// The claims an 837P run left out, one row per finding, closed with "Close".
class TdlgX837Findings : public QDialog {
    Q_OBJECT
public:
    TdlgX837Findings(const std::vector<ClaimFindings>& leftOut, int written,
                     QWidget* parent = nullptr);
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table;
};

} // namespace z6::x12
