// Switching the scheduler to the month view of a busy month and to a week view, on a database
// of 50,000 events over five years and 10 physicians, against the sqlite3 tool reading the same
// rows with the same statements in the same run.
//
//   bench_scheduler <data-folder> [events]

#include "../common/ProcStatus.h"
#include "data/DataFolder.h"
#include "data/DateText.h"
#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "scheduler/EventStore.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/SchedulerView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>

using namespace z6;

namespace {

const QDate kFirst(2022, 1, 3);
const int kDays = 5 * 365;

void fill(MainDB& db, int events) {
    QRandomGenerator rng(7);
    Transaction tx(db);
    RecordTable physicians(db, QStringLiteral("Physicians"));
    for (int i = 0; i < 10; ++i)
        physicians.insert({{QStringLiteral("Name"),
                            QStringLiteral("Dr. Bench %1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("FontColor"), QStringLiteral("Steel Blue")}});
    QList<int> ids;
    for (const Row& r : db.select(QStringLiteral("SELECT ResourceID FROM Physicians")))
        ids << r.integer(QStringLiteral("ResourceID"));
    EventStore store(db);
    // A few hundred weekly series of 26 occurrences, the rest single appointments on work days.
    const int series = events / 200;
    for (int i = 0; i < series; ++i) {
        SchedulerEvent e;
        e.caption = QStringLiteral("Therapy series %1").arg(i);
        e.start = QDateTime(kFirst.addDays(rng.bounded(kDays - 200)), QTime(8 + rng.bounded(9), 0));
        e.finish = e.start.addSecs(45 * 60);
        e.type = SchedulerEvent::Pattern;
        e.recurrence = QStringLiteral("FREQ=WEEKLY;COUNT=26");
        e.resourceId = ids[rng.bounded(ids.size())];
        store.insert(e);
    }
    for (int i = series; i < events; ++i) {
        SchedulerEvent e;
        QDate d = kFirst.addDays(rng.bounded(kDays));
        if (d.dayOfWeek() > 5)
            d = d.addDays(8 - d.dayOfWeek());
        e.caption = QStringLiteral("Follow-up: Patient %1").arg(i);
        e.location = QStringLiteral("Exam %1").arg(1 + rng.bounded(4));
        e.start = QDateTime(d, QTime(8, 0).addSecs(15 * 60 * rng.bounded(36)));
        e.finish = e.start.addSecs(15 * 60 * (1 + rng.bounded(3)));
        e.label = rng.bounded(11) - 1;
        e.resourceId = ids[rng.bounded(ids.size())];
        store.insert(e);
    }
    tx.commit();
}

double sqliteMs(const QString& dbPath, const QString& script) {
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("sqlite3"), {dbPath});
        p.waitForStarted();
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        best = qMin(best, t.nsecsElapsed() / 1e6);
        if (p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
    }
    return best;
}

// The statements the store runs for a range, as the sqlite3 tool takes them.
QString rangeScript(MainDB& db, const QDateTime& from, const QDateTime& to) {
    const QString cols = QStringLiteral(
        "ID, ParentID, Type, Caption, Location, Message, Start, Finish, Options, State, "
        "LabelColor, "
        "RecurrenceIndex, RecurrenceInfo, ReminderDate, ReminderMinutes, RessourceID, SyncIDField");
    const QString where = QStringLiteral("ActualStart < '%1' AND ActualFinish >= '%2'")
                              .arg(DateText::toIso(to), DateText::toIso(from));
    QString s = QStringLiteral("SELECT %1 FROM Events WHERE %2 ORDER BY Start;\n").arg(cols, where);
    QStringList ids;
    for (const Row& r :
         db.select(QStringLiteral("SELECT ID FROM Events WHERE Type = 1 AND ") + where))
        ids << r.text(QStringLiteral("ID"));
    if (!ids.isEmpty())
        s += QStringLiteral("SELECT %1 FROM Events WHERE ParentID IN (%2);\n")
                 .arg(cols, ids.join(QLatin1Char(',')));
    return s;
}

struct Switch {
    double ms;
    int events;
};

// A fresh model and view, switched to the view of the date and painted once.
Switch measure(MainDB& db, SchedulerView::Kind kind, const QDate& date) {
    QElapsedTimer t;
    t.start();
    SchedulerModel model(db);
    SchedulerView view(&model);
    view.resize(1100, 760);
    SchedulerView::Options o;
    o.groupBy = 0;
    view.setOptions(o);
    view.setKind(kind);
    view.showDate(date);
    const QPixmap painted = view.grab();
    Q_UNUSED(painted);
    return {t.nsecsElapsed() / 1e6, int(view.shownEvents().size())};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    struct CloseAtEnd {
        ~CloseAtEnd() { MainDB::instance().close(); }
    } closeAtEnd;
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_scheduler <data-folder> [events]\n");
        return 2;
    }
    const int events = args.size() > 2 ? args[2].toInt() : 50000;
    DataFolder::setPath(args[1]);
    const QString path = DataFolder::defaultDatabasePath();
    MainDB& db = MainDB::instance();
    if (!QFile::exists(path)) {
        QElapsedTimer t;
        t.start();
        Schema::openAndPrepare(db, path, true);
        fill(db, events);
        db.close();
        std::printf("made %d events in %.0f ms\n", events, t.nsecsElapsed() / 1e6);
    }
    db.open(path);
    const long rssBefore = bench::statusKb("VmRSS:");

    // The busiest month of the five years, and its busiest week.
    const QString month = db.scalar(QStringLiteral("SELECT substr(Start, 1, 7) AS m FROM Events "
                                                   "GROUP BY m ORDER BY COUNT(*) DESC LIMIT 1"))
                              .toString();
    const QDate monthDate =
        QDate::fromString(month + QStringLiteral("-15"), QStringLiteral("yyyy-MM-dd"));
    const QDate weekDate = monthDate.addMonths(1).addDays(-7); // another range: no rows kept

    const Switch m = measure(db, SchedulerView::Kind::Month, monthDate);
    const Switch w = measure(db, SchedulerView::Kind::Week, weekDate);
    // Best of three, as for sqlite3.
    double monthMs = m.ms, weekMs = w.ms;
    for (int i = 0; i < 2; ++i) {
        monthMs = qMin(monthMs, measure(db, SchedulerView::Kind::Month, monthDate).ms);
        weekMs = qMin(weekMs, measure(db, SchedulerView::Kind::Week, weekDate).ms);
    }

    const QDate monthStart = QDate(monthDate.year(), monthDate.month(), 1);
    const QDate gridStart = monthStart.addDays(1 - monthStart.dayOfWeek());
    const QDate weekStart = weekDate.addDays(1 - weekDate.dayOfWeek());
    const QString monthScript = QStringLiteral(".output /dev/null\n") +
                                rangeScript(db, QDateTime(gridStart, QTime(0, 0)),
                                            QDateTime(gridStart.addDays(42), QTime(0, 0)));
    const QString weekScript = QStringLiteral(".output /dev/null\n") +
                               rangeScript(db, QDateTime(weekStart, QTime(0, 0)),
                                           QDateTime(weekStart.addDays(7), QTime(0, 0)));
    const double startMs = sqliteMs(path, QStringLiteral("SELECT 1;\n"));
    const double sqlMonth = qMax(0.1, sqliteMs(path, monthScript) - startMs);
    const double sqlWeek = qMax(0.1, sqliteMs(path, weekScript) - startMs);

    std::printf("events in table: %d, physicians: %d\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Events")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Physicians")).toInt());
    std::printf("month view of %s: %d events shown, %.1f ms (read, lay out, paint)\n",
                qPrintable(month), m.events, monthMs);
    std::printf("week view of %s: %d events shown, %.1f ms\n",
                qPrintable(weekStart.toString(QStringLiteral("MM/dd/yyyy"))), w.events, weekMs);
    std::printf("sqlite3, same statements: month %.1f ms, week %.1f ms (process start %.1f ms "
                "subtracted)\n",
                sqlMonth, sqlWeek, startMs);
    std::printf("ratio program / sqlite3: month %.2f, week %.2f (target <= 3)\n",
                monthMs / sqlMonth, weekMs / sqlWeek);
    std::printf("memory: RSS before %ld kB, after %ld kB, peak %ld kB\n", rssBefore,
                bench::statusKb("VmRSS:"), bench::statusKb("VmHWM:"));
    std::fflush(stdout);
    return 0;
}
