// Calendar exchange at size: a calendar file of N events in the style of a Google Calendar
// export (plain appointments, weekly series with a moved and a left-out occurrence) imported
// into an empty scheduler, exported to a new file, and exported again into that file (every
// event paired). Each size runs in a process of its own, so that its peak memory is its own;
// the table gives CPU microseconds per event against the first size, which stay level when
// the work grows linearly, and the peak memory per event.
//
//   bench_calendar <work-folder> [events[,events...]]   (default 10000,100000)

#include "../common/ProcStatus.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/Schema.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/EventStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <ctime>

using namespace z6;

namespace {

double cpuMs() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// N VEVENTs: one in 50 a weekly series of 12 with one occurrence moved and one left out, the
// rest single appointments over five years, with Google's empty texts.
QByteArray calendarText(int events) {
    QByteArray out = "BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\n"
                     "VERSION:2.0\r\nCALSCALE:GREGORIAN\r\nX-WR-CALNAME:Front desk\r\n"
                     "X-WR-TIMEZONE:America/New_York\r\n";
    const QDate first(2022, 1, 3);
    for (int i = 0; i < events; ++i) {
        const QDate d = first.addDays((i * 7) % (5 * 365));
        const QByteArray day = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray hour = QByteArray::number(13 + i % 8).rightJustified(2, '0');
        const QByteArray uid = "bench" + QByteArray::number(i) + "@google.com";
        out += "BEGIN:VEVENT\r\nDTSTART:" + day + "T" + hour + "0000Z\r\nDTEND:" + day + "T" +
               hour + "3000Z\r\nDTSTAMP:20261201T120000Z\r\nUID:" + uid +
               "\r\nDESCRIPTION:\r\nLOCATION:\r\nSTATUS:CONFIRMED\r\nSUMMARY:Follow-up: Patient " +
               QByteArray::number(i) + "\r\nTRANSP:OPAQUE\r\n";
        if (i % 50 == 0) {
            const QByteArray second = d.addDays(7).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            const QByteArray third = d.addDays(14).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            out += "RRULE:FREQ=WEEKLY;COUNT=12\r\nEXDATE:" + third + "T" + hour +
                   "0000Z\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:" + uid +
                   "\r\nRECURRENCE-ID:" + second + "T" + hour + "0000Z\r\nDTSTART:" + second + "T" +
                   hour + "1500Z\r\nDTEND:" + second + "T" + hour + "4500Z\r\nSUMMARY:Moved\r\n";
        }
        out += "END:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

struct Run {
    double importMs, exportMs, againMs;
    long peakKb;
};

int runOne(const QString& work, int events) {
    const QString dir = QDir(work).filePath(QStringLiteral("n%1").arg(events));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString ics = QDir(dir).filePath(QStringLiteral("google.ics"));
    {
        QFile f(ics);
        if (!f.open(QIODevice::WriteOnly) || f.write(calendarText(events)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ics));
            return 1;
        }
    }
    DataFolder::setPath(dir);
    MainDB& db = MainDB::instance();
    Schema::openAndPrepare(db, DataFolder::defaultDatabasePath(), true);
    EventStore store(db);
    const QString out = QDir(dir).filePath(QStringLiteral("out.ics"));
    double t = cpuMs();
    const CalendarExchange::Result in = CalendarExchange::importFrom(store, ics);
    const double importMs = cpuMs() - t;
    t = cpuMs();
    CalendarExchange::exportTo(store, out, false);
    const double exportMs = cpuMs() - t;
    t = cpuMs();
    const CalendarExchange::Result again = CalendarExchange::exportTo(store, out, false);
    const double againMs = cpuMs() - t;
    const int moved = (events + 49) / 50; // one changed occurrence a series
    if (in.created != events + moved || again.updated != events) {
        std::fprintf(stderr, "wrong counts: %d created, %d paired of %d\n", in.created,
                     again.updated, events);
        return 1;
    }
    std::printf("RESULT %d %.1f %.1f %.1f %ld\n", events, importMs, exportMs, againMs,
                bench::statusKb("VmHWM:"));
    db.close();
    QDir(dir).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[2] == QLatin1String("--one"))
        return runOne(args[1], args[3].toInt());
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_calendar <work-folder> [events[,events...]]\n");
        return 2;
    }
    const QStringList sizes = (args.size() > 2 ? args[2] : QStringLiteral("10000,100000"))
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<std::pair<int, Run>> runs;
    for (const QString& s : sizes) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {args[1], QStringLiteral("--one"), s});
        p.waitForFinished(-1);
        const QByteArray text = p.readAllStandardOutput();
        const int at = text.indexOf("RESULT ");
        if (p.exitCode() != 0 || at < 0) {
            std::fprintf(stderr, "the run of %s events failed\n", qPrintable(s));
            return 1;
        }
        const QList<QByteArray> f = text.mid(at + 7).trimmed().split(' ');
        runs.push_back(
            {f[0].toInt(), {f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toLong()}});
    }
    std::printf("%9s %12s %12s %12s %10s %10s %10s %10s %9s\n", "events", "import ms", "export ms",
                "again ms", "import/ev", "export/ev", "again/ev", "peak MB", "kB/event");
    const auto per = [](double ms, int n) { return ms * 1000.0 / n; };
    for (const auto& [n, r] : runs)
        std::printf("%9d %12.0f %12.0f %12.0f %8.1fus %8.1fus %8.1fus %10.1f %9.2f\n", n,
                    r.importMs, r.exportMs, r.againMs, per(r.importMs, n), per(r.exportMs, n),
                    per(r.againMs, n), r.peakKb / 1024.0, double(r.peakKb) / n);
    if (runs.size() > 1) {
        const auto& [n0, r0] = runs.front();
        std::printf("CPU time per event against %d events (linear: 1.0, target <= 1.2):\n", n0);
        for (size_t i = 1; i < runs.size(); ++i) {
            const auto& [n, r] = runs[i];
            std::printf("  %d events: import %.2f, export %.2f, export again %.2f\n", n,
                        per(r.importMs, n) / per(r0.importMs, n0),
                        per(r.exportMs, n) / per(r0.exportMs, n0),
                        per(r.againMs, n) / per(r0.againMs, n0));
        }
    }
    return 0;
}
