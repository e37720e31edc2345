#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace z6 {

// One running copy per computer and program file: the first copy listens on a local socket
// named after its executable's path; a later copy asks it to come forward and ends.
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

Q_SIGNALS:
    // Another copy asked this one to come to the front.
    void activationRequested();

private:
    QString m_key;
    QLocalServer* m_server = nullptr;
};

} // namespace z6
