#pragma once

#include "export/ListQuery.h"
#include "screens/RecordGrid.h"
#include "screens/TfrmBaseSDI.h"

#include <QPointer>
#include <optional>

class QSplitter;

namespace z6 {

class FindPanel;
class MainDB;
class PickOpener;
class RecordEditor;
class Row;
class SqlListModel;

// A list-and-detail record screen: the find panel over a grid of the screen's list (read
// lazily, found and sorted in SQL), a detail pane beside it, the grid layout kept in the data
// folder, Export of the listed rows, and pick mode when it floats beside a claim screen.
class TfrmBaseSDIGridDetail : public TfrmBaseSDI {
    Q_OBJECT
public:
    // The screen name keys the grid layout files ("frmPlaceSvc").
    explicit TfrmBaseSDIGridDetail(const QString& screenName, QWidget* parent = nullptr);
    ~TfrmBaseSDIGridDetail() override;

    const QString& screenName() const { return m_screenName; }
    RecordGrid* grid() const { return m_grid; }
    FindPanel* findPanel() const { return m_find; }
    QWidget* detailPane() const { return m_detail; }
    SqlListModel* model() const { return m_model; }

    // --- find -------------------------------------------------------------------------------
    // "Find Now": the trimmed text filters the chosen column; empty text does nothing.
    void findNow();
    // "Clear": the find is removed; the text box is emptied and takes the focus.
    void clearFind();
    // "Reset Grid": the designed layout.
    void resetGrid();
    // Re-reads the list keeping the find.
    void refreshList();

    // --- export -----------------------------------------------------------------------------
    // The query Export hands to the exporter; descendants may replace it.
    virtual ListQuery exportQuery() const;
    void exportRows();

    // --- floating lists and pick mode --------------------------------------------------------
    // Shows the screen as a floating list window beside the owner, by the floating-list
    // purpose. The opener is remembered only when it is a claim or claim-template screen.
    void showFloatingList(QWidget* owner, QObject* opener, const QString& purpose);
    PickOpener* pickOpener() const;
    QObject* openerObject() const { return m_opener; }
    // Enter or double-click in the grid: hands the focused row to the opener and closes.
    // Returns false when nothing happened (no opener, no focused row).
    bool pickCurrentRow();

    // Current row of the grid (-1 when none).
    int currentRow() const;

    // --- record editing (screens that opened their table with openRecords) -------------------
    RecordEditor* editor() const { return m_editor; }
    // "New": shows the detail pane, starts a new row with the screen's defaults and focuses
    // the first box.
    void newRecord();
    // "Save": posts the row, re-reads the list and moves the grid to the posted row. Throws
    // Error (the row stays in editing) when the row cannot be stored.
    void saveRecord();
    // "Cancel": leaves editing without a question; the detail pane hides when the table is
    // empty.
    void cancelRecord();
    // "Delete": "Are you sure that you want to delete this record?"; Yes deletes the row.
    void deleteRecord();
    // Moves the grid to the row with this key (loading pages as needed); false when the list
    // does not hold it.
    bool moveToKey(const QString& key);
    void DiscardEdits() override;
    void SetBtnState() override;

protected:
    // Opens the screen's list: the grid, its designed and stored layout, the find columns.
    void openList(MainDB& db, ListQuery query);
    // openList, and the detail pane edits rows of the table: New, Save, Cancel and Delete get
    // their handlers, the grid's current row is shown in the detail pane. Bind the pane's boxes
    // to the returned editor.
    RecordEditor* openRecords(MainDB& db, const QString& table, ListQuery query);

    // The model openList puts under the grid; descendants may give their own kind.
    virtual SqlListModel* createListModel(MainDB& db, ListQuery query);

    // The values a new row starts with.
    virtual void NewRecordDefaults(Row& row);
    // Before every post, after the boxes were read: may change the row or throw Error.
    virtual void BeforePost(Row& row, bool inserting);
    // The box "New" puts the focus in (the first box of the detail pane by default).
    virtual QWidget* firstDetailBox() const;
    // The list was re-read after a save or delete (descendants re-apply what they add).
    virtual void AfterListReload() {}

    void SetToolbarActions() override;
    // Focus to the find box; descendants first put the opener's box text in it and search.
    virtual void FloatingShown(QObject* opener);
    // Copies the current row into the opener (pick mode).
    virtual void PickRecord(QObject* sender);
    // Pick mode helpers: the opener's box text (trimmed) goes into the find box and the find
    // runs when it is not empty; the find box takes the focus (in a floating list too: keys
    // typed there refine the find and Enter finds, never picks the row that happens to be
    // highlighted; Tab or a click reaches the grid); the stored row of the grid's current row
    // with every column (an error is shown and nothing returned when it cannot be read).
    void findOpenerText(const QString& text);
    void focusListOrFind();
    std::optional<Row> currentStoredRow();
    // The focused row changed: descendants fill the detail pane (-1 when there is none).
    virtual void ShowDetail(int row);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The "In:" box lists the captions of the columns the grid shows, in their order: called
    // again when a descendant shows or hides a column.
    void fillFindColumns();

private:
    void applyDesignedLayout();
    void listChanged();
    // The first column at or after this one that the grid shows.
    int shownColumnFrom(int column) const;
    // The grid's current row changed: the detail pane follows it.
    void rowChanged(int row);

    QString m_screenName;
    FindPanel* m_find;
    QSplitter* m_split;
    RecordGrid* m_grid;
    QWidget* m_detail;
    // False in a floating list without a detail pane (pick mode): the pane stays hidden
    // whatever the list holds.
    bool m_detailShown = true;
    SqlListModel* m_model = nullptr;
    MainDB* m_db = nullptr;
    QPointer<QObject> m_opener;
    PickOpener* m_pickOpener = nullptr;
    bool m_layoutLoaded = false;
    RecordEditor* m_editor = nullptr;
    // The grid is being moved by the screen itself (no post, no detail reload).
    bool m_moving = false;
};

} // namespace z6
