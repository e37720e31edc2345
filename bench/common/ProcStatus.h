#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace z6::bench {

// A figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in kB; -1 when the
// system has no such file or field.
inline long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace z6::bench
