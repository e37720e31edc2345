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

char16_t* putDigits(char16_t* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return at + width;
}

QString dateText(const QDate& date, QChar separator, int yearWidth) {
    if (!date.isValid())
        return {};
    char16_t buf[DateChars];
    const qsizetype n = dateInto(buf, date.year(), date.month(), date.day(), separator, yearWidth);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

} // namespace

qsizetype dateInto(char16_t* buf, int year, int month, int day, QChar separator, int yearWidth) {
    if (year < 1 || year > 9999)
        return 0;
    char16_t* p = putDigits(buf, month, 2);
    if (!separator.isNull())
        *p++ = separator.unicode();
    p = putDigits(p, day, 2);
    if (!separator.isNull())
        *p++ = separator.unicode();
    p = putDigits(p, year % (yearWidth == 4 ? 10000 : 100), yearWidth);
    return p - buf;
}

QString d8s(const QDate& date) {
    return dateText(date, QLatin1Char(' '), 4);
}

QString d8(const QDate& date) {
    return dateText(date, QChar(), 4);
}

QString d6s(const QDate& date) {
    return dateText(date, QLatin1Char(' '), 2);
}

QStringView phoneInto(char16_t* buf, QStringView text) {
    char16_t digits[10];
    int n = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (n == 10)
            return text;
        digits[n++] = c.unicode();
    }
    if (n != 10)
        return text;
    char16_t* p = buf;
    for (int i = 0; i < 3; ++i)
        *p++ = digits[i];
    for (int i = 0; i < 3; ++i)
        *p++ = u' ';
    for (int i = 3; i < 6; ++i)
        *p++ = digits[i];
    *p++ = u'-';
    for (int i = 6; i < 10; ++i)
        *p++ = digits[i];
    return QStringView(buf, p - buf);
}

QString phone(const QString& text) {
    char16_t buf[PhoneChars];
    const QStringView v = phoneInto(buf, text);
    return v.data() == text.data() ? text : v.toString();
}

void cityLineInto(QString& out, QStringView city, QStringView state, QStringView zip, int cityCut) {
    out.resize(0);
    if (!city.trimmed().isEmpty()) {
        out += cityCut > 0 ? city.left(cityCut) : city;
        out += QLatin1StringView(", ");
    }
    out += state;
    out += QLatin1Char(' ');
    out += zip;
}

QString cityLine(const QString& city, const QString& state, const QString& zip, int cityCut) {
    QString out;
    cityLineInto(out, city, state, zip, cityCut);
    return out;
}

QString cut(const QString& text, int n) {
    return n > 0 ? text.left(n) : text;
}

} // namespace z6::EchFormat
