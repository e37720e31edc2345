#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace z6 {

class MainDB;

// What the quick event composes, apart from its window.
namespace QuickEvents {

// Form of the subject: nothing chosen, "Appointment", "Reminder" or the custom prefix.
enum class SubjectForm { None, Appointment, Reminder, Custom };

// "Appointment: " + name, "Reminder: " + name, prefix + ": " + name, or the name alone.
QString subject(SubjectForm form, const QString& prefix, const QString& name);
// "Phone :" directly followed by the phone text, a line feed and the message.
QString message(const QString& phone, const QString& text);
// The finish after the default duration; a finish past midnight falls on the next day.
QDateTime finishAfter(const QDateTime& start, int minutes);

// The canned messages (CustomEventMessage), in the order of their text.
QStringList cannedMessages(MainDB& db);
// The list screen's query.
QString listSql();

// The longest canned message the list screen accepts.
constexpr int kCannedLength = 230;

} // namespace QuickEvents
} // namespace z6
