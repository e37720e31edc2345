#pragma once

#include "claims/ClaimEntry.h"
#include "claims/ClaimFormBoxes.h"
#include "screens/PickOpener.h"
#include "screens/TfrmBaseSDIPermanent.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace z6 {

class ClaimEdition;

class ClaimFormView;
class MainDB;
class RecordEditor;
class Row;

// A claim entry screen: one claim on a picture of the whole form of its edition, an editor
// over every box. The claim itself (its row, states, fills, totals, copies and saving) is kept
// by ClaimEntry; the screen shows it, hands it what the user does, and opens the pick lists.
// What differs between the editions is in their tables (ClaimEdition, ClaimFormBoxes); each
// edition's screen class only names itself and registers.
//
// A docked screen may be permanent. A scrub-review window is a second, separate screen of the
// same class that shows the claim of a finding and closes after a save.
class TfrmClaimEntry : public TfrmBaseSDIPermanent, public PickOpener {
    Q_OBJECT
public:
    enum class Use { Docked, ScrubReview };

    TfrmClaimEntry(MainDB& db, const ClaimEdition& edition, bool permanent,
                   QWidget* parent = nullptr, Use use = Use::Docked,
                   ClaimEntry::Target target = ClaimEntry::Target::Claim);
    ~TfrmClaimEntry() override;

    bool isPermanent() const override { return m_permanent && m_use == Use::Docked; }
    bool isScrubReview() const { return m_use == Use::ScrubReview; }

    ClaimEntry& entry() const { return *m_entry; }
    ClaimFormView* form() const { return m_form; }
    RecordEditor* binder() const { return m_editor; }

    // Shows the claim named by the claim-to-open value (the main window's, or the
    // one given when the screen has no main window).
    void openClaim();
    void openClaim(const QString& claimToOpenValue);
    // The claim-to-open value used when no main window is registered (tests,
    // tools).
    void setStandaloneClaimToOpen(const QString& v) { m_standaloneToOpen = v; }

    // Keys that work wherever the focus is on the screen: F4 line copy, F7/F8
    // section jumps.
    bool handleMainKey(QKeyEvent* event) override;
    void focusFirst() override;

    void DockPermanent(TfrmBaseMain* host, const QString& caption) override;
    void EditStateChanged(bool editing) override;
    void DiscardEdits() override;
    void SetBtnState() override;

    // --- the panel under the form (for tests and the screenshot)
    // ----------------------------
    QLabel* modeLabel() const { return m_mode; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* zoomLabel() const { return m_zoomText; }
    QPushButton* secondaryButton() const { return m_secondary; }
    QComboBox* templateBox() const { return m_templates; }
    QLabel* templateLabel() const { return m_templateLabel; }
    QPushButton* applyTemplateButton() const { return m_applyTemplate; }
    QPushButton* enlargeButton() const { return m_enlarge; }
    QPushButton* shrinkButton() const { return m_shrink; }
    QCheckBox* resizingBox() const { return m_resizing; }
    QPlainTextEdit* notesBox() const { return m_notes; }
    // The template screens' heading ("Template Field Values - View") and name box.
    QLabel* templateHeading() const { return m_templateHeading; }
    QLineEdit* templateNameBox() const { return m_templateName; }
    QWidget* panel() const { return m_panel; }
    void setZoomStep(int step);

    // --- PickOpener
    // ---------------------------------------------------------------------------
    Edition pickEdition() const override;
    bool isClaimEditing() const override;
    void startClaimEdit(bool insert) override;
    QString claimToOpen() const override;
    int currentServiceLine() const override { return m_pickLine; }
    QString currentDiagnosisBox() const override { return m_pickDiagnosis; }
    QString claimBox(const QString& column) const override;
    void setClaimBox(const QString& column, const QString& value) override;
    bool pickByInsuredId() const override { return m_pickByInsuredId; }
    void fillPatient(const Row& row) override;
    QString pickTargetBox() const override { return m_pickTarget; }
    void fillInsurance(const Row& row) override;
    void fillProvider(const Row& row) override;
    void fillFacility(const Row& row) override;
    void fillRefProvider(const Row& row) override;

    // Opens the pick list that feeds a box (double-click, Ctrl+D; Ctrl+A in box
    // 2).
    void openPickList(const QString& column, bool byInsuredId = false);

Q_SIGNALS:
    // A pick list was asked for (also when no main window can open one).
    void pickListRequested(int kind, const QString& column);

protected:
    // Shows a finding's claim in this (scrub-review) screen as a window of its own.
    void startScrubReview(QWidget* owner, const QString& claimKey, const QString& findingCode);

    void SetToolbarActions() override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPanel(QWidget* panel);
    void bindBoxes();
    void connectEntry();
    void showRow();
    void showColumns(const QStringList& columns);
    void showPanel();
    void readLists();
    void setMode(const QString& text);
    void afterOpen();

    void boxEntered(const QString& column);
    void boxLeft(const QString& column);
    void boxReturn(const QString& column);
    void takeCompletion(const QString& column);
    void userChanged(const QString& column);

    void save(const QString& label);
    void saveNew();
    // What both saves do once the controller has saved: a failed save throws its reason.
    void afterSave(const ClaimEntry::SaveResult& result);
    // Takes the typed dates into the claim; a box that holds no date is named in the error
    // and given the focus.
    void takeDates();
    void newClaim();
    void applyTemplate();
    void cancel();
    void print();
    void createBatch();
    void closeBatch();
    void scrub();
    void refresh();
    void secondaryClaim();
    void chooseTemplate(int index);
    void deleteTemplate();
    void runCheck(bool finalStep);
    void focusFinding();
    void jump(bool forward);
    void copyLine();

    MainDB& m_db;
    Use m_use;
    bool m_permanent;
    std::unique_ptr<ClaimEntry> m_entry;
    ClaimFormView* m_form = nullptr;
    RecordEditor* m_editor = nullptr;

    QLabel* m_mode = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_changedBy = nullptr;
    QLabel* m_changedDate = nullptr;
    QCheckBox* m_use4Digit = nullptr;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_paid = nullptr;
    QPushButton* m_secondary = nullptr;
    QLabel* m_templateLabel = nullptr;
    QComboBox* m_templates = nullptr;
    QPushButton* m_applyTemplate = nullptr;
    QPushButton* m_enlarge = nullptr;
    QPushButton* m_shrink = nullptr;
    QLabel* m_zoomText = nullptr;
    QCheckBox* m_resizing = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_templateHeading = nullptr;
    QLineEdit* m_templateName = nullptr;
    QWidget* m_zoomControls = nullptr;
    QWidget* m_panel = nullptr;

    QString m_standaloneToOpen = QStringLiteral("0");
    QString m_lastSaved;
    QString m_enteredText; // text of a name box when it got the focus
    int m_pickLine = 0;
    QString m_pickDiagnosis;
    QString m_pickTarget;
    bool m_pickByInsuredId = false;
    QString m_findingCode;
    bool m_findingFocused = false;
    bool m_scrubbed = false;
};

} // namespace z6
