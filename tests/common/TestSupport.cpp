#include "TestSupport.h"

#include "data/DataFolder.h"
#include "data/Schema.h"
#include "data/Session.h"

#include <QProcess>

namespace z6::test {

TempDatabase::TempDatabase() {
    DataFolder::setPath(m_dir.path());
    Session::setUserName(QStringLiteral("tester"));
    Schema::openAndPrepare(MainDB::instance(), dbPath(), true);
}

TempDatabase::~TempDatabase() {
    MainDB::instance().close();
    DataFolder::setPath({});
}

QString TempDatabase::dbPath() const {
    return m_dir.filePath(QStringLiteral("formsdb.abs"));
}

MainDB& TempDatabase::db() const {
    return MainDB::instance();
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
