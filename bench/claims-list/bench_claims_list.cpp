// The Claims List screen on a large practice, as a clerk uses it: open the list, switch to
// "All Claims", find by patient name, group by status, scroll to the last row. Each step is
// timed in the program (the screen itself, offscreen) and then the statements the list ran in
// that step (seen as they ran, with their values written in) run in the sqlite3 tool in the same
// run. Prints the ratios and the peak memory of the whole program with
// the list open.
//
//   bench_claims_list <data-folder>

#include "../common/ProcStatus.h"
#include "app/TfrmMain.h"
#include "claims/ui/TfrmClaim.h"
#include "common/Allocator.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/Session.h"
#include "screens/DeferredIconStyle.h"
#include "screens/FindPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSqlQuery>
#include <cstdio>

using namespace z6;

namespace {

QString literal(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toString();
    default: {
        QString t = v.toString();
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    }
}

// The statement with its bound values written in (longest names first, so that :after1 does
// not eat :after10).
QString withValues(QString sql, const QVariantMap& params) {
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& n : names)
        sql.replace(n, literal(params.value(n)));
    return sql + QStringLiteral(";\n");
}

// Milliseconds the sqlite3 tool takes for the statements, best of three, its start-up taken off.
double sqliteMs(const QString& dbPath, const QString& script) {
    auto run = [&dbPath](const QString& text) {
        double best = 1e18;
        for (int i = 0; i < 3; ++i) {
            QProcess p;
            QElapsedTimer t;
            t.start();
            p.start(QStringLiteral("sqlite3"), {dbPath});
            p.waitForStarted();
            p.write(text.toUtf8());
            p.closeWriteChannel();
            p.waitForFinished(-1);
            best = qMin(best, t.nsecsElapsed() / 1e6);
            if (p.exitCode() != 0)
                std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
        }
        return best;
    };
    const double start = run(QStringLiteral("SELECT 1;\n"));
    return qMax(0.1, run(QStringLiteral(".output /dev/null\n") + script) - start);
}

struct Step {
    const char* name;
    double programMs;
    QString statements;
};

} // namespace

int main(int argc, char** argv) {
    // The heap set up as the program sets it up at start (fewer first touches of fresh pages).
    keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The style and locale as the program sets them at start: with the plain style, the
    // list's toolbar reads the pictures of its extension button when it is made, loading every
    // picture-format plugin, which the program's style leaves until the button is drawn.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct CloseAtEnd {
        ~CloseAtEnd() { MainDB::instance().close(); }
    } closeAtEnd;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_claims_list <data-folder>\n");
        return 2;
    }
    DataFolder::setPath(QString::fromLocal8Bit(argv[1]));
    Session::setUserName(QStringLiteral("bench"));
    const QString path = DataFolder::defaultDatabasePath();
    MainDB& db = MainDB::instance();
    db.open(path);
    const int claims = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Claim")).toInt();
    // A patient with a handful of claims, found by part of the name.
    const QString patient =
        db.scalar(QStringLiteral("SELECT edt_2 FROM Claim WHERE IsActive = 'Y' ORDER BY "
                                 "ID_Claim LIMIT 1"))
            .toString();
    const QString findText = patient.section(QLatin1Char(','), 0, 0).trimmed();
    const long rssBefore = bench::statusKb("VmRSS:");

    // In the program the list opens in a running main window: the font database and the style
    // are loaded by then, and the window's own text drawn (the start-up bench counts them).
    // The main window is shown here the same way, without the screens it would make, so that
    // the first step times the list and not the first text drawn.
    {
        TfrmMain warm;
        warm.setStartOnShow(false);
        warm.setGoodbyeDelay(0);
        warm.show();
        app.processEvents();
    }

    // Every statement the lists run, as the sqlite3 tool is given them.
    QString ran;
    SqlListModel::setStatementObserver(
        [&ran](const QString& sql, const QVariantMap& params) { ran += withValues(sql, params); });
    auto statementsRun = [&ran] {
        QString out;
        std::swap(out, ran);
        return out;
    };

    std::vector<Step> steps;
    QElapsedTimer t;
    t.start();
    TfrmClaim list;
    list.resize(1200, 800);
    list.show();
    app.processEvents();
    steps.push_back({"open the list", t.nsecsElapsed() / 1e6, statementsRun()});

    t.restart();
    list.rangeBox()->setCurrentIndex(1); // "All Claims"
    app.processEvents();
    steps.push_back({"All Claims", t.nsecsElapsed() / 1e6, statementsRun()});

    t.restart();
    list.findPanel()->setColumn(QStringLiteral("Patient Name"));
    list.findPanel()->lookFor()->setText(findText);
    list.runFind();
    app.processEvents();
    const int found = list.model()->rowCount();
    steps.push_back({"find by patient name", t.nsecsElapsed() / 1e6, statementsRun()});
    list.clearClaimFind();
    statementsRun(); // the clear re-reads the list too: not part of the next step

    t.restart();
    list.groupBy(QStringLiteral("Status"));
    app.processEvents();
    const double groupMs = t.nsecsElapsed() / 1e6;
    int groups = 0;
    for (int r = 0; r < list.model()->rowCount(); ++r)
        groups += list.model()->isGroupRow(r) ? 1 : 0;
    steps.push_back({"group by status", groupMs, statementsRun()});

    t.restart();
    // As the scroll bar dragged down: the view asks for page after page until the end.
    while (list.model()->canFetchMore()) {
        list.grid()->verticalScrollBar()->setValue(list.grid()->verticalScrollBar()->maximum());
        app.processEvents();
    }
    list.grid()->scrollToBottom();
    app.processEvents();
    const double scrollMs = t.nsecsElapsed() / 1e6;
    const int shownRows = list.model()->rowCount();
    steps.push_back({"scroll to the last row", scrollMs, statementsRun()});
    SqlListModel::setStatementObserver({});
    const long peak = bench::statusKb("VmHWM:");
    const long rss = bench::statusKb("VmRSS:");

    std::printf("claims: %d; found \"%s\": %d rows; groups: %d; rows shown at the end: %d\n",
                claims, qPrintable(findText), found, groups, shownRows);
    for (const Step& s : steps) {
        const double sql = sqliteMs(path, s.statements);
        std::printf("%-24s program %9.1f ms   sqlite3 %9.1f ms   ratio %5.2f (target <= 2)   "
                    "statements %lld\n",
                    s.name, s.programMs, sql, s.programMs / sql,
                    static_cast<long long>(s.statements.count(QStringLiteral(";\n"))));
    }
    std::printf("memory: RSS before the list %ld kB, with the list at its end %ld kB, peak %ld kB "
                "(%.1f MB; target < 150 MB)\n",
                rssBefore, rss, peak, peak / 1024.0);
    std::fflush(stdout);
    return 0;
}
