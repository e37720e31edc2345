// Code lists from outside ("Import Codes"): a file of any bytes is either stored whole or
// refused with an error that leaves the table as it was.
#include "FuzzSupport.h"

#include "data/DbError.h"
#include "records/CodeImport.h"

// The database is made before the first input: on a busy machine that takes longer than the
// time one input may take.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    z6::fuzz::startQt();
    z6::fuzz::database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace z6;
    fuzz::startQt();
    if (size < 1)
        return 0;
    // The first byte picks the table; the rest is the file.
    const CodeKind kinds[] = {CodeKind::Icd9, CodeKind::Icd10, CodeKind::Procedures};
    const CodeKind kind = kinds[data[0] % 3];
    const QString path = fuzz::writeFile(QStringLiteral("codes.csv"), data + 1, size - 1);
    MainDB& db = fuzz::database();
    const QString table = CodeImport::tableName(kind);
    const qint64 before = fuzz::rowCount(db, table);
    try {
        const int stored = CodeImport::importFile(db, kind, path);
        if (fuzz::rowCount(db, table) != stored)
            fuzz::fail("the table does not hold the codes the import reported");
    } catch (const Error&) {
        if (fuzz::rowCount(db, table) != before)
            fuzz::fail("a refused file changed the table");
    }
    if (db.transactionDepth() != 0)
        fuzz::fail("the import left a transaction open");
    return 0;
}
