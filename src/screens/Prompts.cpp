#include "screens/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>

namespace z6 {

namespace {
// Room a title bar keeps besides its caption: the window icon and three buttons.
constexpr int kTitleBarAllowance = 140;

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
    widenForTitle(box);
    return QMessageBox::StandardButton(box.exec());
}

void Prompts::tell(QWidget* parent, const QString& title, const QString& text,
                   QMessageBox::Icon icon) {
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationName() : title, text,
                    QMessageBox::Ok, parent);
    widenForTitle(box);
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

void Prompts::widenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The title bar's icon and buttons take about as much again as a short caption.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

Prompts& Prompts::current() {
    static Prompts real;
    return installed() ? *installed() : real;
}

void Prompts::install(Prompts* prompts) {
    installed() = prompts;
}

} // namespace z6
