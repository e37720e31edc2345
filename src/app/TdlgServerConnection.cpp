#include "app/TdlgServerConnection.h"

#include "data/DbError.h"
#include "data/Session.h"
#include "screens/Prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace z6 {

namespace {

TdlgServerConnection::Asker& asker() {
    static TdlgServerConnection::Asker a;
    return a;
}

// The choices of libpq's sslmode, the server's default first.
const std::pair<const char*, const char*> kSsl[] = {
    {"", "As the server offers (prefer)"},
    {"require", "Required (require)"},
    {"verify-ca", "Required, server certificate checked (verify-ca)"},
    {"verify-full", "Required, certificate and host name checked (verify-full)"},
    {"disable", "Never (disable)"},
};

} // namespace

TdlgServerConnection::TdlgServerConnection(const ServerAddress& shown, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Server (PostgreSQL)"));
    setObjectName(QStringLiteral("TdlgServerConnection"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_host = new QLineEdit(shown.host, this);
    m_host->setObjectName(QStringLiteral("edtHost"));
    m_host->setPlaceholderText(QStringLiteral("server name or address"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("edtPort"));
    m_port->setRange(1, 65535);
    m_port->setValue(shown.port > 0 ? shown.port : 5432);
    m_database = new QLineEdit(shown.database, this);
    m_database->setObjectName(QStringLiteral("edtDatabase"));
    m_user = new QLineEdit(shown.user.isEmpty() ? Session::userName() : shown.user, this);
    m_user->setObjectName(QStringLiteral("edtUser"));
    m_ssl = new QComboBox(this);
    m_ssl->setObjectName(QStringLiteral("cbSslMode"));
    for (const auto& [mode, caption] : kSsl) {
        m_ssl->addItem(QString::fromLatin1(caption), QString::fromLatin1(mode));
        if (shown.sslmode == QLatin1String(mode))
            m_ssl->setCurrentIndex(m_ssl->count() - 1);
    }
    connect(m_host, &QLineEdit::editingFinished, this, &TdlgServerConnection::spreadPastedText);
    form->addRow(QStringLiteral("Host:"), m_host);
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QStringLiteral("Database:"), m_database);
    form->addRow(QStringLiteral("User:"), m_user);
    form->addRow(QStringLiteral("Encryption:"), m_ssl);
    layout->addLayout(form);
    auto* note = new QLabel(
        QStringLiteral("The program does not keep the password. Put it in your PostgreSQL "
                       "password file (pgpass) or a service file, as your server's "
                       "administrator tells you."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgServerConnection::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

ServerAddress TdlgServerConnection::address() const {
    // A connection text pasted into the host box (postgresql://...) is read whole: the boxes
    // can then hold nothing it leaves out, and a password in it is refused, not kept.
    if (ServerAddress::isServerText(m_host->text().trimmed()))
        return ServerAddress::parse(m_host->text().trimmed());
    ServerAddress a;
    a.host = m_host->text().trimmed();
    a.port = m_port->value();
    a.database = m_database->text().trimmed();
    a.user = m_user->text().trimmed();
    a.sslmode = m_ssl->currentData().toString();
    if (a.host.isEmpty())
        throw Error(QStringLiteral("Host Required."));
    if (a.database.isEmpty())
        throw Error(QStringLiteral("Database Required."));
    // Read back from its text form: the same checks as a connection from DBPath.cfg.
    return ServerAddress::parse(a.toText());
}

void TdlgServerConnection::spreadPastedText() {
    if (!ServerAddress::isServerText(m_host->text().trimmed()))
        return;
    try {
        const ServerAddress a = ServerAddress::parse(m_host->text().trimmed());
        m_host->setText(a.host);
        m_port->setValue(a.port > 0 ? a.port : 5432);
        m_database->setText(a.database);
        if (!a.user.isEmpty())
            m_user->setText(a.user);
        const int ssl = m_ssl->findData(a.sslmode);
        m_ssl->setCurrentIndex(ssl >= 0 ? ssl : 0);
    } catch (const Error& e) {
        // A password must not stay on the screen either.
        const QUrl url(m_host->text().trimmed());
        if (!url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password")))
            m_host->clear();
        Prompts::error(this, e.message());
    }
}

void TdlgServerConnection::accept() {
    try {
        address();
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return;
    }
    QDialog::accept();
}

std::optional<ServerAddress> TdlgServerConnection::ask(QWidget* parent,
                                                       const ServerAddress& shown) {
    if (asker())
        return asker()(parent, shown);
    TdlgServerConnection dialog(shown, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.address();
}

void TdlgServerConnection::setAsker(Asker a) {
    asker() = std::move(a);
}

} // namespace z6
