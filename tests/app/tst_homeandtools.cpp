// Home screen and tips, About box, help documents, calculator, one running copy.
#include "AppTestSupport.h"
#include "app/DesktopLauncher.h"
#include "app/SingleInstance.h"
#include "app/TdlgAbout.h"
#include "app/TfrmMain.h"
#include "app/TfrmSplashSDI.h"
#include "app/TipsOfDay.h"
#include "data/DataFolder.h"
#include "screens/DeferredIconStyle.h"
#include "screens/PackedPicture.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace z6;
using namespace z6::test;

// The data folder and the document folder are set through static calls and so are shared by the
// whole run; the tests that set them clear them again in their last lines.
class TstHomeAndTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tipsWrap_data();
    void tipsWrap();
    void tipsFile();
    void homeScreenButtons();
    void shippedTipsFile();
    void aboutBox();
    void productPictureMatchesItsDrawing();
    void packedPictureRefusesDamage_data();
    void packedPictureRefusesDamage();
    void documents_data();
    void documents();
    void calculator_data();
    void calculator();
    void deferredStyleIcons();
    void secondCopyHandsOver();
    void secondCopyOfTheProgram();
};

void TstHomeAndTools::initTestCase() {
    // Sends the standard paths to Qt's test locations, so a run does not touch the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // aboutBox compares the window title with a text that holds this name.
    QCoreApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
}

void TstHomeAndTools::tipsWrap_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("moves"); // n next, p previous
    QTest::addColumn<QString>("shown");
    QTest::newRow("next on the last shows the first") << 2 << "n"
                                                      << "one";
    QTest::newRow("previous on the first shows the last") << 0 << "p"
                                                          << "three";
    // From index 1 three steps go to 2, 0 and 1, so the tip shown is again "two".
    QTest::newRow("round trip") << 1 << "nnn"
                                << "two";
    // From index 0 the moves lead to 2, back to 0 and to 2 again, so both ends are crossed.
    QTest::newRow("back and forth") << 0 << "pnp"
                                    << "three";
}

void TstHomeAndTools::tipsWrap() {
    QFETCH(int, start);
    QFETCH(QString, moves);
    QFETCH(QString, shown);
    // The number and the dash in front belong to the file format; the expected texts hold just the
    // words after them.
    TipsOfDay tips(QStringList{"1 - one", "2 - two", "3 - three"});
    tips.setIndex(start);
    QString last;
    // Keeps the return value of the last move, which must agree with current() afterwards.
    for (QChar c : moves)
        last = c == QLatin1Char('n') ? tips.next() : tips.previous();
    QCOMPARE(last, shown);
    QCOMPARE(tips.current(), shown);
}

void TstHomeAndTools::tipsFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tips.ini"));
    QCOMPARE(TipsOfDay::load(path).count(), 0); // missing file: no tip
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Four lines, three tips: the blank line is dropped. The others cover a second dash that
    // belongs to the text, a dash without spaces before a Windows line end, and a line without
    // number or dash that is taken whole.
    f.write("1 - First - with a dash\n\n2-Second\r\nno dash at all\n");
    f.close();
    const TipsOfDay tips = TipsOfDay::load(path);
    QCOMPARE(tips.count(), 3);
    TipsOfDay t = tips;
    t.setIndex(0);
    QCOMPARE(t.current(), QStringLiteral("First - with a dash"));
    QCOMPARE(t.next(), QStringLiteral("Second"));
    QCOMPARE(t.next(), QStringLiteral("no dash at all"));
    for (int i = 0; i < 20; ++i) { // a random start is always a real tip
        TipsOfDay r = tips;
        r.pickRandom();
        QVERIFY(r.index() >= 0 && r.index() < 3);
    }
}

void TstHomeAndTools::homeScreenButtons() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tips.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1 - alpha\n2 - beta\n");
    f.close();
    TfrmSplashSDI home(nullptr, path);
    home.prepare();
    home.show();
    QCOMPARE(home.windowTitle(), QStringLiteral("Splash Open"));
    // With two tips, index 1 is the last: Next wraps round to "alpha" and Previous wraps back to
    // "beta", so the two clicks test both ends through the buttons.
    home.tips().setIndex(1);
    QTest::mouseClick(home.nextButton(), Qt::LeftButton);
    QCOMPARE(home.tipText(), QStringLiteral("alpha"));
    QTest::mouseClick(home.previousButton(), Qt::LeftButton);
    QCOMPARE(home.tipText(), QStringLiteral("beta"));
    // Scheduler opens module 16; the administrator command is there but never shown.
    int opened = -1;
    // opened starts at -1, so a command that never reaches the opener cannot pass for module 16.
    home.setModuleOpener([&opened](int n) { opened = n; });
    QVERIFY(home.action(Act::MiscScheduler)->isVisible());
    home.action(Act::MiscScheduler)->trigger();
    QCOMPARE(opened, 16);
    QVERIFY(!home.action(Act::FileImport)->isVisible());
    QVERIFY(home.action(Act::FileImport)->shortcut().isEmpty());

    // Without a tips file there is no tip box content.
    TfrmSplashSDI bare(nullptr, dir.filePath(QStringLiteral("none.ini")));
    QCOMPARE(bare.tipText(), QString());
}

void TstHomeAndTools::shippedTipsFile() {
    const TipsOfDay tips =
        TipsOfDay::load(QStringLiteral(ZENTRIX6_SOURCE_DIR "/resources/beside/Tips.ini"));
    QVERIFY(tips.count() >= 10);
    TipsOfDay t = tips;
    // next() moves before it returns, and it wraps, so count() steps visit each tip once whatever
    // index the list starts with. The emptiness check must come first, because at(0) needs at
    // least one character.
    for (int i = 0; i < t.count(); ++i) {
        QVERIFY(!t.next().isEmpty());
        QVERIFY(!t.current().at(0).isSpace());
    }
}

void TstHomeAndTools::aboutBox() {
    // Filled in by hand, so the expected lines do not depend on the machine or on an open
    // database.
    AboutInfo info;
    info.fileVersion = QStringLiteral("6.80.0.1");
    info.databaseVersion = QStringLiteral("6.8");
    info.databasePath = QStringLiteral("/data/formsdb.abs");
    info.operatingSystem = QStringLiteral("Windows 7");
    info.pixelsPerInch = 120;
    info.supportEmail = QStringLiteral("help@example.com");
    TdlgAbout about(info);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tarsel Claims"));
    QCOMPARE(about.lines(),
             (QStringList{"Version 6.80", "Build Number: 6.80.0.1", "Database Version: 6.8",
                          "Database Location: " + QDir::toNativeSeparators("/data/formsdb.abs"),
                          "Operating System: Windows 7", "Screen Scaling: 120"}));
    QVERIFY(about.emailLabel()->text().contains(QStringLiteral("help@example.com")));
    QUrl opened;
    // Takes the place of the real opener, so the link is recorded and no mail program starts.
    DesktopLauncher::urlOpener() = [&opened](const QUrl& u) {
        opened = u;
        return true;
    };
    // Sends the label's own signal, which is what Qt does when the user clicks the link.
    Q_EMIT about.emailLabel()->linkActivated(QStringLiteral("mailto:help@example.com"));
    QCOMPARE(opened, QUrl(QStringLiteral("mailto:help@example.com")));
    // Looked at after the link was followed: the label's text must now name this colour.
    QVERIFY(about.emailLabel()->text().contains(QStringLiteral("purple")));
}

// The home screen shows the product picture from PNGs rendered ahead from product.svg (and
// packed when the program is built); after a change to the drawing they must be rendered again,
// or the two would tell different stories.
void TstHomeAndTools::productPictureMatchesItsDrawing() {
    const QIcon drawing(QStringLiteral(":/ui/product.svg"));
    // The two ratios cover the two packed files: 420 by 210 pixels at 1.0 and twice that each way
    // at 2.0.
    for (const qreal ratio : {1.0, 2.0}) {
        // Both pictures are brought to the same format, so that their pixels compare channel by
        // channel.
        const QImage want =
            drawing.pixmap(QSize(420, 210), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage got = packedPicture(ratio > 1.0 ? QStringLiteral(":/ui/product@2x.pixels")
                                                     : QStringLiteral(":/ui/product.pixels"))
                               .convertToFormat(QImage::Format_ARGB32);
        // Must come before the loops, which read got at the positions of want; on a mismatch
        // QCOMPARE leaves the test.
        QCOMPARE(got.size(), want.size());
        // Fonts may differ a little from machine to machine: the pictures agree on average.
        qint64 difference = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                              qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b));
            }
        // The mean difference of one colour or alpha value, on a scale of 0 to 255. At ratio 1.0
        // there are 4 * 420 * 210 = 352800 such values, so the sum must stay below 1411200 to pass
        // the limit of 4.
        const double perChannel = double(difference) / (4.0 * want.width() * want.height());
        QVERIFY2(perChannel < 4.0, qPrintable(QString::number(perChannel)));
    }
    // And the home screen shows it, at its size.
    TfrmSplashSDI home;
    home.showProductPicture(true);
    const auto* label = home.findChild<QLabel*>(QStringLiteral("productPicture"));
    QVERIFY(label);
    QVERIFY(!label->pixmap().isNull());
    // Compared in device-independent units, so the result is the same on a screen with a higher
    // pixel ratio.
    QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), QSize(420, 210));
}

// A damaged packed picture is no picture, never a read past its end or a wrong size.
void TstHomeAndTools::packedPictureRefusesDamage_data() {
    QTest::addColumn<QByteArray>("data");
    // The length is passed because the data holds zero bytes, at the first of which a plain C
    // string would end.
    QByteArray whole("Z6PIXELS\x02\0\0\0\x01\0\0\0", 16);
    whole += QByteArray("\x10\x20\x30\xff\x01\x02\x03\x80", 8);
    // The undamaged picture must unpack; if it did not, the rows below would pass without testing
    // their damage.
    QVERIFY(!unpackPicture(whole).isNull());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << whole.left(16);
    QTest::newRow("cut short") << whole.chopped(1);
    // Too much data is refused as well as too little: the length has to fit the size in the header
    // exactly.
    QTest::newRow("a byte too many") << whole + 'x';
    // Changes just the last letter of the mark at the front; the rest of the data stays valid.
    QTest::newRow("not a packed picture") << QByteArray("Z6PIXELZ").append(whole.mid(8));
    QByteArray huge = whole;
    // Read with the lowest byte first, bytes 8 to 11 now make 2147483647, the greatest signed
    // 32-bit number. A data size worked out from such a width in 32 bits would overflow, so this
    // row tests the arithmetic as well as the limit.
    huge[8] = '\xff';
    huge[9] = '\xff';
    huge[10] = '\xff';
    huge[11] = '\x7f';
    QTest::newRow("width beyond reason") << huge;
    QByteArray zero = whole;
    zero[8] = 0;
    QTest::newRow("no width") << zero;
}

void TstHomeAndTools::packedPictureRefusesDamage() {
    QFETCH(QByteArray, data);
    QVERIFY(unpackPicture(data).isNull());
}

void TstHomeAndTools::documents_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("present");
    QTest::newRow("quick start, missing") << "actHelpQuickStart"
                                          << "Quick Start Guide.pdf" << false;
    QTest::newRow("quick start, present") << "actHelpQuickStart"
                                          << "Quick Start Guide.pdf" << true;
    QTest::newRow("nucc") << "actHelpNucc"
                          << "nucc.pdf" << true;
    QTest::newRow("medicare, missing") << "actHelpMedicare"
                                       << "medicare.pdf" << false;
    QTest::newRow("user guide (F1)") << "actHelpUserGuide"
                                     << "voviduduzeda.chm" << true;
}

void TstHomeAndTools::documents() {
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(bool, present);
    QTemporaryDir docs;
    QTemporaryDir data;
    DataFolder::setPath(data.path());
    // Points at an empty folder, so a document is there just when the row asks for it.
    DesktopLauncher::setDocumentFolder(docs.path());
    if (present) {
        // An empty file is enough, because the opener below records the address and reads nothing.
        QFile f(docs.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QList<QUrl> opened;
    DesktopLauncher::urlOpener() = [&opened](const QUrl& u) {
        opened << u;
        return true;
    };
    ScriptedPrompts prompts;
    {
        // The window lives in its own block, so it is gone before the results are checked and the
        // folders are cleared.
        TfrmMain w;
        w.setStartOnShow(false);
        QAction* a = w.mainAction(action);
        QVERIFY(a);
        a->trigger();
    }
    if (present) {
        // Comparing the whole list also shows that the document was opened once and not twice.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(docs.filePath(file))});
        QVERIFY(prompts.told.isEmpty());
    } else {
        QVERIFY(opened.isEmpty());
        QCOMPARE(prompts.told.size(), 1);
        // The message must name the missing file in quotes, so the user knows which one to look
        // for.
        QVERIFY(prompts.told.first().contains(QLatin1Char('"') + file + QLatin1Char('"')));
        QVERIFY(prompts.told.first().contains(QStringLiteral("was not found")));
    }
    DesktopLauncher::setDocumentFolder({});
    DataFolder::setPath({});
}

void TstHomeAndTools::calculator_data() {
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("started");
    QTest::newRow("none") << "" << false;
    // The finder in the test knows this one name, so the search has to go on past the candidates
    // that are not there.
    QTest::newRow("the last candidate") << DesktopLauncher::calculatorCandidates().last() << true;
}

void TstHomeAndTools::calculator() {
    QFETCH(QString, installed);
    QFETCH(bool, started);
    ScriptedPrompts prompts;
    QStringList run;
    DesktopLauncher::programFinder() = [&installed](const QString& name) {
        return name == installed ? QStringLiteral("/usr/bin/") + name : QString();
    };
    // Records the program instead of running it; true reports that it started.
    DesktopLauncher::programStarter() = [&run](const QString& p) {
        run << p;
        return true;
    };
    QCOMPARE(DesktopLauncher::startCalculator(nullptr), started);
    if (started) {
        // The starter must get the full path that the finder returned, not the bare candidate
        // name.
        QCOMPARE(run, QStringList{QStringLiteral("/usr/bin/") + installed});
        QVERIFY(prompts.told.isEmpty());
    } else {
        QVERIFY(run.isEmpty());
        QCOMPARE(prompts.told,
                 QStringList{QStringLiteral("No calculator program was found on this computer.")});
    }
}

// The program's style hands out the extension buttons' pictures unread; drawn, they are the
// platform style's own, and every other icon is the platform's at once.
void TstHomeAndTools::deferredStyleIcons() {
    // Built on the style the test runs with, so the icons of baseStyle() can serve as the
    // reference.
    DeferredIconStyle style(QApplication::style()->name());
    QCOMPARE(style.baseStyle()->name(), QApplication::style()->name());
    // Two pictures that are handed out unread and one ordinary icon, to cover both ways through
    // the style.
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton}) {
        const QIcon icon = style.standardIcon(which);
        const QIcon own = style.baseStyle()->standardIcon(which);
        // An icon that is still unread must not look empty to its caller.
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(16, 16).toImage(), own.pixmap(16, 16).toImage());
        // The disabled picture is asked for separately, so it is compared separately.
        QCOMPARE(icon.pixmap(16, 16, QIcon::Disabled).toImage(),
                 own.pixmap(16, 16, QIcon::Disabled).toImage());
    }
}

void TstHomeAndTools::secondCopyHandsOver() {
    // The process number makes the key differ between test runs, so two runs at the same time do
    // not answer each other.
    const QString key = SingleInstance::keyForExecutable(
        QStringLiteral("/opt/test/zentrix6-%1").arg(QCoreApplication::applicationPid()));
    // The system limits the path of a local socket to about a hundred characters, so the key has
    // to be short.
    QVERIFY(key.size() < 64);
    // Two copies find each other by nothing but this key, so the same path must give the same key
    // each time, and another path, as the next check shows, another key.
    QCOMPARE(key,
             SingleInstance::keyForExecutable(
                 QStringLiteral("/opt/test/zentrix6-%1").arg(QCoreApplication::applicationPid())));
    QVERIFY(key != SingleInstance::keyForExecutable(QStringLiteral("/opt/other/zentrix6")));
    QString path;
    {
        SingleInstance first(key);
        // Kept outside the block, to look for the file after first is gone.
        path = first.socketPath();
        // Nobody runs yet: no hand-over.
        QVERIFY(!SingleInstance(key).handOverToRunningCopy(200));
        // A copy that crashed left its socket file: nobody answers it, and it is taken over.
        QFile stale(path);
        // A plain file at the socket's path plays the part of the one left behind.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY(!SingleInstance(key).handOverToRunningCopy(200));
        QVERIFY(first.listen());
        // No group or other bits may be set: other users of the computer must not reach the
        // socket.
        QCOMPARE(QFileInfo(path).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // A later copy is answered and asks this one forward, however its request arrives.
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        // The asking copy is a temporary that is gone by the end of this statement; its request
        // must still arrive. The signal may come only once the event loop runs, which QTRY_COMPARE
        // sees to.
        QVERIFY(SingleInstance(key).handOverToRunningCopy(100));
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(SingleInstance(key).handOverToRunningCopy(100));
        QTRY_COMPARE(asked.size(), 2);
        // While it runs, nobody else takes its name.
        QVERIFY(!SingleInstance(key).listen());
        // The refused listen() must not have removed or replaced the socket of first: the file is
        // still there, and the next hand-over still reaches it.
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(SingleInstance(key).handOverToRunningCopy(100));
        QTRY_COMPARE(asked.size(), 3);
    }
    // The running copy's end removes its socket.
    QVERIFY(!QFileInfo::exists(path));
}

void TstHomeAndTools::secondCopyOfTheProgram() {
    // The real program, started while "we" hold its name, comes to us and ends at once.
    const QString exe =
        QFileInfo(QStringLiteral(ZENTRIX6_CLI)).dir().filePath(QStringLiteral("zentrix6"));
    QVERIFY(QFileInfo::exists(exe));
    QTemporaryDir data;
    DataFolder::setPath(data.path());
    // The key is made from the canonical path, so a link in the build folder's path does not lead
    // to another key than the started program's.
    SingleInstance running(SingleInstance::keyForExecutable(QFileInfo(exe).canonicalFilePath()));
    QVERIFY(running.listen());
    TfrmMain w;
    w.setStartOnShow(false);
    w.setGoodbyeDelay(0);
    // Minimized on purpose, so that being brought to the front can be seen at the end.
    w.showMinimized();
    QVERIFY(w.isMinimized());
    connect(&running, &SingleInstance::activationRequested, &w, &TfrmMain::bringToFront);
    QSignalSpy asked(&running, &SingleInstance::activationRequested);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the second process run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The second copy gets the same empty data folder, so a database it made would show up there.
    env.insert(QStringLiteral("ZENTRIX6_DATA_DIR"), data.path());
    second.setProcessEnvironment(env);
    second.start(exe, {});
    QVERIFY(second.waitForStarted());
    // Waits with the event loop running, so this process can serve the request meanwhile.
    // QProcess::waitForFinished would block the loop, and running would not notice the other copy.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(asked.size(), 1);
    QVERIFY(!w.isMinimized());
    // The second copy made no database: it ended before any window was created.
    QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("formsdb.abs"))));
    DataFolder::setPath({});
}

QTEST_MAIN(TstHomeAndTools)
#include "tst_homeandtools.moc"
