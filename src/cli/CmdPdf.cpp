// pdf: renders claims onto the claim form, one page per claim and copy, without a window.
#include "cli/ClaimKeys.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"
#include "print/ClaimPrintRun.h"
#include "print/HCFAPrintSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace z6::cli {
namespace {

const QString Usage =
    QStringLiteral("usage: zentrix6-cli pdf --out FILE [--overwrite] [--print-type 1|2|3] "
                   "[--copies N] [--punctuation] [--align-test] [--back-colour|--back-black] ") +
    ClaimKeys::usage();

int runPdf(Context& ctx) {
    QStringList args = ctx.args;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const QString type = takeOption(args, QStringLiteral("--print-type"));
    const QString copiesText = takeOption(args, QStringLiteral("--copies"));
    const bool punctuation = takeFlag(args, QStringLiteral("--punctuation"));
    const bool alignTest = takeFlag(args, QStringLiteral("--align-test"));
    const bool backColour = takeFlag(args, QStringLiteral("--back-colour"));
    const bool backBlack = takeFlag(args, QStringLiteral("--back-black"));
    const bool timing = takeFlag(args, QStringLiteral("--timing"));
    const bool overwrite = takeFlag(args, QStringLiteral("--overwrite"));
    const ClaimKeys source = ClaimKeys::take(args);
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--")))
            throw Error(Usage);
    }
    const bool back = backColour || backBlack;
    const bool keysGiven = !args.isEmpty() || source.given();
    if (out.isEmpty() || (backColour && backBlack) || (!back && !alignTest && !keysGiven) ||
        ((back || alignTest) && keysGiven))
        throw Error(Usage);
    int copies = 1;
    if (!copiesText.isEmpty()) {
        bool ok = false;
        copies = copiesText.toInt(&ok);
        if (!ok || copies < 1 || copies > 999)
            throw Error(QStringLiteral("The number of copies must be between 1 and 999."));
    }

    const auto existing = overwrite ? OutputFile::Existing::Replace : OutputFile::Existing::Refuse;
    if (!overwrite && QFileInfo::exists(out))
        throw Error(QStringLiteral("%1 already exists; nothing was written. Give --overwrite to "
                                   "replace it.")
                        .arg(QDir::toNativeSeparators(out)));

    QElapsedTimer timer;
    timer.start();
    print::PdfInfo info;
    int pages = 0;
    QString cutSummary;
    if (back) {
        info.title = QStringLiteral("TarselClaimBack");
        pages = print::ClaimPrintRun::writeBackPdf(out, backColour, copies, info, existing);
    } else {
        openDatabase();
        MainDB& db = MainDB::instance();
        print::PrintJob job = print::ClaimPrintRun::jobFromSettings(db);
        int printOn = 1;
        if (type.isEmpty()) {
            const int stored = SettingsRow(db).integer("PrintType");
            printOn = stored >= 2 && stored <= 3 ? stored : 1;
        } else {
            bool ok = false;
            printOn = type.toInt(&ok);
            if (!ok || printOn < 1 || printOn > 3)
                throw Error(QStringLiteral("The print type must be 1, 2 or 3."));
        }
        job.printOn = static_cast<print::PrintOn>(printOn);
        job.copies = copies;
        job.showPunctuation = punctuation;
        job.alignTest = alignTest;
        const int formType = job.edition == print::Edition::Form0805 ? 1 : 2;
        print::THCFAPrintSettings settings(print::THCFAPrintSettings::dataFolderPath(formType));
        job.settings = &settings;
        const auto picture = print::ClaimPrintRun::preparePicture(job);
        // The claims are read as their pages are painted; every key is checked first.
        print::ClaimReader claims(db, alignTest ? KeyList() : source.read(db, args, false));
        if (claims.size() == 0 && !alignTest && !source.all())
            throw Error(Usage);
        claims.checkAll();
        // The document is named after the last claim's account number, as the claims list does.
        info.title = QStringLiteral("Claim");
        if (claims.size() > 0) {
            const QString account =
                db.scalar(QStringLiteral("Select edt_26 From Claim Where ID_Claim = :ClaimID"),
                          {{QStringLiteral(":ClaimID"), claims.keys().last()}})
                    .toString();
            if (!account.trimmed().isEmpty())
                info.title = account;
        }
        const print::PrintResult result =
            print::ClaimPrintRun::writePdf(out, claims, job, info, existing);
        pages = result.pages;
        cutSummary = result.cutSummary();
    }
    ctx.out << pages << " page(s) written to " << QDir::toNativeSeparators(out) << "\n";
    if (!cutSummary.isEmpty())
        ctx.out << cutSummary << "\n";
    if (timing)
        ctx.err << "elapsed_ms " << timer.elapsed() << "\n";
    return 0;
}

const Registrar r(
    QStringLiteral("pdf"),
    QStringLiteral("pdf --out FILE [--overwrite] [--print-type 1|2|3] [--copies N] [--punctuation] "
                   "[--align-test] [--back-colour|--back-black] ") +
        ClaimKeys::usage() + QStringLiteral("  claims to PDF"),
    runPdf, true);

} // namespace
} // namespace z6::cli
