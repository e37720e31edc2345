#pragma once

#include <QString>
#include <stdexcept>

namespace z6 {

// Failure carrying the message text that the screens show to the user as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Failure reported by the database engine or the data layer.
class DbError : public Error {
public:
    using Error::Error;
};

// A record was saved by someone else after it was read for editing: saving it now would
// silently overwrite their change. Carries who saved it and when, for the question.
class RecordChanged : public Error {
public:
    RecordChanged(const QString& message, const QString& user, const QString& when)
        : Error(message), m_user(user), m_when(when) {}
    const QString& user() const { return m_user; }
    const QString& when() const { return m_when; } // as the screens show audit times

private:
    QString m_user;
    QString m_when;
};

// The user stopped a long run; what it did is undone and nothing is reported as an error.
class Cancelled : public Error {
public:
    Cancelled() : Error(QStringLiteral("Cancelled.")) {}
};

} // namespace z6
