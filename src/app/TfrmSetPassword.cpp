/*
 * Runs one dialog for three password tasks, with the mode deciding which boxes are shown, which
 * checks apply and what is returned. run() calls prepare() to set the mode and the stored value,
 * then lets a person or the installed filler work the dialog. OK leads through tryAccept() to
 * check(), which reads that same mode and stored value, so prepare() has to come first. The new
 * password is only returned; saving it is up to the caller.
 */
#include "app/TfrmSetPassword.h"

#include "data/PasswordHash.h"
#include "screens/Prompts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

namespace {
// One filler is shared by all dialogs of this class and is created on first use. While it is
// empty, run() shows the real dialog.
TfrmSetPassword::Filler& filler() {
    static TfrmSetPassword::Filler f;
    return f;
}
} // namespace

TfrmSetPassword::TfrmSetPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetPassword"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
        return e;
    };
    m_current = box("edtCurrent");
    m_new = box("edtNew");
    m_verify = box("edtVerify");
    m_currentLabel = new QLabel(QStringLiteral("Current Password:"), this);
    m_newLabel = new QLabel(QStringLiteral("New Password:"), this);
    m_verifyLabel = new QLabel(QStringLiteral("Verify Password:"), this);
    form->addRow(m_currentLabel, m_current);
    form->addRow(m_newLabel, m_new);
    form->addRow(m_verifyLabel, m_verify);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // OK goes to tryAccept rather than straight to accept, so a failed check leaves the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmSetPassword::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TfrmSetPassword::setFiller(Filler f) {
    filler() = std::move(f);
}

void TfrmSetPassword::prepare(Mode mode, const QString& stored) {
    m_mode = mode;
    m_stored = stored;
    m_failed = nullptr;
    // Set shows the new and verify boxes, Change shows all three, and Disable shows the current
    // box alone. check() derives the same two flags from m_mode; keep both in step, or a hidden
    // box could be demanded.
    const bool current = mode != Mode::Set;
    const bool fresh = mode != Mode::Disable;
    m_current->setVisible(current);
    m_currentLabel->setVisible(current);
    m_new->setVisible(fresh);
    m_newLabel->setVisible(fresh);
    m_verify->setVisible(fresh);
    m_verifyLabel->setVisible(fresh);
    for (QLineEdit* e : {m_current, m_new, m_verify})
        e->clear();
    switch (mode) {
    case Mode::Set:
        setWindowTitle(QStringLiteral("Set Program Password"));
        m_new->setFocus();
        break;
    case Mode::Change:
        setWindowTitle(QStringLiteral("Change Program Password"));
        m_current->setFocus();
        break;
    case Mode::Disable:
        setWindowTitle(QStringLiteral("Disable Program Password"));
        m_current->setFocus();
        break;
    }
    // The number of visible rows differs by mode, so the size is fitted after the boxes are shown
    // or hidden.
    adjustSize();
}

bool TfrmSetPassword::check() {
    const bool current = m_mode != Mode::Set;
    const bool fresh = m_mode != Mode::Disable;
    auto fail = [this](QLineEdit* box, const char* message) {
        m_failed = box;
        Prompts::error(this, QString::fromLatin1(message));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (current && m_current->text().trimmed().isEmpty())
        return fail(m_current, "Current Password Required.");
    // The typed text goes in untrimmed, so surrounding spaces count as part of the password.
    if (current && !PasswordHash::verify(m_stored, m_current->text()))
        return fail(m_current, "Incorrect Current Password.");
    if (fresh && m_new->text().trimmed().isEmpty())
        return fail(m_new, "New Password Required.");
    // Disabling shows no verify box, so it has nothing to verify.
    if (fresh && m_verify->text().trimmed().isEmpty())
        return fail(m_verify, "Verify Password Required.");
    // The comparison is exact: "abc" and "abc " both pass the blank tests but do not match here.
    if (fresh && m_new->text() != m_verify->text())
        return fail(m_verify, "Verify Password must equal New Password.");
    m_failed = nullptr;
    return true;
}

void TfrmSetPassword::tryAccept() {
    if (check())
        accept();
}

std::optional<QString> TfrmSetPassword::run(Mode mode, const QString& stored) {
    prepare(mode, stored);
    // A filler may return without pressing OK or Cancel. Without this reset, an Accepted left from
    // an earlier run would then count as a new one.
    setResult(QDialog::Rejected);
    if (filler())
        filler()(this);
    else
        exec();
    if (result() != QDialog::Accepted)
        return std::nullopt;
    // The text is copied out before the boxes are emptied. Disable gives an empty string inside
    // the optional, which the caller can tell apart from the nullopt of a cancel.
    const QString out = mode == Mode::Disable ? QString() : m_new->text();
    // The boxes do not keep the password once the dialog is done.
    for (QLineEdit* e : {m_current, m_new, m_verify})
        e->clear();
    return out;
}

} // namespace z6
