// calendar export|import: the scheduler's calendar exchange without a window.
#include "cli/CliCommand.h"
#include "common/InputFile.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "scheduler/CalendarExchange.h"
#include "scheduler/EventStore.h"

#include <QFileInfo>

namespace z6::cli {
namespace {

const QString Usage = QStringLiteral("usage: zentrix6-cli calendar export FILE.ics [--foreign]\n"
                                     "       zentrix6-cli calendar import FILE.ics");

void printCounts(Context& ctx, const CalendarExchange::Result& r, bool exporting) {
    ctx.out << (exporting ? CalendarExchange::exportMessage(r) : CalendarExchange::importMessage(r))
            << "\n";
    ctx.out << r.created << (exporting ? " added to the file, " : " added to the scheduler, ")
            << r.updated << " updated, " << r.unchanged << " unchanged";
    if (r.skipped)
        ctx.out << ", " << r.skipped << " changed occurrences of unknown series skipped";
    ctx.out << ".\n";
}

int runCalendar(Context& ctx) {
    QStringList args = ctx.args;
    const bool foreign = takeFlag(args, QStringLiteral("--foreign"));
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("Unknown option %1.\n%2").arg(a, Usage));
    if (args.size() != 2)
        throw Error(Usage);
    const QString what = args[0];
    const QString path = args[1];
    if (what != QLatin1String("export") && what != QLatin1String("import"))
        throw Error(Usage);
    if (what == QLatin1String("import") && foreign)
        throw Error(QStringLiteral("--foreign is an option of export.\n%1").arg(Usage));
    // A missing calendar file is named as such by the import itself.
    if (what == QLatin1String("import") && QFileInfo::exists(path)) {
        InputFile::checkRegular(path, MaxInputBytes);
        InputFile::checkLines(path, MaxInputLine);
    }
    openDatabase();
    EventStore store(MainDB::instance());
    if (what == QLatin1String("export")) {
        try {
            printCounts(ctx, CalendarExchange::exportTo(store, path, foreign), true);
        } catch (const CalendarExchange::ForeignFile& e) {
            throw Error(e.message() + QStringLiteral(" Give --foreign to write into it."));
        }
    } else {
        printCounts(ctx, CalendarExchange::importFrom(store, path), false);
    }
    return 0;
}

const Registrar calendarReg(
    QStringLiteral("calendar"),
    QStringLiteral("calendar export|import FILE.ics [--foreign]   exchange the scheduler's "
                   "events with an iCalendar file"),
    runCalendar);

} // namespace
} // namespace z6::cli
