#include "claims/ui/TfrmColorCode.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

TfrmColorCode::TfrmColorCode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmColorCode"));
    setWindowTitle(QStringLiteral("Status Color Code"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Claim Status in TarselClaim and Ledger"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Status:"), group), 1, 0);
    struct Entry {
        const char* colour;
        const char* status;
        QColor text;
    };
    const Entry entries[] = {
        {"Gray", "Inactive", inactiveBackground().darker(130)},
        {"Green", "Paid", paidText()},
        {"Red", "Printed", printedText()},
        {"Blue", "Sent", sentText()},
        {"Black", "Saved", QColor(0, 0, 0)},
    };
    int column = 1;
    for (const Entry& e : entries) {
        auto* name = new QLabel(QString::fromLatin1(e.colour), group);
        name->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(e.colour));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        QPalette pal = name->palette();
        pal.setColor(QPalette::WindowText, e.text);
        name->setPalette(pal);
        name->setAlignment(Qt::AlignCenter);
        auto* status = new QLabel(QString::fromLatin1(e.status), group);
        status->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, column);
        grid->addWidget(status, 1, column);
        grid->setColumnMinimumWidth(column, 60);
        ++column;
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

} // namespace z6
