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

// The user stopped a long run; what it did is undone and nothing is reported as an error.
class Cancelled : public Error {
public:
    Cancelled() : Error(QStringLiteral("Cancelled.")) {}
};

} // namespace z6
