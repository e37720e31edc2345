/*
 * Builds a read-only window from a finished restore result: the record count on top, a two-column
 * list of what was converted, a line about skipped values, and the buttons. The static entry point
 * chooses between this modal window and a plain message box, depending on whether the platform has
 * a screen. Both take their wording about skipped values from closingMessage. Only the report path
 * is kept after construction, because the Open Report button reads it when clicked.
 */
#include "legacy/ui/TfrmMainDBConv.h"

#include "legacy/LegacyRestore.h"
#include "screens/Prompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace z6::legacy {

TfrmMainDBConv::TfrmMainDBConv(const backup::RestoreResult& result, QWidget* parent)
    : QDialog(parent), m_reportPath(result.reportPath) {
    setObjectName(QStringLiteral("TfrmMainDBConv"));
    setWindowTitle(QStringLiteral("Tarsel Claims v6.80"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* count = new QLabel(QStringLiteral("%1 Records Restored.").arg(result.records), this);
    count->setObjectName(QStringLiteral("lblCount"));
    QFont bold = count->font();
    bold.setBold(true);
    count->setFont(bold);
    top->addWidget(count, 1);
    layout->addLayout(top);

    auto* tables = new QTreeWidget(this);
    tables->setObjectName(QStringLiteral("lstConverted"));
    tables->setHeaderLabels({QStringLiteral("Converted"), QStringLiteral("Records")});
    tables->setRootIsDecorated(false);
    tables->setSelectionMode(QAbstractItemView::NoSelection);
    tables->setFocusPolicy(Qt::NoFocus);
    for (const QString& line : result.converted) {
        // The split is at the last colon, so an earlier one stays in the name: "Notes: old: 12"
        // gives "Notes: old" and "12". Without a colon the index is -1, and both columns show the
        // whole line.
        const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
        auto* item = new QTreeWidgetItem(tables, {line.left(colon), line.mid(colon + 1).trimmed()});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    tables->resizeColumnToContents(0);
    // The first column gets 20 pixels more than its contents need, and at least 260: contents of
    // 250 give 270, contents of 200 give 260.
    tables->setColumnWidth(0, qMax(tables->columnWidth(0) + 20, 260));
    tables->setMinimumSize(420, 250);
    layout->addWidget(tables, 1);

    auto* skipped = new QLabel(this);
    skipped->setObjectName(QStringLiteral("lblSkipped"));
    skipped->setWordWrap(true);
    skipped->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (result.skippedValues == 0) {
        skipped->setText(QStringLiteral("Every value was converted."));
    } else {
        QString text = closingMessage(result);
        // Everything before the first line break is dropped, as the bold count already heads the
        // window. A message without a break stays whole, because mid(-1) returns the full text.
        text = text.mid(text.indexOf(QLatin1Char('\n'))).trimmed();
        skipped->setText(text);
        skipped->setStyleSheet(QStringLiteral("color: #9c2a00"));
    }
    layout->addWidget(skipped);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (!m_reportPath.isEmpty()) {
        auto* open = new QPushButton(QStringLiteral("Open Report"), this);
        open->setObjectName(QStringLiteral("btnOpenReport"));
        // Otherwise Enter would press this button instead of OK while it has the focus.
        open->setAutoDefault(false);
        connect(open, &QPushButton::clicked, this,
                [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_reportPath)); });
        buttons->addWidget(open);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void TfrmMainDBConv::showResult(QWidget* parent, const backup::RestoreResult& result) {
    // Without a screen (the offscreen platform) nobody can close a window: the message box
    // of the prompts says the same.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        Prompts::current().tell(parent, QStringLiteral("Tarsel Claims v6.80"),
                                closingMessage(result), QMessageBox::Information);
        return;
    }
    TfrmMainDBConv screen(result, parent);
    screen.exec();
}

} // namespace z6::legacy
