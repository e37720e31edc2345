#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace z6 {

// Dates are typed and shown as MM/DD/YYYY and stored as ISO text (YYYY-MM-DD, timestamps
// YYYY-MM-DD HH:MM:SS) so that comparing and ordering them in SQL is right.
namespace DateText {

// The digits at [pos, pos + n) of s as a number; -1 when one of them is not a digit. Read
// for every stored date of bulk runs, so kept where the compiler can fold it in.
inline int digitsAt(QStringView s, int pos, int n) {
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "MM/DD/YYYY" with exactly two, two and four digits; an invalid date otherwise.
QDate parseDisplay(const QString& text);
QString toDisplay(const QDate& date);
// "MM/DD/YYYY HH:MM:SS" (or a bare "MM/DD/YYYY" for midnight); invalid otherwise.
QDateTime parseDisplayTimestamp(const QString& text);
QString toDisplay(const QDateTime& stamp);
// An audit time as every screen and list shows it: "MM/DD/YYYY h:mm AM".
QString toAuditDisplay(const QDateTime& stamp);

// Fast forms of toDisplay(toDate(...)) and toAuditDisplay(toTimestamp(...)) for stored text
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"), read from its own digits: empty when the text is not
// in that form, or names a local time that does not exist (a clock put forward), so that the
// general parse decides.
QString storedDateToDisplay(QStringView stored);
QString storedStampToAuditDisplay(QStringView stored);

QString toIso(const QDate& date);
QString toIso(const QDateTime& stamp);
QDate fromIso(const QString& text);

// Reads a stored or typed value (QDate, QDateTime, ISO text or MM/DD/YYYY text).
QDate toDate(const QVariant& value);
QDateTime toTimestamp(const QVariant& value);

// Date constants in the "mm/dd/yyyy" form that statements compare date columns with are
// turned into the stored form; any other text is returned as it stands.
QString sqlDateConstant(const QString& text);
// Rewrites every single-quoted 'mm/dd/yyyy' literal of a statement into its stored form.
QString rewriteDateLiterals(const QString& sql);

} // namespace DateText
} // namespace z6
