// The two things a workstation does most, on the database its data folder names (the local
// file, or a server through DBPath.cfg): opening the claims list (its query and first page,
// through the list model the screens use), saving a claim (opened, one box changed, saved
// as the claim screen saves it) and saving a new claim (a stored one's copy saved as new, as
// "Save New" does: the claim written, its blocks linked to their records, codes checked). Each is
// run ROUNDS times; prints the median and the fastest wall time in milliseconds, and on a server
// the round trips one of each takes.
//
//   bench_server <data-folder> [ROUNDS]

#include "claims/ClaimEntry.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/Schema.h"
#include "export/ListQuery.h"
#include "screens/SqlListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>

using namespace z6;

namespace {

struct Times {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double best() { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

// Counts the exchanges with the server while work runs: libpq's trace of the messages sent,
// where each Query (a simple statement) and each Sync (the end of a prepared or bound one)
// waits for the server's answer before the program goes on.
namespace RoundTrips {
int count(MainDB& db, const std::function<void()>& work, bool show) {
    const QVariant handle = db.database().driver()->handle();
    auto* conn = *static_cast<PGconn* const*>(handle.constData());
    char* text = nullptr;
    size_t size = 0;
    FILE* trace = open_memstream(&text, &size);
    PQtrace(conn, trace);
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    work();
    PQuntrace(conn);
    std::fclose(trace);
    int trips = 0;
    for (const QByteArray& line : QByteArray(text, qsizetype(size)).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 3 || f[0] != "F")
            continue;
        if (show && f[2] != "Describe" && f[2] != "Execute")
            std::fprintf(stderr, "%s\n", line.left(160).constData());
        if (f[2] == "Query" || f[2] == "Sync")
            ++trips;
    }
    std::free(text);
    return trips;
}
} // namespace RoundTrips

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_server <data-folder> [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.size() > 2 ? args[2].toInt() : 20;
    DataFolder::setPath(args[1]);
    MainDB& db = MainDB::instance();
    Schema::openAndPrepare(db, DataFolder::databaseToOpen(), false);

    const std::vector<std::pair<const char*, const char*>> grid = {
        {"edt_2", "Patient Name"},       {"edt_5", "Address"},
        {"edt_5_City", "City"},          {"ServiceDate", "Date of Service"},
        {"CreateDate", "Create Date"},   {"Status", "Status"},
        {"edt_28", "Total Charge"},      {"edt_29", "Amount Paid"},
        {"edt_26", "Account Number"},    {"edt_4", "Insured Name"},
        {"edt_1a", "Insured ID Number"}, {"edt_Title_1", "Insurance Company"},
        {"edt_33_1", "Provider"}};
    std::vector<ListColumn> columns;
    for (const auto& [field, caption] : grid)
        columns.push_back(
            {QString::fromLatin1(field), QString::fromLatin1(field), QString::fromLatin1(caption)});

    Times open, save;
    int rows = 0;
    QString key;
    const auto openList = [&] {
        ListQuery q(QStringLiteral("Claim"), QStringLiteral("ID_Claim"), columns);
        q.setCondition(QStringLiteral("IsActive = 'Y'"));
        q.setSort(0, true);
        SqlListModel model(db, q);
        rows = model.rowCount();
        if (rows > 0)
            key = model.keyOf(rows / 2);
    };
    int saves = 0;
    const auto saveClaim = [&] {
        ClaimEntry entry(db, ClaimEdition::form0212());
        entry.open(ClaimToOpen::stored(key));
        entry.setBox(QStringLiteral("edt_Notes"), QStringLiteral("bench %1").arg(++saves));
        const ClaimEntry::SaveResult r = entry.save(ClaimEntry::SaveFor::Save);
        if (!r.saved) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(r.error));
            std::exit(1);
        }
    };
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        openList();
        open.add(t.nsecsElapsed() / 1e6);
    }
    if (key.isEmpty())
        key = db.scalar(QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim LIMIT 1"))
                  .toString();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        saveClaim();
        save.add(t.nsecsElapsed() / 1e6);
    }
    Times saveNew;
    const auto saveNewClaim = [&] {
        ClaimEntry entry(db, ClaimEdition::form0212());
        entry.open(ClaimToOpen::stored(key));
        entry.setBox(QStringLiteral("edt_Notes"), QStringLiteral("bench new %1").arg(++saves));
        const ClaimEntry::SaveResult r = entry.saveNew();
        if (!r.saved || !r.writeBackError.isEmpty()) {
            std::fprintf(stderr, "save new failed: %s%s\n", qPrintable(r.error),
                         qPrintable(r.writeBackError));
            std::exit(1);
        }
    };
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        saveNewClaim();
        saveNew.add(t.nsecsElapsed() / 1e6);
    }
    // Round trips to the server of one more of each, outside the timed rounds.
    int openTrips = 0, saveTrips = 0, saveNewTrips = 0;
    if (db.isServer()) {
        const bool show = qEnvironmentVariableIsSet("ZENTRIX6_BENCH_TRACE");
        openTrips = RoundTrips::count(db, openList, show);
        saveTrips = RoundTrips::count(db, saveClaim, show);
        if (show)
            std::fprintf(stderr, "-- save new\n");
        saveNewTrips = RoundTrips::count(db, saveNewClaim, show);
    }
    db.close();
    // name, median ms, best ms, round trips (on a server)
    std::printf("open-list %.2f %.2f %d %d\nsave-claim %.2f %.2f %d\nsave-new %.2f %.2f %d\n",
                open.median(), open.best(), openTrips, rows, save.median(), save.best(), saveTrips,
                saveNew.median(), saveNew.best(), saveNewTrips);
    return 0;
}
