// Claims from outside (claim import): a file of any bytes is either stored whole or refused
// with nothing stored.
#include "FuzzSupport.h"

#include "claims/ClaimJson.h"
#include "data/DbError.h"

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
    MainDB& db = fuzz::database();
    const QByteArray json =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QStringList keys = ClaimJson::import(db, json);
        if (fuzz::rowCount(db, QStringLiteral("Claim")) != keys.size())
            fuzz::fail("the Claim table does not hold the claims the import reported");
        // What was stored reads back and exports.
        ClaimJson::exportKeys(db, keys);
        db.exec(QStringLiteral("DELETE FROM Claim"));
    } catch (const Error&) {
        if (fuzz::rowCount(db, QStringLiteral("Claim")) != 0)
            fuzz::fail("a refused file stored claims");
    }
    if (db.transactionDepth() != 0)
        fuzz::fail("the import left a transaction open");
    return 0;
}
