#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

namespace z6 {

// "Password": asks for the program password.
class TfrmPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    // Empties the box, shows the dialog modally; the typed text (untrimmed) or nothing when
    // cancelled.
    std::optional<QString> ask();
    QLineEdit* passwordBox() const { return m_box; }
    QString typed() const;

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_box;
};

} // namespace z6
