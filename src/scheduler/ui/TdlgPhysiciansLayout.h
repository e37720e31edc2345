#pragma once

#include "scheduler/Physicians.h"
#include "scheduler/ui/SchedulerView.h"

#include <QDialog>
#include <vector>

class QListWidget;

namespace z6 {

// The physicians layout editor: the physicians in the order the views show them, each ticked
// when shown; Move Up and Move Down change the order.
class TdlgPhysiciansLayout : public QDialog {
    Q_OBJECT
public:
    TdlgPhysiciansLayout(const std::vector<Physician>& physicians,
                         const SchedulerView::PhysicianLayout& layout, QWidget* parent = nullptr);

    // The layout as the dialog leaves it.
    SchedulerView::PhysicianLayout layout() const;
    QListWidget* list() const { return m_list; }
    // Moves the current physician one place (-1 up, +1 down).
    void move(int step);

private:
    QListWidget* m_list;
};

} // namespace z6
