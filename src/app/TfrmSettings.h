#pragma once

#include "data/Row.h"
#include "screens/TfrmBaseSDI.h"

#include <QHash>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace z6 {

class TfrmSetPassword;
namespace x12 {
class X837SettingsGroup;
}

// The settings screen (module 9): the program-wide options of the settings row, the program
// password and the database location.
class TfrmSettings : public TfrmBaseSDI {
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* parent = nullptr);

    // Re-reads the row (creating it with the screen defaults when the table has none).
    void loadRow();
    // "Save": stamps and posts the row.
    void save();
    void DiscardEdits() override;

    // The option group bound to a column, and the value it shows.
    QButtonGroup* optionGroup(const QString& column) const;
    int shownValue(const QString& column) const;
    // Selects a value as a click would.
    void chooseValue(const QString& column, int value);

    // Password group.
    QString passwordState() const;
    QPushButton* setButton() const { return m_btnSet; }
    QPushButton* changeButton() const { return m_btnChange; }
    QPushButton* disableButton() const { return m_btnDisable; }
    void setPassword();
    void changePassword();
    void disablePassword();

    // Database location.
    bool isRemoteShown() const;
    QString databasePathText() const;
    QRadioButton* localButton() const { return m_local; }
    QRadioButton* remoteButton() const { return m_remote; }
    QRadioButton* serverButton() const { return m_server; }
    bool isServerShown() const;
    QGroupBox* backupGroup() const { return m_backupBox; }
    QScrollArea* scrollBox() const { return m_scroll; }
    x12::X837SettingsGroup* electronicClaims() const { return m_electronic; }

protected:
    void SetToolbarActions() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* addOption(QWidget* parent, const char* column, const QString& caption,
                         const std::vector<std::pair<int, QString>>& choices);
    void optionChanged();
    void fillLocation();
    void fillPassword();
    void showRow();
    void storePassword(const QString& value);
    void locationClicked(bool remote);
    void switchToRemote();
    void switchToLocal();
    void switchToServer();
    bool connectTo(const QString& path);
    void watchWheel(QWidget* w);

    QScrollArea* m_scroll;
    QHash<QString, QButtonGroup*> m_groups;
    QGroupBox* m_backupBox = nullptr;
    QLabel* m_passwordState;
    QPushButton* m_btnSet;
    QPushButton* m_btnChange;
    QPushButton* m_btnDisable;
    QRadioButton* m_local;
    QRadioButton* m_remote;
    QRadioButton* m_server = nullptr;
    QLabel* m_path;
    QLabel* m_changedBy;
    QLabel* m_changeDate;
    TfrmSetPassword* m_passwordDialog;
    x12::X837SettingsGroup* m_electronic;
    Row m_row;
    bool m_filling = false;
};

} // namespace z6
