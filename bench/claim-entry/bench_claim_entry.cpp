// Opening stored claims on the 02/12 claim screen and saving them as new claims
// with the reference write-back, the way billing staff work all day. Per claim:
// the time to show it (open) and the time to save it (Save New: a new claim,
// stamped, write-back included). The baseline of the same run is reading the
// same claim rows through the same connection.
//
//   bench_claim_entry <data-folder> [claims]
#include "../common/ProcStatus.h"
#include "claims/ClaimEntry.h"
#include "claims/ui/TfrmClaimForm0212.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/RecordTable.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"
#include "demo/DemoPractice.h"
#include "screens/Prompts.h"
#include "screens/TdlgUpdateTableInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace z6;

namespace {

class SilentPrompts : public Prompts {
public:
    QMessageBox::StandardButton ask(QWidget*, const QString&, const QString&, QMessageBox::Icon,
                                    QMessageBox::StandardButtons) override {
        return QMessageBox::No;
    }
    void tell(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

struct Stats {
    double mean = 0, median = 0, p95 = 0, max = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    s.mean = sum / double(v.size());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    s.max = v.back();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_claim_entry <data-folder> [claims]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const int count = args.size() > 2 ? args.at(2).toInt() : 200;
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/formsdb.abs"));
    DataFolder::setPath(folder);
    MainDB& db = MainDB::instance();
    Schema::openAndPrepare(db, folder + QStringLiteral("/formsdb.abs"), true);
    SettingsRow(db).ensureExists();
    DemoPractice::Options options;
    options.claims = count;
    DemoPractice::fill(db, options);
    SilentPrompts prompts;
    Prompts::install(&prompts);
    // Every differing record is updated, so each save writes its parties back.
    TdlgUpdateTableInfo::setResponder(
        [](const QString&) { return TdlgUpdateTableInfo::Answer::Update; });

    QStringList keys;
    for (const Row& r : RecordTable(db, QStringLiteral("Claim")).all(QStringLiteral("ID_Claim")))
        keys << r.text(QStringLiteral("ID_Claim"));
    keys = keys.mid(0, count);

    const long rssBefore = bench::statusKb("VmRSS:");
    QElapsedTimer build;
    build.start();
    auto* screen = new TfrmClaimForm0212(db);
    screen->prepare();
    screen->resize(1200, 900);
    screen->show();
    QApplication::processEvents();
    const double buildMs = double(build.nsecsElapsed()) / 1e6;
    const long rssScreen = bench::statusKb("VmRSS:");

    std::vector<double> openMs, saveMs;
    int failures = 0;
    for (const QString& key : keys) {
        QElapsedTimer t;
        t.start();
        screen->openClaim(key);
        QApplication::processEvents();
        openMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // A change the user makes, then Save New: a new claim with the write-back.
        screen->entry().setBox(QStringLiteral("edt_19"), QStringLiteral("BENCH"));
        t.restart();
        const ClaimEntry::SaveResult r = screen->entry().saveNew();
        QApplication::processEvents();
        saveMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.saved) {
            ++failures;
            std::fprintf(stderr, "save failed: %s\n", qPrintable(r.error));
        }
    }
    const long rssAfter = bench::statusKb("VmRSS:");

    // The same work on the controller alone, to tell its share from the screen's.
    std::vector<double> coreOpenMs, coreSaveMs;
    {
        ClaimEntry entry(db, ClaimEdition::form0212());
        entry.setWriteBackAsk([](const QString&) { return ReferenceWriteBack::Answer::Update; });
        for (const QString& key : keys) {
            QElapsedTimer t;
            t.start();
            entry.open(key);
            coreOpenMs.push_back(double(t.nsecsElapsed()) / 1e6);
            entry.setBox(QStringLiteral("edt_19"), QStringLiteral("BENCH AGAIN"));
            t.restart();
            entry.saveNew();
            coreSaveMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }

    // Baseline: reading each claim row once through the same connection.
    QElapsedTimer base;
    base.start();
    {
        QSqlQuery read(db.database());
        read.prepare(QStringLiteral("SELECT * FROM Claim WHERE ID_Claim = ?"));
        for (const QString& key : keys) {
            read.addBindValue(key);
            read.exec();
            read.next();
        }
    }
    const double baseReadMs =
        double(base.nsecsElapsed()) / 1e6 / std::max<qsizetype>(1, keys.size());

    const Stats o = stats(openMs), s = stats(saveMs);
    std::printf("claims %lld, failures %d\n", qlonglong(keys.size()), failures);
    std::printf("screen built in %.1f ms\n", buildMs);
    std::printf("open per claim: mean %.2f ms, median %.2f, p95 %.2f, max %.2f "
                "(target < 100)\n",
                o.mean, o.median, o.p95, o.max);
    std::printf("save per claim: mean %.2f ms, median %.2f, p95 %.2f, max %.2f "
                "(target < 50)\n",
                s.mean, s.median, s.p95, s.max);
    const Stats co = stats(coreOpenMs), cs = stats(coreSaveMs);
    std::printf("controller alone: open mean %.2f ms (median %.2f), save mean %.2f ms "
                "(median %.2f)\n",
                co.mean, co.median, cs.mean, cs.median);
    std::printf("baseline: reading one claim row %.3f ms; open/read ratio %.0f\n", baseReadMs,
                baseReadMs > 0 ? o.mean / baseReadMs : 0.0);
    std::printf("memory: screen %ld KB (RSS %ld -> %ld KB), after %lld claims "
                "%ld KB, peak %ld KB\n",
                rssScreen - rssBefore, rssBefore, rssScreen, qlonglong(keys.size()), rssAfter,
                bench::statusKb("VmHWM:"));
    delete screen;
    Prompts::install(nullptr);
    db.close();
    return failures ? 1 : 0;
}
