#pragma once

#include "claims/ClaimCheck.h"
#include "claims/ClaimEdition.h"
#include "claims/ClaimStore.h"
#include "claims/ClaimToOpen.h"
#include "claims/Money.h"
#include "claims/ReferenceWriteBack.h"
#include "data/MainDB.h"
#include "data/Row.h"

#include <QDate>
#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace z6 {

// The behaviour of a claim entry screen without its widgets: the claim row being edited,
// its state and mode, the fills from the reference records, check-box groups, totals, line
// copy, copies and secondary claims, save with the reference write-back, and the on-screen
// check. The screen shows what this holds (columnChanged / rowReplaced), forwards what the
// user does (setBox, clickCheckBox, enter/leave events) and asks its questions through the
// callbacks. The command-line tool and the tests drive it the same way.
//
// Values: the row holds every Claim column; dates as QDate, codes as int, the rest as text.
// text() gives what a box shows (dates MM/DD/YYYY, codes as digits).
class ClaimEntry : public QObject {
    Q_OBJECT
public:
    // Nothing shown (new claim not started), a claim shown, being edited, being inserted.
    enum class State { Empty, Shown, Editing, Inserting };
    // What a save is for; stored in Status as "SAVE", "FORM" or "ECH".
    enum class SaveFor { Save, Print, Batch };

    struct SaveResult {
        bool saved = false;     // the claim itself was stored
        QString key;            // its key
        QString error;          // why it was not stored (the row keeps every typed value)
        QString writeBackError; // the claim was stored but the write-back stopped with this
    };

    // Yes/No question (the text given exactly as it is to be shown).
    using Confirm = std::function<bool(const QString& question)>;
    // A message with one OK button.
    using Notice = std::function<void(const QString& text)>;

    // What the screen edits: claims (table Claim), or templates (table ClaimDefault) with the
    // same boxes and the template's name in ClaimDefaultName.
    enum class Target { Claim, Template };

    ClaimEntry(MainDB& db, const ClaimEdition& edition, Target target = Target::Claim,
               QObject* parent = nullptr);
    ~ClaimEntry() override;

    const ClaimEdition& edition() const { return m_edition; }
    Target target() const { return m_target; }
    bool isTemplate() const { return m_target == Target::Template; }

    // --- collaborators and settings ------------------------------------------------------
    // "Patient Name has changed. Would you like to create a new patient record ?"; without a
    // callback the answer is No.
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // The update question of the write-back; without a callback the answer is Leave.
    void setWriteBackAsk(ReferenceWriteBack::Ask ask) { m_ask = std::move(ask); }
    // Messages that do not stop anything (a template saved with a patient name).
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    // While false (the screen is not the main window's current module) a first save skips
    // the claims-list notice, the write-back and the secondary link.
    void setCurrentModule(bool current) { m_currentModule = current; }
    // Reads TotalChargesType and ShowWindow4 from the settings row.
    void reloadSettings();
    void setTotalChargesType(int type) { m_totalChargesType = type; }
    int totalChargesType() const { return m_totalChargesType; }
    // The account number rule of box 26 (ShowWindow4 = 1).
    void setAccountNumberRule(bool on) { m_accountNumberRule = on; }
    // Today's date as the claim sees it (tests pin it).
    void setToday(const QDate& today) { m_today = today; }
    QDate today() const;
    // Scrub-review mode: the screen opened from a scrub finding. Cancel only cancels the
    // edit, and the check runs when the claim is opened.
    void setScrubReview(bool on, const QString& findingCode = {});
    bool scrubReview() const { return m_scrubReview; }
    QString findingCode() const { return m_findingCode; }
    // The box the finding code focuses (empty: leave the focus where opening put it).
    QString findingFocus() const;

    // --- opening ---------------------------------------------------------------------------
    // Shows what the claim-to-open value names: a new claim ("0"; started at once when there
    // are fewer than two templates), a New Copy of a stored claim ("~" + key), or a stored
    // claim in Edit mode. Reads the name lists and the templates.
    void open(const ClaimToOpen& toOpen);
    void open(const QString& claimToOpenText) { open(ClaimToOpen::parse(claimToOpenText)); }
    // The current claim-to-open value (changes are signalled for the main window to keep).
    ClaimToOpen claimToOpen() const { return m_toOpen; }
    // Re-reads the shown claim (Refresh); does nothing while editing.
    void refresh();

    const NameList& nameList(NameBox box) const { return m_nameLists[size_t(box)]; }
    void reloadNameLists();

    // --- templates ---------------------------------------------------------------------------
    // Templates by name: key and name.
    const std::vector<std::pair<QString, QString>>& templates() const { return m_templates; }
    void reloadTemplates();
    QString selectedTemplate() const { return m_selectedTemplate; }
    void selectTemplate(const QString& key) { m_selectedTemplate = key; }
    // The template last applied (kept in the settings row by the main window at exit).
    QString lastTemplate() const { return m_lastTemplate; }
    void setLastTemplate(const QString& key) { m_lastTemplate = key; }

    // --- the template screens (Target::Template) ------------------------------------------------
    // Shows the template with that key (chosen in the picker); false when there is none.
    bool showTemplate(const QString& key);
    // Deletes the template shown; the first remaining one is shown, or the screen is emptied
    // when none remains. False when no stored template was shown.
    bool deleteTemplate();
    // "New", "Edit" or "View": the state of the template shown.
    QString recordStateText() const;

    // --- actions -------------------------------------------------------------------------------
    // New: abandons the shown claim without asking and starts a new claim with the defaults
    // (the selected template when there are templates). Apply Template does the same.
    void newClaim();
    void applyTemplate() { newClaim(); }
    // Starts a new claim holding these values (columns by name; no defaults), as if typed:
    // scripted intake saves it with save() as the screen saves a new claim. A valid key in
    // ID_Claim is kept as the new claim's key.
    void startNewFrom(const Row& values);
    // Cancel: drops the pending edit; outside scrub-review mode also abandons the claim (the
    // screen is empty, mode "New").
    void cancel();
    // Save (also the first half of Print and Create Batch).
    SaveResult save(SaveFor reason = SaveFor::Save);
    // Save New: a new claim from the edited values of a shown claim (the stored one keeps its
    // values); the write-back runs as for any new claim.
    SaveResult saveNew();
    // "Make Secondary Claim" / "View Primary Claim" / "View Secondary Claim".
    void secondaryClaim();

    // --- state -----------------------------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Editing || m_state == State::Inserting; }
    // Set while the controller itself writes boxes; the screen's own change events must not
    // be forwarded back then.
    bool isLoading() const { return m_loading > 0; }
    // "New", "Edit", "New Copy", "NEW COPY", "New Secondary Claim".
    QString modeText() const { return m_mode; }
    // "SAVE", "FORM" or "ECH": what the pending save is for.
    QString actionLabel() const { return m_actionLabel; }
    // Key of the linked primary or secondary claim, and the button's caption and state.
    QString linkedClaim() const { return m_linkedClaim; }
    QString secondaryCaption() const { return m_secondaryCaption; }
    bool secondaryEnabled() const { return m_secondaryEnabled; }

    // Which actions are offered now.
    bool canSave() const { return isEditing(); }
    bool canCancel() const { return isEditing(); }
    bool canSaveNew() const { return m_state == State::Editing && !m_scrubReview; }
    bool canNew() const { return !isEditing() && !m_scrubReview; }
    bool canRefresh() const { return !isEditing() && !m_scrubReview; }
    bool canSecondary() const {
        return !isTemplate() && !isEditing() && !m_scrubReview && m_secondaryEnabled;
    }
    bool canApplyTemplate() const { return !isEditing() && !m_scrubReview; }
    bool canPrint() const {
        return !isTemplate() && !m_scrubReview && (isEditing() || m_printableUntilChange);
    }
    bool canDelete() const { return isTemplate() && m_toOpen.mode == ClaimToOpen::Mode::Stored; }

    // --- boxes -----------------------------------------------------------------------------
    const Row& row() const { return m_row; }
    QVariant value(const QString& column) const { return m_row.value(column); }
    // What the box shows: dates MM/DD/YYYY, codes as digits ("0" none), others as stored.
    QString text(const QString& column) const;
    // The user typed into a box: starts editing (or a new claim on an empty screen) and
    // stores the value. Dates take MM/DD/YYYY or MMDDYYYY (empty clears); false, and nothing
    // stored, for text that is no date. Typing into 24F remembers the charge per unit.
    bool setBox(const QString& column, const QString& text);
    // Puts the claim into editing as typing would (a pick list about to fill it): a shown
    // claim is edited, an empty screen starts a new claim. Does nothing while loading.
    void startEdit() { beginEdit(); }
    // Check-box groups, by code column ("chk_3"): the code, and a click on box `position`
    // (1..n) that left it `checkedNow`; the other boxes of the group are cleared, so a click
    // that unticks leaves code 0. Box 6 copies the patient's address as the form asks.
    int groupCode(const QString& group) const;
    void clickCheckBox(const QString& group, int position, bool checkedNow);
    // Sets a group's code as the user's choice (keyboard, pick); starts editing.
    void setGroupCode(const QString& group, int code);
    // Flags shown as check boxes under the form ("IsActive", "isPaid", "use4DigitSvcYear").
    void setFlag(const QString& column, bool on);

    // The box 21 completion list: ICD-10 while the indicator is "0" (02/12), else ICD-9.
    bool diagnosisIcd10() const;
    // The PO box boxes of box 33 are shown (the PO street is filled, or the picked provider
    // has PO_Box_Checks "Y").
    bool poBoxVisible() const { return m_poBoxVisible; }

    // --- name boxes and fills ----------------------------------------------------------------
    // The focus entered a name box (its text is remembered).
    void enterNameBox(NameBox box);
    // The focus left it, or Enter was pressed in it (Enter also remembers the text anew):
    // when its text changed, look the name up and fill, clear or ask as the form does.
    void leaveNameBox(NameBox box);
    void returnInNameBox(NameBox box);
    // Fills the claim from a chosen record (a pick list or the look-up). `line` is the service
    // line for the per-line kinds, `target` the box for Diagnosis (its column) and PlanProgram
    // ("edt_11c" or "edt_9d"). Does nothing unless the claim is being edited.
    void fill(FillKind kind, const Row& record, int line = 0, const QString& target = {});
    // Reads the record by key and fills from it; false when there is none.
    bool fillFromKey(FillKind kind, const QString& key, int line = 0, const QString& target = {});
    // Empties the link and the boxes of a name box's record (only while editing).
    void clearBlock(NameBox box);

    // --- box events --------------------------------------------------------------------------
    // Double-click or Ctrl+D in box 12 or 13 ("edt_12_1", "edt_13") while editing.
    void signOnFile(const QString& column);
    // The focus entered line N's "to" date / an empty 24B: date and place-of-service
    // carry-down.
    void enterToDate(int line);
    void enterPlaceOfService(int line);
    // 24G entered / left, 24F left: charges and totals by TotalChargesType.
    void enterUnits(int line);
    void leaveUnits(int line);
    void leaveCharge(int line);
    // Box 28 or 29 left; box 20 left; box 3's date left (account number).
    void leaveTotals();
    void leaveOutsideLab();
    void leaveBirthDate();
    // Box 30 left (08/05): trimmed and normalised, whatever the setting.
    void leaveBalanceDue();
    // Runs the totals (steps 2 and 3) as a line change does.
    void recomputeTotals();
    // Line clear button of line N (1..6).
    void clearLine(int line);
    // F4: copies the last used line into the next; returns the line filled (0 for none).
    int copyLine();

    // --- on-screen check ------------------------------------------------------------------------
    // Runs the check ("Scrub"/"Rescrub"); the marks stay until Save, Save New or hide.
    const std::vector<CheckMark>& runCheck();
    const std::vector<CheckMark>& marks() const { return m_marks; }
    void clearMarks();
    // The screen was hidden: marks go, the check is "Scrub" again, scrub-review mode ends.
    void screenHidden();
    QString scrubCaption() const {
        return m_checked ? QStringLiteral("Rescrub") : QStringLiteral("Scrub");
    }

Q_SIGNALS:
    // One box's value changed (by a fill, a copy, the totals, ...); groups by code column.
    void columnChanged(const QString& column);
    // The whole row was replaced (open, new, cancel, save): refresh every editor.
    void rowReplaced();
    void stateChanged(z6::ClaimEntry::State state);
    void modeChanged(const QString& mode);
    void claimToOpenChanged(const QString& claimToOpenText);
    // A claim was saved: the claims list refreshes and selects it.
    void claimSaved(const QString& key);
    void marksChanged();
    void secondaryButtonChanged();
    void diagnosisListChanged(bool icd10);
    void poBoxVisibilityChanged(bool visible);
    void templatesChanged();
    // The controller asks the screen to move the focus to a box (line copy, opening).
    void focusRequested(const QString& box);

private:
    friend class ClaimEntryLoading;
    Row blankRow() const;
    std::optional<Row> readStored(const QString& key) const;
    QString columnName(const QString& column) const;
    void applyTemplateDefaults();
    void openTemplates(const ClaimToOpen& toOpen);
    void templatesStored(const QString& key);
    void warnTemplatePatient();
    void setState(State s);
    void setMode(const QString& mode);
    void setToOpen(const ClaimToOpen& v);
    void replaceRow(const Row& row);
    void put(const QString& column, const QVariant& value);
    bool beginEdit();
    void startNewRow(bool defaults);
    void resetForNew();
    void applyNewClaimDefaults();
    void showStored(const Row& stored);
    void makeCopy(const Row& source);
    void updateSecondaryButton();
    void updatePoBox();
    void setPoBoxVisible(bool visible);
    void applyAccountNumber();
    void relationCopy(int position);
    void chargeStep(int line, bool fromUnits);
    void totalsStep3();
    SaveResult saveNewRow();
    void stampRow(bool inserting);
    // The name lists and templates in one reading (opening a claim), and the templates as read.
    void reloadPickLists();
    void setTemplates(std::vector<std::pair<QString, QString>> templates);
    void forgetUnitCharges();
    std::optional<Money> unitChargeOf(int line) const;

    MainDB& m_db;
    const ClaimEdition& m_edition;
    Target m_target;
    Confirm m_confirm;
    Notice m_notice;
    ReferenceWriteBack::Ask m_ask;
    bool m_currentModule = true;
    int m_totalChargesType = 1;
    bool m_accountNumberRule = false;
    QDate m_today;
    bool m_scrubReview = false;
    QString m_findingCode;

    Row m_row;
    Row m_stored; // the claim as opened or last saved (for the "to" date carry-down)
    State m_state = State::Empty;
    int m_loading = 0;
    QString m_mode = QStringLiteral("New");
    QString m_actionLabel = QStringLiteral("SAVE");
    ClaimToOpen m_toOpen;
    QString m_linkedClaim;
    QString m_secondaryCaption = QStringLiteral("Make Secondary Claim");
    bool m_secondaryEnabled = false;
    bool m_printableUntilChange = false;
    bool m_poBoxVisible = false;

    std::array<NameList, NameBoxCount> m_nameLists;
    std::array<QString, NameBoxCount> m_textOnEntry;
    std::vector<std::pair<QString, QString>> m_templates;
    QString m_selectedTemplate;
    QString m_lastTemplate;

    // Charge per unit of each line, as typed or picked into 24F (empty: derive from the
    // stored 24F and units), and the units when 24G was entered.
    std::array<std::optional<Money>, 6> m_unitCharge;
    std::array<QString, 6> m_unitsOnEntry;

    std::vector<CheckMark> m_marks;
    bool m_checked = false;
};

} // namespace z6
