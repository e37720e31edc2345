// 837P claim files from outside ("Import 837P"): a file of any bytes is either read whole,
// every claim stored as new claims, or refused with nothing stored. The reader with the
// mapping of its claims onto the form's boxes (which refuses a value a box cannot hold), and the
// import, must agree on which files are sound.
#include "FuzzSupport.h"

#include "data/DbError.h"
#include "data/SettingsRow.h"
#include "x12/Claim837.h"
#include "x12/Import837.h"
#include "x12/X12Reader.h"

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
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // The reader alone: a document, then its claims, then their boxes.
    MainDB& db = fuzz::database();
    const int formType = SettingsRow(db).formType();
    int claims = -1; // -1: refused
    try {
        const x12::Document doc = x12::read(bytes);
        const int counted = x12::claimCount(doc);
        const std::vector<x12::ClaimRecord> records = x12::readClaims(doc);
        if (int(records.size()) != counted)
            fuzz::fail("readClaims gave another number of claims than claimCount");
        for (const x12::ClaimRecord& r : records)
            if (r.segment <= 0 || r.segment > int(doc.segments.size()))
                fuzz::fail("a claim names a segment outside the file");
        for (const x12::ClaimRecord& r : records)
            Import837::claimRows(r, formType);
        claims = counted;
    } catch (const Error&) {
    }

    // The import into the scratch database.
    try {
        const QStringList keys = Import837::importBytes(db, bytes, QStringLiteral("fuzz.edi"));
        if (claims <= 0)
            fuzz::fail("the import stored a file the reader refuses");
        if (keys.size() < claims)
            fuzz::fail("the import stored fewer rows than the file has claims");
        if (fuzz::rowCount(db, QStringLiteral("Claim")) != keys.size())
            fuzz::fail("the Claim table does not hold the rows the import reported");
        db.exec(QStringLiteral("DELETE FROM Claim"));
    } catch (const Error&) {
        if (claims > 0)
            fuzz::fail("the import refused a file the reader reads");
        if (fuzz::rowCount(db, QStringLiteral("Claim")) != 0)
            fuzz::fail("a refused file stored claims");
    }
    if (db.transactionDepth() != 0)
        fuzz::fail("the import left a transaction open");
    return 0;
}
