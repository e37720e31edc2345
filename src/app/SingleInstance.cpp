#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace z6 {

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kAnswer = "ok\n";
// A peer that says more than this before the request is not another copy of the program.
constexpr int kMostRequestBytes = 64;

// Fills ADDRESS with PATH; false when the path is too long for a socket name.
bool fillAddress(sockaddr_un& address, const QByteArray& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits up to TIMEOUT_MS for EVENTS on FD.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() {
    if (m_listener >= 0) {
        delete m_accepting;
        ::close(m_listener);
        ::unlink(m_boundPath.constData());
    }
}

QString SingleInstance::keyForExecutable(const QString& executablePath) {
    // The path without its separators names the copy; hashed to stay within socket name limits.
    QString p = QDir::cleanPath(executablePath);
    p.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    return QStringLiteral("zentrix6-") +
           QString::fromLatin1(
               QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

QString SingleInstance::socketPath() const {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + m_key;
    // The temporary folder is shared: the user id keeps one user's copy from answering for
    // (or blocking) another's.
    return QDir::tempPath() + QLatin1Char('/') + m_key + QLatin1Char('-') +
           QString::number(::getuid());
}

bool SingleInstance::handOverToRunningCopy(int timeoutMs) {
    sockaddr_un address;
    if (!fillAddress(address, QFile::encodeName(socketPath())))
        return false;
    const Fd s{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (s.fd < 0)
        return false;
    // Nobody listening (no file, or one a crashed copy left behind) refuses at once.
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (!waitFor(s.fd, POLLOUT, timeoutMs) ||
        ::send(s.fd, kRaise.constData(), size_t(kRaise.size()), MSG_NOSIGNAL) != kRaise.size())
        return false;
    // Wait for the running copy's acknowledgement so the request is not lost.
    if (waitFor(s.fd, POLLIN, timeoutMs)) {
        char answer[16];
        (void)::recv(s.fd, answer, sizeof answer, 0);
    }
    return true;
}

bool SingleInstance::listen() {
    if (m_listener >= 0)
        return true;
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address;
    if (!fillAddress(address, path))
        return false;
    Fd s{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (s.fd < 0)
        return false;
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    if (::bind(s.fd, a, sizeof address) != 0) {
        if (errno != EADDRINUSE)
            return false;
        // A running copy answers: the name is its own.
        const Fd probe{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
        if (probe.fd < 0 || ::connect(probe.fd, a, sizeof address) == 0 || errno == EAGAIN)
            return false;
        // A copy that crashed leaves its socket file behind: nobody answers, so take it over.
        if (::unlink(path.constData()) != 0 || ::bind(s.fd, a, sizeof address) != 0)
            return false;
    }
    ::chmod(path.constData(), S_IRUSR | S_IWUSR);
    if (::listen(s.fd, 8) != 0) {
        ::unlink(path.constData());
        return false;
    }
    m_listener = s.fd;
    s.fd = -1;
    m_boundPath = path;
    m_accepting = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &SingleInstance::acceptWaiting);
    return true;
}

void SingleInstance::acceptWaiting() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // The connection's socket closes with its notifier (at the latest with this object).
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
        auto got = std::make_shared<QByteArray>();
        connect(notifier, &QSocketNotifier::activated, this,
                [this, fd, notifier, got] { readFrom(fd, notifier, got.get()); });
        // What arrived before the notifier existed is read now.
        readFrom(fd, notifier, got.get());
    }
}

void SingleInstance::readFrom(int fd, QSocketNotifier* notifier, QByteArray* got) {
    bool done = false;
    for (;;) {
        char buffer[kMostRequestBytes];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            got->append(buffer, int(n));
            if (got->contains(kRaise) || got->size() > kMostRequestBytes) {
                done = true;
                break;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more to come
        if (n < 0 && errno == EINTR)
            continue;
        done = true; // the peer ended, or the socket failed
        break;
    }
    if (!done)
        return;
    const bool raise = got->contains(kRaise);
    if (raise)
        (void)::send(fd, kAnswer.constData(), size_t(kAnswer.size()), MSG_NOSIGNAL);
    notifier->setEnabled(false);
    notifier->deleteLater();
    if (raise)
        Q_EMIT activationRequested();
}

} // namespace z6
