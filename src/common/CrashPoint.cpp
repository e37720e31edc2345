#include "common/CrashPoint.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

namespace z6 {

namespace {

struct Watch {
    QByteArray killAt = qgetenv("ZENTRIX6_CRASH_AT");
    QByteArray trace = qgetenv("ZENTRIX6_CRASH_TRACE");
};

const Watch& watch() {
    static const Watch w;
    return w;
}

} // namespace

void crashPoint(const char* name) {
    const Watch& w = watch();
    if (w.killAt.isEmpty() && w.trace.isEmpty())
        return;
    if (!w.trace.isEmpty()) {
        QFile f(QString::fromLocal8Bit(w.trace));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(QByteArray(name) + '\n');
    }
    if (w.killAt == name) {
        // As abrupt as a power cut or kill -9: no destructor, no flush, no exit handler.
#ifdef Q_OS_WIN
        TerminateProcess(GetCurrentProcess(), 9);
#else
        std::raise(SIGKILL);
#endif
        std::_Exit(137);
    }
}

} // namespace z6
