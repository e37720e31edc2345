#include "screens/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace z6 {

namespace {
Prompts*& installed() {
    static Prompts* p = nullptr;
    return p;
}
} // namespace

QMessageBox::StandardButton Prompts::ask(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::Icon icon,
                                         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationName() : title, text, buttons,
                    parent);
    return QMessageBox::StandardButton(box.exec());
}

void Prompts::tell(QWidget* parent, const QString& title, const QString& text,
                   QMessageBox::Icon icon) {
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationName() : title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

QString Prompts::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Prompts::password(QWidget* parent, const QString& caption, const QString& prompt,
                          bool* ok) {
    return QInputDialog::getText(parent, caption, prompt, QLineEdit::Password, QString(), ok);
}

Prompts& Prompts::current() {
    static Prompts real;
    return installed() ? *installed() : real;
}

void Prompts::install(Prompts* prompts) {
    installed() = prompts;
}

} // namespace z6
