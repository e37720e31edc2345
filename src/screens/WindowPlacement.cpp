/*
 * Keeps window positions and flags as texts in the user's settings and fits a stored rectangle
 * onto a screen. The typed readers and writers all go through read and write, which build the key
 * as class name, slash, value name. fitInside touches no settings; it only computes a rectangle
 * from what it is given.
 */
#include "screens/WindowPlacement.h"

#include <QSettings>
#include <QStringList>

namespace z6::WindowPlacement {

namespace {
// Each call opens its own QSettings object, whose destructor writes out pending changes.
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
    // A missing value also ends here, since splitting an empty text gives one empty part.
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // Only the size must be positive; a negative left or top is valid on a monitor left of or
    // above the primary one.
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
    // Any other stored text, not just "False", counts as off.
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void writeFlag(const QString& className, const QString& value, bool on) {
    write(className, value, on ? QStringLiteral("True") : QStringLiteral("False"));
}

QRect fitInside(const QRect& wanted, const QSize& fallback, const QRect& available,
                const QSize& frame) {
    if (available.isEmpty())
        return wanted.isValid() ? wanted : QRect(QPoint(), fallback);
    // Limiting the size first keeps the upper bounds below from dropping under the lower ones,
    // provided the frame is smaller than the available area.
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    QRect r = wanted.isValid() ? wanted : QRect(QPoint(), fallback);
    r.setSize(r.size().boundedTo(room));
    if (!wanted.isValid()) {
        QRect outer(QPoint(), r.size() + frame);
        outer.moveCenter(available.center());
        r.moveTopLeft(outer.topLeft());
        return r;
    }
    // The stored position is the frame's corner; all of the frame stays on the screen.
    const int left =
        qBound(available.left(), r.left(), available.right() + 1 - (r.width() + frame.width()));
    // The + 1 is there because QRect's right and bottom are the last pixels inside. With 1920x1040
    // available at 0,0 and a 16x39 frame, an 800x600 window wanted at 1800,100 goes to left 1920 -
    // 816 = 1104 and keeps top 100.
    const int top =
        qBound(available.top(), r.top(), available.bottom() + 1 - (r.height() + frame.height()));
    r.moveTopLeft(QPoint(left, top));
    return r;
}

} // namespace z6::WindowPlacement
