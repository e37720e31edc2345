#pragma once

#include "scheduler/SchedulerSettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QTimeEdit;

namespace z6 {

class MainDB;

// The work days and time scale options. Every group but the time scale is written to the
// settings row as soon as it changes; the time scale only by "Save".
class TfrmSchedulerOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSchedulerOptions(MainDB& db, QWidget* parent = nullptr);

    QButtonGroup* scaleGroup() const { return m_scale; }
    QButtonGroup* minutesGroup() const { return m_minutes; }
    QButtonGroup* workTimeOnlyGroup() const { return m_workOnly; }
    QCheckBox* dayBox(int dayOfWeek) const { return m_days[dayOfWeek % 7]; } // 7 or 0: Sunday
    QTimeEdit* startBox() const { return m_start; }
    QTimeEdit* finishBox() const { return m_finish; }
    void save();

private:
    void writeNow();

    MainDB& m_db;
    SchedulerSettings m_row;
    bool m_loading = true;
    QButtonGroup* m_scale;
    QButtonGroup* m_minutes;
    QButtonGroup* m_workOnly;
    QCheckBox* m_days[7]; // Sunday first
    QTimeEdit* m_start;
    QTimeEdit* m_finish;
};

} // namespace z6
