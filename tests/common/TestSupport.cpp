#include "TestSupport.h"

#include "data/DataFolder.h"
#include "data/Schema.h"
#include "data/ServerAddress.h"
#include "data/Session.h"

#include <QProcess>
#include <QUuid>

namespace z6::test {

QString testServer() {
    return qEnvironmentVariable("ZENTRIX6_TEST_SERVER");
}

namespace {

// Runs one statement on the server's maintenance database.
void onMaintenanceDatabase(const QString& sql) {
    MainDB admin(QStringLiteral("TestServerAdmin"));
    admin.open(testServer());
    admin.exec(sql);
    admin.close();
}

} // namespace

QString createServerDatabase() {
    const QString name =
        QStringLiteral("z6t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1").arg(name));
    ServerAddress a = ServerAddress::parse(testServer());
    a.database = name;
    return a.toText();
}

void dropServerDatabase(const QString& connection) {
    const QString name = ServerAddress::parse(connection).database;
    onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

TempDatabase::TempDatabase() {
    DataFolder::setPath(m_dir.path());
    Session::setUserName(QStringLiteral("tester"));
    if (onServer()) {
        m_serverDatabase = createServerDatabase();
        DataFolder::writeRemoteDatabasePath(m_serverDatabase);
    }
    Schema::openAndPrepare(MainDB::instance(), dbPath(), true);
}

TempDatabase::~TempDatabase() {
    MainDB::instance().close();
    if (!m_serverDatabase.isEmpty()) {
        try {
            dropServerDatabase(m_serverDatabase);
        } catch (const Error& e) {
            qWarning("test database not dropped: %s", qPrintable(e.message()));
        }
    }
    DataFolder::setPath({});
}

QString TempDatabase::dbPath() const {
    return m_serverDatabase.isEmpty() ? m_dir.filePath(QStringLiteral("formsdb.abs"))
                                      : m_serverDatabase;
}

MainDB& TempDatabase::db() const {
    return MainDB::instance();
}

void refuseWrites(MainDB& db, const QString& name, const QString& table, const QString& event,
                  const QString& condition, const QString& message) {
    QString quoted = message;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    if (db.isServer()) {
        db.exec(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                               "BEGIN RAISE EXCEPTION '%2'; END $f$")
                    .arg(name, quoted));
        db.exec(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE "
                           "FUNCTION %1_fn()")
                .arg(name, event, table,
                     condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condition)));
        return;
    }
    db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, "
                           "'%5'); END")
                .arg(name, event, table,
                     condition.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(condition),
                     quoted));
}

void refuseInserts(MainDB& db, const QString& name, const QString& table, const QString& message,
                   const QString& onlyCode) {
    const QString condition =
        onlyCode.isEmpty()
            ? QString()
            : QStringLiteral("NEW.Code = '%1'")
                  .arg(QString(onlyCode).replace(QLatin1Char('\''), QLatin1String("''")));
    refuseWrites(db, name, table, QStringLiteral("INSERT"), condition, message);
}

void allowInserts(MainDB& db, const QString& name, const QString& table) {
    if (db.isServer()) {
        db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
        db.exec(QStringLiteral("DROP FUNCTION %1_fn()").arg(name));
        return;
    }
    db.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
}

int runCli(const QStringList& args, QByteArray* out, QByteArray* err, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral(ZENTRIX6_CLI), args);
    if (!p.waitForStarted())
        return -1;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace z6::test
