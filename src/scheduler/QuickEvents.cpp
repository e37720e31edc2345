#include "scheduler/QuickEvents.h"

#include "data/MainDB.h"

namespace z6::QuickEvents {

QString subject(SubjectForm form, const QString& prefix, const QString& name) {
    switch (form) {
    case SubjectForm::Appointment:
        return QStringLiteral("Appointment: ") + name;
    case SubjectForm::Reminder:
        return QStringLiteral("Reminder: ") + name;
    case SubjectForm::Custom:
        return prefix + QStringLiteral(": ") + name;
    case SubjectForm::None:
        break;
    }
    return name;
}

QString message(const QString& phone, const QString& text) {
    return QStringLiteral("Phone :") + phone + QLatin1Char('\n') + text;
}

QDateTime finishAfter(const QDateTime& start, int minutes) {
    return start.addSecs(60LL * minutes);
}

QStringList cannedMessages(MainDB& db) {
    QStringList out;
    for (const Row& r : db.select(QStringLiteral(
             "SELECT Message FROM CustomEventMessage WHERE Message IS NOT NULL ORDER BY Message")))
        out << r.text(QStringLiteral("Message"));
    return out;
}

QString listSql() {
    return QStringLiteral("SELECT ID, Message FROM CustomEventMessage");
}

} // namespace z6::QuickEvents
