// zentrix6: the window program.
//
//   zentrix6 [CLAIM-KEY] [--data-dir DIR] [--screenshot FILE.png [--module N] [--size WxH]
//            [--date MM/DD/YYYY] [--view day|workweek|week|month|year|timegrid]]
//            [--exit-when-ready]
//
// CLAIM-KEY opens that claim once the program has started. --screenshot renders the main
// window to a PNG and ends: with the home screen, with module N docked at the window size given
// (client area), or with a CLAIM-KEY the claim screen showing that claim, the window tall enough
// for the whole form; --exit-when-ready ends as soon as the main window is ready (start-up
// benchmark). Both skip the one-copy check. --date and --view show the scheduler (module 16) on
// that date in that view.
#include "app/SingleInstance.h"
#include "app/TfrmMain.h"
#include "common/Allocator.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "screens/DeferredIconStyle.h"
#include "scheduler/ui/TfrmScheduler.h"

#include <QApplication>
#include <QStyle>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSize>
#include <QTimer>

using namespace z6;

namespace {

struct Options {
    QString claimKey;
    QString dataDir;
    QString screenshot;
    int module = -1;
    QSize size;
    bool exitWhenReady = false;
    QString date;
    QString view;
};

Options parse(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--data-dir") && i + 1 < args.size())
            o.dataDir = args.at(++i);
        else if (a == QLatin1String("--screenshot") && i + 1 < args.size())
            o.screenshot = args.at(++i);
        else if (a == QLatin1String("--module") && i + 1 < args.size())
            o.module = args.at(++i).toInt();
        else if (a == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args.at(++i).split(QLatin1Char('x'));
            if (wh.size() == 2)
                o.size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (a == QLatin1String("--date") && i + 1 < args.size())
            o.date = args.at(++i);
        else if (a == QLatin1String("--view") && i + 1 < args.size())
            o.view = args.at(++i).toLower();
        else if (a == QLatin1String("--exit-when-ready"))
            o.exitWhenReady = true;
        else if (!a.startsWith(QLatin1String("--")) && o.claimKey.isEmpty())
            o.claimKey = a;
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTRIX6_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Options opt = parse(QApplication::arguments());
    const bool tool = !opt.screenshot.isEmpty() || opt.exitWhenReady;
    if (!opt.dataDir.isEmpty())
        DataFolder::setPath(opt.dataDir);

    // One copy per program file: a second start brings the first forward and ends.
    SingleInstance single(SingleInstance::keyForExecutable(QApplication::applicationFilePath()));
    if (!tool) {
        if (single.handOverToRunningCopy())
            return 0;
        single.listen();
    }

    int rc = 0;
    {
        TfrmMain w(opt.claimKey);
        QObject::connect(&single, &SingleInstance::activationRequested, &w,
                         &TfrmMain::bringToFront);
        if (tool) {
            if (!opt.screenshot.isEmpty() && !opt.claimKey.isEmpty())
                w.resize(1240, 1420);
            w.setStartOnShow(false);
            w.setGoodbyeDelay(0);
            w.show();
            QApplication::processEvents();
            // Ready is what the user gets: the started window painted, as a normal start
            // builds the hidden screens only after that.
            if (opt.screenshot.isEmpty())
                QObject::connect(&w, &TfrmMain::ready, qApp, [] { QCoreApplication::exit(0); });
            if (!w.startUp(opt.screenshot.isEmpty() ? TfrmMain::ScreenCreation::AfterFirstPaint
                                                    : TfrmMain::ScreenCreation::Now)) {
                MainDB::instance().close();
                return 1;
            }
            if (!opt.screenshot.isEmpty()) {
                QApplication::processEvents();
                if (opt.size.isValid())
                    w.resize(opt.size);
                if (opt.module >= 0)
                    w.openModule(opt.module);
                if (TfrmScheduler* s = TfrmScheduler::current();
                    s && (!opt.date.isEmpty() || !opt.view.isEmpty())) {
                    using K = SchedulerView::Kind;
                    const QHash<QString, K> kinds{{QStringLiteral("day"), K::Day},
                                                  {QStringLiteral("workweek"), K::WorkWeek},
                                                  {QStringLiteral("week"), K::Week},
                                                  {QStringLiteral("month"), K::Month},
                                                  {QStringLiteral("year"), K::Year},
                                                  {QStringLiteral("timegrid"), K::TimeGrid}};
                    const QDate date =
                        opt.date.isEmpty()
                            ? QDate::currentDate()
                            : QDate::fromString(opt.date, QStringLiteral("MM/dd/yyyy"));
                    if (!date.isValid() || (!opt.view.isEmpty() && !kinds.contains(opt.view))) {
                        qWarning("--date takes MM/DD/YYYY and --view one of day, workweek, week, "
                                 "month, year, timegrid");
                        w.closeUnasked();
                        MainDB::instance().close();
                        return 1;
                    }
                    s->showView(kinds.value(opt.view, s->view()->kind()), date);
                }
                // Let layouts settle before the picture is taken.
                QTimer::singleShot(200, &w, [&w, &opt] {
                    const bool ok = w.grab().save(opt.screenshot);
                    w.closeUnasked();
                    QCoreApplication::exit(ok ? 0 : 2);
                });
            }
        } else {
            w.show();
        }
        rc = app.exec();
    }
    MainDB::instance().close();
    return rc;
}
