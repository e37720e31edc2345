#pragma once

#include "records/Choices.h"
#include "screens/TfrmBaseSDIGridDetail.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace z6 {

// The patient list: patients in the grid, the patient, the insured and the other insured of a
// second plan on three detail pages. Finds only active patients unless "Include Inactive
// Patients" is ticked; Archive and Restore switch the selected rows; picked patients fill the
// claim that opened the list.
class TfrmPatient : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    explicit TfrmPatient(QWidget* parent = nullptr);

    // The screen's own find, in place of the framework's: the "Date Of Birth" column takes a
    // date (MM/DD/YYYY or MMDDYYYY) and finds it exactly; throws Error for anything else and
    // keeps the filter it had. Other columns find the text anywhere, ignoring case.
    void findNow();
    // Removes the find; the active-only condition stays unless inactive patients are shown.
    void clearFind();

    // Archive ("Y" to "N") or Restore ("N" to "Y") the selected rows, in one transaction.
    void archiveSelected();
    void restoreSelected();
    // "Save New": the edited values become a new patient; the edited one keeps its stored
    // values.
    void saveNew();
    // Box 26 from name and birth date (while the setting asks for it and a row is edited).
    void applyAccountRule();

    QTabWidget* pages() const { return m_pages; }
    QCheckBox* includeInactiveBox() const { return m_includeInactive; }
    QGroupBox* otherPlanGroup() const { return m_otherPlan; }

    void SetBtnState() override;
    // Alt+T switches between the patient and the insured page.
    bool handleMainKey(QKeyEvent* event) override;

protected:
    void SetToolbarActions() override;
    void NewRecordDefaults(Row& row) override;
    void BeforePost(Row& row, bool inserting) override;
    QWidget* firstDetailBox() const override;
    ListQuery exportQuery() const override;
    void FloatingShown(QObject* opener) override;
    void PickRecord(QObject* sender) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPatientPage(QWidget* page, MainDB& db, const QStringList& states,
                          const std::vector<Choice>& sexes);
    void buildInsuredPage(QWidget* page, MainDB& db, const QStringList& states,
                          const std::vector<Choice>& sexes, bool form0805);
    void buildNotesPage(QWidget* page);
    void runFromPanel(void (TfrmPatient::*handler)());
    void includeInactiveToggled(bool include);
    QString activeCondition() const;
    bool autoAccountNumber() const;
    void setSelectedActive(bool active);
    void relationChanged();
    void updateOtherPlan();

    QTabWidget* m_pages = nullptr;
    QCheckBox* m_includeInactive = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_birthDate = nullptr;
    QLineEdit* m_account = nullptr;
    QCheckBox* m_anotherPlan = nullptr;
    QGroupBox* m_otherPlan = nullptr;
    QLabel* m_employerLabel = nullptr;
    QLineEdit* m_employer = nullptr;
};

} // namespace z6
