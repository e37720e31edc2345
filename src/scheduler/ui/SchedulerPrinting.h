#pragma once

#include <QPageLayout>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace z6 {

class SchedulerView;

// Printing of the shown view: page set-up, preview and print through Qt's print support.
// The page starts as Letter with the practice's margins; the title heads every page.
class SchedulerPrinting {
public:
    explicit SchedulerPrinting(SchedulerView* view);

    static QString title() { return QStringLiteral("TarselSoft Scheduler"); }
    // Letter, margins left and right 0.5 inch, top 0.1 inch, bottom 0.2 inch.
    static QPageLayout defaultLayout();
    const QPageLayout& pageLayout() const { return m_layout; }

    // Smoothing of resized images and lines when printing ("Image Anti-Aliasing").
    static bool antiAliasing();
    static void setAntiAliasing(bool on);

    void pageSetup(QWidget* parent);
    void preview(QWidget* parent);
    void print(QWidget* parent);
    // The page as a PDF file (where no printer is installed); throws z6::Error.
    void writePdf(const QString& path);
    // Draws the page onto a printer or PDF writer already set up (also for tests).
    void paint(QPrinter* printer);
    void paintPage(QPainter& painter, const QRect& page, qreal unitsPerInch);

private:
    SchedulerView* m_view;
    QPageLayout m_layout;
};

} // namespace z6
