#include "legacy/ui/TfrmRestore42.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace z6::legacy {

TfrmRestore42::TfrmRestore42(const QString& path, const QString& version, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmRestore42"));
    setWindowTitle(QStringLiteral("Data Restore"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* text = new QLabel(
        QStringLiteral("You are about to Restore Data to the application's database.  The "
                       "Append option will append data to the existing database.  The Overwrite "
                       "option will delete the existing data and restore it with the data from "
                       "the backup file that you have selected."),
        this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    text->setMinimumWidth(460);
    top->addWidget(text, 1);
    layout->addLayout(top);

    auto* file = new QLabel(
        QStringLiteral("Backup file: %1\nMade by version %2 of the program; its data is converted "
                       "to this version.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), version),
        this);
    file->setObjectName(QStringLiteral("lblFile"));
    file->setWordWrap(true);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file->setContentsMargins(40, 8, 0, 8);
    layout->addWidget(file);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct {
        const char* caption;
        const char* name;
        std::optional<bool> overwrite;
    } defs[] = {{"Append", "btnAppend", false},
                {"Overwrite", "btnOverwrite", true},
                {"Cancel", "btnCancel", std::nullopt}};
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromLatin1(d.caption), this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setAutoDefault(false);
        const std::optional<bool> overwrite = d.overwrite;
        connect(b, &QPushButton::clicked, this, [this, overwrite] {
            m_choice = overwrite;
            if (overwrite)
                accept();
            else
                reject();
        });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

std::optional<bool> TfrmRestore42::ask(QWidget* parent, const QString& path,
                                       const QString& version) {
    TfrmRestore42 dialog(path, version, parent);
    dialog.exec();
    return dialog.choice();
}

} // namespace z6::legacy
