#pragma once

#include "data/ServerAddress.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace z6 {

// "Server (PostgreSQL)": where the shared database is. Host, port, database, user and the
// encryption the server asks for. No password box: the program never keeps one, libpq reads
// it from the user's password file or service file.
class TdlgServerConnection : public QDialog {
    Q_OBJECT
public:
    explicit TdlgServerConnection(const ServerAddress& shown, QWidget* parent = nullptr);

    // The address as filled in; throws z6::Error naming what is missing or wrong.
    ServerAddress address() const;

    // Shows the dialog; nothing when cancelled. Tests replace it with their own answer.
    using Asker = std::function<std::optional<ServerAddress>(QWidget*, const ServerAddress&)>;
    static std::optional<ServerAddress> ask(QWidget* parent, const ServerAddress& shown);
    static void setAsker(Asker asker);

private:
    void accept() override;
    // A connection text pasted into the host box fills every box from it.
    void spreadPastedText();

    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QComboBox* m_ssl;
};

} // namespace z6
