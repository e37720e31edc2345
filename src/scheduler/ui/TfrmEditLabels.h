#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace z6 {

class SchedulerModel;

// The label editor: the ten event label captions, or (purpose "Show As") the four "show as"
// captions. "Change" stores the shown texts in the settings row and applies them; the dialog
// stays open until "Cancel".
class TfrmEditLabels : public QDialog {
    Q_OBJECT
public:
    TfrmEditLabels(SchedulerModel* model, const QString& purpose, QWidget* parent = nullptr);

    bool showAsMode() const { return m_showAs; }
    QLineEdit* box(int index) const { return m_boxes[index]; }
    QPushButton* changeButton() const { return m_change; }
    void change();

Q_SIGNALS:
    void captionsChanged();

private:
    SchedulerModel* m_model;
    bool m_showAs;
    QLineEdit* m_boxes[10];
    QLabel* m_pictures[10];
    QPushButton* m_change;
};

} // namespace z6
