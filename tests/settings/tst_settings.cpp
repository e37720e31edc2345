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

    // What the connection dialog makes of its boxes: the connection text kept in DBPath.cfg
    // (shown as user@host:port/database), or the message refusing it. A connection text
    // pasted into the host box is read whole, and one holding a password is refused.
    void serverDialogAddress_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sslmode");
        QTest::addColumn<QString>("display"); // empty: refused
        QTest::addColumn<QString>("refusal");
        QTest::newRow("host and port") << "db.example" << 5433 << "claims"
                                       << "ann"
                                       << ""
                                       << "ann@db.example:5433/claims"
                                       << "";
        QTest::newRow("socket folder, TLS required") << "/run/pg" << 5432 << "claims"
                                                     << "z6"
                                                     << "require"
                                                     << "z6@/run/pg:5432/claims"
                                                     << "";
        QTest::newRow("spaces around") << "  db.example " << 5432 << " claims "
                                       << " ann "
                                       << "verify-full"
                                       << "ann@db.example:5432/claims"
                                       << "";
        QTest::newRow("pasted text")
            << "postgresql://bob@db.example:6000/claims?sslmode=require" << 5432 << ""
            << ""
            << ""
            << "bob@db.example:6000/claims"
            << "";
        QTest::newRow("pasted text with a password")
            << "postgresql://ann:secret@db.example/claims" << 5432 << ""
            << "ann"
            << ""
            << ""
            << "never holds the password";
        QTest::newRow("pasted password option")
            << "postgres://db.example/claims?user=ann&password=secret" << 5432 << ""
            << ""
            << ""
            << ""
            << "never holds the password";
        QTest::newRow("no host") << "" << 5432 << "claims"
                                 << "ann"
                                 << ""
                                 << ""
                                 << "Host Required.";
        QTest::newRow("no database") << "db.example" << 5432 << ""
                                     << "ann"
                                     << ""
                                     << ""
                                     << "Database Required.";
        QTest::newRow("space in user") << "db.example" << 5432 << "claims"
                                       << "ann lee"
                                       << ""
                                       << ""
                                       << "spaces or quotes";
    }

    void serverDialogAddress() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, sslmode);
        QFETCH(QString, display);
        QFETCH(QString, refusal);
        TdlgServerConnection dialog{ServerAddress{}};
        dialog.findChild<QLineEdit*>(QStringLiteral("edtHost"))->setText(host);
        dialog.findChild<QSpinBox*>(QStringLiteral("edtPort"))->setValue(port);
        dialog.findChild<QLineEdit*>(QStringLiteral("edtDatabase"))->setText(database);
        dialog.findChild<QLineEdit*>(QStringLiteral("edtUser"))->setText(user);
        auto* ssl = dialog.findChild<QComboBox*>(QStringLiteral("cbSslMode"));
        ssl->setCurrentIndex(ssl->findData(sslmode));
        QVERIFY(ssl->currentIndex() >= 0);
        if (display.isEmpty()) {
            try {
                dialog.address();
                QFAIL("accepted");
            } catch (const Error& e) {
                QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
                QVERIFY(!e.message().contains(QLatin1String("secret")));
            }
            // OK keeps the dialog open and says why.
            test::ScriptedPrompts prompts;
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(prompts.told.size(), 1);
            QVERIFY2(prompts.told[0].contains(refusal), qPrintable(prompts.told[0]));
            return;
        }
        const ServerAddress a = dialog.address();
        QCOMPARE(a.display(), display);
        // Kept in DBPath.cfg and read back as the program reads it at start.
        DataFolder::writeRemoteDatabasePath(a.toText());
        QFile cfg(DataFolder::dbPathCfg());
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        QVERIFY(!cfg.readAll().contains("claims")); // enciphered
        QCOMPARE(DataFolder::databaseToOpen(), a.toText());
        const ServerAddress back = ServerAddress::parse(DataFolder::databaseToOpen());
        QCOMPARE(back.display(), display);
        QCOMPARE(back.sslmode, a.sslmode);
        QVERIFY(MainDB::isServerPath(DataFolder::databaseToOpen()));
        DataFolder::removeRemoteDatabasePath();
    }

    // A connection text with a password pasted into the host box does not stay on the screen:
    // the box is emptied and the refusal shown; without one the boxes are filled from it.
    void serverDialogSpreadsPastedText() {
        test::ScriptedPrompts prompts;
        TdlgServerConnection dialog{ServerAddress{}};
        auto* host = dialog.findChild<QLineEdit*>(QStringLiteral("edtHost"));
        host->setText(QStringLiteral("postgresql://ann:secret@db.example/claims"));
        Q_EMIT host->editingFinished();
        QCOMPARE(host->text(), QString());
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY2(prompts.told[0].contains(QLatin1String("never holds the password")),
                 qPrintable(prompts.told[0]));
        QVERIFY(!prompts.told[0].contains(QLatin1String("secret")));

        host->setText(QStringLiteral("postgresql://bob@db.example:6000/claims?sslmode=require"));
        Q_EMIT host->editingFinished();
        QCOMPARE(prompts.told.size(), 1);
        QCOMPARE(host->text(), QStringLiteral("db.example"));
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("edtPort"))->value(), 6000);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edtDatabase"))->text(),
                 QStringLiteral("claims"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edtUser"))->text(),
                 QStringLiteral("bob"));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbSslMode"))->currentData(),
                 QVariant(QStringLiteral("require")));
        QCOMPARE(dialog.address().toText(),
                 QStringLiteral("postgresql://db.example:6000/claims?user=bob&sslmode=require"));
    }

    // The whole way on the screen: "Server (PostgreSQL)" chosen, the dialog filled box by box
    // and accepted; the program then uses the server, and DBPath.cfg names it as the next start
    // reads it. Pictures of the dialog and the screen go to ZENTRIX6_SHOTS_DIR when set.
    void serverLocationFromTheDialog() {
        if (!test::onServer())
            QSKIP("the switch to a reachable server needs ZENTRIX6_TEST_SERVER");
        test::ScriptedPrompts prompts;
        const QString shots = qEnvironmentVariable("ZENTRIX6_SHOTS_DIR");
        DataFolder::removeRemoteDatabasePath();
        DatabaseSession::instance().open(DataFolder::defaultDatabasePath(), true);
        const QString database = test::createServerDatabase();
        const ServerAddress target = ServerAddress::parse(database);
        TdlgServerConnection::setAsker([&](QWidget* parent, const ServerAddress& shown) {
            TdlgServerConnection dialog(shown, parent);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtHost"))->setText(target.host);
            dialog.findChild<QSpinBox*>(QStringLiteral("edtPort"))
                ->setValue(target.port > 0 ? target.port : 5432);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDatabase"))->setText(target.database);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtUser"))->setText(target.user);
            auto* ssl = dialog.findChild<QComboBox*>(QStringLiteral("cbSslMode"));
            ssl->setCurrentIndex(ssl->findData(QStringLiteral("disable")));
            if (!shots.isEmpty()) {
                dialog.show();
                QTest::qWait(50);
                dialog.grab().save(QDir(shots).filePath(QStringLiteral("server-dialog.png")));
            }
            return std::optional<ServerAddress>(dialog.address());
        });
        struct Reset {
            ~Reset() { TdlgServerConnection::setAsker({}); }
        } reset;
        {
            TfrmSettings screen;
            screen.resize(640, 560);
            screen.serverButton()->click();
            QVERIFY2(screen.isServerShown(), qPrintable(prompts.told.join(QLatin1Char('\n'))));
            QVERIFY(MainDB::instance().isServer());
            QCOMPARE(ServerAddress::parse(MainDB::instance().path()).database, target.database);
            const ServerAddress kept = ServerAddress::parse(DataFolder::databaseToOpen());
            QCOMPARE(kept.host, target.host);
            QCOMPARE(kept.database, target.database);
            QCOMPARE(kept.user, target.user);
            QCOMPARE(kept.sslmode, QStringLiteral("disable"));
            QCOMPARE(screen.databasePathText(), kept.display());
            if (!shots.isEmpty()) {
                screen.resize(900, 640);
                screen.show();
                QVERIFY(QTest::qWaitForWindowExposed(&screen));
                screen.scrollBox()->ensureWidgetVisible(screen.serverButton(), 0, 200);
                QTest::qWait(50);
                QVERIFY(screen.grab().save(
                    QDir(shots).filePath(QStringLiteral("settings-server.png"))));
            }
            // What the next start opens: the same server database, its settings row there.
            MainDB::instance().close();
            DatabaseSession::instance().open(DataFolder::databaseToOpen(), false, true);
            QVERIFY(MainDB::instance().isServer());
            QVERIFY(SettingsRow(MainDB::instance()).exists());
        }
        MainDB::instance().close();
        DataFolder::removeRemoteDatabasePath();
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
