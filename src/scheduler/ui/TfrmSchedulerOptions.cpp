#include "scheduler/ui/TfrmSchedulerOptions.h"

#include "data/DbError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace z6 {

TfrmSchedulerOptions::TfrmSchedulerOptions(MainDB& db, QWidget* parent)
    : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmSchedulerOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    m_row = SchedulerSettings::load(db);
    auto* top = new QGridLayout(this);

    auto* scaleBox = new QGroupBox(QStringLiteral("Ruler Time Scale"), this);
    auto* scaleLayout = new QVBoxLayout(scaleBox);
    m_scale = new QButtonGroup(this);
    for (int v : {5, 6, 10, 15, 30, 60}) {
        auto* b = new QRadioButton(QStringLiteral("%1 Minutes").arg(v), scaleBox);
        m_scale->addButton(b, v);
        scaleLayout->addWidget(b);
        b->setChecked(m_row.rulerTimeScale == v);
    }
    top->addWidget(scaleBox, 0, 0, 2, 1);

    auto* minutesBox = new QGroupBox(QStringLiteral("Ruler Minutes"), this);
    auto* minutesLayout = new QHBoxLayout(minutesBox);
    m_minutes = new QButtonGroup(this);
    auto* show = new QRadioButton(QStringLiteral("Show"), minutesBox);
    auto* hide = new QRadioButton(QStringLiteral("Hide"), minutesBox);
    m_minutes->addButton(show, 1);
    m_minutes->addButton(hide, 0);
    minutesLayout->addWidget(show);
    minutesLayout->addWidget(hide);
    (m_row.showMinute ? show : hide)->setChecked(true);
    top->addWidget(minutesBox, 0, 1);

    auto* workOnlyBox = new QGroupBox(QStringLiteral("Work Time Only"), this);
    auto* workOnlyLayout = new QHBoxLayout(workOnlyBox);
    m_workOnly = new QButtonGroup(this);
    auto* yes = new QRadioButton(QStringLiteral("Yes"), workOnlyBox);
    auto* no = new QRadioButton(QStringLiteral("No"), workOnlyBox);
    m_workOnly->addButton(yes, 1);
    m_workOnly->addButton(no, 0);
    workOnlyLayout->addWidget(yes);
    workOnlyLayout->addWidget(no);
    (m_row.showWorkTimeOnly ? yes : no)->setChecked(true);
    top->addWidget(workOnlyBox, 1, 1);

    auto* daysBox = new QGroupBox(QStringLiteral("Work Days"), this);
    auto* daysLayout = new QVBoxLayout(daysBox);
    static const char* const names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    for (int d = 0; d < 7; ++d) {
        m_days[d] = new QCheckBox(QLatin1String(names[d]), daysBox);
        // The row's columns run Monday..Sunday.
        m_days[d]->setChecked(m_row.workDays[(d + 6) % 7]);
        daysLayout->addWidget(m_days[d]);
    }
    top->addWidget(daysBox, 0, 2, 2, 1);

    auto* timeBox = new QGroupBox(QStringLiteral("Work Time"), this);
    auto* timeLayout = new QFormLayout(timeBox);
    m_start = new QTimeEdit(m_row.effectiveWorkStart(), timeBox);
    m_finish = new QTimeEdit(m_row.effectiveWorkFinish(), timeBox);
    for (QTimeEdit* t : {m_start, m_finish})
        t->setDisplayFormat(QStringLiteral("hh:mm AP"));
    timeLayout->addRow(QStringLiteral("Start"), m_start);
    timeLayout->addRow(QStringLiteral("Finish"), m_finish);
    top->addWidget(timeBox, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    saveButton->setDefault(true);
    buttons->addWidget(saveButton);
    top->addLayout(buttons, 3, 0, 1, 3);
    connect(saveButton, &QPushButton::clicked, this, &TfrmSchedulerOptions::save);

    connect(m_minutes, &QButtonGroup::idClicked, this, &TfrmSchedulerOptions::writeNow);
    connect(m_workOnly, &QButtonGroup::idClicked, this, &TfrmSchedulerOptions::writeNow);
    for (QCheckBox* c : m_days)
        connect(c, &QCheckBox::toggled, this, &TfrmSchedulerOptions::writeNow);
    connect(m_start, &QTimeEdit::timeChanged, this, &TfrmSchedulerOptions::writeNow);
    connect(m_finish, &QTimeEdit::timeChanged, this, &TfrmSchedulerOptions::writeNow);
    m_loading = false;
}

void TfrmSchedulerOptions::writeNow() {
    if (m_loading)
        return;
    m_row.showMinute = m_minutes->checkedId() == 1;
    m_row.showWorkTimeOnly = m_workOnly->checkedId() == 1;
    for (int d = 0; d < 7; ++d)
        m_row.workDays[(d + 6) % 7] = m_days[d]->isChecked();
    m_row.workStart = QTime(m_start->time().hour(), m_start->time().minute());
    m_row.workFinish = QTime(m_finish->time().hour(), m_finish->time().minute());
    try {
        m_row.saveOptions(m_db);
    } catch (const Error& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void TfrmSchedulerOptions::save() {
    if (m_scale->checkedId() > 0) {
        m_row.rulerTimeScale = m_scale->checkedId();
        try {
            m_row.saveRulerTimeScale(m_db);
        } catch (const Error& e) {
            QMessageBox::warning(this, windowTitle(), e.message());
            return;
        }
    }
    accept();
}

} // namespace z6
