// import-codes: replace a code table with the codes of a comma-separated file.
#include "cli/CliCommand.h"
#include "common/InputFile.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "records/CodeImport.h"

namespace z6::cli {
namespace {

int runImportCodes(Context& ctx) {
    CodeKind kind;
    if (ctx.args.size() != 2 || !CodeImport::kindFromName(ctx.args[0], &kind))
        throw Error(QStringLiteral("usage: zentrix6-cli import-codes icd9|icd10|procedures FILE"));
    InputFile::checkRegular(ctx.args[1], MaxInputBytes);
    InputFile::checkLines(ctx.args[1], MaxInputLine);
    openDatabase();
    const int count = CodeImport::importFile(MainDB::instance(), kind, ctx.args[1]);
    ctx.out << count << " codes imported into " << CodeImport::tableName(kind) << '\n';
    return 0;
}

const Registrar r(QStringLiteral("import-codes"),
                  QStringLiteral("import-codes icd9|icd10|procedures FILE   replace a code table "
                                 "with a CSV file"),
                  runImportCodes);

} // namespace
} // namespace z6::cli
