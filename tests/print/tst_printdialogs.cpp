// The alignment dialog, the print dialog's choices and its PDF run, and the pdf command.
#include "PdfWords.h"
#include "TestSupport.h"
#include "claims/ClaimJson.h"
#include "data/DataFolder.h"
#include "data/SettingsRow.h"
#include "print/PrintSession.h"
#include "print/ui/TdlgHCFASettings.h"
#include "print/ui/TdlgPrintCMS1500.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinterInfo>
#include <QtTest>

using namespace z6;
using namespace z6::print;

namespace {

// Looks the button up by object name. A wrong name ends the whole test program through qFatal, so
// callers can click the result without a null check.
QPushButton* button(QWidget* dlg, const QString& name) {
    auto* b = dlg->findChild<QPushButton*>(name);
    if (!b)
        qFatal("no button %s", qPrintable(name));
    return b;
}

// The path is joined at compile time, so ZENTRIX6_SOURCE_DIR must expand to a string literal.
QString sampleClaim() {
    QFile f(QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/print/data/sample-claim.json"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Runs pdfinfo for up to 30 seconds and reads the number after "Pages:". When the tool is missing
// or prints no such line the result is -1, which matches none of the expected counts.
int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Drives the real dialogs without a user: buttons are clicked by object name, and the ask and show
// callbacks of a dialog are replaced so that no modal window stops the run. Results are then read
// back from the settings file, from the PDF through pdfinfo and test::pdfWords, or from the exit
// code and output of the command. PrintSession is one object shared by the tests, so those that
// depend on its folder, title or alignTest flag set it first and clear it after use.
class TestPrintDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void alignmentArrowsStayInRange() {
        QTemporaryDir dir;
        THCFAPrintSettings s(dir.filePath(QStringLiteral("HCFAPos0212.ini")));
        TdlgHCFASettings dlg(&s);
        const QPoint start = dlg.allTextPanel()->pos();
        QCOMPARE(start, QPoint(72, 72));
        QCOMPARE(dlg.carrierPanel()->pos(), QPoint(124, 4));
        // One click more than the range allows: the value stops at 25 and the 26th click changes
        // nothing.
        for (int i = 0; i < 26; ++i)
            button(&dlg, QStringLiteral("btn0_plus"))->click(); // Move Right
        QCOMPARE(dlg.formX(), 25);
        // The drawing moved on the odd values below 25: 1, 3, ..., 23.
        QCOMPARE(dlg.allTextPanel()->pos(), start + QPoint(12, 0));
        // A single step from 0 to -1 already moves the drawing by one pixel, from y = 4 to y = 3.
        button(&dlg, QStringLiteral("btn3_minus"))->click(); // carrier Move Up
        QCOMPARE(dlg.carrierY(), -1);
        QCOMPARE(dlg.carrierPanel()->pos(), QPoint(124, 3));
        // Measured after the earlier clicks, so the difference of 1 comes from the spacing button
        // alone.
        const int height = dlg.allTextPanel()->height();
        button(&dlg, QStringLiteral("btn4_plus"))->click(); // Expand Vertical Spacing
        QCOMPARE(dlg.verticalSpacing(), 1);
        QCOMPARE(dlg.allTextPanel()->height(), height + 1);

        // Restore Defaults and Cancel: nothing is written.
        button(&dlg, QStringLiteral("btnRestoreDefaults"))->click();
        QCOMPARE(dlg.formX(), 0);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("fontLabel"))->text(),
                 QString("10 pt  Arial"));
        button(&dlg, QStringLiteral("btnCancel"))->click();
        // The folder started out empty, so a file here could only have been written by the dialog.
        QVERIFY(!QFile::exists(s.path()));
        QCOMPARE(s.formOffsetX, 0);
    }

    // Makes edits, drops them with Restore Saved, makes two of them again and accepts. The file
    // must hold the second set of edits and nothing of the first.
    void alignmentOkSaves() {
        QTemporaryDir dir;
        THCFAPrintSettings s(dir.filePath(QStringLiteral("HCFAPos.ini")));
        // Must be set before the dialog is built, because the dialog takes its starting values
        // from these settings.
        s.formOffsetY = 30; // hand-edited, outside the range
        TdlgHCFASettings dlg(&s);
        // A step from 30 is not clamped back to 25. The odd value stays as it is and is written
        // again by OK, as the reread at the end shows.
        button(&dlg, QStringLiteral("btn1_plus"))->click();
        QCOMPARE(dlg.formY(), 30); // refused
        button(&dlg, QStringLiteral("btn2_minus"))->click();
        button(&dlg, QStringLiteral("btn5_plus"))->click();
        // This choice is never repeated after Restore Saved, so the option read back as 0 shows
        // that the restore reset the box too.
        dlg.findChild<QComboBox*>(QStringLiteral("cbBottomRow"))->setCurrentIndex(2);
        // Stands in for the font picker: the choice goes back through the reference, and true
        // tells the dialog to use it.
        dlg.askFont = [](QFont& f) {
            f = QFont(QStringLiteral("Liberation Serif"), 12);
            return true;
        };
        button(&dlg, QStringLiteral("btnModifyFont"))->click();
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("fontLabel"))->text(),
                 QString("12 pt  Liberation Serif"));
        button(&dlg, QStringLiteral("btnRestoreSaved"))->click();
        QCOMPARE(dlg.carrierX(), 0);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("fontLabel"))->text(),
                 QString("10 pt  Arial"));
        // The same two clicks again, now counted from the restored zeros. Had the restore missed
        // these values, the file would hold -2 and 2 instead of -1 and 1.
        button(&dlg, QStringLiteral("btn2_minus"))->click();
        button(&dlg, QStringLiteral("btn5_plus"))->click();
        button(&dlg, QStringLiteral("btnOK"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // A second object loads the file from disk, so the checks below do not depend on what the
        // first one holds in memory.
        THCFAPrintSettings reread(s.path());
        QCOMPARE(reread.carrierOffsetX, -1);
        QCOMPARE(reread.horizontalSpacing, 1);
        QCOMPARE(reread.formOffsetY, 30);
        QCOMPARE(reread.bottomRowOption, 0);
    }

    void printDialogChoices_data() {
        QTest::addColumn<QVariant>("printType");
        QTest::addColumn<int>("preselected");
        // Without a stored type the dialog falls back to choice 1, the same result as a stored 1.
        QTest::newRow("empty") << QVariant() << 1;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("2") << QVariant(2) << 2;
        QTest::newRow("3") << QVariant(3) << 3;
    }
    void printDialogChoices() {
        QFETCH(QVariant, printType);
        QFETCH(int, preselected);
        test::TempDatabase tmp;
        // The settings row has to be there before the Update, which would otherwise have no row to
        // change.
        SettingsRow(tmp.db()).ensureExists();
        tmp.db().exec(QStringLiteral("Update Setting Set PrintType = :t"),
                      {{QStringLiteral("t"), printType}});
        TdlgPrintCMS1500 dlg(tmp.db(), {});
        QCOMPARE(dlg.windowTitle(), QString("Print CMS-1500"));
        QCOMPARE(dlg.printOn(), preselected);
        QCOMPARE(dlg.copiesBox()->minimum(), 1);
        QCOMPARE(dlg.copiesBox()->maximum(), 999);
        QCOMPARE(dlg.copiesBox()->value(), 1);
        QVERIFY(!dlg.punctuationBox()->isChecked());
        // The settings file follows the edition.
        QCOMPARE(QFileInfo(dlg.settings().path()).fileName(), QString("HCFAPos0212.ini"));
    }

    // Three runs share one PrintSession. The first asks for the folder and falls back to the print
    // title, the second reuses the folder and writes a chosen file, and the third prints the
    // alignment page.
    void pdfRunAsksFolderOncePerRun() {
        test::TempDatabase tmp;
        SettingsRow(tmp.db()).ensureExists();
        // Form type 1 selects the 08/05 form and with it HCFAPos.ini, which the second run checks.
        // The tests that leave the type alone get HCFAPos0212.ini.
        tmp.db().exec(QStringLiteral("Update Setting Set FormType = 1"));
        // Both places marked %1 take the same claim, so the array holds it twice. The import still
        // gives two keys, which the page counts below rely on.
        const QStringList keys =
            ClaimJson::import(tmp.db(), QStringLiteral("[%1,%1]").arg(sampleClaim()).toUtf8());
        QTemporaryDir out;
        PrintSession& session = PrintSession::instance();
        // A folder left over from an earlier run would suppress the question that this test
        // counts.
        session.pdfFolder.clear();
        // Slashes and a leading dot may not reach the file name: "../MART/0042" becomes
        // "_._MART_0042", with the second dot kept.
        session.printTitle = QStringLiteral("../MART/0042");
        int folderQuestions = 0;
        QStringList savePrompts;
        auto setUp = [&](TdlgPrintCMS1500& dlg, const QString& answer) {
            dlg.askPdfFolder = [&] {
                ++folderQuestions;
                return out.path();
            };
            // The answer is captured by value because the callback runs later, in accept(), when
            // the temporary passed to setUp is already gone.
            dlg.askPdfFile = [&savePrompts, answer](const QString& start) {
                savePrompts << start;
                return answer;
            };
            // QFAIL returns from the callback alone. The run goes on, but the test is marked as
            // failed.
            dlg.showError = [](const QString& e) { QFAIL(qPrintable(e)); };
            // The sample claim fits every box.
            dlg.showCutValues = [](const QString& e) { QFAIL(qPrintable(e)); };
            dlg.pdfBox()->setChecked(true);
        };
        {
            // Cancelled save dialog: the folder plus the print title, made a safe file name.
            TdlgPrintCMS1500 dlg(tmp.db(), keys);
            setUp(dlg, QString());
            dlg.copiesBox()->setValue(3);
            dlg.setPrintOn(2);
            dlg.punctuationBox()->setChecked(true);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            const QString expected = QDir(out.path()).filePath(QStringLiteral("_._MART_0042.pdf"));
            QCOMPARE(dlg.lastPdfPath(), QDir::toNativeSeparators(expected));
            // Two claims in three copies give six pages.
            QCOMPARE(pdfPages(expected), 6);
            const auto words = test::pdfWords(expected);
            // The 08/05 colour form: amounts without punctuation even when asked for.
            QVERIFY(test::findWord(words, "1958", 1));
            QVERIFY(test::findWord(words, "1938", 1)); // box 30, 08/05 only
            QVERIFY(!test::findWord(words, "1958.15", 1));
            QCOMPARE(dlg.settings().copies, 3);
            // Compares addresses: the session must point to the very settings object of the
            // dialog, not to an equal copy.
            QCOMPARE(session.currentSettings.get(), &dlg.settings());
        }
        {
            // Second run of the program run: no folder question; the chosen file is written.
            TdlgPrintCMS1500 dlg(tmp.db(), keys.mid(1));
            const QString chosen = out.filePath(QStringLiteral("chosen.pdf"));
            setUp(dlg, chosen);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(pdfPages(chosen), 1);
            QCOMPARE(QFileInfo(dlg.settings().path()).fileName(), QString("HCFAPos.ini"));
        }
        // The folder is remembered between runs, but the save dialog still comes up in both: one
        // folder question, two prompts.
        QCOMPARE(folderQuestions, 1);
        QCOMPARE(savePrompts.size(), 2);
        QVERIFY(savePrompts.first().startsWith(QDir::toNativeSeparators(out.path())));

        // Align Printer: the sample page instead of claims; the flag is cleared afterwards.
        session.alignTest = true;
        {
            // No keys are needed while alignTest is set. The two pages checked below are two
            // copies of the sample page.
            TdlgPrintCMS1500 dlg(tmp.db(), {});
            const QString chosen = out.filePath(QStringLiteral("align.pdf"));
            setUp(dlg, chosen);
            dlg.copiesBox()->setValue(2);
            dlg.accept();
            QCOMPARE(pdfPages(chosen), 2);
            QVERIFY(test::findWord(test::pdfWords(chosen), "FED", 2));
        }
        // The session outlives this test, so the flag, folder and title are put back for the tests
        // that follow.
        session.alignTest = false;
        session.pdfFolder.clear();
        session.printTitle.clear();
    }

    // A run that fails must report one error and leave the dialog unaccepted. The first part asks
    // for a claim that is not in the database, the second for a printer that is not there.
    void failedRunIsNotAccepted() {
        // A failed check returns from a test at once and skips its clean-up, so the flag is
        // cleared here as well.
        PrintSession::instance().alignTest = false;
        test::TempDatabase tmp;
        SettingsRow(tmp.db()).ensureExists();
        TdlgPrintCMS1500 dlg(tmp.db(), {QStringLiteral("{00000000-0000-0000-0000-000000000000}")});
        QStringList errors;
        dlg.showError = [&errors](const QString& e) { errors << e; };
        dlg.askPdfFolder = [] { return QDir::tempPath(); };
        dlg.askPdfFile = [](const QString&) { return QString(); };
        dlg.pdfBox()->setChecked(true);
        dlg.accept();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("no claim")), qPrintable(errors.first()));
        QVERIFY(dlg.result() != QDialog::Accepted);
        // Without "as PDF" and without any printer, the run says so.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            // A real claim this time, so that the missing printer is the one thing left to fail.
            // The error list still holds the first message, which is why the last entry is
            // compared.
            const QStringList keys = ClaimJson::import(tmp.db(), sampleClaim().toUtf8());
            TdlgPrintCMS1500 dlg2(tmp.db(), keys);
            dlg2.showError = [&errors](const QString& e) { errors << e; };
            dlg2.accept();
            QCOMPARE(errors.last(), QString("No printer is installed."));
            QVERIFY(dlg2.result() != QDialog::Accepted);
        }
    }

    // A value too wide for its box even in the smallest type: the dialog and the pdf command
    // say which box of which claim was cut.
    void cutValuesAreReported() {
        PrintSession::instance().alignTest = false;
        test::TempDatabase tmp;
        SettingsRow(tmp.db()).ensureExists();
        // A copy of the sample claim that differs in one field, so any cut can be traced to that
        // field.
        QJsonObject wide = QJsonDocument::fromJson(sampleClaim().toUtf8()).object();
        wide[QStringLiteral("edt_12_1")] = QString(60, QLatin1Char('W'));
        // The two-argument form of arg() fills both places in one pass, so a percent sign inside
        // the first claim is not taken for a place marker. The wide claim comes second, which
        // makes it "Claim 2" in the message.
        const QStringList keys = ClaimJson::import(
            tmp.db(), QStringLiteral("[%1,%2]")
                          .arg(sampleClaim(), QString::fromUtf8(QJsonDocument(wide).toJson()))
                          .toUtf8());
        // The same text is expected from the dialog and from the command, so it is built once,
        // with the account number taken from the claim itself.
        const QString expected = QStringLiteral("Claim 2, MARTINEZ, ELENA R (account %1): box 12")
                                     .arg(wide.value(QStringLiteral("edt_26")).toString());
        QTemporaryDir out;
        {
            TdlgPrintCMS1500 dlg(tmp.db(), keys);
            QStringList notices;
            dlg.showError = [](const QString& e) { QFAIL(qPrintable(e)); };
            dlg.showCutValues = [&notices](const QString& text) { notices << text; };
            dlg.askPdfFolder = [&out] { return out.path(); };
            dlg.askPdfFile = [&out](const QString&) { return out.filePath("cut.pdf"); };
            dlg.pdfBox()->setChecked(true);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            // One notice for the whole run, and it ends with the wide claim's line, so nothing is
            // reported after it.
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices.first().endsWith(expected), qPrintable(notices.first()));
            // A cut value does not stop the run: both pages are printed and the dialog is
            // accepted.
            QCOMPARE(dlg.lastResult().pages, 2);
        }
        // The remembered folder is removed together with the QTemporaryDir, so the session must
        // not keep pointing to it.
        PrintSession::instance().pdfFolder.clear();
        // The test lets go of the database before the command opens the same data folder.
        tmp.db().close();
        QByteArray stdOut, stdErr;
        const QString pdf = out.filePath(QStringLiteral("cli.pdf"));
        // The exit code stays 0, since a cut value is a notice and not a failure. The notice goes
        // to standard output as a line of its own.
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), tmp.dataDir(), QStringLiteral("pdf"),
                               QStringLiteral("--out"), pdf, keys.at(0), keys.at(1)},
                              &stdOut, &stdErr),
                 0);
        QVERIFY2(QString::fromUtf8(stdOut).contains(expected + QLatin1Char('\n')),
                 stdOut.constData());
    }

    // This dialog needs neither database nor keys, and it starts on choice 2, where the claim
    // dialog falls back to 1.
    void backDialogDefaults() {
        TdlgPrintCMS1500Back dlg;
        QCOMPARE(dlg.windowTitle(), QString("Print CMS-1500 Back"));
        QCOMPARE(dlg.printOn(), 2);
        QCOMPARE(dlg.copiesBox()->value(), 1);
        QCOMPARE(dlg.copiesBox()->maximum(), 999);
    }

    // Pictures of the dialogs; saved when ZENTRIX6_SHOT_DIR names a folder
    // (scripts/render-print-samples.sh does).
    void screenshots() {
        test::TempDatabase tmp;
        SettingsRow(tmp.db()).ensureExists();
        QTemporaryDir dir;
        THCFAPrintSettings s(dir.filePath(QStringLiteral("HCFAPos0212.ini")));
        // Offsets other than zero, so that the picture shows a form and carrier block out of their
        // default places.
        s.formOffsetX = 5;
        s.carrierOffsetY = -3;
        TdlgHCFASettings settings(&s);
        TdlgPrintCMS1500 print(tmp.db(), {});
        TdlgPrintCMS1500Back back;
        const QString shots = qEnvironmentVariable("ZENTRIX6_SHOT_DIR");
        // The casts give the list one element type; three different dialog classes could not be
        // deduced into one.
        for (QDialog* d : {static_cast<QDialog*>(&settings), static_cast<QDialog*>(&print),
                           static_cast<QDialog*>(&back)}) {
            d->show();
            // Grabbing waits until the window system has really shown the dialog.
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const QPixmap shot = d->grab();
            QVERIFY(!shot.isNull());
            // The object name becomes the file name, so the three dialogs need different names or
            // one picture would overwrite another.
            if (!shots.isEmpty())
                QVERIFY(shot.save(QDir(shots).filePath(d->objectName() + QStringLiteral(".png"))));
        }
    }

    // Runs the command on a closed database, first with valid options and then with argument lists
    // that must be refused.
    void pdfCommand() {
        test::TempDatabase tmp;
        SettingsRow(tmp.db()).ensureExists();
        const QStringList keys = ClaimJson::import(tmp.db(), sampleClaim().toUtf8());
        tmp.db().close();
        const QString out = QDir(tmp.dataDir()).filePath(QStringLiteral("out.pdf"));
        QByteArray stdOut, stdErr;
        QCOMPARE(test::runCli({QStringLiteral("--data-dir"), tmp.dataDir(), QStringLiteral("pdf"),
                               QStringLiteral("--out"), out, QStringLiteral("--print-type"),
                               QStringLiteral("1"), QStringLiteral("--punctuation"),
                               QStringLiteral("--copies"), QStringLiteral("2"), keys.first()},
                              &stdOut, &stdErr),
                 0);
        // One claim in two copies. The form type was left alone here, so --punctuation takes
        // effect and the amount keeps its point, unlike on the 08/05 form.
        QCOMPARE(pdfPages(out), 2);
        QVERIFY(test::findWord(test::pdfWords(out), "1958.15", 2));
        // Compares the whole output, so an extra line, such as a notice of a cut value, would fail
        // the test.
        QCOMPARE(QString::fromUtf8(stdOut), QStringLiteral("2 page(s) written to %1\n").arg(out));
        // Bad arguments and unknown keys fail with a message.
        const QList<QStringList> bad = {
            {QStringLiteral("pdf"), QStringLiteral("--out"), out},
            {QStringLiteral("pdf"), QStringLiteral("--out"), out, QStringLiteral("--print-type"),
             QStringLiteral("4"), keys.first()},
            {QStringLiteral("pdf"), QStringLiteral("--out"), out, QStringLiteral("{nope}")},
            {QStringLiteral("pdf"), QStringLiteral("--out"), out, QStringLiteral("--copies"),
             QStringLiteral("1000"), keys.first()}};
        // The rows fail on a missing key, a print type above 3, a key that matches no claim, and a
        // copy count above 999. The list is copied for each round because the options are put in
        // front of it.
        for (QStringList args : bad) {
            // Prepended in reverse order, so the command line starts with --data-dir followed by
            // the folder.
            args.prepend(tmp.dataDir());
            args.prepend(QStringLiteral("--data-dir"));
            QVERIFY(test::runCli(args, &stdOut, &stdErr) != 0);
            QVERIFY(!stdErr.isEmpty());
        }
    }
};

// The dialogs are widgets and need the full application object that this macro creates. The moc
// file is included last because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"
