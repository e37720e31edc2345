// The editable code lists: ICD-9 and ICD-10 diagnosis codes and procedure codes. Opening, "Import
// Codes" from the toolbar and from the main window's File menu (file chosen, warning, progress,
// cancelled, failed), and what a pick hands to the claim.
//
// Pictures of the ICD-10 list go to $ZENTRIX6_SHOTS_DIR when it is set:
//   ZENTRIX6_SHOTS_DIR=/tmp/shots QT_QPA_PLATFORM=offscreen build/tests/records_tst_codescreens

#include "../app/AppTestSupport.h"
#include "FakeClaim.h"
#include "TestSupport.h"

#include "app/TfrmMain.h"
#include "data/DataFolder.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "data/Session.h"
#include "records/CodeImport.h"
#include "records/ui/TfrmCodeList.h"
#include "screens/FindPanel.h"
#include "screens/PickOpener.h"
#include "screens/RecordEditor.h"
#include "screens/SqlListModel.h"
#include "screens/WorkerRun.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <memory>

using namespace z6;
using test::FakeClaim;
using test::ScriptedPrompts;

Q_DECLARE_METATYPE(z6::CodeKind)
Q_DECLARE_METATYPE(z6::PickOpener::Edition)

namespace {

std::unique_ptr<TfrmCodeList> makeScreen(CodeKind kind) {
    std::unique_ptr<TfrmCodeList> s;
    switch (kind) {
    case CodeKind::Icd9:
        s = std::make_unique<TfrmDiagnosis>();
        break;
    case CodeKind::Icd10:
        s = std::make_unique<TfrmDiagnosisICD10>();
        break;
    case CodeKind::Procedures:
        s = std::make_unique<TfrmProcedure>();
        break;
    }
    s->prepare();
    return s;
}

// Code|Description(|Amount) of every stored row, by code.
QStringList stored(CodeKind kind) {
    QStringList out;
    for (const Row& r : MainDB::instance().select(
             QStringLiteral("SELECT * FROM %1 ORDER BY Code").arg(CodeImport::tableName(kind)))) {
        QString s = r.text(QStringLiteral("Code")) + QLatin1Char('|') +
                    r.text(QStringLiteral("Description"));
        if (kind == CodeKind::Procedures)
            s += QLatin1Char('|') + r.text(QStringLiteral("Amount"));
        out << s;
    }
    return out;
}

const QStringList kOldLines = {QStringLiteral("OLD1,First old code,10.00"),
                               QStringLiteral("OLD2,Second old code,20.00"),
                               QStringLiteral("OLD3,Third old code,30.00")};

void seedOldCodes() {
    for (CodeKind k : {CodeKind::Icd9, CodeKind::Icd10, CodeKind::Procedures})
        CodeImport::importLines(MainDB::instance(), k, kOldLines);
}

QStringList oldCodes(CodeKind kind) {
    if (kind == CodeKind::Procedures)
        return {QStringLiteral("OLD1|First old code|10.00"),
                QStringLiteral("OLD2|Second old code|20.00"),
                QStringLiteral("OLD3|Third old code|30.00")};
    return {QStringLiteral("OLD1|First old code"), QStringLiteral("OLD2|Second old code"),
            QStringLiteral("OLD3|Third old code")};
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList gridCaptions(const TfrmCodeList& s) {
    QStringList out;
    const QHeaderView* h = s.grid()->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            out << s.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

QStringList findColumns(const TfrmCodeList& s) {
    QStringList out;
    for (int i = 0; i < s.findPanel()->columnBox()->count(); ++i)
        out << s.findPanel()->columnBox()->itemText(i);
    return out;
}

QStringList detailLabels(const TfrmCodeList& s) {
    QStringList out;
    for (const QLabel* l : s.detailPane()->findChildren<QLabel*>())
        out << l->text();
    return out;
}

bool progressWindowShown() {
    return WorkerRun::progressWindow() && WorkerRun::progressWindow()->isVisible();
}

// What the import showed while it ran on its worker: sampled from the window thread, whose
// timers keep firing during the run.
struct ImportWatch {
    QStringList captions, operations;
    QList<int> maximums;
    int samples = 0;
    bool waitCursor = true;
    QImage shot;
    QTimer timer;

    void start() {
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget* p = WorkerRun::progressWindow();
            if (!p || !p->isVisible())
                return;
            ++samples;
            captions << p->windowTitle();
            if (auto* label = p->findChild<QLabel*>())
                operations << label->text();
            if (auto* bar = p->findChild<QProgressBar*>())
                maximums << bar->maximum();
            const QCursor* c = QApplication::overrideCursor();
            waitCursor = waitCursor && c && c->shape() == Qt::WaitCursor;
            if (shot.isNull())
                shot = p->grab().toImage();
        });
        timer.start();
    }
};

} // namespace

class TstCodeScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_db;
    QTemporaryDir m_files;

private Q_SLOTS:
    void init() {
        if (QLatin1String(QTest::currentTestFunction()) == QLatin1String("fileMenuImports"))
            return; // the main window makes its own data folder
        m_db = std::make_unique<test::TempDatabase>();
        seedOldCodes();
    }
    void cleanup() {
        if (m_db) {
            m_db.reset();
        } else {
            MainDB::instance().close();
            DataFolder::setPath({});
        }
    }

    void opening_data() {
        QTest::addColumn<CodeKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("details");
        QTest::newRow("icd9") << CodeKind::Icd9 << "ICD9 Diagnosis"
                              << QStringList{"Code", "Description"}
                              << QStringList{"Code", "Description", "Changed By", "Date"};
        QTest::newRow("icd10") << CodeKind::Icd10 << "ICD10 Diagnosis"
                               << QStringList{"Code", "Description"}
                               << QStringList{"Code", "Description", "Changed By", "Date"};
        QTest::newRow("procedures")
            << CodeKind::Procedures << "Procedures" << QStringList{"Code", "Description", "Amount"}
            << QStringList{"Code", "Description", "Amount", "Changed By", "Date"};
    }
    void opening() {
        QFETCH(CodeKind, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, details);
        auto s = makeScreen(kind);
        QCOMPARE(s->windowTitle(), caption);
        QCOMPARE(gridCaptions(*s), columns);
        QCOMPARE(findColumns(*s), columns);
        QCOMPARE(s->findPanel()->column(), QStringLiteral("Description"));
        QCOMPARE(detailLabels(*s), details);
        QCOMPARE(s->visibleActions(),
                 actBits(Act::FileNew, Act::EditDelete, Act::EditEdit, Act::EditCommit,
                         Act::EditCancel, Act::EditCut, Act::EditCopy, Act::EditPaste,
                         Act::FileExit, Act::FileImportCodes));
        QVERIFY(s->ownToolbar()->actions().contains(s->action(Act::FileImportCodes)));
        QCOMPARE(s->action(Act::FileImportCodes)->text(), QStringLiteral("Import Codes"));
        QVERIFY(s->isActionEnabled(Act::FileImportCodes));
        // The list is in code order and shows its first row.
        QCOMPARE(s->model()->rowCount(), 3);
        QCOMPARE(s->model()->rowValues(0).text(QStringLiteral("Code")), QStringLiteral("OLD1"));
        QCOMPARE(s->currentRow(), 0);
        QCOMPARE(s->codeBox()->text(), QStringLiteral("OLD1"));
        QCOMPARE(s->descriptionBox()->text(), QStringLiteral("First old code"));
        QCOMPARE(s->amountBox() != nullptr, kind == CodeKind::Procedures);
        if (s->amountBox())
            QCOMPARE(s->amountBox()->text(), QStringLiteral("10.00"));

        // New focuses the code; the row is stored with a key and the audit stamp; import waits
        // while a row is typed.
        s->show();
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        QVERIFY(s->runAction(Act::FileNew));
        QVERIFY(s->codeBox()->hasFocus());
        QVERIFY(!s->isActionEnabled(Act::FileImportCodes));
        QTest::keyClicks(s->codeBox(), QStringLiteral("NEW9"));
        s->descriptionBox()->setFocus();
        QTest::keyClicks(s->descriptionBox(), QStringLiteral("Typed code"));
        QVERIFY(s->runAction(Act::EditCommit));
        QVERIFY(s->isActionEnabled(Act::FileImportCodes));
        const QStringList rows = stored(kind);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.filter(QStringLiteral("NEW9|Typed code")).size(), 1);
        const auto row = MainDB::instance().select(
            QStringLiteral("SELECT * FROM %1 WHERE Code = :c").arg(CodeImport::tableName(kind)),
            {{QStringLiteral("c"), QStringLiteral("NEW9")}});
        QCOMPARE(int(row.size()), 1);
        QCOMPARE(row.front().text(QStringLiteral("ChangeUser")), QStringLiteral("tester"));
        QCOMPARE(row.front().valueAt(0).toString().size(), 38);
    }

    void importReplacesTheCodes_data() {
        QTest::addColumn<CodeKind>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("operation");
        const QByteArray diagnosis = "Code,Description\r\n"
                                     "B20,\"HIV disease, unspecified\"\r\n"
                                     "A00,Cholera\r\n"
                                     "NOCOMMA\r\n";
        QTest::newRow("icd9") << CodeKind::Icd9 << diagnosis
                              << QStringList{"A00|Cholera", "B20|HIV disease, unspecified",
                                             "Code|Description"}
                              << "Warning!  This will delete all current ICD9 Diagnosis Codes "
                                 "and replace them with the codes in "
                              << "Loading ICD9 Diagnosis Codes";
        QTest::newRow("icd10") << CodeKind::Icd10 << diagnosis
                               << QStringList{"A00|Cholera", "B20|HIV disease, unspecified",
                                              "Code|Description"}
                               << "Warning!  This will delete all current ICD10 Diagnosis Codes "
                                  "and replace them with the codes in "
                               << "Loading ICD10 Diagnosis Codes";
        QTest::newRow("procedures")
            << CodeKind::Procedures
            << QByteArray("99213,Office visit,65.00\n97110,Therapeutic exercise\n97140,Manual, 1\n")
            << QStringList{"97110|Therapeutic exercise|0.00", "97140|Manual|1",
                           "99213|Office visit|65.00"}
            << "Warning!  This will delete all current Procedure Codes and replace them with the "
               "codes in "
            << "Loading Procedure Codes";
    }
    void importReplacesTheCodes() {
        QFETCH(CodeKind, kind);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QString, warning);
        QFETCH(QString, operation);
        const QString path = writeFile(m_files.filePath(QStringLiteral("codes.csv")), file);
        const int lineCount = int(file.count('\n'));

        auto s = makeScreen(kind);
        // A find in force and a row other than the first: both go with the import.
        s->findPanel()->lookFor()->setText(QStringLiteral("old"));
        s->findNow();
        s->grid()->setCurrentIndex(s->model()->index(2, 0));
        QCOMPARE(s->codeBox()->text(), QStringLiteral("OLD3"));

        ScriptedPrompts prompts;
        prompts.files.push_back(path);
        prompts.answers.push_back(QMessageBox::Ok);
        ImportWatch watch;
        watch.start();
        QVERIFY(s->runAction(Act::FileImportCodes));

        QCOMPARE(prompts.filters, QStringList{CodeImport::fileDialogFilter()});
        QCOMPARE(prompts.asked,
                 QStringList{warning +
                             QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                             QLatin1Char('.')});
        QVERIFY(prompts.told.isEmpty());
        QCOMPARE(stored(kind), expected);

        // The progress window, with the operation and the wait cursor, while the run was on.
        for (int i = 0; i < watch.samples; ++i) {
            QCOMPARE(watch.captions[i], QStringLiteral("Progress"));
            QCOMPARE(watch.operations.value(i), operation);
            // Busy until the run knows its size, then the file's lines.
            QVERIFY(watch.maximums.value(i) == 0 || watch.maximums.value(i) == lineCount);
        }
        QVERIFY(watch.waitCursor);
        QVERIFY(!progressWindowShown());
        QVERIFY(!QApplication::overrideCursor());

        // The whole new list, on its first row.
        QVERIFY(s->findPanel()->lookFor()->text().isEmpty());
        QCOMPARE(s->model()->rowCount(), expected.size());
        QCOMPARE(s->currentRow(), 0);
        const QString first = expected.first().section(QLatin1Char('|'), 0, 0);
        QCOMPARE(s->model()->rowValues(0).text(QStringLiteral("Code")), first);
        QCOMPARE(s->codeBox()->text(), first);
        QCOMPARE(s->editor()->key(), s->model()->keyOf(0));
        QVERIFY(s->isActionEnabled(Act::EditDelete));
        QVERIFY(s->isActionEnabled(Act::FileImportCodes));
    }

    void importCancelled_data() {
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<int>("warnings");
        QTest::newRow("file dialog") << false << 0;
        QTest::newRow("warning") << true << 1;
    }
    void importCancelled() {
        QFETCH(bool, chooseFile);
        QFETCH(int, warnings);
        const QString path =
            writeFile(m_files.filePath(QStringLiteral("new.csv")), "N1,New code\n");
        auto s = makeScreen(CodeKind::Icd10);
        s->grid()->setCurrentIndex(s->model()->index(1, 0));
        ScriptedPrompts prompts;
        if (chooseFile)
            prompts.files.push_back(path);
        prompts.answers.push_back(QMessageBox::Cancel);
        QVERIFY(s->runAction(Act::FileImportCodes));
        QCOMPARE(prompts.filters.size(), 1);
        QCOMPARE(prompts.asked.size(), warnings);
        QCOMPARE(stored(CodeKind::Icd10), oldCodes(CodeKind::Icd10));
        QCOMPARE(s->currentRow(), 1);
        QVERIFY(!progressWindowShown());
    }

    void importFailureKeepsTheCodes_data() {
        QTest::addColumn<CodeKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("missing file") << CodeKind::Icd9 << "missing.csv" << QByteArray();
        QTest::newRow("folder") << CodeKind::Icd10 << "." << QByteArray();
        QTest::newRow("code too wide")
            << CodeKind::Icd10 << "wide.csv"
            << QByteArray("A00,Cholera\nA0123456789012345678,Far too wide a code\n");
        QTest::newRow("no codes") << CodeKind::Procedures << "empty.csv" << QByteArray("\n\n");
    }
    void importFailureKeepsTheCodes() {
        QFETCH(CodeKind, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        const QString path = m_files.filePath(name);
        if (!file.isEmpty() || name == QLatin1String("empty.csv"))
            writeFile(path, file);
        auto s = makeScreen(kind);
        s->grid()->setCurrentIndex(s->model()->index(1, 0));
        ScriptedPrompts prompts;
        prompts.files.push_back(path);
        prompts.answers.push_back(QMessageBox::Ok);
        QVERIFY(!s->runAction(Act::FileImportCodes));
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY(!prompts.told.first().isEmpty());
        QCOMPARE(stored(kind), oldCodes(kind));
        QVERIFY(!progressWindowShown());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(s->model()->rowCount(), 3);
        QCOMPARE(s->codeBox()->text(), QStringLiteral("OLD2"));
        QVERIFY(s->isActionEnabled(Act::FileImportCodes));
    }

    void diagnosisPick_data() {
        QTest::addColumn<CodeKind>("kind");
        QTest::addColumn<PickOpener::Edition>("edition");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("lookFor");
        QTest::addColumn<QString>("written"); // the column the pick writes to (none: empty)
        QTest::addColumn<QString>("picked");
        using E = PickOpener::Edition;
        QTest::newRow("08/05 box 2") << CodeKind::Icd9 << E::Form0805 << "2"
                                     << "OLD2"
                                     << "OLD2"
                                     << "edt_21_2"
                                     << "OLD2";
        QTest::newRow("08/05 box 4, blank") << CodeKind::Icd9 << E::Form0805 << "4"
                                            << "  "
                                            << ""
                                            << "edt_21_4"
                                            << "OLD3";
        QTest::newRow("08/05 has no box e") << CodeKind::Icd9 << E::Form0805 << "e"
                                            << "OLD2"
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("02/12 box 1") << CodeKind::Icd10 << E::Form0212 << "1"
                                     << " old2 "
                                     << "old2"
                                     << "edt_21_1"
                                     << "OLD2";
        QTest::newRow("02/12 box l") << CodeKind::Icd10 << E::Form0212 << "l"
                                     << "OLD2"
                                     << "OLD2"
                                     << "edt_21_l"
                                     << "OLD2";
        QTest::newRow("02/12 no box") << CodeKind::Icd10 << E::Form0212 << ""
                                      << "OLD2"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("02/12 has no box m") << CodeKind::Icd9 << E::Form0212 << "m"
                                            << "OLD2"
                                            << ""
                                            << ""
                                            << "";
    }
    void diagnosisPick() {
        QFETCH(CodeKind, kind);
        QFETCH(PickOpener::Edition, edition);
        QFETCH(QString, box);
        QFETCH(QString, boxText);
        QFETCH(QString, lookFor);
        QFETCH(QString, written);
        QFETCH(QString, picked);
        QWidget owner;
        FakeClaim claim;
        claim.edition = edition;
        claim.diagnosisBox = box;
        claim.boxes.insert(QStringLiteral("edt_21_") + box, boxText);
        const auto before = claim.boxes;

        QPointer<TfrmCodeList> list = makeScreen(kind).release();
        list->showFloatingList(&owner, &claim, QString());
        QCOMPARE(list->findPanel()->column(), QStringLiteral("Code"));
        QCOMPARE(list->findPanel()->lookFor()->text(), lookFor);
        const int rows = lookFor.isEmpty() ? 3 : 1;
        QCOMPARE(list->model()->rowCount(), rows);
        // The find box keeps the focus: typing refines the find, never picks a row.
        QCOMPARE(list->focusWidget(), list->findPanel()->lookFor());

        // The last listed code is picked.
        list->grid()->setCurrentIndex(list->model()->index(rows - 1, 0));
        QVERIFY(list->pickCurrentRow());
        if (written.isEmpty()) {
            QCOMPARE(claim.boxes, before);
        } else {
            QCOMPARE(claim.boxes.value(written), picked);
            QCOMPARE(claim.boxes.size(), before.size());
        }
        QTRY_VERIFY(list.isNull());
    }

    void procedurePick_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("code");
        QTest::newRow("line 3") << 3 << "OLD2";
        QTest::newRow("line 6") << 6 << "";
        QTest::newRow("no line") << 0 << "OLD2";
        QTest::newRow("line 7") << 7 << "OLD2";
    }
    void procedurePick() {
        QFETCH(int, line);
        QFETCH(QString, code);
        QWidget owner;
        FakeClaim claim;
        claim.line = line;
        claim.boxes.insert(QStringLiteral("edt_24d_%1").arg(line), code);
        claim.boxes.insert(QStringLiteral("edt_24f_%1").arg(line), QStringLiteral("1.00"));
        const auto before = claim.boxes;
        const bool current = line >= 1 && line <= 6;

        QPointer<TfrmCodeList> list = makeScreen(CodeKind::Procedures).release();
        list->showFloatingList(&owner, &claim, QString());
        QCOMPARE(list->findPanel()->column(), QStringLiteral("Code"));
        QCOMPARE(list->findPanel()->lookFor()->text(), current ? code : QString());
        QCOMPARE(list->model()->rowCount(), current && !code.isEmpty() ? 1 : 3);
        // Picks OLD2 (the found row, or the second of the whole list).
        list->grid()->setCurrentIndex(
            list->model()->index(list->model()->rowCount() == 1 ? 0 : 1, 0));
        QVERIFY(list->pickCurrentRow());
        if (current) {
            QCOMPARE(claim.boxes.value(QStringLiteral("edt_24d_%1").arg(line)),
                     QStringLiteral("OLD2"));
            QCOMPARE(claim.boxes.value(QStringLiteral("edt_24f_%1").arg(line)),
                     QStringLiteral("20.00"));
            QCOMPARE(claim.boxes.size(), before.size());
        } else {
            QCOMPARE(claim.boxes, before);
        }
        QVERIFY(claim.editing);
        QTRY_VERIFY(list.isNull());
    }

    void fileMenuImports() {
        const QDir folder(m_files.filePath(QStringLiteral("main")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        DataFolder::setPath(folder.path());
        Session::setUserName(QStringLiteral("tester"));
        ScriptedPrompts prompts;
        {
            TfrmMain w{QString()};
            w.setStartOnShow(false);
            w.setGoodbyeDelay(0);
            w.setTerminator([](int) {});
            w.resize(1180, 780);
            w.show();
            QVERIFY(w.startUp());
            QAction* importEntry = nullptr;
            auto fileEntry = [&w]() -> QAction* {
                for (QAction* a : w.fileMenu()->actions())
                    if (a->objectName() == QLatin1String("actFileImportCodes"))
                        return a;
                return nullptr;
            };

            const std::vector<std::pair<int, const char*>> modules = {
                {7, "z6::TfrmDiagnosis"}, {8, "z6::TfrmProcedure"}, {20, "z6::TfrmDiagnosisICD10"}};
            for (const auto& [number, cls] : modules) {
                QVERIFY(w.openModule(number));
                QCOMPARE(w.dockedScreen()->metaObject()->className(), cls);
                importEntry = fileEntry();
                QVERIFY(importEntry);
                QCOMPARE(importEntry, w.dockedScreen()->action(Act::FileImportCodes));
                QVERIFY(importEntry->isVisible());
                QVERIFY(importEntry->isEnabled());
                QVERIFY(w.mainToolbar()->actions().contains(importEntry));
            }

            // The entry acts on the docked ICD-10 list.
            auto* list = qobject_cast<TfrmCodeList*>(w.dockedScreen());
            QVERIFY(list);
            const QString path = writeFile(folder.filePath(QStringLiteral("icd10.csv")),
                                           "A00.0,\"Cholera due to Vibrio cholerae 01, biovar "
                                           "cholerae\"\n"
                                           "A00.1,\"Cholera due to Vibrio cholerae 01, biovar "
                                           "eltor\"\n"
                                           "A00.9,\"Cholera, unspecified\"\n"
                                           "A01.00,\"Typhoid fever, unspecified\"\n"
                                           "A01.01,Typhoid meningitis\n"
                                           "A01.02,Typhoid fever with heart involvement\n"
                                           "A01.03,Typhoid pneumonia\n");
            prompts.files.push_back(path);
            prompts.answers.push_back(QMessageBox::Ok);
            const QString shots = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR");
            ImportWatch watch;
            watch.start();
            importEntry->trigger();
            const QImage progressShot = watch.shot;
            QVERIFY(prompts.told.isEmpty());
            QCOMPARE(prompts.asked.size(), 1);
            QCOMPARE(stored(CodeKind::Icd10).size(), 7);
            QCOMPARE(stored(CodeKind::Icd9).size(), 0);
            QCOMPARE(list->model()->rowCount(), 7);
            QCOMPARE(list->codeBox()->text(), QStringLiteral("A00.0"));
            QTest::qWait(50); // pending layout requests, as the event loop would run them
            if (!shots.isEmpty()) {
                QVERIFY(w.grab().save(QDir(shots).filePath(QStringLiteral("codes-icd10.png"))));
                QVERIFY(
                    progressShot.save(QDir(shots).filePath(QStringLiteral("codes-progress.png"))));
            }

            // Other screens have no such entry.
            QVERIFY(w.openModule(10));
            importEntry = fileEntry();
            QVERIFY(!importEntry || !importEntry->isVisible());
            QVERIFY(w.close());
        }
    }
};

QTEST_MAIN(TstCodeScreens)
#include "tst_codescreens.moc"
