/*
 * Turns the main window's text form into a ClaimToOpen and back; blank text and "0" both mean a
 * new claim, and "~15" round-trips as a copy of 15.
 */
#include "claims/ClaimToOpen.h"

namespace z6 {

ClaimToOpen ClaimToOpen::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return newClaim();
    if (t.startsWith(QLatin1Char('~')))
        return copyOf(t.mid(1));
    return stored(t);
}

QString ClaimToOpen::toString() const {
    switch (mode) {
    case Mode::New:
        return QStringLiteral("0");
    case Mode::Copy:
        return QLatin1Char('~') + key;
    case Mode::Stored:
        break;
    }
    return key;
}

} // namespace z6
