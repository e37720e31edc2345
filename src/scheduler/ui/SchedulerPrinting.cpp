#include "scheduler/ui/SchedulerPrinting.h"

#include "common/OutputFile.h"
#include "data/DbError.h"

#include "scheduler/ui/SchedulerView.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace z6 {

namespace {
bool g_antiAliasing = true;
// The header and footer sit this far inside the page's top and bottom edges (inches).
constexpr qreal kHeaderInch = 0.1;
} // namespace

SchedulerPrinting::SchedulerPrinting(SchedulerView* view)
    : m_view(view), m_layout(defaultLayout()) {}

QPageLayout SchedulerPrinting::defaultLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(0.5, 0.1, 0.5, 0.2), QPageLayout::Inch);
}

bool SchedulerPrinting::antiAliasing() {
    return g_antiAliasing;
}

void SchedulerPrinting::setAntiAliasing(bool on) {
    g_antiAliasing = on;
}

void SchedulerPrinting::pageSetup(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_layout);
    QPageSetupDialog dlg(&printer, parent);
    if (dlg.exec() == QDialog::Accepted)
        m_layout = printer.pageLayout();
}

void SchedulerPrinting::paintPage(QPainter& p, const QRect& page, qreal unitsPerInch) {
    p.setRenderHint(QPainter::Antialiasing, g_antiAliasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, g_antiAliasing);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const int header = int(unitsPerInch * 0.35);
    const int footer = int(unitsPerInch * 0.25);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    const QRect titleRect(page.left(), page.top() + int(kHeaderInch * unitsPerInch), page.width(),
                          header);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop, title());
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(9);
    p.setFont(small);
    p.drawText(titleRect, Qt::AlignRight | Qt::AlignTop, m_view->periodCaption());
    // The footer ends where the page's printable area ends (its bottom margin is below it).
    const QRect footRect(page.left(), page.bottom() - footer, page.width(), footer);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    p.drawText(footRect, Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Printed ") +
                   us.toString(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yyyy h:mm AP")));
    // The view is drawn at screen size and scaled to the page, so that its text keeps the
    // proportions it has on the screen.
    const QRect body(page.left(), titleRect.bottom() + int(unitsPerInch * 0.1), page.width(),
                     footRect.top() - titleRect.bottom() - int(unitsPerInch * 0.2));
    const qreal scale = unitsPerInch / 110.0;
    p.save();
    p.translate(body.topLeft());
    p.scale(scale, scale);
    QFont viewFont(QStringLiteral("Arial"));
    viewFont.setPointSizeF(8);
    p.setFont(viewFont);
    m_view->renderPage(&p, QRect(0, 0, int(body.width() / scale), int(body.height() / scale)));
    p.restore();
}

void SchedulerPrinting::paint(QPrinter* printer) {
    QPainter p(printer);
    if (!p.isActive())
        return;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    paintPage(p, QRect(QPoint(0, 0), page.size()), printer->resolution());
}

void SchedulerPrinting::writePdf(const QString& path) {
    OutputFile out(path, OutputFile::Existing::Replace);
    out.open();
    {
        QPdfWriter pdf(&out.device());
        pdf.setResolution(1200);
        pdf.setPageLayout(m_layout);
        pdf.setTitle(title());
        QPainter p(&pdf);
        if (!p.isActive())
            throw Error(QStringLiteral("The PDF file %1 cannot be written.")
                            .arg(QDir::toNativeSeparators(path)));
        const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
        paintPage(p, QRect(QPoint(0, 0), page.size()), pdf.resolution());
    }
    out.check();
    out.commit();
}

void SchedulerPrinting::preview(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_layout);
    printer.setDocName(title());
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, parent,
                     [this](QPrinter* pr) { paint(pr); });
    dlg.exec();
}

void SchedulerPrinting::print(QWidget* parent) {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        QMessageBox::warning(
            parent, QStringLiteral("Print"),
            QStringLiteral("No printer is installed. Add a printer and try again."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_layout);
    printer.setDocName(title());
    QPrintDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    paint(&printer);
}

} // namespace z6
