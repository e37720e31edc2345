/*
 * Reads a PostgreSQL connection text into separate fields and builds three texts from them: the
 * stored form, the one shown to people and the driver's options. The rules on passwords, port
 * range, sslmode and forbidden characters are enforced in parse. The other methods use the fields
 * as they stand, so values assigned by hand skip those checks.
 */
#include "data/ServerAddress.h"

#include "data/DbError.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace z6 {

namespace {

const QStringList kSslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                               QStringLiteral("prefer"),    QStringLiteral("require"),
                               QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// Refuses spaces and control characters, which lie below 0x21, plus quotes and backslash. An empty
// text passes, so host and user may be missing; the database has its own test for that.
bool plainName(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x21 || c == QLatin1Char('\'') || c == QLatin1Char('\\') ||
            c == QLatin1Char('"'))
            return false;
    return true;
}

} // namespace

bool ServerAddress::isServerText(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

ServerAddress ServerAddress::parse(const QString& text) {
    // The text is shown in the message, but never a password it may hold.
    const QString shown =
        QUrl(text).isValid() ? QUrl(text).toDisplayString(QUrl::RemovePassword) : QString();
    const auto bad = [&shown](const QString& why) {
        // Both values go in through one arg call: an address may hold escapes such as %2F, and a
        // second call would take the %2 in it for a placeholder.
        return Error(shown.isEmpty()
                         ? QStringLiteral("This is no server connection: %1").arg(why)
                         : QStringLiteral("%1 is no server connection: %2").arg(shown, why));
    };
    if (!isServerText(text))
        throw bad(QStringLiteral("it must begin with postgresql://."));
    const QUrl url(text, QUrl::StrictMode);
    // Qt's error text goes on to quote its source, which may hold a password, so it is cut there.
    if (!url.isValid())
        throw bad(url.errorString().section(QStringLiteral("; source was"), 0, 0) +
                  QLatin1Char('.'));
    // This message leaves the address out, because RemovePassword strips a password before the @
    // but not one given as a query item.
    if (!url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password")))
        throw Error(QStringLiteral("A server connection never holds the password: put it in "
                                   "the password file of libpq (~/.pgpass) instead."));
    ServerAddress a;
    a.host = url.host(QUrl::FullyDecoded);
    a.port = url.port(0);
    a.database = url.path(QUrl::FullyDecoded).mid(1);
    a.user = url.userName(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    // Runs after the address part is read, so a query setting replaces the value found there, and
    // the last of repeated keys wins.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("user"))
            a.user = value;
        else if (key == QLatin1String("host"))
            a.host = value;
        else if (key == QLatin1String("port"))
            a.port = value.toInt();
        else if (key == QLatin1String("sslmode"))
            a.sslmode = value;
        else
            throw bad(QStringLiteral("%1 is not a setting it knows.").arg(key));
    }
    if (a.database.isEmpty() || a.database.contains(QLatin1Char('/')))
        throw bad(QStringLiteral("it names no database."));
    // Matters for a port given as a query setting, such as port=70000, which QUrl does not check.
    if (a.port < 0 || a.port > 65535)
        throw bad(QStringLiteral("the port is not one."));
    if (!a.sslmode.isEmpty() && !kSslModes.contains(a.sslmode))
        throw bad(
            QStringLiteral("sslmode must be one of %1.").arg(kSslModes.join(QStringLiteral(", "))));
    // Values end up in libpq's option text: nothing there may end a value early.
    if (!plainName(a.host) || !plainName(a.user) || !plainName(a.database))
        throw bad(QStringLiteral("host, database and user may not hold spaces or quotes."));
    return a;
}

QString ServerAddress::toText() const {
    const auto enc = [](const QString& v) {
        return QString::fromLatin1(QUrl::toPercentEncoding(v));
    };
    QString text = QStringLiteral("postgresql://");
    QStringList query;
    // A socket folder goes with its port into the options: an address with a port but no
    // host is no valid URL.
    if (host.startsWith(QLatin1Char('/'))) {
        // Host /run/pg, port 5433 and database claims give /claims?host=%2Frun%2Fpg&port=5433
        // after the scheme.
        query << QStringLiteral("host=") + enc(host);
        if (port > 0)
            query << QStringLiteral("port=") + QString::number(port);
    } else {
        text += enc(host);
        if (port > 0)
            text += QLatin1Char(':') + QString::number(port);
    }
    text += QLatin1Char('/') + enc(database);
    if (!user.isEmpty())
        query << QStringLiteral("user=") + enc(user);
    if (!sslmode.isEmpty())
        query << QStringLiteral("sslmode=") + enc(sslmode);
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return text;
}

QString ServerAddress::display() const {
    QString s = user.isEmpty() ? QString() : user + QLatin1Char('@');
    s += host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        s += QLatin1Char(':') + QString::number(port);
    return s + QLatin1Char('/') + database;
}

// sslmode goes in unquoted, which relies on parse having matched it against the fixed list. With
// require the result is sslmode=require;application_name=zentrix6.
QString ServerAddress::connectOptions() const {
    QStringList options;
    if (!sslmode.isEmpty())
        options << QStringLiteral("sslmode=") + sslmode;
    // The program says who it is in the server's list of sessions.
    options << QStringLiteral("application_name=zentrix6");
    return options.join(QLatin1Char(';'));
}

} // namespace z6
