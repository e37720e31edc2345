#pragma once

#include "screens/TfrmBaseSDIGridDetail.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace z6 {

// The physicians list (floating only): name and working hours in the grid; name, colour,
// working hours and days in the detail pane.
class TfrmPhysicians : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    explicit TfrmPhysicians(QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QComboBox* colourBox() const { return m_colour; }
    QComboBox* workStartBox() const { return m_start; }
    QComboBox* workFinishBox() const { return m_finish; }
    QListWidget* workDaysBox() const { return m_days; }

    // Named colours the colour box offers.
    static QStringList colourNames();

protected:
    void NewRecordDefaults(Row& row) override;
    void FloatingShown(QObject* opener) override;
    QWidget* firstDetailBox() const override;

private:
    void showDays();

    QLineEdit* m_name;
    QComboBox* m_colour;
    QComboBox* m_start;
    QComboBox* m_finish;
    QListWidget* m_days;
    bool m_showingDays = false;
};

} // namespace z6
