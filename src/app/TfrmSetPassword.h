#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace z6 {

// Sets, changes or disables the program password. Set and Change return the new password;
// Disable returns an empty text on OK. Every box shows "*" per character and is emptied each
// time the dialog opens.
class TfrmSetPassword : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Set, Change, Disable };

    explicit TfrmSetPassword(QWidget* parent = nullptr);

    // Shows the dialog in the mode; stored is the value of ProgPassword (a hash, or the clear
    // text an earlier release kept). Nothing when cancelled.
    std::optional<QString> run(Mode mode, const QString& stored);

    // Prepares the boxes for the mode without showing the dialog (run does this first).
    void prepare(Mode mode, const QString& stored);
    // The OK checks in order; on a failure the message is shown, the focus goes to the box
    // concerned and false is returned.
    bool check();
    // OK: accepted when the checks pass.
    void tryAccept();

    Mode mode() const { return m_mode; }
    QLineEdit* currentBox() const { return m_current; }
    QLineEdit* newBox() const { return m_new; }
    QLineEdit* verifyBox() const { return m_verify; }
    // The box that has (or, offscreen, was given) the focus by the last failed check.
    QLineEdit* failedBox() const { return m_failed; }

    // Tests fill the boxes and press OK or Cancel in place of a person: called instead of
    // showing the dialog.
    using Filler = std::function<void(TfrmSetPassword* dialog)>;
    static void setFiller(Filler filler);

private:
    QLineEdit* m_current;
    QLineEdit* m_new;
    QLineEdit* m_verify;
    QLabel* m_currentLabel;
    QLabel* m_newLabel;
    QLabel* m_verifyLabel;
    QLineEdit* m_failed = nullptr;
    Mode m_mode = Mode::Set;
    QString m_stored;
};

} // namespace z6
