#include "TestSupport.h"
#include "data/BulkLoad.h"
#include "data/Keys.h"
#include "data/MainDB.h"
#include "data/Session.h"
#include "records/CodeImport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace z6;

Q_DECLARE_METATYPE(z6::CodeKind)

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Code, description (and amount for procedures) of every row, ordered by code then description.
QStringList stored(MainDB& db, CodeKind kind) {
    const bool procs = kind == CodeKind::Procedures;
    QStringList out;
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM %1 ORDER BY Code, Description")
                                      .arg(CodeImport::tableName(kind)))) {
        QString s = r.text(QStringLiteral("Code")) + QLatin1Char('|') +
                    r.text(QStringLiteral("Description"));
        if (procs)
            s += QLatin1Char('|') + r.text(QStringLiteral("Amount"));
        out << s;
    }
    return out;
}

void seedOldCodes(CodeKind kind) {
    const QStringList lines = {QStringLiteral("OLD1,First old code,1.00"),
                               QStringLiteral("OLD2,Second old code,2.00")};
    QCOMPARE(CodeImport::importLines(MainDB::instance(), kind, lines), 2);
}

} // namespace

class TestCodeImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Session::setUserName(QStringLiteral("tester")); }

    void diagnosisSplit_data();
    void diagnosisSplit();
    void procedureSplit_data();
    void procedureSplit();
    void readLines();
    void importRows_data();
    void importRows();
    void stampsAndKeys();
    void progress();
    void failureKeepsOldCodes_data();
    void failureKeepsOldCodes();
    void failureWhileStoringKeepsIndexes();
    void indexesAfterImport();
    void cli();
};

void TestCodeImport::diagnosisSplit_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "A00.0,Cholera" << QStringList{"A00.0", "Cholera"};
    QTest::newRow("quoted commas") << "A00.0,\"Cholera, due to Vibrio cholerae\""
                                   << QStringList{"A00.0", "Cholera, due to Vibrio cholerae"};
    QTest::newRow("doubled quote") << "\"A\"\"1\",x" << QStringList{"A\"1", "x"};
    QTest::newRow("spaces kept") << " A01 , Typhoid fever "
                                 << QStringList{" A01 ", " Typhoid fever "};
    QTest::newRow("header") << "Code,Description" << QStringList{"Code", "Description"};
    QTest::newRow("no comma") << "A02" << QStringList{"A02"};
    QTest::newRow("trailing comma") << "A03," << QStringList{"A03", ""};
    QTest::newRow("three fields") << "A04,desc," << QStringList{"A04", "desc", ""};
    QTest::newRow("empty middle") << "A05,,x" << QStringList{"A05", "", "x"};
    QTest::newRow("empty line") << "" << QStringList{};
    QTest::newRow("unclosed quote") << "A06,\"open, rest" << QStringList{"A06", "open, rest"};
}

void TestCodeImport::diagnosisSplit() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(CodeImport::splitDiagnosisLine(line), fields);
}

void TestCodeImport::procedureSplit_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // A space inside an unquoted description breaks the loose split: cut at the commas.
    QTest::newRow("space in description")
        << "99213,Office visit,65.00" << QStringList{"99213", "Office visit", "65.00"};
    QTest::newRow("quoted commas kept whole")
        << "99214,\"Visit, established\",80.00"
        << QStringList{"99214", "Visit, established", "80.00"};
    // The quoted description only stays whole while no unquoted field holds a space.
    QTest::newRow("quoted commas and a space elsewhere")
        << "99215,\"Visit, new\",Office call"
        << QStringList{"99215", "\"Visit", " new\"", "Office call"};
    QTest::newRow("two fields") << "99216,Consult" << QStringList{"99216", "Consult"};
    QTest::newRow("blanks around fields")
        << "  99217 , Consult ,\t12.50 " << QStringList{"99217", "Consult", "12.50"};
    QTest::newRow("spaces-only amount after a cut")
        << "99218,Office visit today,   " << QStringList{"99218", "Office visit today", "   "};
    QTest::newRow("header") << "Code,Description,Amount"
                            << QStringList{"Code", "Description", "Amount"};
    // The loose split gives three fields here too, but a word where the amount belongs.
    QTest::newRow("space in description, spaces-only amount")
        << "99213,Office visit,   " << QStringList{"99213", "Office visit", "   "};
    QTest::newRow("space in description, no amount")
        << "99213,Office visit," << QStringList{"99213", "Office visit", ""};
    QTest::newRow("no comma") << "99219" << QStringList{"99219"};
    QTest::newRow("no comma with space") << "99219 Visit" << QStringList{"99219 Visit"};
    QTest::newRow("trailing comma") << "99220,Visit," << QStringList{"99220", "Visit", ""};
    QTest::newRow("empty line") << "" << QStringList{};
}

void TestCodeImport::procedureSplit() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(CodeImport::splitProcedureLine(line), fields);
}

void TestCodeImport::readLines() {
    QTemporaryDir dir;
    const QString mixed = writeFile(dir, "mixed.csv",
                                    "\xEF\xBB\xBF"
                                    "A,1\r\nB,2\rC,3\n\nD,\xC3\xA9\n");
    QCOMPARE(CodeImport::readLines(mixed), (QStringList{"A,1", "B,2", "C,3", "", "D,\u00e9"}));
    // Not UTF-8: read in the single-byte code page.
    const QString latin = writeFile(dir, "latin.csv", "E,caf\xE9");
    QCOMPARE(CodeImport::readLines(latin), QStringList{"E,caf\u00e9"});
}

void TestCodeImport::importRows_data() {
    QTest::addColumn<CodeKind>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    const QByteArray diagnosis = "Code,Description\n"
                                 "A00.0,\"Cholera, due to Vibrio cholerae\"\n"
                                 "  A01.0 ,  Typhoid fever  \n"
                                 "A02\n"
                                 "A03,\n"
                                 "\n";
    const QStringList diagnosisRows = {"A00.0|Cholera, due to Vibrio cholerae",
                                       "A01.0|Typhoid fever", "Code|Description"};
    QTest::newRow("icd9") << CodeKind::Icd9 << diagnosis << diagnosisRows;
    QTest::newRow("icd10") << CodeKind::Icd10 << diagnosis << diagnosisRows;
    // Two quoted fields with doubled quotes on one line, and text beyond ASCII.
    QTest::newRow("icd10 quotes and accents")
        << CodeKind::Icd10
        << QByteArray("\"A\"\"1\",\"Say \"\"hi\"\", twice\"\nB01,Caf\xC3\xA9 au lait\n")
        << QStringList{"A\"1|Say \"hi\", twice", "B01|Caf\u00e9 au lait"};
    QTest::newRow("icd10 single-byte file")
        << CodeKind::Icd10 << QByteArray("C01,Caf\xE9\r\nC02,\xC0 la carte")
        << QStringList{"C01|Caf\u00e9", "C02|\u00c0 la carte"};
    QTest::newRow("procedures") << CodeKind::Procedures
                                << QByteArray("Code,Description\r\n"
                                              "99213,Office visit,65.00\r\n"
                                              "99212,Office call,   \r\n"
                                              "99214,\"Visit, established\",80.00\r\n"
                                              "99216,Consult\r\n"
                                              "99218,Office visit today,   \r\n"
                                              "99219\r\n"
                                              "99220,,5.00\r\n")
                                << QStringList{"99212|Office call|",
                                               "99213|Office visit|65.00",
                                               "99214|Visit, established|80.00",
                                               "99216|Consult|0.00",
                                               "99218|Office visit today|",
                                               "Code|Description|0.00"};
}

void TestCodeImport::importRows() {
    QFETCH(CodeKind, kind);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    test::TempDatabase tmp;
    seedOldCodes(kind);
    QTemporaryDir dir;
    const int n = CodeImport::importFile(tmp.db(), kind, writeFile(dir, "codes.csv", file));
    QCOMPARE(n, int(rows.size()));
    QCOMPARE(stored(tmp.db(), kind), rows); // the old codes are gone
}

void TestCodeImport::stampsAndKeys() {
    test::TempDatabase tmp;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    CodeImport::importLines(tmp.db(), CodeKind::Procedures, {"1,a", "2,b", "3,c"});
    const auto rows = tmp.db().select("SELECT * FROM ProcedureCode");
    QCOMPARE(rows.size(), size_t(3));
    QSet<QString> keys;
    for (const Row& r : rows) {
        QVERIFY(isKey(r.text("ID_ProcedureCode")));
        keys.insert(r.text("ID_ProcedureCode"));
        QCOMPARE(r.text("ChangeUser"), QString("tester"));
        const QDateTime at = QDateTime::fromString(r.text("ChangeDate"), "yyyy-MM-dd HH:mm:ss");
        QVERIFY2(at.isValid() && at >= before.addSecs(-1), qPrintable(r.text("ChangeDate")));
    }
    QCOMPARE(keys.size(), 3);
}

void TestCodeImport::progress() {
    test::TempDatabase tmp;
    QList<QPair<int, int>> calls;
    CodeImport::importLines(tmp.db(), CodeKind::Icd10, {"Code,Description", "skipped", "B01,Pox"},
                            [&](int done, int total) {
                                calls.append({done, total});
                            });
    QCOMPARE(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}}));
}

void TestCodeImport::failureKeepsOldCodes_data() {
    QTest::addColumn<CodeKind>("kind");
    QTest::addColumn<QString>("fileName"); // empty: a path that does not exist
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << CodeKind::Icd9 << QString() << QByteArray() << "No such file";
    QTest::newRow("folder") << CodeKind::Icd10 << "." << QByteArray() << "it is a folder";
    QTest::newRow("empty file") << CodeKind::Icd10 << "empty.csv" << QByteArray()
                                << "holds no codes";
    QTest::newRow("no importable line")
        << CodeKind::Procedures << "codes.csv" << QByteArray("99213\n99214,\n") << "holds no codes";
    // Good lines before the bad one must not stay either.
    QTest::newRow("code too long") << CodeKind::Icd9 << "codes.csv"
                                   << QByteArray("A00,Cholera\nB00,Herpes\n12345678901234567,x\n")
                                   << "Line 3: the code \"12345678901234567\" is longer than 16";
    QTest::newRow("description too long")
        << CodeKind::Icd10 << "codes.csv" << ("A00,Cholera\nA01," + QByteArray(241, 'x'))
        << "Line 2: the description";
    QTest::newRow("amount too long")
        << CodeKind::Procedures << "codes.csv" << QByteArray("1,a,1.00\n2,b,1234567890.123\n")
        << "Line 2: the amount \"1234567890.123\" is longer than 12";
    // A word where the amount belongs is refused, and so is a header that names the columns.
    QTest::newRow("amount not money")
        << CodeKind::Procedures << "codes.csv" << QByteArray("1,a,1.00\n2,Office visit,ten\n")
        << "Line 2: the amount \"ten\" is not a money amount.";
    QTest::newRow("amount header")
        << CodeKind::Procedures << "codes.csv" << QByteArray("Code,Description,Amount\n1,a,1\n")
        << "Line 1: the amount \"Amount\" is not a money amount.";
}

void TestCodeImport::failureKeepsOldCodes() {
    QFETCH(CodeKind, kind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    seedOldCodes(kind);
    const QStringList before = stored(tmp.db(), kind);
    QTemporaryDir dir;
    QString path = dir.filePath("missing.csv");
    if (fileName == QLatin1String("."))
        path = dir.path();
    else if (!fileName.isEmpty())
        path = writeFile(dir, fileName, file);
    try {
        CodeImport::importFile(tmp.db(), kind, path);
        QFAIL("the import did not fail");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains("the current codes are kept"), qPrintable(e.message()));
    }
    QCOMPARE(tmp.db().transactionDepth(), 0);
    QCOMPARE(stored(tmp.db(), kind), before);
}

namespace {
// Name and definition of every index of a table, in name order.
QStringList indexesOf(MainDB& db, const QString& table) {
    QStringList out;
    for (const BulkLoad::Index& index : BulkLoad::indexes(db, table))
        out << index.name + QLatin1Char('|') + index.sql;
    out.sort();
    return out;
}
} // namespace

// The engine refuses a row half-way through the inserts: the old codes and the table's indexes
// (taken away while the table is filled) are all back.
void TestCodeImport::failureWhileStoringKeepsIndexes() {
    test::TempDatabase tmp;
    MainDB& db = tmp.db();
    seedOldCodes(CodeKind::Icd10);
    const QStringList indexes = indexesOf(db, "DiagnosisICD10");
    QCOMPARE(indexes.size(), 2);
    const QStringList before = stored(db, CodeKind::Icd10);
    test::refuseInserts(db, "refuse", "DiagnosisICD10", "refused by the engine", "BAD");
    QStringList lines;
    for (int i = 0; i < 250; ++i) // more than one batch of rows before the refused one
        lines << QStringLiteral("C%1,Code %1").arg(i);
    lines << "BAD,Refused";
    try {
        CodeImport::importLines(db, CodeKind::Icd10, lines);
        QFAIL("the import did not fail");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains("refused by the engine"), qPrintable(e.message()));
    }
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(stored(db, CodeKind::Icd10), before);
    QCOMPARE(indexesOf(db, "DiagnosisICD10"), indexes);
    // Still a working unique index: a second row with an existing key is refused.
    const QString key = db.scalar("SELECT ID_Diagnosis FROM DiagnosisICD10 LIMIT 1").toString();
    QVERIFY_THROWS_EXCEPTION(Error, db.exec("INSERT INTO DiagnosisICD10 (ID_Diagnosis, Code) "
                                            "VALUES (:k, 'X')",
                                            {{"k", key}}));
}

// A large import leaves the same indexes, holding every row, each with its own line's values.
void TestCodeImport::indexesAfterImport() {
    test::TempDatabase tmp;
    MainDB& db = tmp.db();
    const QStringList indexes = indexesOf(db, "DiagnosisICD10");
    QStringList lines;
    for (int i = 0; i < 1234; ++i)
        lines << QStringLiteral("K%1,Code number %1").arg(i, 4, 10, QLatin1Char('0'));
    QCOMPARE(CodeImport::importLines(db, CodeKind::Icd10, lines), 1234);
    QCOMPARE(indexesOf(db, "DiagnosisICD10"), indexes);
    if (!db.isServer()) // the file engine's own check of the rebuilt indexes
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(db.scalar("SELECT count(DISTINCT ID_Diagnosis) FROM DiagnosisICD10").toInt(), 1234);
    QCOMPARE(db.scalar("SELECT Description FROM DiagnosisICD10 WHERE Code = 'K0777'").toString(),
             QString("Code number 0777"));
    // Every row keeps its own line's description (no value slips to a neighbouring row).
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM DiagnosisICD10 WHERE Description = "
                       "'Code number ' || SUBSTR(Code, 2)")
                 .toInt(),
             1234);
}

void TestCodeImport::cli() {
    test::TempDatabase tmp;
    seedOldCodes(CodeKind::Icd10);
    tmp.db().close(); // the command opens the database itself
    QTemporaryDir dir;
    const QStringList dataDir = {"--data-dir", tmp.dataDir()};
    QByteArray out, err;

    const QString good = writeFile(dir, "icd10.csv", "A00,Cholera\nA01,\"Typhoid, paratyphoid\"\n");
    QCOMPARE(test::runCli(dataDir + QStringList{"import-codes", "icd10", good}, &out, &err), 0);
    QVERIFY2(out.contains("2 codes imported"), out.constData());
    QVERIFY(err.isEmpty());

    // A failed import: message on stderr, exit 1, the codes of the last import stay.
    const QString bad = writeFile(dir, "bad.csv", "B00,Herpes\n" + QByteArray(20, 'C') + ",x\n");
    QCOMPARE(test::runCli(dataDir + QStringList{"import-codes", "icd10", bad}, &out, &err), 1);
    QVERIFY2(err.contains("Line 2: the code"), err.constData());
    QVERIFY(out.isEmpty());
    QCOMPARE(test::runCli(dataDir + QStringList{"import-codes", "icd10", dir.filePath("none.csv")},
                          &out, &err),
             1);
    QVERIFY2(err.contains("No such file"), err.constData());

    QCOMPARE(test::runCli(dataDir + QStringList{"import-codes", "icd11", good}, &out, &err), 1);
    QVERIFY2(err.contains("usage"), err.constData());

    tmp.db().open(tmp.dbPath());
    QCOMPARE(stored(tmp.db(), CodeKind::Icd10),
             (QStringList{"A00|Cholera", "A01|Typhoid, paratyphoid"}));
}

QTEST_MAIN(TestCodeImport)
#include "tst_codeimport.moc"
