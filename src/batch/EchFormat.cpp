#include "batch/EchFormat.h"

#include <QHash>

namespace z6::EchFormat {

namespace {

bool isPlainAscii(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F)
            return false;
    }
    return true;
}

// Characters that have no ASCII letter in their decomposition but a usual plain spelling.
const QHash<char32_t, QString>& spelledOut() {
    static const QHash<char32_t, QString> map = {
        {U'ß', QStringLiteral("ss")},  {U'ẞ', QStringLiteral("SS")}, {U'æ', QStringLiteral("ae")},
        {U'Æ', QStringLiteral("AE")},  {U'œ', QStringLiteral("oe")}, {U'Œ', QStringLiteral("OE")},
        {U'ø', QStringLiteral("o")},   {U'Ø', QStringLiteral("O")},  {U'ł', QStringLiteral("l")},
        {U'Ł', QStringLiteral("L")},   {U'đ', QStringLiteral("d")},  {U'Đ', QStringLiteral("D")},
        {U'ð', QStringLiteral("d")},   {U'Ð', QStringLiteral("D")},  {U'þ', QStringLiteral("th")},
        {U'Þ', QStringLiteral("TH")},  {U'ı', QStringLiteral("i")},  {U'‘', QStringLiteral("'")},
        {U'’', QStringLiteral("'")},   {U'‚', QStringLiteral("'")},  {U'‛', QStringLiteral("'")},
        {U'“', QStringLiteral("\"")},  {U'”', QStringLiteral("\"")}, {U'„', QStringLiteral("\"")},
        {U'‐', QStringLiteral("-")},   {U'‑', QStringLiteral("-")},  {U'‒', QStringLiteral("-")},
        {U'–', QStringLiteral("-")},   {U'—', QStringLiteral("-")},  {U'−', QStringLiteral("-")},
        {U'…', QStringLiteral("...")}, {U'«', QStringLiteral("\"")}, {U'»', QStringLiteral("\"")},
        {U'·', QStringLiteral(".")},   {U'×', QStringLiteral("x")},
    };
    return map;
}

void appendAscii(QString& out, char32_t cp) {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
        out.append(QLatin1Char(' '));
        return;
    }
    if (cp < 0x7F) {
        out.append(QChar(char16_t(cp)));
        return;
    }
    const auto it = spelledOut().constFind(cp);
    if (it != spelledOut().constEnd()) {
        out.append(*it);
        return;
    }
    // Compatibility decomposition turns "é" into "e" + accent, "ﬁ" into "fi", a no-break
    // space into a space; keep the ASCII part when there is one.
    const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KD);
    QString kept;
    for (QChar c : decomposed) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            kept.append(c);
        else if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing &&
                 c.category() != QChar::Mark_SpacingCombining) {
            kept.clear(); // something that is not an accent is left over: no good ASCII form
            break;
        }
    }
    out.append(kept.isEmpty() ? QStringLiteral("?") : kept);
}

} // namespace

QString toAscii(const QString& text) {
    if (isPlainAscii(text))
        return text;
    QString out;
    out.reserve(text.size());
    // Whole code points, so that a character outside the basic plane becomes one "?".
    const QList<uint> points = text.toUcs4();
    for (uint cp : points)
        appendAscii(out, char32_t(cp));
    return out;
}

namespace {

void appendDigits(QString& out, int value, int width) {
    QChar buf[4];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    out.append(buf, width);
}

// Month, day and year with the given year width, joined by the separator (none when null).
QString dateText(const QDate& date, QChar separator, int yearWidth) {
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    QString s;
    s.reserve(10);
    appendDigits(s, date.month(), 2);
    if (!separator.isNull())
        s.append(separator);
    appendDigits(s, date.day(), 2);
    if (!separator.isNull())
        s.append(separator);
    appendDigits(s, date.year() % (yearWidth == 4 ? 10000 : 100), yearWidth);
    return s;
}

} // namespace

QString d8s(const QDate& date) {
    return dateText(date, QLatin1Char(' '), 4);
}

QString d8(const QDate& date) {
    return dateText(date, QChar(), 4);
}

QString d6s(const QDate& date) {
    return dateText(date, QLatin1Char(' '), 2);
}

QString phone(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() != 10)
        return text;
    return digits.left(3) + QStringLiteral("   ") + digits.mid(3, 3) + QLatin1Char('-') +
           digits.mid(6);
}

QString cityLine(const QString& city, const QString& state, const QString& zip, int cityCut) {
    if (city.trimmed().isEmpty())
        return state + QLatin1Char(' ') + zip;
    return cut(city, cityCut) + QStringLiteral(", ") + state + QLatin1Char(' ') + zip;
}

QString cut(const QString& text, int n) {
    return n > 0 ? text.left(n) : text;
}

} // namespace z6::EchFormat
