// The settings screen: option groups bound to the settings row, the password dialog and its
// checks, the switch between the local and a remote database, Save and Cancel.

#include "../app/AppTestSupport.h"
#include "TestSupport.h"

#include "app/TdlgServerConnection.h"
#include "app/TfrmSetPassword.h"
#include "app/TfrmSettings.h"
#include "data/DataFolder.h"
#include "data/DatabaseSession.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/ServerAddress.h"
#include "data/SettingsRow.h"
#include "data/Upgrades.h"
#include "screens/AppHooks.h"

using namespace z6;

namespace {

// Answers the password dialog: fills the boxes and presses OK (once; a failed check leaves
// the dialog cancelled, as a person giving up would).
struct PasswordAnswers {
    QString current, fresh, verify;
    QStringList shown; // captions of the dialogs opened
    PasswordAnswers(QString c, QString n, QString v)
        : current(std::move(c)), fresh(std::move(n)), verify(std::move(v)) {
        TfrmSetPassword::setFiller([this](TfrmSetPassword* d) {
            shown << d->windowTitle();
            d->currentBox()->setText(current);
            d->newBox()->setText(fresh);
            d->verifyBox()->setText(verify);
            d->tryAccept();
        });
    }
    ~PasswordAnswers() { TfrmSetPassword::setFiller({}); }
};

QString storedPassword() {
    return SettingsRow(MainDB::instance()).text("ProgPassword");
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;

private Q_SLOTS:
    void init() { m_db = std::make_unique<test::TempDatabase>(); }
    void cleanup() { m_db.reset(); }

    void rowCreatedWithScreenDefaultsWhenMissing() {
        m_db->db().exec(QStringLiteral("DELETE FROM Setting"));
        TfrmSettings screen;
        const auto row = SettingsRow(m_db->db()).read();
        QVERIFY(row.has_value());
        QCOMPARE(row->integer(QStringLiteral("ICDDecimalPrint")), 0); // the screen's default
        QCOMPARE(screen.shownValue(QStringLiteral("ICDDecimalPrint")), 0);
        QCOMPARE(screen.shownValue(QStringLiteral("FormType")), 2);
        QCOMPARE(screen.passwordState(), QStringLiteral("Not Set"));
        QVERIFY(screen.setButton()->isEnabled());
        QVERIFY(!screen.changeButton()->isEnabled());
        QVERIFY(!screen.disableButton()->isEnabled());
    }

    void optionsEditSaveAndStamp() {
        TfrmSettings screen;
        screen.prepare();
        QVERIFY(!screen.isActionEnabled(Act::EditCommit));
        QVERIFY(!screen.isActionEnabled(Act::EditCancel));
        QCOMPARE(screen.action(Act::EditCommit)->text(), QStringLiteral("Save"));
        int told = -1;
        AppHooks::instance().formTypeChanged = [&told](int f) { told = f; };
        screen.chooseValue(QStringLiteral("FormType"), 1);
        screen.chooseValue(QStringLiteral("PrintType"), 3);
        QVERIFY(screen.isEditing());
        QVERIFY(screen.isActionEnabled(Act::EditCommit));
        QVERIFY(screen.runAction(Act::EditCommit));
        AppHooks::instance().formTypeChanged = {};
        QVERIFY(!screen.isEditing());
        const auto row = SettingsRow(m_db->db()).read();
        QCOMPARE(row->integer(QStringLiteral("FormType")), 1);
        QCOMPARE(row->integer(QStringLiteral("PrintType")), 3);
        QCOMPARE(row->text(QStringLiteral("ChangeUser")), QStringLiteral("tester"));
        QCOMPARE(told, 1);
    }

    void discardChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("shownAfter");
        QTest::addColumn<bool>("editingAfter");
        QTest::newRow("No keeps the edit") << int(QMessageBox::No) << 3 << true;
        QTest::newRow("Yes cancels it") << int(QMessageBox::Yes) << 1 << false;
    }
    void discardChanges() {
        QFETCH(int, answer);
        QFETCH(int, shownAfter);
        QFETCH(bool, editingAfter);
        test::ScriptedPrompts prompts;
        prompts.answers.push_back(QMessageBox::StandardButton(answer));
        TfrmSettings screen;
        screen.prepare();
        screen.chooseValue(QStringLiteral("TotalChargesType"), 3);
        QVERIFY(screen.runAction(Act::EditCancel));
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("Discard changes?")});
        QCOMPARE(screen.shownValue(QStringLiteral("TotalChargesType")), shownAfter);
        QCOMPARE(screen.isEditing(), editingAfter);
        QCOMPARE(SettingsRow(m_db->db()).integer("TotalChargesType"), 1);
    }

    void leavingAsksSaveChanges() {
        test::ScriptedPrompts prompts;
        prompts.answers.push_back(QMessageBox::Yes);
        TfrmSettings screen;
        screen.prepare();
        screen.chooseValue(QStringLiteral("ShowWindow9"), 1);
        QVERIFY(screen.closeQuery());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("Save Changes?")});
        QCOMPARE(SettingsRow(m_db->db()).integer("ShowWindow9"), 1);
    }

    void passwordChecks_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("verify");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        const int set = int(TfrmSetPassword::Mode::Set);
        const int change = int(TfrmSetPassword::Mode::Change);
        const int disable = int(TfrmSetPassword::Mode::Disable);
        QTest::newRow("1 current required first") << change << "  "
                                                  << ""
                                                  << ""
                                                  << "Current Password Required."
                                                  << "edtCurrent";
        QTest::newRow("2 wrong current") << change << "wrong"
                                         << ""
                                         << ""
                                         << "Incorrect Current Password."
                                         << "edtCurrent";
        QTest::newRow("2 current is not trimmed") << disable << " secret"
                                                  << ""
                                                  << ""
                                                  << "Incorrect Current Password."
                                                  << "edtCurrent";
        QTest::newRow("3 new required") << change << "secret"
                                        << "   "
                                        << "x"
                                        << "New Password Required."
                                        << "edtNew";
        QTest::newRow("4 verify required") << set << ""
                                           << "abc"
                                           << " "
                                           << "Verify Password Required."
                                           << "edtVerify";
        QTest::newRow("5 trailing space differs") << set << ""
                                                  << "abc"
                                                  << "abc "
                                                  << "Verify Password must equal New Password."
                                                  << "edtVerify";
        QTest::newRow("set ok") << set << ""
                                << "abc"
                                << "abc"
                                << ""
                                << "";
        QTest::newRow("change ok") << change << "secret"
                                   << "n"
                                   << "n"
                                   << ""
                                   << "";
        QTest::newRow("disable ok") << disable << "secret"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
    }
    void passwordChecks() {
        QFETCH(int, mode);
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, verify);
        QFETCH(QString, message);
        QFETCH(QString, box);
        test::ScriptedPrompts prompts;
        TfrmSetPassword dlg;
        dlg.currentBox()->setText(QStringLiteral("left over"));
        dlg.prepare(TfrmSetPassword::Mode(mode), PasswordHash::hash(QStringLiteral("secret")));
        QVERIFY(dlg.currentBox()->text().isEmpty()); // emptied at each opening
        QCOMPARE(dlg.currentBox()->echoMode(), QLineEdit::Password);
        dlg.currentBox()->setText(current);
        dlg.newBox()->setText(fresh);
        dlg.verifyBox()->setText(verify);
        QCOMPARE(dlg.check(), message.isEmpty());
        QCOMPARE(prompts.told.value(0), message);
        QCOMPARE(dlg.failedBox() ? dlg.failedBox()->objectName() : QString(), box);
    }

    void passwordLifecycle() {
        test::ScriptedPrompts prompts;
        TfrmSettings screen;
        {
            PasswordAnswers a(QString(), QStringLiteral("pw1"), QStringLiteral("pw1"));
            screen.setButton()->click();
            QCOMPARE(a.shown, QStringList{QStringLiteral("Set Program Password")});
        }
        QVERIFY(PasswordHash::isHash(storedPassword())); // never the clear text
        QVERIFY(PasswordHash::verify(storedPassword(), QStringLiteral("pw1")));
        QCOMPARE(screen.passwordState(), QStringLiteral("Set"));
        QVERIFY(!screen.setButton()->isEnabled());
        {
            PasswordAnswers a(QStringLiteral("nope"), QStringLiteral("pw2"), QStringLiteral("pw2"));
            screen.changeButton()->click();
            QCOMPARE(a.shown, QStringList{QStringLiteral("Change Program Password")});
        }
        QCOMPARE(prompts.told, QStringList{QStringLiteral("Incorrect Current Password.")});
        QVERIFY(PasswordHash::verify(storedPassword(), QStringLiteral("pw1"))); // kept
        {
            PasswordAnswers a(QStringLiteral("pw1"), QStringLiteral("pw2"), QStringLiteral("pw2"));
            screen.changeButton()->click();
        }
        QVERIFY(PasswordHash::verify(storedPassword(), QStringLiteral("pw2")));
        {
            PasswordAnswers a(QStringLiteral("pw2"), QString(), QString());
            screen.disableButton()->click();
            QCOMPARE(a.shown, QStringList{QStringLiteral("Disable Program Password")});
        }
        QVERIFY(storedPassword().isEmpty());
        QCOMPARE(screen.passwordState(), QStringLiteral("Not Set"));
        // A clear-text password of an earlier release still opens the Change dialog.
        m_db->db().exec(QStringLiteral("UPDATE Setting SET ProgPassword = 'old'"));
        screen.loadRow();
        {
            PasswordAnswers a(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"));
            screen.changeButton()->click();
        }
        QVERIFY(PasswordHash::isHash(storedPassword()));
        QVERIFY(PasswordHash::verify(storedPassword(), QStringLiteral("new")));
    }

    void localRemoteSwitch() {
        QTemporaryDir server;
        const QString remote = server.filePath(QStringLiteral("formsdb.abs"));
        {
            MainDB other(QStringLiteral("server"));
            Schema::openAndPrepare(other, remote, true);
            SettingsRow(other).ensureExists();
            other.exec(QStringLiteral("UPDATE Setting SET PrintType = 2"));
            other.close();
        }
        test::ScriptedPrompts prompts;
        TfrmSettings screen;
        QVERIFY(!screen.isRemoteShown());
        QCOMPARE(screen.databasePathText(), QStringLiteral("Local"));
        QVERIFY(!screen.backupGroup()->isHidden());

        // No at the question: nothing happens.
        prompts.answers = {QMessageBox::No};
        screen.remoteButton()->click();
        QVERIFY(!screen.isRemoteShown());
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));

        // Yes, then a cancelled file dialog: nothing either.
        prompts.answers = {QMessageBox::Yes};
        screen.remoteButton()->click();
        QVERIFY(!screen.isRemoteShown());
        QCOMPARE(prompts.filters.value(0),
                 QStringLiteral("TarselClaim CMS1500 Database (formsdb.abs)"));

        // Yes and the server's file.
        prompts.told.clear();
        prompts.answers = {QMessageBox::Yes};
        prompts.files = {remote};
        screen.remoteButton()->click();
        QVERIFY(screen.isRemoteShown());
        QCOMPARE(screen.databasePathText(), remote);
        QCOMPARE(prompts.told.value(0),
                 QStringLiteral("You are now connected to ") + remote + QStringLiteral("."));
        QCOMPARE(MainDB::instance().path(), remote);
        QCOMPARE(DataFolder::remoteDatabasePath(), remote); // enciphered and read back
        QVERIFY(!QFile(DataFolder::dbPathCfg()).readAll().contains("formsdb"));
        QCOMPARE(screen.shownValue(QStringLiteral("PrintType")), 2); // the server's row
        QVERIFY(screen.backupGroup()->isHidden());

        // Back to the local database.
        prompts.told.clear();
        prompts.answers = {QMessageBox::Yes};
        screen.localButton()->click();
        QVERIFY(!screen.isRemoteShown());
        QCOMPARE(screen.databasePathText(), QStringLiteral("Local"));
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));
        QCOMPARE(MainDB::instance().path(), DataFolder::defaultDatabasePath());
        QCOMPARE(prompts.told.value(0), QStringLiteral("You are now connected to Local Database."));
        QCOMPARE(screen.shownValue(QStringLiteral("PrintType")), 1);
    }

    // A database of an older release is brought up to date when it is connected, gets its
    // ScrubMaster table, and its own code lists, version and template key replace the old
    // ones; the key of the database left goes back into that one, not into the new one.
    void switchPreparesTheOtherDatabase() {
        QTemporaryDir server;
        const QString remote = server.filePath(QStringLiteral("formsdb.abs"));
        {
            MainDB other(QStringLiteral("server"));
            other.openOrCreate(remote);
            Schema::createBase(other); // as the oldest release left it: no upgrade applied
            SettingsRow(other).ensureExists();
            other.exec(QStringLiteral("UPDATE Setting SET ID_ClaimDefault = '{SERVER}'"));
            other.exec(QStringLiteral("INSERT INTO ProcedureCode (ID_ProcedureCode, Code) "
                                      "VALUES ('{P1}', 'SRV01')"));
            other.close();
        }
        DatabaseSession& session = DatabaseSession::instance();
        session.open(MainDB::instance().path());
        session.setDefaultTemplateKey(QStringLiteral("{LOCAL}"));
        const QString local = MainDB::instance().path();
        QSignalSpy announced(&session, &DatabaseSession::stateReplaced);

        test::ScriptedPrompts prompts;
        TfrmSettings screen;
        prompts.answers = {QMessageBox::Yes};
        prompts.files = {remote};
        screen.remoteButton()->click();
        QVERIFY(screen.isRemoteShown());
        MainDB& db = MainDB::instance();
        QCOMPARE(db.path(), remote);
        QCOMPARE(Upgrades::currentVersion(db), Upgrades::latestVersion());
        QVERIFY(db.tableExists(QStringLiteral("ScrubMaster")));
        QCOMPARE(announced.size(), 1);
        const auto state = session.state();
        QCOMPARE(state->path, remote);
        QCOMPARE(state->version, Upgrades::latestVersion());
        QCOMPARE(state->procedures, QStringList{QStringLiteral("SRV01")});
        QCOMPARE(state->defaultTemplateKey, QStringLiteral("{SERVER}"));

        // The end of the run writes the key into the database it came from.
        session.storeDefaultTemplateKey();
        QCOMPARE(SettingsRow(db).text("ID_ClaimDefault"), QStringLiteral("{SERVER}"));
        MainDB check(QStringLiteral("local-check"));
        check.open(local);
        QCOMPARE(SettingsRow(check).text("ID_ClaimDefault"), QStringLiteral("{LOCAL}"));
        check.close();
    }

    void remoteThatIsNoDatabaseKeepsTheLocalOne() {
        QTemporaryDir server;
        const QString bogus = server.filePath(QStringLiteral("formsdb.abs"));
        QFile f(bogus);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, just some text........................");
        f.close();
        test::ScriptedPrompts prompts;
        TfrmSettings screen;
        prompts.answers = {QMessageBox::Yes};
        prompts.files = {bogus};
        screen.remoteButton()->click();
        QCOMPARE(prompts.told.size(), 1); // the failure of the open
        QVERIFY(!screen.isRemoteShown());
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));
        QCOMPARE(MainDB::instance().path(), DataFolder::defaultDatabasePath());
        QVERIFY(MainDB::instance().isOpen());
        QVERIFY(SettingsRow(MainDB::instance()).exists());
        // An SQLite file of some other program is not touched either.
        {
            QFile::remove(bogus);
            MainDB other(QStringLiteral("foreign"));
            other.openOrCreate(bogus);
            other.exec(QStringLiteral("CREATE TABLE Notes (Text VARCHAR(10))"));
            other.close();
        }
        prompts.told.clear();
        prompts.answers = {QMessageBox::Yes};
        prompts.files = {bogus};
        screen.remoteButton()->click();
        QCOMPARE(prompts.told.value(0), bogus + QStringLiteral(" is not a TarselClaim database."));
        QCOMPARE(MainDB::instance().path(), DataFolder::defaultDatabasePath());
        MainDB other(QStringLiteral("foreign-check"));
        other.open(bogus);
        QCOMPARE(other.columns(QStringLiteral("Claim")), QStringList());
        other.close();
    }

    // "Server (PostgreSQL)": the connection is asked for, tried, and kept enciphered in
    // DBPath.cfg without any password; one that cannot be reached leaves the local database
    // in use. With a test server (ZENTRIX6_TEST_SERVER) the switch is made for real.
    void serverLocation() {
        test::ScriptedPrompts prompts;
        std::optional<ServerAddress> answer;
        QList<ServerAddress> shown;
        TdlgServerConnection::setAsker([&](QWidget*, const ServerAddress& s) {
            shown << s;
            return answer;
        });
        struct Reset {
            ~Reset() { TdlgServerConnection::setAsker({}); }
        } reset;
        if (test::onServer()) { // the fixture's database is a server one: start from the local
            DataFolder::removeRemoteDatabasePath();
            DatabaseSession::instance().open(DataFolder::defaultDatabasePath(), true);
        }
        TfrmSettings screen;
        QVERIFY(!screen.isServerShown());

        // Cancelled: nothing changes.
        screen.serverButton()->click();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!screen.isServerShown());
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));

        // A server nobody listens on: its failure is shown, the local database stays.
        QTemporaryDir nowhere;
        answer = ServerAddress::parse(
            QStringLiteral("postgresql:///claims?host=%1&user=nobody").arg(nowhere.path()));
        prompts.told.clear();
        screen.serverButton()->click();
        QVERIFY(!screen.isServerShown());
        QVERIFY(screen.localButton()->isChecked());
        QVERIFY2(prompts.told.value(0).contains(QLatin1String("Cannot connect")),
                 qPrintable(prompts.told.value(0)));
        QCOMPARE(MainDB::instance().path(), DataFolder::defaultDatabasePath());
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));

        if (!test::onServer())
            QSKIP("the switch to a reachable server needs ZENTRIX6_TEST_SERVER");
        const QString database = test::createServerDatabase();
        answer = ServerAddress::parse(database);
        prompts.told.clear();
        screen.serverButton()->click();
        QVERIFY2(screen.isServerShown(), qPrintable(prompts.told.join(QLatin1Char('\n'))));
        QCOMPARE(prompts.told.value(0), QStringLiteral("You are now connected to ") +
                                            answer->display() + QStringLiteral("."));
        QCOMPARE(screen.databasePathText(), answer->display());
        QVERIFY(MainDB::instance().isServer());
        QCOMPARE(DataFolder::remoteDatabasePath(), database);
        QVERIFY(screen.backupGroup()->isHidden());
        // The new server database got the program's tables and settings row.
        QVERIFY(SettingsRow(MainDB::instance()).exists());
        // Asked again, the dialog shows the connection in use.
        answer.reset();
        screen.serverButton()->click();
        QCOMPARE(shown.last().database, ServerAddress::parse(database).database);

        prompts.answers = {QMessageBox::Yes};
        screen.localButton()->click();
        QVERIFY(!screen.isServerShown());
        QVERIFY(!QFile::exists(DataFolder::dbPathCfg()));
        QCOMPARE(MainDB::instance().path(), DataFolder::defaultDatabasePath());
        test::dropServerDatabase(database);
    }

    void wheelScrollsTheBox() {
        TfrmSettings screen;
        screen.resize(500, 220);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QScrollBar* bar = screen.scrollBox()->verticalScrollBar();
        QVERIFY(bar->maximum() > 30);
        bar->setValue(30);
        QWidget* over = screen.optionGroup(QStringLiteral("PrintType"))->buttons().first();
        QWheelEvent down(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &down);
        QCOMPARE(bar->value(), 42);
        QWheelEvent up(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(screen.scrollBox()->viewport(), &up);
        QCOMPARE(bar->value(), 30);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
