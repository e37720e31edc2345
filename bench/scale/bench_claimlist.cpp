// The claims list's query on a large practice: opening the list (its first page, sorted by
// patient name, inactive claims left out) and a find on the patient name, through the same
// list query and paged model the list screens use. Prints the wall and CPU time and peak memory of
// each, and the statements it ran (for the sqlite3 tool to run beside it).
//
//   bench_claimlist <data-folder> <find text> <statements-file>

#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "export/ListQuery.h"
#include "screens/SqlListModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>

using namespace z6;

namespace {

double cpuSeconds() {
    std::clock_t c = std::clock();
    return double(c) / CLOCKS_PER_SEC;
}

long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QString literal(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The statement with its bound values written in.
QString withValues(QString sql, const QVariantMap& params) {
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        sql.replace(it.key(), literal(it.value().toString()));
    return sql;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    struct CloseAtEnd {
        ~CloseAtEnd() { MainDB::instance().close(); }
    } closeAtEnd;
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_claimlist <data-folder> <find text> <statements>\n");
        return 2;
    }
    DataFolder::setPath(args[1]);
    MainDB& db = MainDB::instance();

    // The grid's columns, its first sort (patient name) and its first filter (the last twelve
    // months, active claims only).
    const std::vector<std::pair<const char*, const char*>> grid = {
        {"edt_2", "Patient Name"},
        {"edt_5", "Address"},
        {"edt_5_City", "City"},
        {"edt_St_1", "State"},
        {"edt_5_Zip", "Zip Code"},
        {"edt_5_Phone", "Phone"},
        {"ServiceDate", "Date of Service"},
        {"CreateDate", "Create Date"},
        {"Status", "Status"},
        {"edt_28", "Total Charge"},
        {"edt_29", "Amount Paid"},
        {"isPaid", "Paid"},
        {"edt_26", "Account Number"},
        {"edt_4", "Insured Name"},
        {"edt_30", "Balance Due"},
        {"edt_1a", "Insured ID Number"},
        {"edt_Title_1", "Insurance Company"},
        {"edt_33_1", "Provider"},
        {"edt_17", "Ref Provider"},
        {"edt_Notes", "Notes"}};
    QElapsedTimer t;
    t.start();
    double cpu = cpuSeconds();
    db.open(DataFolder::defaultDatabasePath());
    std::vector<ListColumn> columns;
    for (const auto& [field, caption] : grid)
        columns.push_back(
            {QString::fromLatin1(field), QString::fromLatin1(field), QString::fromLatin1(caption)});
    ListQuery q(QStringLiteral("Claim"), QStringLiteral("ID_Claim"), columns);
    const QString since = QDate::currentDate().addDays(-365).toString(Qt::ISODate);
    q.setCondition(QStringLiteral("ServiceDate >= '%1' AND IsActive = 'Y'").arg(since));
    q.setSort(0, true);
    SqlListModel model(db, q);
    const int firstPage = model.rowCount();
    const double openMs = t.nsecsElapsed() / 1e6;
    const double openCpu = cpuSeconds() - cpu;
    const long openPeak = peakKb();
    QVariantMap openParams;
    const QString openSql = model.query().pageSql(SqlListModel::PageSize, 0, &openParams);

    t.restart();
    cpu = cpuSeconds();
    model.setFind(0, args[2]);
    const int found = model.rowCount();
    const double findMs = t.nsecsElapsed() / 1e6;
    const double findCpu = cpuSeconds() - cpu;
    QVariantMap findParams;
    const QString findSql = model.query().pageSql(SqlListModel::PageSize, 0, &findParams);

    QFile statements(args[3]);
    if (statements.open(QIODevice::WriteOnly | QIODevice::Truncate))
        statements.write((withValues(openSql, openParams) + QStringLiteral(";\n") +
                          withValues(findSql, findParams) + QStringLiteral(";\n"))
                             .toUtf8());
    // name, wall s, CPU s, peak kB, rows on the first page
    std::printf("open %.3f %.3f %ld %d\nfind %.3f %.3f %ld %d\n", openMs / 1000, openCpu, openPeak,
                firstPage, findMs / 1000, findCpu, peakKb(), found);
    return 0;
}
