#pragma once

#include <QString>
#include <optional>

namespace z6 {

// A database on a PostgreSQL server, written as postgresql://HOST[:PORT]/DATABASE?user=USER
// (also sslmode=..., and host=/folder for a Unix socket). This text is what DBPath.cfg keeps
// in place of a file path. It never holds a password: libpq reads that from the user's
// password file (~/.pgpass, %APPDATA%\postgresql\pgpass.conf) or a service file.
struct ServerAddress {
    QString host; // name, address, or a folder holding the server's Unix socket
    int port = 0; // 0: the libpq default
    QString database;
    QString user;
    QString sslmode; // empty: the libpq default (prefer)

    // True when the text names a server database rather than a file.
    static bool isServerText(const QString& text);
    // Reads the text; throws z6::Error naming what is wrong (a password in it included).
    static ServerAddress parse(const QString& text);
    // The text form, which parse reads back.
    QString toText() const;
    // What the settings screen and messages show ("user@host:port/database").
    QString display() const;
    // libpq connection options for QPSQL (sslmode, and the socket folder as host).
    QString connectOptions() const;
};

} // namespace z6
