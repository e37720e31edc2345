#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace z6 {

// The progress window of long operations (backup, restore, code imports, conversion): an
// operation text and a bar the operation advances. It frees itself when closed.
class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* owner);

    // Creates and shows one (freed when closed).
    static TfrmProgress* start(QWidget* owner, const QString& operation, int maximum);

    void setOperation(const QString& text);
    void setMaximum(int maximum);
    int maximum() const;
    int value() const;
    void setValue(int value);
    // Advances the bar by the steps and lets the window repaint.
    void step(int by = 1);
    QString operation() const;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};

} // namespace z6
