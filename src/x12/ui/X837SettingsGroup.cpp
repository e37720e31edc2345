/*
 * Builds the form from the column list of X837Settings, fills it from a settings row and writes it
 * back. The constructor makes one line edit for each text column and keeps it in m_edits under the
 * column's name; showRow and store both walk that hash, so a column added to the list is shown and
 * saved without new code here. The usage box and the control number are handled apart. The signals
 * connected to changed are textEdited and activated, which Qt sends for user input and not for
 * setText or setCurrentIndex.
 */
#include "x12/ui/X837SettingsGroup.h"

#include "data/DbError.h"
#include "data/Row.h"
#include "x12/X837Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

namespace z6::x12 {

X837SettingsGroup::X837SettingsGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Electronic Claims"), parent) {
    setObjectName(QStringLiteral("grpElectronicClaims"));
    auto* form = new QFormLayout(this);
    for (const auto& c : X837Settings::textColumns()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(c.name));
        e->setMaxLength(c.width);
        form->addRow(QLatin1String(c.caption), e);
        m_edits.insert(QLatin1String(c.name), e);
        connect(e, &QLineEdit::textEdited, this, &X837SettingsGroup::changed);
    }
    m_usage = new QComboBox(this);
    m_usage->setObjectName(QStringLiteral("cbX12Production"));
    m_usage->addItem(QStringLiteral("Test"), QStringLiteral("N"));
    m_usage->addItem(QStringLiteral("Production"), QStringLiteral("Y"));
    form->addRow(QStringLiteral("Files Are For"), m_usage);
    connect(m_usage, &QComboBox::activated, this, &X837SettingsGroup::changed);
    m_control = new QLineEdit(this);
    m_control->setObjectName(QStringLiteral("edtX12NextControlNumber"));
    m_control->setMaxLength(9);
    // The validator lets an empty box stand as unfinished input, so store checks the range again.
    m_control->setValidator(new QIntValidator(1, 999999999, m_control));
    form->addRow(QStringLiteral("Next Interchange Control Number"), m_control);
    connect(m_control, &QLineEdit::textEdited, this, &X837SettingsGroup::changed);
}

void X837SettingsGroup::showRow(const Row& row) {
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it)
        it.value()->setText(row.text(it.key()));
    const X837Settings s = X837Settings::fromRow(row);
    // The index follows the order of the addItem calls: 0 is Test, 1 is Production.
    m_usage->setCurrentIndex(s.production ? 1 : 0);
    m_control->setText(QString::number(s.nextControlNumber));
}

void X837SettingsGroup::store(Row& values) const {
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it)
        values.set(it.key(), it.value()->text().trimmed());
    values.set(QLatin1String(X837Settings::ProductionColumn), m_usage->currentData());
    // The text columns and the production flag are already in values here, so after an Error the
    // row is partly filled.
    bool ok = false;
    const qint64 n = m_control->text().trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n > 999999999)
        throw Error(QStringLiteral("The next interchange control number must be a number from "
                                   "1 to 999999999."));
    values.set(QLatin1String(X837Settings::ControlNumberColumn), n);
}

} // namespace z6::x12
