// Where the time of a print run goes: loading claims, filling the layout, painting to a PDF.
//   bench_printrun SAMPLE_CLAIM.json [CLAIMS]   (in memory, no database)
#include "print/ClaimFill.h"
#include "print/ClaimPrintRun.h"
#include "print/FormRenderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

using namespace z6;
using namespace z6::print;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_printrun SAMPLE_CLAIM.json [CLAIMS]\n");
        return 2;
    }
    const int n = argc > 2 ? atoi(argv[2]) : 500;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    Row claim;
    for (auto it = o.begin(); it != o.end(); ++it)
        claim.set(it.key(), it.value().toVariant());
    std::vector<ClaimValues> claims(n, ClaimValues(claim));

    {
        QElapsedTimer t;
        t.start();
        const QImage pic = FormRenderer::picture(FormLayout::create("TqrCMSForm0212"), 300);
        std::printf("picture at 300 dpi: %.0f ms (%dx%d)\n", t.nsecsElapsed() / 1e6, pic.width(),
                    pic.height());
    }
    QTemporaryDir dir;
    for (PrintOn on : {PrintOn::RedForm, PrintOn::BlankColor}) {
        PrintJob job;
        job.printOn = on;
        FormLayout layout = ClaimPrintRun::makeLayout(job);
        QElapsedTimer t;
        t.start();
        for (const ClaimValues& c : claims)
            fillClaim(layout, c);
        const double fillMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const QString path = dir.filePath(QStringLiteral("b.pdf"));
        ClaimPrintRun::writePdf(path, claims, job, PdfInfo{QStringLiteral("bench")});
        const double pdfMs = t.nsecsElapsed() / 1e6;
        std::printf("%-6s fill %.3f ms/claim, fill+paint+write %.2f ms/page, %.1f pages/s, "
                    "%.1f KB/page\n",
                    on == PrintOn::RedForm ? "red" : "colour", fillMs / n, pdfMs / n,
                    n / (pdfMs / 1000), QFileInfo(path).size() / 1024.0 / n);
    }
    return 0;
}
