#include "app/TdlgAbout.h"

#include "app/DesktopLauncher.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

TdlgAbout::TdlgAbout(const AboutInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QStringLiteral("About ") + QApplication::applicationName());
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/ui/product.svg")).pixmap(QSize(300, 150)));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto addLine = [this, layout](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        layout->addWidget(l);
        m_lines << l;
        return l;
    };
    QLabel* version = addLine(QStringLiteral("Version 6.80"));
    QFont f = version->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    version->setFont(f);
    addLine(QStringLiteral("Build Number: ") + info.fileVersion);
    addLine(QStringLiteral("Database Version: ") + info.databaseVersion);
    QLabel* location = addLine(QStringLiteral("Database Location: ") +
                               QDir::toNativeSeparators(info.databasePath));
    location->setToolTip(QDir::toNativeSeparators(info.databasePath));
    location->setWordWrap(true);
    addLine(QStringLiteral("Operating System: ") + info.operatingSystem);
    addLine(QStringLiteral("Screen Scaling: ") + QString::number(info.pixelsPerInch));

    m_email = new QLabel(this);
    m_email->setObjectName(QStringLiteral("supportEmail"));
    m_email->setText(QStringLiteral("<a href=\"mailto:%1\" style=\"color:#1f4e8c;\">%1</a>")
                         .arg(info.supportEmail.toHtmlEscaped()));
    m_email->setCursor(Qt::PointingHandCursor);
    const QString email = info.supportEmail;
    connect(m_email, &QLabel::linkActivated, this, [this, email] {
        DesktopLauncher::openUrl(this, QStringLiteral("mailto:") + email);
        // A visited address turns purple.
        m_email->setText(QStringLiteral("<a href=\"mailto:%1\" style=\"color:purple;\">%1</a>")
                             .arg(email.toHtmlEscaped()));
    });
    layout->addSpacing(6);
    layout->addWidget(m_email);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QStringList TdlgAbout::lines() const {
    QStringList out;
    for (QLabel* l : m_lines)
        out << l->text();
    return out;
}

} // namespace z6
