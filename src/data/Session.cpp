#include "data/Session.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace z6::Session {

namespace {
QString& overrideName() {
    static QString name;
    return name;
}
} // namespace

QString systemLoginName() {
#ifdef Q_OS_WIN
    wchar_t buffer[257];
    DWORD size = DWORD(sizeof(buffer) / sizeof(buffer[0]));
    if (GetUserNameW(buffer, &size) && size > 1)
        return QString::fromWCharArray(buffer, int(size) - 1);
    return {};
#else
    // getpwuid_r: another thread may read the password database at the same time.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    QByteArray buffer(int(bufferSize), Qt::Uninitialized);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
#endif
}

QString userName() {
    if (!overrideName().isEmpty())
        return overrideName();
    // The system knows the login name even where the environment does not carry it. It does
    // not change while the program runs: asked once (bulk imports stamp every row with it).
    static const QString loginName = systemLoginName();
    QString name = loginName;
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        return QStringLiteral("Unknown");
    return name.left(255);
}

void setUserName(const QString& name) {
    overrideName() = name;
}

} // namespace z6::Session
