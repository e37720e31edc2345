#include "data/DateText.h"

#include <QLocale>

#include <QRegularExpression>

#include <algorithm>

namespace z6::DateText {

QDate parseDisplay(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

namespace {
void put(QChar*& p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    p += width;
}
} // namespace

QString toDisplay(const QDate& date) {
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    put(p, date.month(), 2);
    *p++ = QLatin1Char('/');
    put(p, date.day(), 2);
    *p++ = QLatin1Char('/');
    put(p, date.year(), 4);
    return out;
}

QDateTime parseDisplayTimestamp(const QString& text) {
    const QDate d = parseDisplay(text.left(10));
    if (!d.isValid())
        return {};
    if (text.size() == 10)
        return QDateTime(d, QTime(0, 0));
    if (text.size() != 19 || text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') ||
        text[16] != QLatin1Char(':'))
        return {};
    const int h = digitsAt(text, 11, 2), m = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    if (h < 0 || m < 0 || s < 0 || !QTime::isValid(h, m, s))
        return {};
    return QDateTime(d, QTime(h, m, s));
}

QString toDisplay(const QDateTime& stamp) {
    return stamp.isValid() ? stamp.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

QString toAuditDisplay(const QDateTime& stamp) {
    return stamp.isValid() ? QLocale::c().toString(stamp, QStringLiteral("MM/dd/yyyy h:mm AP"))
                           : QString();
}

// The date a stored "yyyy-MM-dd..." text starts with, shown as "MM/dd/yyyy": its own digits in
// another order, with no date parsed from text and none formatted. Empty when the text does
// not start with such a date (the general parse then decides).
QString storedDateToDisplay(QStringView s) {
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 1 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return {};
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    const QChar* in = s.data();
    p[0] = in[5];
    p[1] = in[6];
    p[2] = u'/';
    p[3] = in[8];
    p[4] = in[9];
    p[5] = u'/';
    std::copy(in, in + 4, p + 6);
    return out;
}

// A stored "yyyy-MM-dd HH:mm:ss" time stamp as the audit columns show it, "MM/dd/yyyy h:mm AP",
// from its own digits. Empty when the text is not such a stamp, or names a local time that
// does not exist (a clock put forward): the general parse then decides.
QString storedStampToAuditDisplay(QStringView s) {
    if (s.size() < 19 || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return {};
    const QString date = storedDateToDisplay(s);
    if (date.isEmpty())
        return {};
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), se = digitsAt(s, 17, 2);
    if (h < 0 || mi < 0 || se < 0 || !QTime::isValid(h, mi, se))
        return {};
    const QDate d(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    const QTime t(h, mi, se);
    const QDateTime stamp(d, t);
    if (!stamp.isValid() || stamp.date() != d || stamp.time() != t)
        return {};
    const int h12 = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    QString out = date;
    out.reserve(19);
    out += u' ';
    if (h12 >= 10)
        out += QChar(u'1');
    out += QChar(char16_t(u'0' + h12 % 10));
    out += u':';
    out += s.mid(14, 2);
    out += h < 12 ? QLatin1String(" AM") : QLatin1String(" PM");
    return out;
}

QString toIso(const QDate& date) {
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    put(p, date.year(), 4);
    *p++ = QLatin1Char('-');
    put(p, date.month(), 2);
    *p++ = QLatin1Char('-');
    put(p, date.day(), 2);
    return out;
}

QString toIso(const QDateTime& stamp) {
    return stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate fromIso(const QString& text) {
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    const int y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

QDate toDate(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    const QString s = value.toString().trimmed();
    QDate d = fromIso(s);
    if (!d.isValid())
        d = parseDisplay(s.left(10));
    return d;
}

QDateTime toTimestamp(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString s = value.toString().trimmed();
    QDateTime t;
    if (s.size() == 19 && (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T')) &&
        s[13] == QLatin1Char(':') && s[16] == QLatin1Char(':')) {
        const QDate d = fromIso(s);
        const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), se = digitsAt(s, 17, 2);
        if (d.isValid() && h >= 0 && mi >= 0 && se >= 0 && QTime::isValid(h, mi, se))
            t = QDateTime(d, QTime(h, mi, se));
    }
    if (!t.isValid())
        t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::fromString(s, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    if (!t.isValid()) {
        QDate d = toDate(s);
        if (d.isValid())
            t = QDateTime(d, QTime(0, 0));
    }
    return t;
}

QString sqlDateConstant(const QString& text) {
    QDate d = parseDisplay(text.trimmed());
    return d.isValid() ? toIso(d) : text;
}

QString rewriteDateLiterals(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("'(\\d{2}/\\d{2}/\\d{4})'"));
    if (!sql.contains(QLatin1Char('/')))
        return sql;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        auto m = it.next();
        QDate d = parseDisplay(m.captured(1));
        if (!d.isValid())
            continue;
        out += sql.mid(last, m.capturedStart() - last);
        out += QLatin1Char('\'') + toIso(d) + QLatin1Char('\'');
        last = m.capturedEnd();
    }
    out += sql.mid(last);
    return out;
}

} // namespace z6::DateText
