#include "screens/ChoiceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace z6 {

ChoiceDialog::ChoiceDialog(const QString& objectName, const QString& title, const QString& text,
                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblText"));
    label->setWordWrap(true);
    label->setMinimumWidth(460);
    top->addWidget(label, 1);
    m_layout->addLayout(top);
}

void ChoiceDialog::addBody(QWidget* widget) {
    m_layout->addWidget(widget);
}

void ChoiceDialog::setChoices(std::initializer_list<Choice> choices) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const Choice& c : choices) {
        auto* b = new QPushButton(QString::fromLatin1(c.caption), this);
        b->setObjectName(QString::fromLatin1(c.objectName));
        b->setAutoDefault(false);
        const std::optional<int> value = c.value;
        connect(b, &QPushButton::clicked, this, [this, value] {
            m_chosen = value;
            if (value)
                accept();
            else
                reject();
        });
        buttons->addWidget(b);
    }
    m_layout->addLayout(buttons);
}

} // namespace z6
