#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace z6 {

// One running copy per user and program file: the first copy listens on a local socket named
// after its executable's path; a later copy asks it to come forward and ends. The socket lives
// in the user's private runtime folder (XDG_RUNTIME_DIR), else in the temporary folder under a
// name that carries the user id.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name for an executable path.
    static QString keyForExecutable(const QString& executablePath);

    // True when a running copy answered and was asked to come to the front: this copy ends.
    bool handOverToRunningCopy(int timeoutMs = 2000);
    // Becomes the running copy. False when the name cannot be taken.
    bool listen();
    QString key() const { return m_key; }
    // Where the socket of this key is (or would be) made.
    QString socketPath() const;

Q_SIGNALS:
    // Another copy asked this one to come to the front.
    void activationRequested();

private:
    void acceptWaiting();
    void readFrom(int fd, QSocketNotifier* notifier, QByteArray* got);

    QString m_key;
    int m_listener = -1;
    QByteArray m_boundPath;
    QSocketNotifier* m_accepting = nullptr;
};

} // namespace z6
