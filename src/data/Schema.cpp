/*
 * Builds a new database and brings an existing one into a usable state when it is opened.
 * openAndPrepare drives the work: it opens the path, makes the base tables when Claim is absent,
 * runs the upgrades, sees that the settings row and ScrubMaster exist, and returns the version.
 * Table definitions come from claimColumnsSql for the two claim tables, from kTables for the fixed
 * ones and from createScrubMaster for the findings. Both conditional makers pass through
 * ensureTable, which looks, locks and looks again. The upgrades start from the base tables, so
 * that order must stay.
 */
#include "data/Schema.h"

#include "data/ClaimColumns.h"
#include "data/Journal.h"
#include "data/SeedRows.h"
#include "data/SettingsRow.h"
#include "data/SqlDialect.h"
#include "data/Upgrades.h"

#include <QFileInfo>

namespace z6::Schema {

namespace {

// Both members point at string literals, so nothing is owned or freed. The texts go unchanged into
// "CREATE TABLE name (columns)" and must be valid SQL as they stand.
struct TableDef {
    const char* name;
    const char* columns; // column definitions, comma separated
};

// Builds the column list of Claim and ClaimDefault from one source, ClaimColumns::baseSchema(), so
// the two tables cannot drift apart when they are made. They differ in two ways: ID_Claim is
// renamed to keyColumn, and a template table also gets a name column. The result has no
// surrounding parentheses; createTables adds them.
QString claimColumnsSql(const QString& keyColumn, bool withTemplateName) {
    QStringList defs;
    for (const auto& c : ClaimColumns::baseSchema()) {
        QString name = c.name == QLatin1String("ID_Claim") ? keyColumn : c.name;
        QString type;
        switch (c.kind) {
        case ClaimColumns::Kind::Date:
            type = QStringLiteral("DATE");
            break;
        case ClaimColumns::Kind::Timestamp:
            type = QStringLiteral("DATETIME");
            break;
        case ClaimColumns::Kind::Code:
            type = QStringLiteral("SMALLINT");
            break;
        default:
            // Any kind without its own case is text, and the width decides its type: 50 gives
            // VARCHAR(50), while 0 gives TEXT with no limit.
            type =
                c.width > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.width) : QStringLiteral("TEXT");
        }
        defs << name + QLatin1Char(' ') + type;
        // The test uses the renamed column, so for ClaimDefault the list holds ID_ClaimDefault
        // with its type, then ClaimDefaultName, then the remaining claim columns in their usual
        // order.
        if (withTemplateName && name == keyColumn)
            defs << QStringLiteral("ClaimDefaultName VARCHAR(100)");
    }
    return defs.join(QStringLiteral(", "));
}

// The fixed tables, without the two claim tables and ScrubMaster. Adjacent literals are joined
// with nothing between them, so each separating comma or space has to stand inside the quotes:
// "PIN " followed by "VARCHAR(17), " reads as PIN VARCHAR(17). A column added here reaches new
// databases only, because ensureTable skips createTables as soon as Claim exists.
const TableDef kTables[] = {
    {"Patient",
     "ID_Patient VARCHAR(38), Pt_ID VARCHAR(50), Pt_Name VARCHAR(32), Pt_Street VARCHAR(50), "
     "Pt_City VARCHAR(32), Pt_State VARCHAR(2), Pt_ZipCode VARCHAR(16), Pt_Phone VARCHAR(16), "
     "Pt_Cell VARCHAR(16), Pt_DOB DATE, Pt_Sex SMALLINT, Pt_Relation SMALLINT, "
     "Pt_StatusMar SMALLINT, Pt_StatusEmp SMALLINT, Pt_StatusEdu SMALLINT, Pt_CondEmp SMALLINT, "
     "Pt_CondAuto SMALLINT, Pt_CondAutoState VARCHAR(2), Pt_CondOther SMALLINT, "
     "Pt_LocalUse VARCHAR(50), In_Program VARCHAR(1), In_IDNumber VARCHAR(50), "
     "In_Name VARCHAR(32), In_Street VARCHAR(50), In_City VARCHAR(32), In_State VARCHAR(8), "
     "In_ZipCode VARCHAR(16), In_Phone VARCHAR(16), In_DOB DATE, In_Sex INTEGER, "
     "In_PolicyNum VARCHAR(50), In_EmpName VARCHAR(50), In_PlanName VARCHAR(50), "
     "In_AnotherPlan SMALLINT, Ot_Name VARCHAR(32), Ot_DOB DATE, Ot_Sex INTEGER, "
     "Ot_PolicyNum VARCHAR(50), Ot_EmpName VARCHAR(50), Ot_PlanName VARCHAR(50), "
     "ChangeUser VARCHAR(50), ChangeDate DATETIME, Pt_Notes VARCHAR(2000), IsActive VARCHAR(1), "
     "In_OtherClaimIDQualifier VARCHAR(2), In_OtherClaimID VARCHAR(28)"},
    {"Facility", "ID_Facility VARCHAR(38), Name VARCHAR(40), Street VARCHAR(40), City VARCHAR(30), "
                 "State VARCHAR(2), Zip VARCHAR(12), Phone VARCHAR(16), NPINumber VARCHAR(10), "
                 "ID_Number VARCHAR(14), ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"Insurance",
     "ID_Insurance VARCHAR(38), Name VARCHAR(41), Street VARCHAR(41), Street2 VARCHAR(41), "
     "City VARCHAR(30), State VARCHAR(2), Zip VARCHAR(12), Phone VARCHAR(16), PayorID VARCHAR(8), "
     "ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"Provider",
     "ID_Provider VARCHAR(38), Name VARCHAR(40), Street VARCHAR(40), City VARCHAR(30), "
     "State VARCHAR(2), Zip VARCHAR(12), Phone VARCHAR(16), NPINumber VARCHAR(10), PIN "
     "VARCHAR(17), "
     "TaxID VARCHAR(15), TaxIDType SMALLINT, MiscEntry1 VARCHAR(100), PO_Box_Checks VARCHAR(1), "
     "PO_Street VARCHAR(28), PO_City VARCHAR(16), PO_State VARCHAR(2), PO_Zip VARCHAR(10), "
     "ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"RefProvider",
     "ID_RefProvider VARCHAR(38), Name VARCHAR(26), Street VARCHAR(40), City VARCHAR(30), "
     "State VARCHAR(2), Zip VARCHAR(12), Phone VARCHAR(16), NPINumber VARCHAR(10), "
     "NonNPICode VARCHAR(2), ID_Number VARCHAR(17), ProviderQualifier VARCHAR(2), "
     "ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"Diagnosis", "ID_Diagnosis VARCHAR(38), Code VARCHAR(16), Description VARCHAR(240), "
                  "ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"ProcedureCode", "ID_ProcedureCode VARCHAR(38), Code VARCHAR(16), Description VARCHAR(240), "
                      "Amount VARCHAR(12), ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"RenProvider",
     "ID_RenProvider VARCHAR(38), Name VARCHAR(40), NPINumber VARCHAR(10), NonNPICode VARCHAR(3), "
     "NonNPIID VARCHAR(13), ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"PlanProgram",
     "ID_PlanProgram VARCHAR(38), Name VARCHAR(50), Misc VARCHAR(100), ChangeUser VARCHAR(64), "
     "ChangeDate DATETIME"},
    {"Setting",
     "ID_Setting VARCHAR(38), FormType SMALLINT, TotalChargesType SMALLINT, PrintType SMALLINT, "
     "ShowWindow1 SMALLINT, ShowWindow3 SMALLINT, ShowWindow4 SMALLINT, ShowWindow5 SMALLINT, "
     "ShowWindow9 SMALLINT, BalanceDueType SMALLINT, ECHType SMALLINT, AssignmentType INTEGER, "
     "ProgPassword VARCHAR(255), ID_ClaimDefault VARCHAR(38), Name_33 VARCHAR(40), "
     "Street_33 VARCHAR(40), City_33 VARCHAR(30), State_33 VARCHAR(2), Zip_33 VARCHAR(12), "
     "Phone_33 VARCHAR(16), NPINumber_33 VARCHAR(10), NonNPIID_33 VARCHAR(17), TaxID VARCHAR(15), "
     "TaxIDType SMALLINT, ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"Events",
     "ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, Type INTEGER, Caption VARCHAR(255), "
     "Location VARCHAR(255), Message TEXT, Start DATETIME, Finish DATETIME, ActualStart DATETIME, "
     "ActualFinish DATETIME, Options INTEGER, State INTEGER, LabelColor INTEGER, "
     "RecurrenceIndex INTEGER, RecurrenceInfo BLOB, ReminderDate DATETIME, "
     "ReminderMinutes INTEGER, RessourceID INTEGER, TaskCompleteField INTEGER, "
     "TaskIndexField INTEGER, TaskStatusField INTEGER, TaskLinksField BLOB, "
     "SyncIDField VARCHAR(255)"},
    {"Physicians",
     "ID VARCHAR(38), Name VARCHAR(200), ImageIndex INTEGER, FontColor VARCHAR(20), "
     "ResourceID INTEGER PRIMARY KEY AUTOINCREMENT, WorkStart VARCHAR(20), WorkFinish VARCHAR(20), "
     "WorkDays VARCHAR(255), ChangeUser VARCHAR(55), ChangeDate DATETIME"},
    {"Scheduler",
     "ColCount INTEGER, RowCount INTEGER, Position INTEGER, ViewType VARCHAR(20), "
     "DateNavigator BOOLEAN, ControlBox BOOLEAN, AllDayContainer BOOLEAN, "
     "AlwaysShowEventTime BOOLEAN, WorkTimeOnly BOOLEAN, DisplayMinutes BOOLEAN, "
     "DayHeader BOOLEAN, ShowEvents BOOLEAN, ScrollBar INTEGER, Height INTEGER, "
     "Week_CompressWeekEnd BOOLEAN, SingleColumn BOOLEAN, Week_HideWeekEnds BOOLEAN, "
     "Month_CompressWeekEnd BOOLEAN, Month_HideWeekEnds BOOLEAN, TG_WorkTimeOnly BOOLEAN, "
     "Year_AllDayEventOnly BOOLEAN, GroupBy INTEGER, SharingEvents BOOLEAN, "
     "PhysicianPerPage INTEGER, RulerTimeScale INTEGER, ShowMinute BOOLEAN, "
     "ShowWorkTimeOnly BOOLEAN, WorkStart TIME, WorkFinish TIME, WorkDayMonday BOOLEAN, "
     "WorkDayTuesday BOOLEAN, WorkDayWednesday BOOLEAN, WorkDayThursday BOOLEAN, "
     "WorkDayFriday BOOLEAN, WorkDaySaturday BOOLEAN, WorkDaySunday BOOLEAN, "
     "EventLabel0 VARCHAR(50), EventLabel1 VARCHAR(50), EventLabel2 VARCHAR(50), "
     "EventLabel3 VARCHAR(50), EventLabel4 VARCHAR(50), EventLabel5 VARCHAR(50), "
     "EventLabel6 VARCHAR(50), EventLabel7 VARCHAR(50), EventLabel8 VARCHAR(50), "
     "EventLabel9 VARCHAR(50), EventShowAs0 VARCHAR(50), EventShowAs1 VARCHAR(50), "
     "EventShowAs2 VARCHAR(50), EventShowAs3 VARCHAR(50), DefaultTimeSpan VARCHAR(10), "
     "QuickMemo TEXT"},
    {"CustomEventMessage",
     "ID VARCHAR(38), Message VARCHAR(255), ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"PlaceOfService", "ID VARCHAR(38), Code VARCHAR(4), Name VARCHAR(100), Description TEXT, "
                       "ChangeUser VARCHAR(64), ChangeDate DATETIME"},
    {"Version", "Version_ID VARCHAR(20)"},
    {"Code", "CodeName VARCHAR(40), CodeValueInt INTEGER, CodeValueAlpha VARCHAR(10), "
             "CodeDesc VARCHAR(100), CODEORDER INTEGER"},
    {"State", "StateAbbr VARCHAR(2)"},
};

// Unique key indexes (the engine's "PrimaryKey" index of each record table) and lookups.
const char* const kIndexes[] = {
    "CREATE UNIQUE INDEX Claim_PrimaryKey ON Claim (ID_Claim)",
    "CREATE INDEX Claim_ServiceDate ON Claim (ServiceDate)",
    "CREATE INDEX Claim_Patient ON Claim (ID_Patient)",
    "CREATE UNIQUE INDEX ClaimDefault_PrimaryKey ON ClaimDefault (ID_ClaimDefault)",
    "CREATE UNIQUE INDEX Patient_PrimaryKey ON Patient (ID_Patient)",
    "CREATE INDEX Patient_Name ON Patient (Pt_Name)",
    "CREATE UNIQUE INDEX Facility_PrimaryKey ON Facility (ID_Facility)",
    "CREATE UNIQUE INDEX Insurance_PrimaryKey ON Insurance (ID_Insurance)",
    "CREATE UNIQUE INDEX Provider_PrimaryKey ON Provider (ID_Provider)",
    "CREATE UNIQUE INDEX RefProvider_PrimaryKey ON RefProvider (ID_RefProvider)",
    "CREATE UNIQUE INDEX Diagnosis_PrimaryKey ON Diagnosis (ID_Diagnosis)",
    "CREATE INDEX Diagnosis_Code ON Diagnosis (Code)",
    "CREATE UNIQUE INDEX ProcedureCode_PrimaryKey ON ProcedureCode (ID_ProcedureCode)",
    "CREATE INDEX ProcedureCode_Code ON ProcedureCode (Code)",
    "CREATE UNIQUE INDEX RenProvider_PrimaryKey ON RenProvider (ID_RenProvider)",
    "CREATE UNIQUE INDEX PlanProgram_PrimaryKey ON PlanProgram (ID_PlanProgram)",
    "CREATE UNIQUE INDEX Setting_PrimaryKey ON Setting (ID_Setting)",
    "CREATE UNIQUE INDEX Physicians_ID ON Physicians (ID)",
    "CREATE UNIQUE INDEX CustomEventMessage_PrimaryKey ON CustomEventMessage (ID)",
    "CREATE UNIQUE INDEX PlaceOfService_PrimaryKey ON PlaceOfService (ID)",
    "CREATE INDEX Code_Name ON Code (CodeName, CODEORDER)",
    "CREATE INDEX Events_Range ON Events (ActualStart, ActualFinish)",
};

} // namespace

// The first 17 names, Claim to CustomEventMessage, are the ones PracticeTables counts, so a name
// inserted among them would push CustomEventMessage out of the backup. The list is wider than what
// createTables makes: DiagnosisICD10 and ScrubMaster are named here but are not among its tables.
QStringList tableNames() {
    return {QStringLiteral("Claim"),
            QStringLiteral("Patient"),
            QStringLiteral("Facility"),
            QStringLiteral("Insurance"),
            QStringLiteral("Provider"),
            QStringLiteral("RefProvider"),
            QStringLiteral("Diagnosis"),
            QStringLiteral("DiagnosisICD10"),
            QStringLiteral("ProcedureCode"),
            QStringLiteral("RenProvider"),
            QStringLiteral("PlanProgram"),
            QStringLiteral("ClaimDefault"),
            QStringLiteral("Setting"),
            QStringLiteral("Events"),
            QStringLiteral("Physicians"),
            QStringLiteral("Scheduler"),
            QStringLiteral("CustomEventMessage"),
            QStringLiteral("PlaceOfService"),
            QStringLiteral("Version"),
            QStringLiteral("Code"),
            QStringLiteral("State"),
            QStringLiteral("ScrubMaster")};
}

namespace {

// Makes the whole base set in dependency order: server helpers, tables, indexes, rows. It opens no
// transaction itself and uses plain CREATE TABLE, so the caller must hold one and the tables must
// not exist yet. Both ways in, createBase and ensureTable, take the exclusive lock first and
// commit only after the last shipped row.
void createTables(MainDB& db) {
    // Sorting without regard to case ("COLLATE NOCASE" of the lists) has to be made on the
    // server: a collation that compares letters only (ICU, strength 2).
    if (db.isServer())
        db.exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = "
                               "'und-u-ks-level2', deterministic = false)"));
    if (db.isServer())
        db.exec(SqlDialect::numberFunction());
    // The claim tables are made apart from kTables because their columns are computed. The flag is
    // false here and true for ClaimDefault, which alone carries the template name.
    db.exec(QStringLiteral("CREATE TABLE Claim (%1)")
                .arg(claimColumnsSql(QStringLiteral("ID_Claim"), false)));
    db.exec(QStringLiteral("CREATE TABLE ClaimDefault (%1)")
                .arg(claimColumnsSql(QStringLiteral("ID_ClaimDefault"), true)));
    for (const auto& t : kTables)
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(QLatin1String(t.name), QLatin1String(t.columns)));
    // Indexes name columns of Claim, ClaimDefault and the kTables entries alike, so they can be
    // made only after all of those exist. Being in place before the shipped rows, the unique ones
    // also check those rows as they go in.
    for (const char* sql : kIndexes)
        db.exec(QLatin1String(sql));
    // db is told about the new tables before SeedRows writes into them, still inside the caller's
    // transaction.
    db.schemaChanged();
    SeedRows::insertAll(db);
}

// Kept apart from createTables so that ensureTable can make this table alone, in a database whose
// other tables are already there. It has the signature ensureTable expects of a maker, and like
// createTables it leaves the transaction to the caller.
void createScrubMaster(MainDB& db) {
    // The parenthesis opened in the first piece closes in the last, so the six pieces form one
    // statement and their order matters.
    db.exec(QStringList{QStringLiteral("CREATE TABLE ScrubMaster (ID_Claim_Master Varchar(50),"),
                        QStringLiteral("DoS Varchar(50),"),
                        QStringLiteral("PatientName Varchar(50),"),
                        QStringLiteral("Amount Varchar(50),"), QStringLiteral("Field VarChar(10),"),
                        QStringLiteral("Description Varchar(200))")});
    db.schemaChanged();
}

// Runs make when the table is missing. Several copies of the program may open a new file at
// once: the look is repeated once the database is held exclusively, so only one makes it.
void ensureTable(MainDB& db, const QString& table, void (*make)(MainDB&)) {
    // The usual case, a table that is already there, ends here without taking the exclusive lock,
    // so an ordinary start does not hold up other copies.
    if (db.tableExists(table))
        return;
    Transaction tx(db, MainDB::Lock::Exclusive);
    // Another copy may have made the table between the first look and the lock, so db is told of a
    // schema change before it looks again. Say copies A and B both miss Claim: A gets the lock,
    // makes it and commits; B then gets the lock, finds Claim and skips make.
    db.schemaChanged();
    if (!db.tableExists(table))
        make(db);
    tx.commit();
    db.schemaChanged();
}

} // namespace

// Makes the base without looking first, so it needs a database that has none of these tables;
// openAndPrepare takes the checked way through ensureTable instead.
void createBase(MainDB& db) {
    Transaction tx(db, MainDB::Lock::Exclusive);
    createTables(db);
    tx.commit();
}

QString openAndPrepare(MainDB& db, const QString& path, bool createIfMissing,
                       bool emptyScrubMaster) {
    // Server paths name no local file and skip this test. For a file, the error comes before
    // openOrCreate, so a mistyped path does not leave a new database behind.
    if (!MainDB::isServerPath(path) && !QFileInfo::exists(path) && !createIfMissing)
        throw DbError(QStringLiteral("Database not found: %1").arg(path));
    db.openOrCreate(path);
    try {
        // Done straight after opening, before ensureTable can begin a transaction or write
        // anything.
        Journal::set(db, Journal::forPath(path));
        // Claim stands for the whole base set. createTables makes all of it in one transaction, so
        // finding Claim means the other base tables were committed with it.
        ensureTable(db, QStringLiteral("Claim"), createTables);
        const QString version = Upgrades::run(db);
        // Comes after the upgrades, so the row is checked and written in the Setting table as they
        // leave it.
        SettingsRow(db).ensureExists();
        ensureTable(db, QStringLiteral("ScrubMaster"), createScrubMaster);
        // Emptying an empty table would still write and sync the database file at every start.
        if (emptyScrubMaster &&
            db.scalar(QStringLiteral("Select 1 From ScrubMaster Limit 1")).isValid())
            db.exec(QStringLiteral("Delete From ScrubMaster"));
        return version;
    } catch (...) {
        // Whatever failed after the open, the caller gets a closed database. The bare throw passes
        // on the same exception with its type and text unchanged.
        db.close();
        throw;
    }
}

// For a database that is already open, it gives a findings table with no rows. The table is made
// in its own transaction by ensureTable, and the delete follows after that commit. The probe asks
// for a single row, so its cost does not grow with the number of findings.
void prepareScrubMaster(MainDB& db) {
    ensureTable(db, QStringLiteral("ScrubMaster"), createScrubMaster);
    if (db.scalar(QStringLiteral("Select 1 From ScrubMaster Limit 1")).isValid())
        db.exec(QStringLiteral("Delete From ScrubMaster"));
}

} // namespace z6::Schema
