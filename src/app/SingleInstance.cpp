#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace z6 {

namespace {
const QByteArray kRaise = "raise\n";
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

QString SingleInstance::keyForExecutable(const QString& executablePath) {
    // The path without its separators names the copy; hashed to stay within socket name limits.
    QString p = QDir::cleanPath(executablePath);
#ifdef Q_OS_WIN
    p = p.toLower();
#endif
    p.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    return QStringLiteral("zentrix6-") +
           QString::fromLatin1(
               QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

bool SingleInstance::handOverToRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(timeoutMs);
    // Wait for the running copy's acknowledgement so the request is not lost.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = m_server->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (s->readAll().contains(kRaise.trimmed())) {
                        s->write("ok\n");
                        s->flush();
                        Q_EMIT activationRequested();
                    }
                });
            }
        });
    }
    if (m_server->listen(m_key))
        return true;
    // A copy that crashed leaves its socket file behind: nobody answered, so take it over.
    QLocalServer::removeServer(m_key);
    return m_server->listen(m_key);
}

} // namespace z6
