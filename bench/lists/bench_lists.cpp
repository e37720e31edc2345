// Opening a list of 200,000 rows and running a find on it, against the sqlite3 tool running the
// same statements in the same run. The list reads one page per statement, so memory stays flat
// whatever the size of the table.
//
//   bench_lists <data-folder> [rows]

#include "data/DataFolder.h"
#include "data/Keys.h"
#include "data/MainDB.h"
#include "data/Schema.h"
#include "export/ListQuery.h"
#include "screens/SqlListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>

using namespace z6;

namespace {

long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void fill(MainDB& db, int rows) {
    static const char* words[] = {
        "acute",   "chronic",   "fracture",   "of",          "left",     "right",   "upper",
        "lower",   "limb",      "infection",  "unspecified", "with",     "without", "complication",
        "initial", "encounter", "subsequent", "sequela",     "disorder", "O'Neil's"};
    QRandomGenerator rng(42);
    Transaction tx(db);
    for (int i = 0; i < rows; ++i) {
        QStringList d;
        const int n = 3 + int(rng.bounded(6));
        for (int w = 0; w < n; ++w)
            d << QLatin1String(words[rng.bounded(20)]);
        const QString code = QStringLiteral("%1%2.%3")
                                 .arg(QChar(QLatin1Char('A' + rng.bounded(26))))
                                 .arg(rng.bounded(100), 2, 10, QLatin1Char('0'))
                                 .arg(i, 6, 10, QLatin1Char('0'));
        db.execPositional(QStringLiteral("INSERT INTO DiagnosisICD10 (ID_Diagnosis, Code, "
                                         "Description, ChangeUser, ChangeDate) VALUES "
                                         "(?, ?, ?, 'bench', '2024-01-01 00:00:00')"),
                          {newKey(), code, d.join(QLatin1Char(' '))});
    }
    tx.commit();
}

// Runs the statements in the sqlite3 tool; milliseconds of the best of three runs.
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

QString literal(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The connection goes before the application object does.
    struct CloseAtEnd {
        ~CloseAtEnd() { MainDB::instance().close(); }
    } closeAtEnd;
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_lists <data-folder> [rows]\n");
        return 2;
    }
    const int rows = args.size() > 2 ? args[2].toInt() : 200000;
    DataFolder::setPath(args[1]);
    const QString path = DataFolder::defaultDatabasePath();
    MainDB& db = MainDB::instance();
    if (!QFile::exists(path)) {
        QElapsedTimer t;
        t.start();
        Schema::openAndPrepare(db, path, true);
        fill(db, rows);
        db.close();
        std::printf("made %d rows in %.0f ms\n", rows, t.nsecsElapsed() / 1e6);
    }
    const long rssBefore = rssKb();

    const QString findText = QStringLiteral("o'neil's fracture");
    // The program: open the database, open the list (first page), run the find (first page).
    QElapsedTimer t;
    t.start();
    db.open(path);
    ListQuery q =
        ListQuery::forTable(db, QStringLiteral("DiagnosisICD10"),
                            {{QStringLiteral("Code"), QStringLiteral("Code")},
                             {QStringLiteral("Description"), QStringLiteral("Description")}});
    SqlListModel model(db, q);
    const double openMs = t.nsecsElapsed() / 1e6;
    const int firstPage = model.rowCount();
    model.setFind(2, findText);
    const double totalMs = t.nsecsElapsed() / 1e6;
    const int found = model.rowCount();

    // The same statements in the sqlite3 tool (the bound pattern written as a literal).
    QVariantMap params;
    const QString openSql = q.pageSql(SqlListModel::PageSize, 0, &params);
    QVariantMap findParams;
    QString findSql = model.query().pageSql(SqlListModel::PageSize, 0, &findParams);
    findSql.replace(QStringLiteral(":find"),
                    literal(findParams.value(QStringLiteral(":find")).toString()));
    const QString script = QStringLiteral(".output /dev/null\n") + openSql + QStringLiteral(";\n") +
                           findSql + QStringLiteral(";\n");
    const double startMs = sqliteMs(path, QStringLiteral("SELECT 1;\n"));
    const double sqlMs = sqliteMs(path, script);
    const double baseline = qMax(0.1, sqlMs - startMs);

    std::printf("rows in table: %d; first page: %d rows; find \"%s\": %d rows on first page\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM DiagnosisICD10")).toInt(), firstPage,
                qPrintable(findText), found);
    std::printf("program: open list %.1f ms, open + find %.1f ms\n", openMs, totalMs);
    std::printf("sqlite3: same statements %.1f ms (process start %.1f ms subtracted: %.1f ms)\n",
                sqlMs, startMs, baseline);
    std::printf("ratio program / sqlite3: %.2f (target <= 2)\n", totalMs / baseline);
    std::printf("memory: RSS before open %ld kB, after %ld kB, peak %ld kB\n", rssBefore, rssKb(),
                peakKb());
    std::fflush(stdout);
    return 0;
}
