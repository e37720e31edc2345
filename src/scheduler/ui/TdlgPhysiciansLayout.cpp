#include "scheduler/ui/TdlgPhysiciansLayout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

TdlgPhysiciansLayout::TdlgPhysiciansLayout(const std::vector<Physician>& physicians,
                                           const SchedulerView::PhysicianLayout& layout,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPhysiciansLayout"));
    setWindowTitle(QStringLiteral("Physicians Layout"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(
        QStringLiteral("Tick the physicians the views show; move them into the order wanted."),
        this));
    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstPhysicians"));
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    auto* up = new QPushButton(QStringLiteral("Move &Up"), this);
    auto* down = new QPushButton(QStringLiteral("Move &Down"), this);
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    row->addLayout(buttons);
    top->addLayout(row, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });

    // The order laid out before, then those it does not name in the list's order.
    std::vector<const Physician*> ordered;
    for (int id : layout.order)
        for (const Physician& p : physicians)
            if (p.resourceId == id)
                ordered.push_back(&p);
    for (const Physician& p : physicians)
        if (!layout.order.contains(p.resourceId))
            ordered.push_back(&p);
    for (const Physician* p : ordered) {
        auto* item = new QListWidgetItem(p->name, m_list);
        item->setData(Qt::UserRole, p->resourceId);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(layout.hidden.contains(p->resourceId) ? Qt::Unchecked : Qt::Checked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    resize(360, 320);
}

void TdlgPhysiciansLayout::move(int step) {
    const int row = m_list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}

SchedulerView::PhysicianLayout TdlgPhysiciansLayout::layout() const {
    SchedulerView::PhysicianLayout out;
    for (int i = 0; i < m_list->count(); ++i) {
        const int id = m_list->item(i)->data(Qt::UserRole).toInt();
        out.order << id;
        if (m_list->item(i)->checkState() != Qt::Checked)
            out.hidden << id;
    }
    return out;
}

} // namespace z6
