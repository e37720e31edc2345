#pragma once

#include <QGroupBox>
#include <QHash>

class QComboBox;
class QLineEdit;

namespace z6 {
class Row;
} // namespace z6

namespace z6::x12 {

// The "Electronic Claims" group of the settings screen: submitter, receiver and envelope IDs
// of 837P files, test or production, and the next interchange control number, each bound to
// its column of the settings row.
class X837SettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit X837SettingsGroup(QWidget* parent = nullptr);

    // Shows the row's values (no change is signalled).
    void showRow(const Row& row);
    // Puts the shown values into the columns to save. Throws Error for a control number that
    // is not a number from 1 to 999999999.
    void store(Row& values) const;

    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }
    QComboBox* usageBox() const { return m_usage; }
    QLineEdit* controlNumberEdit() const { return m_control; }

Q_SIGNALS:
    // The user changed a value.
    void changed();

private:
    QHash<QString, QLineEdit*> m_edits;
    QComboBox* m_usage;
    QLineEdit* m_control;
};

} // namespace z6::x12
