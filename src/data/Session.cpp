#include "data/Session.h"

#include <QtGlobal>

namespace z6::Session {

namespace {
QString& overrideName() {
    static QString name;
    return name;
}
} // namespace

QString userName() {
    if (!overrideName().isEmpty())
        return overrideName();
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        return QStringLiteral("Unknown");
    return name.left(255);
}

void setUserName(const QString& name) {
    overrideName() = name;
}

} // namespace z6::Session
