// The two things a workstation does most, on the database its data folder names (the local
// file, or a server through DBPath.cfg): opening the claims list (its query and first page,
// through the list model the screens use) and saving a claim (opened, one box changed, saved
// as the claim screen saves it). Each is run ROUNDS times; prints the median and the fastest
// wall time in milliseconds.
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
#include <algorithm>
#include <cstdio>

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
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        ListQuery q(QStringLiteral("Claim"), QStringLiteral("ID_Claim"), columns);
        q.setCondition(QStringLiteral("IsActive = 'Y'"));
        q.setSort(0, true);
        SqlListModel model(db, q);
        rows = model.rowCount();
        if (rows > 0)
            key = model.data(model.index(rows / 2, 0), Qt::UserRole).toString();
        open.add(t.nsecsElapsed() / 1e6);
    }
    if (key.isEmpty())
        key = db.scalar(QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim LIMIT 1"))
                  .toString();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        ClaimEntry entry(db, ClaimEdition::form0212());
        entry.open(ClaimToOpen::stored(key));
        entry.setBox(QStringLiteral("edt_Notes"), QStringLiteral("bench %1").arg(i));
        const ClaimEntry::SaveResult r = entry.save(ClaimEntry::SaveFor::Save);
        if (!r.saved) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(r.error));
            return 1;
        }
        save.add(t.nsecsElapsed() / 1e6);
    }
    db.close();
    // name, median ms, best ms
    std::printf("open-list %.2f %.2f %d\nsave-claim %.2f %.2f\n", open.median(), open.best(), rows,
                save.median(), save.best());
    return 0;
}
