#pragma once

#include "claims/ClaimsList.h"
#include "screens/SqlListModel.h"
#include "screens/TfrmBaseSDIGridDetailPermanent.h"

#include <QHash>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace z6 {

class EchFileChooser;

// The rows of the claims list: the status colours, the "Paid" check box posted at once, and
// the cells edited in the grid kept until Save.
class ClaimsListModel : public SqlListModel {
    Q_OBJECT
public:
    ClaimsListModel(MainDB& db, ListQuery query, QObject* parent = nullptr,
                    FirstRead first = FirstRead::Now);

    // Balance Due is edited only while the program fills 08/05 forms.
    void setBalanceEditable(bool on) { m_balanceEditable = on; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    bool hasEdits() const { return !m_edits.isEmpty(); }
    // Posts the cell edits in one transaction (throws Error; the edits then stay).
    void postEdits();
    // Drops the cell edits and reads the list again.
    void dropEdits();

    // The colour of a row's status cell (invalid: the normal text colour).
    QColor statusColour(int row) const;

Q_SIGNALS:
    void editsChanged(bool any);
    void postFailed(const QString& message);

private:
    MainDB& m_database;
    int m_statusColumn;
    int m_paidColumn;
    int m_activeColumn;
    bool m_balanceEditable = true;
    QHash<QString, QHash<QString, QVariant>> m_edits;
};

// "Claims List": every claim in a grid, found by date, range or text, opened, copied,
// archived, restored and deleted one or many at a time.
class TfrmClaim : public TfrmBaseSDIGridDetailPermanent {
    Q_OBJECT
public:
    explicit TfrmClaim(QWidget* parent = nullptr);
    ~TfrmClaim() override;

    ClaimsListModel* claimsModel() const;
    QComboBox* rangeBox() const { return m_range; }
    QCheckBox* inactiveBox() const { return m_inactive; }
    QComboBox* groupBox() const { return m_group; }
    // Groups the list by the column with this caption (empty: no groups); each group row shows
    // the group's count and its sums of Total Charge, Amount Paid and Balance Due.
    void groupBy(const QString& caption);
    QPushButton* colorCodeButton() const { return m_colorCode; }

    // The keys of the rows the actions act on, in grid order.
    QStringList actedKeys() const;
    // Selects these rows (the first becomes current).
    void selectKeys(const QStringList& keys);
    // Moves to the remembered claim, else to the first row.
    void selectRemembered();

    // --- find -----------------------------------------------------------------------------
    void runFind();
    void clearClaimFind();
    // Re-reads with the date range, inactive state and find; returns false (with the message
    // shown) when the find text is not a date on a date column.
    bool applyConditions();

    // --- actions ----------------------------------------------------------------------------
    void newCopy();
    void editClaim();
    void secondaryClaim();
    void deleteSelected();
    void archiveSelected(bool restore);
    void quickCopy(ClaimsList::CopyDates dates);
    // Scrub run of the acted rows; "Results" opens the findings.
    void scrubSelected();
    // Print run: the scrub question first (when the setting asks for it), then the print
    // dialog for the acted rows; "FORM" only once the print run succeeded.
    void printSelected();
    // Batch run: the scrub question, then each acted row into the open claim batch (asking for
    // the file first), stopping at the first failure.
    void batchSelected();
    void closeBatch();
    // The print dialog and run for these claims (true when they were printed). Tests replace
    // it.
    std::function<bool(QWidget* parent, const QStringList& keys)> printClaims;
    // How a batch run asks for its file (nullptr: the file dialogs). Not owned.
    void setBatchChooser(EchFileChooser* chooser) { m_batchChooser = chooser; }
    // Names a claim of the list in messages: patient and date of service.
    QString describeClaim(const QString& key) const;
    // The findings window of the last scrub run (one, raised when open).
    QWidget* showScrubResults();
    // Export: asks whether to export and whether every column, then the exporter takes the
    // listed claims in the grid's order.
    void exportClaims();
    void saveEdits();
    void cancelEdits();
    // Double-click: Edit or New Copy by the "Claims List Double-Click Behavior" setting.
    void openByDoubleClick();
    void setFormType(int formType);

    bool oneRow() const;
    bool someRows() const;
    bool secondaryAllowed() const;
    QMenu* createContextMenu(QWidget* parent) override;

protected:
    SqlListModel* createListModel(MainDB& db, ListQuery query) override;
    void SetToolbarActions() override;
    void SetBtnState() override;
    void DiscardEdits() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rememberCurrent();
    // Group rows span the columns before the sums.
    void spanGroupRows(int first, int last);
    void reloadKeeping(const QStringList& keys);
    // Asks the scrub question when the settings want it; true when the user chose to scrub
    // (the scrub run has then been started instead).
    bool scrubInstead(const QString& what);

    QComboBox* m_range;
    QCheckBox* m_inactive;
    QComboBox* m_group;
    QPushButton* m_colorCode;
    QPointer<QWidget> m_scrubList;
    EchFileChooser* m_batchChooser = nullptr;
    QString m_findCaption;
    QString m_findText;
};

} // namespace z6
