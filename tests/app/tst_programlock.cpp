// The program lock: the prompt loop, the stored hash, the idle check and the password dialog.
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/ProgramLock.h"
#include "app/TfrmMain.h"
#include "app/TfrmPassword.h"
#include "data/DataFolder.h"
#include "data/PasswordHash.h"
#include "data/SettingsRow.h"
#include "screens/HeaderBar.h"
#include "screens/NavigationBar.h"
#include "screens/WorkerRun.h"

#include <QtTest>

using namespace z6;
using namespace z6::test;

class TstProgramLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with its _data slot by name and runs the test once for each row, so the
    // two must be renamed together.
    void promptLoop_data();
    void promptLoop();
    void clearTextPasswordIsReplacedByHash();
    void idleCheck_data();
    void idleCheck();
    void removedPasswordEndsTheLock();
    void idleCheckWaitsForALongRun();
    void activityComesFromEveryKeyAndMouseEvent();
    void dialogRequiresText_data();
    void dialogRequiresText();

private:
    // Stores the text exactly as given, so the caller decides between a hash and clear text. The
    // row is ensured first so that set has one to change.
    static void setPassword(const QString& stored) {
        SettingsRow(MainDB::instance()).ensureExists();
        SettingsRow(MainDB::instance()).set(Row{{QStringLiteral("ProgPassword"), stored}});
    }
};

void TstProgramLock::promptLoop_data() {
    QTest::addColumn<QString>("stored"); // "hash:x" stores the hash of x
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("tryAgain");
    QTest::newRow("right first time") << "hash:pw" << QStringList{"pw"} << "" << 0;
    // "x" and "y" each bring one notice and "pw" is accepted, so asked ends at 3 and tryAgain at
    // 2.
    QTest::newRow("two wrong then right") << "hash:pw" << QStringList{"x", "y", "pw"} << "" << 2;
    // The third wrong answer ends the loop with the failure itself, not with another notice; hence
    // two notices for three attempts.
    QTest::newRow("three wrong") << "hash:pw" << QStringList{"x", "y", "z"} << "Incorrect Password."
                                 << 2;
    QTest::newRow("cancel") << "hash:pw" << QStringList{"<cancel>"} << "Password Canceled." << 0;
    QTest::newRow("cancel after a wrong one")
        << "hash:pw" << QStringList{"x", "<cancel>"} << "Password Canceled." << 1;
    // The stored password is " pw" with its space, so "pw" fails once. Trimming either side would
    // break this row.
    QTest::newRow("leading space must be typed")
        << "hash: pw" << QStringList{"pw", " pw"} << "" << 1;
    QTest::newRow("case matters") << "hash:Pw" << QStringList{"pw", "PW", "pW"}
                                  << "Incorrect Password." << 2;
    QTest::newRow("clear text of an earlier release") << "old" << QStringList{"old"} << "" << 0;
}

void TstProgramLock::promptLoop() {
    QFETCH(QString, stored);
    QFETCH(QStringList, typed);
    QFETCH(QString, failure);
    QFETCH(int, tryAgain);
    TempDatabase t;
    // mid(5) drops just the five characters of "hash:", which keeps a leading space in the
    // password.
    setPassword(stored.startsWith(QLatin1String("hash:")) ? PasswordHash::hash(stored.mid(5))
                                                          : stored);
    ScriptedPrompts prompts;
    ProgramLock lock(MainDB::instance());
    int asked = 0;
    lock.setPrompt([&]() -> std::optional<QString> {
        // value() gives an empty string past the end of the list, so a prompt too many shows up as
        // a wrong count in asked instead of an index error.
        const QString s = typed.value(asked++);
        return s == QLatin1String("<cancel>") ? std::nullopt : std::optional<QString>(s);
    });
    QString thrown;
    try {
        // A refused start is reported by an exception. On success thrown stays empty, which
        // matches the rows with an empty failure.
        lock.startupCheck();
    } catch (const Error& e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, failure);
    QCOMPARE(asked, typed.size());
    QCOMPARE(prompts.told.count(QStringLiteral("Incorrect Password - Try Again.")), tryAgain);
    // With the count above, this proves that nothing else was told: the final failure travels only
    // in the exception.
    QCOMPARE(prompts.told.size(), tryAgain);
    // The idle timer runs only after a successful unlock, though its interval of two minutes is
    // set either way.
    QCOMPARE(lock.timer()->isActive(), failure.isEmpty());
    QCOMPARE(lock.timer()->interval(), 120000);
}

void TstProgramLock::clearTextPasswordIsReplacedByHash() {
    TempDatabase t;
    setPassword(QStringLiteral("letmein"));
    ScriptedPrompts prompts;
    ProgramLock lock(MainDB::instance());
    // Holds exactly the two answers needed, as takeFirst must not be called on an empty list.
    QStringList typed{"wrong", "letmein"};
    lock.setPrompt([&]() -> std::optional<QString> { return typed.takeFirst(); });
    lock.check();
    const QString stored = SettingsRow(MainDB::instance()).text("ProgPassword");
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, QStringLiteral("letmein")));
    // The clear text no longer opens the lock by comparison: only the hash does.
    QVERIFY(!stored.contains(QStringLiteral("letmein")));
}

void TstProgramLock::idleCheck_data() {
    QTest::addColumn<int>("idleSeconds");
    QTest::addColumn<bool>("asks");
    QTest::newRow("4 minutes") << 240 << false;
    // The limit is exclusive: at exactly 300 seconds the lock stays quiet.
    QTest::newRow("exactly 5 minutes") << 300 << false;
    QTest::newRow("6 minutes") << 360 << true;
}

void TstProgramLock::idleCheck() {
    QFETCH(int, idleSeconds);
    QFETCH(bool, asks);
    TempDatabase t;
    setPassword(PasswordHash::hash(QStringLiteral("pw")));
    ScriptedPrompts prompts;
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    ProgramLock lock(MainDB::instance());
    // The clock captures now by reference, so changing the variable moves the lock's time at once.
    lock.setClock([&now] { return now; });
    int asked = 0;
    lock.setPrompt([&]() -> std::optional<QString> {
        ++asked;
        // Moving the clock inside the prompt tells the time of asking from the time of the answer.
        // For 360 idle seconds the tick comes at 9:06:05 and the answer at 9:06:10, and
        // lastActivity must be the later one.
        now = now.addSecs(5); // the answer takes a moment
        return QStringLiteral("pw");
    });
    lock.check(); // unlocked at start, timer running
    QCOMPARE(asked, 1);
    // Puts the start of the idle period at the current clock value, so that idleSeconds is the
    // exact gap seen by tick().
    lock.noteActivity();
    now = now.addSecs(idleSeconds);
    lock.tick();
    QCOMPARE(asked, asks ? 2 : 1);
    QVERIFY(lock.timer()->isActive());
    // A correct answer starts a fresh idle period.
    if (asks) {
        QCOMPARE(lock.lastActivity(), now);
        now = now.addSecs(60);
        lock.tick();
        QCOMPARE(asked, 2);
    }
}

// The idle limit passes while a long run is on: the prompt waits until the run has ended, and
// then comes at once.
void TstProgramLock::idleCheckWaitsForALongRun() {
    TempDatabase t;
    setPassword(PasswordHash::hash(QStringLiteral("pw")));
    ScriptedPrompts prompts;
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    ProgramLock lock(MainDB::instance());
    lock.setClock([&now] { return now; });
    int asked = 0;
    bool askedDuringRun = false;
    lock.setPrompt([&]() -> std::optional<QString> {
        ++asked;
        // Latches, so a later prompt outside the run can't hide one that came during it.
        askedDuringRun = askedDuringRun || WorkerRun::isRunning();
        return QStringLiteral("pw");
    });
    lock.check();
    QCOMPARE(asked, 1);
    lock.noteActivity();
    QWidget window;
    window.show();
    // The lock's own timer fires during the run, well past the idle limit.
    std::atomic<bool> ticked{false};
    // Direct connections run in the order they were made, so ticked means that the lock has
    // already handled this timeout.
    QObject::connect(lock.timer(), &QTimer::timeout, &lock, [&] {
        if (WorkerRun::isRunning())
            ticked = true; // after the lock's tick, which was connected first
    });
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(5);
    // Fires from the event loop once the run is under way. It moves the clock past the limit and
    // cuts the timer's interval to 1 ms, since the normal two minutes would outlast the wait
    // below.
    QObject::connect(&idle, &QTimer::timeout, &lock, [&] {
        now = now.addSecs(ProgramLock::kIdleLimitSecs + 60);
        lock.timer()->start(1);
    });
    idle.start();
    const auto result = WorkerRun::run(&window, QStringLiteral("Long run"), [&](JobContext&) {
        QElapsedTimer waited;
        waited.start();
        // The job holds the run open until the tick has come. The 20 seconds bound the wait, so a
        // missing tick fails the test instead of hanging it.
        while (!ticked && waited.elapsed() < 20000)
            QThread::msleep(5);
    });
    QCOMPARE(result, WorkerRun::Result::Done);
    QVERIFY(ticked);
    QVERIFY(!askedDuringRun);
    // No events are processed between the return of run() and this line, so the second prompt must
    // have come before run() returned.
    QCOMPARE(asked, 2); // asked as the run ended
}

void TstProgramLock::removedPasswordEndsTheLock() {
    TempDatabase t;
    setPassword(PasswordHash::hash(QStringLiteral("pw")));
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    ProgramLock lock(MainDB::instance());
    lock.setClock([&now] { return now; });
    int asked = 0;
    lock.setPrompt([&]() -> std::optional<QString> {
        ++asked;
        return QStringLiteral("pw");
    });
    lock.startupCheck();
    // Changes the row without telling the lock, so tick() has to notice the empty password itself.
    // It then stops the timer without asking, though 400 seconds are past the limit.
    setPassword(QString());
    now = now.addSecs(400);
    lock.tick();
    QCOMPARE(asked, 1);
    QVERIFY(!lock.timer()->isActive());
}

void TstProgramLock::activityComesFromEveryKeyAndMouseEvent() {
    QTemporaryDir dir;
    DataFolder::setPath(dir.path());
    QStandardPaths::setTestModeEnabled(true);
    TfrmMain w;
    w.setStartOnShow(false);
    w.setGoodbyeDelay(0);
    w.show();
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    ProgramLock* lock = w.programLock();
    lock->setClock([&now] { return now; });
    lock->noteActivity();
    const QList<std::function<void()>> events = {
        [&] { QTest::keyClick(w.navigationBar(), Qt::Key_A); },
        [&] { QTest::mouseMove(w.header(), QPoint(5, 5)); },
        [&] { QTest::mouseClick(w.header(), Qt::LeftButton); },
    };
    for (const auto& send : events) {
        // Each event gets its own time, so one that goes unnoticed leaves lastActivity 100 seconds
        // behind.
        now = now.addSecs(100);
        send();
        QCOMPARE(lock->lastActivity(), now);
    }
    DataFolder::setPath({});
}

void TstProgramLock::dialogRequiresText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only spaces") << "   " << false;
    // Spaces count as missing text only when there is nothing else; otherwise typed() returns them
    // untrimmed.
    QTest::newRow("text with spaces kept") << " pw " << true;
}

void TstProgramLock::dialogRequiresText() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    ScriptedPrompts prompts;
    TfrmPassword dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Password"));
    QCOMPARE(dialog.passwordBox()->echoMode(), QLineEdit::Password);
    // show() returns at once, which lets the test send keys; exec() would block here.
    dialog.show();
    QTest::keyClicks(dialog.passwordBox(), typed);
    QTest::keyClick(dialog.passwordBox(), Qt::Key_Return); // OK is the default button
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // A refused entry leaves the dialog open for another try.
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(prompts.told,
             accepted ? QStringList() : QStringList{QStringLiteral("Password Required.")});
    if (accepted)
        QCOMPARE(dialog.typed(), typed);
}

QTEST_MAIN(TstProgramLock)
#include "tst_programlock.moc"
