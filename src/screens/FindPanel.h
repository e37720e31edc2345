#pragma once

#include <QFrame>
#include <QLabel>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace z6 {

// A caption on a focusable panel that acts as a button: click, Enter or Space runs it. While
// the mouse is over it or it has the focus (and it is enabled) the caption takes the
// inactive-caption text colour.
class FindButton : public QLabel {
    Q_OBJECT
public:
    explicit FindButton(const QString& caption, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateLook();
    bool m_hover = false;
};

// The light-green find panel of the list screens: "Look For:", "In:", "Find Now", "Clear" and
// "Reset Grid".
class FindPanel : public QFrame {
    Q_OBJECT
public:
    explicit FindPanel(QWidget* parent = nullptr);

    QLineEdit* lookFor() const { return m_text; }
    QComboBox* columnBox() const { return m_column; }
    FindButton* findNowButton() const { return m_findNow; }
    FindButton* clearButton() const { return m_clear; }
    QPushButton* resetGridButton() const { return m_reset; }

    // Fills "In:" with the captions and selects the first.
    void setColumns(const QStringList& captions);
    void setColumn(const QString& caption);
    QString column() const;

Q_SIGNALS:
    void findRequested();
    void clearRequested();
    void resetGridRequested();

private:
    QLineEdit* m_text;
    QComboBox* m_column;
    FindButton* m_findNow;
    FindButton* m_clear;
    QPushButton* m_reset;
};

} // namespace z6
