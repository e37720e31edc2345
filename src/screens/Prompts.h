#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace z6 {

// Every message box and file dialog of the screens goes through here, so that a test can answer
// them without a person at the keyboard.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A question; returns the button chosen (the escape button when the box is closed).
    virtual QMessageBox::StandardButton ask(QWidget* parent, const QString& title,
                                            const QString& text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons);
    // A message with an OK button.
    virtual void tell(QWidget* parent, const QString& title, const QString& text,
                      QMessageBox::Icon icon);
    // A file to open; empty when the dialog is cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    // A password typed unseen; *ok is false when the box is cancelled.
    virtual QString password(QWidget* parent, const QString& caption, const QString& prompt,
                             bool* ok);

    // The prompts in use (the real dialogs unless a test installed its own).
    // A message box as wide as its title needs: a short question under a long screen
    // caption ("Save Changes?") otherwise shows the caption cut.
    static void widenForTitle(QMessageBox& box);

    static Prompts& current();
    // Installs other prompts (nullptr restores the real dialogs). Not owned.
    static void install(Prompts* prompts);

    // Shorthands.
    static void error(QWidget* parent, const QString& text) {
        current().tell(parent, QString(), text, QMessageBox::Critical);
    }
    static void info(QWidget* parent, const QString& text) {
        current().tell(parent, QString(), text, QMessageBox::Information);
    }
};

} // namespace z6
