#pragma once

#include <QDialog>
#include <initializer_list>
#include <optional>

class QVBoxLayout;

namespace z6 {

// A question with a row of answer buttons: a question icon beside the text, anything a dialog
// adds below it, then the buttons. A button without a value answers Cancel (the dialog is
// rejected); the others accept it with their value.
class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        const char* caption;
        const char* objectName;
        std::optional<int> value;
    };

    ChoiceDialog(const QString& objectName, const QString& title, const QString& text,
                 QWidget* parent = nullptr);

    // The value of the button pressed; nullopt for a button without one or a closed dialog.
    std::optional<int> chosen() const { return m_chosen; }

protected:
    // Below the text, above the buttons.
    void addBody(QWidget* widget);
    void setChoices(std::initializer_list<Choice> choices);

private:
    QVBoxLayout* m_layout = nullptr;
    std::optional<int> m_chosen;
};

} // namespace z6
