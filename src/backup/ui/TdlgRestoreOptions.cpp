#include "backup/ui/TdlgRestoreOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace z6::backup {

TdlgRestoreOptions::TdlgRestoreOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TdlgRestoreOptions"));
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
                       "Restore options are:\n\n"
                       "Append - adds New records only ignores duplicates and unique records "
                       "in database\n\n"
                       "Restore - overwrites duplicate records in database and adds new records "
                       "- ignores any unique records in the database\n\n"
                       "Replace - deletes all existing records in database and replaces them "
                       "with records in backup"),
        this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    text->setMinimumWidth(460);
    top->addWidget(text, 1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct {
        const char* caption;
        const char* name;
        std::optional<RestoreMode> mode;
    } defs[] = {{"Append", "btnAppend", RestoreMode::Append},
                {"Restore", "btnRestore", RestoreMode::Restore},
                {"Replace", "btnReplace", RestoreMode::Replace},
                {"Cancel", "btnCancel", std::nullopt}};
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromLatin1(d.caption), this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setAutoDefault(false);
        const std::optional<RestoreMode> mode = d.mode;
        connect(b, &QPushButton::clicked, this, [this, mode] {
            m_choice = mode;
            if (mode)
                accept();
            else
                reject();
        });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

} // namespace z6::backup
