#include "screens/WindowPlacement.h"

#include <QSettings>
#include <QStringList>

namespace z6::WindowPlacement {

namespace {
QSettings store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvaxcorp"),
                     QStringLiteral("RIRAR"));
}
} // namespace

QString read(const QString& className, const QString& value) {
    QSettings s = store();
    return s.value(className + QLatin1Char('/') + value).toString();
}

void write(const QString& className, const QString& value, const QString& text) {
    QSettings s = store();
    s.setValue(className + QLatin1Char('/') + value, text);
}

QRect readPosSize(const QString& className) {
    const QStringList parts =
        read(className, QStringLiteral("WindowPosSize")).split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    if (v[2] <= 0 || v[3] <= 0)
        return {};
    return QRect(v[0], v[1], v[2], v[3]);
}

void writePosSize(const QString& className, const QRect& g) {
    write(className, QStringLiteral("WindowPosSize"),
          QStringLiteral("%1,%2,%3,%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
}

bool readFlag(const QString& className, const QString& value, bool fallback) {
    const QString t = read(className, value);
    if (t.isEmpty())
        return fallback;
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void writeFlag(const QString& className, const QString& value, bool on) {
    write(className, value, on ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace z6::WindowPlacement
