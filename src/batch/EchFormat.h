#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace z6 {

// Value formats of the claim batch file. The file is plain ASCII: every value goes through
// toAscii before it is formatted or cut, so cuts count the characters actually written.
namespace EchFormat {

// Letters with accents lose them ("Muñoz" -> "Munoz"), a few letters and signs without an
// ASCII decomposition are spelled out ("ß" -> "ss", "Æ" -> "AE", curly quotes and dashes
// become their plain forms), any other character outside ASCII becomes "?". Control
// characters (tab, line breaks, form feed) become one space each, so that a value can never
// break a line or split a claim.
QString toAscii(const QString& text);

// "mm dd yyyy", "mmddyyyy" and "mm dd yy"; empty for an invalid (empty) date.
QString d8s(const QDate& date);
QString d8(const QDate& date);
QString d6s(const QDate& date);
// The same into buf (DateChars at most) for a valid date: month, day, year of yearWidth digits,
// with the separator between them unless it is null; the count written (0 for a year outside
// 1..9999).
constexpr int DateChars = 10;
qsizetype dateInto(char16_t* buf, int year, int month, int day, QChar separator, int yearWidth);

// All spaces removed; exactly ten characters left become "212   555-1234"; otherwise the text
// is returned unchanged.
QString phone(const QString& text);
// The same without a text of its own: the formatted number in buf (PhoneChars), or text itself.
constexpr int PhoneChars = 14;
QStringView phoneInto(char16_t* buf, QStringView text);

// City cut to cityCut characters (0: whole), ", ", state, " ", ZIP; without a city (blank)
// just state, " ", ZIP.
QString cityLine(const QString& city, const QString& state, const QString& zip, int cityCut = 0);
// The same into out, which keeps its memory from call to call.
void cityLineInto(QString& out, QStringView city, QStringView state, QStringView zip,
                  int cityCut = 0);

// The first n characters (n of 0 keeps the whole text).
QString cut(const QString& text, int n);

} // namespace EchFormat
} // namespace z6
