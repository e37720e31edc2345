#include "data/Upgrades.h"

#include "data/ClaimColumns.h"

namespace z6::Upgrades {

namespace {

void addColumns(MainDB& db, const QString& table, const QStringList& defs) {
    // The engine adds one column per statement.
    for (const QString& d : defs)
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, d));
}

void step20130724(MainDB& db) {
    db.exec(QStringList{
        QStringLiteral("Create Table DiagnosisICD10 ("),
        QStringLiteral("ID_Diagnosis VARCHAR(38),"), QStringLiteral("Code VARCHAR(16),"),
        QStringLiteral("Description VARCHAR(240),"), QStringLiteral("ChangeUser VARCHAR(64),"),
        QStringLiteral("ChangeDate DATETIME)")});
    db.exec(QStringLiteral(
        "CREATE UNIQUE INDEX DiagnosisICD10_PrimaryKey ON DiagnosisICD10 (ID_Diagnosis)"));
    db.exec(QStringLiteral("CREATE INDEX DiagnosisICD10_Code ON DiagnosisICD10 (Code)"));
}

void step20151105(MainDB& db) {
    addColumns(db, QStringLiteral("Setting"), {QStringLiteral("ICDDecimalPrint SMALLINT")});
    db.exec(
        QStringList{QStringLiteral("Update Setting "), QStringLiteral("Set ICDDecimalPrint = 0")});
}

void step20180803(MainDB& db) {
    QStringList defs;
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n)
        defs << QStringLiteral("edt_24_epsdt_%1 VARCHAR(2)").arg(n);
    addColumns(db, QStringLiteral("Claim"), defs);
    addColumns(db, QStringLiteral("ClaimDefault"), defs);
}

void step20220613(MainDB& db) {
    addColumns(db, QStringLiteral("Claim"), {QStringLiteral("edt_9b VARCHAR(64)")});
    addColumns(db, QStringLiteral("ClaimDefault"), {QStringLiteral("edt_9b VARCHAR(64)")});
}

// The submitter and receiver of electronic claim files, shared by every workstation.
void step20261216(MainDB& db) {
    addColumns(
        db, QStringLiteral("Setting"),
        {QStringLiteral("X12SubmitterName VARCHAR(60)"),
         QStringLiteral("X12SubmitterID VARCHAR(80)"), QStringLiteral("X12ContactName VARCHAR(60)"),
         QStringLiteral("X12ContactPhone VARCHAR(20)"),
         QStringLiteral("X12ReceiverName VARCHAR(60)"), QStringLiteral("X12ReceiverID VARCHAR(80)"),
         QStringLiteral("X12SenderQualifier VARCHAR(2)"), QStringLiteral("X12SenderID VARCHAR(15)"),
         QStringLiteral("X12ReceiverQualifier VARCHAR(2)"),
         QStringLiteral("X12InterchangeReceiverID VARCHAR(15)"),
         QStringLiteral("X12Production VARCHAR(1)"),
         QStringLiteral("X12NextControlNumber INTEGER")});
    db.exec(QStringLiteral("UPDATE Setting SET X12SenderQualifier = 'ZZ', X12ReceiverQualifier = "
                           "'ZZ', X12Production = 'N', X12NextControlNumber = 1"));
}

void recordVersion(MainDB& db, const QString& version) {
    // With no row yet, the first applied step creates it.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Version")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Version (Version_ID) VALUES (:v)"),
                {{QStringLiteral(":v"), version}});
    else
        db.exec(QStringLiteral("UPDATE Version SET Version_ID = :v"),
                {{QStringLiteral(":v"), version}});
}

// The claims list opens sorted by patient name (then by key, so that pages follow on without
// ties): in this order the engine reads the first page from the index instead of sorting
// every claim, and a later page starts at its place in it.
void step20261217(MainDB& db) {
    db.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS Claim_ListName ON Claim (edt_2 COLLATE NOCASE, ID_Claim)"));
}

} // namespace

const std::vector<Step>& steps() {
    static const std::vector<Step> list = {
        {QStringLiteral("6.8_20130724"), step20130724},
        {QStringLiteral("6.8_20151105"), step20151105},
        {QStringLiteral("6.8_20180803"), step20180803},
        {QStringLiteral("6.8_20220613"), step20220613},
        {QStringLiteral("6.8_20261216"), step20261216},
        {QStringLiteral("6.8_20261217"), step20261217},
    };
    return list;
}

QString latestVersion() {
    return steps().back().version;
}

QString currentVersion(MainDB& db) {
    if (!db.tableExists(QStringLiteral("Version")))
        throw DbError(QStringLiteral("Table Version does not exist."));
    return db.scalar(QStringLiteral("SELECT Version_ID FROM Version")).toString();
}

QString run(MainDB& db, const std::vector<Step>& list) {
    QString result = currentVersion(db);
    for (const Step& step : list) {
        // Versions compare byte by byte, as texts.
        if (currentVersion(db).toLatin1() >= step.version.toLatin1())
            continue;
        // Another copy of the program may be upgrading the same file: each step holds the
        // database to itself and looks at the version again once it has it.
        Transaction tx(db, MainDB::Lock::Exclusive);
        db.schemaChanged();
        if (currentVersion(db).toLatin1() >= step.version.toLatin1()) {
            tx.commit();
            result = currentVersion(db);
            continue;
        }
        try {
            step.apply(db);
            recordVersion(db, step.version);
            tx.commit();
        } catch (...) {
            db.schemaChanged();
            throw;
        }
        db.schemaChanged();
        result = step.version;
    }
    return result;
}

QString run(MainDB& db) {
    return run(db, steps());
}

} // namespace z6::Upgrades
