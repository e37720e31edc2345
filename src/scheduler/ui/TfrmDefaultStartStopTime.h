#pragma once

#include <QDialog>

class QRadioButton;

namespace z6 {

class MainDB;

// "Default Time": the quick event's duration. A choice is written to the Scheduler row at
// once; "Save" and the close box both keep it.
class TfrmDefaultStartStopTime : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDefaultStartStopTime(MainDB& db, QWidget* parent = nullptr);

    // The button of "15", "30", "60" or "120"; nullptr for any other text.
    QRadioButton* button(const QString& minutes) const;
    // Selects the button of the stored duration (none for any other text).
    void showStored();

protected:
    bool event(QEvent* e) override;

private:
    void choose(const QString& minutes);

    MainDB& m_db;
    QList<QRadioButton*> m_buttons;
};

} // namespace z6
