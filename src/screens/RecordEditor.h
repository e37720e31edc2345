#pragma once

#include "data/RecordTable.h"
#include "data/Row.h"
#include "records/Choices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace z6 {

// Edits one row of a record table through the boxes of a detail pane. Each box is bound to a
// column; typing in a box of a shown row starts editing it, Post writes the row (a new key and
// the audit stamp on insert, only the changed columns on edit), Cancel shows the stored row
// again. A column that no box changed is never written back, so values a box cannot show
// survive a save unchanged.
class RecordEditor : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    RecordEditor(MainDB& db, const QString& table, QObject* parent = nullptr);

    MainDB& db() const { return m_db; }
    const RecordTable& table() const { return m_table; }

    // --- bindings -----------------------------------------------------------------------------
    // Text; the box takes at most maxLength characters (0: the column's declared width).
    void bindText(QLineEdit* box, const QString& column, int maxLength = 0);
    // Phone number through the mask (999)000-0000 of the older notation, Qt's (000)999-9999:
    // the area code may stay blank, seven digits are needed; the column holds the digits alone.
    void bindPhone(QLineEdit* box, const QString& column);
    // Date typed and shown as MM/DD/YYYY.
    void bindDate(QLineEdit* box, const QString& column);
    void bindMemo(QPlainTextEdit* box, const QString& column, int maxLength = 0);
    // Drop-down of coded values; a stored value missing from the list shows as no choice.
    void bindChoice(QComboBox* box, const QString& column, const std::vector<Choice>& choices);
    // Drop-down of state abbreviations (an empty first entry clears the column).
    void bindState(QComboBox* box, const QString& column, const QStringList& states);
    // Check box storing one value when ticked and another when not; a stored value that is
    // neither shows unticked and stays as it is until the box is clicked.
    void bindCheck(QCheckBox* box, const QString& column, const QVariant& ticked,
                   const QVariant& unticked);
    // Date typed as MM/DD/YYYY or as eight digits MMDDYYYY (shown with slashes once the box is
    // left), without a mask.
    void bindTypedDate(QLineEdit* box, const QString& column);
    // Amount: the text as typed, trimmed (empty is null); its two decimals are the keeper's.
    void bindMoney(QLineEdit* box, const QString& column, int maxLength = 0);
    // Check-box group stored as one code: the code of the ticked box, 0 when none is. The
    // boxes act as radio buttons that can all be off: a click leaves the clicked box as it is
    // now and clears the others.
    void bindCheckGroup(const std::vector<std::pair<QAbstractButton*, int>>& boxes,
                        const QString& column);
    // Read-only display of the audit stamp ("Changed By", "Date").
    void bindAudit(QLineEdit* changedBy, QLineEdit* changeDate);

    // --- state --------------------------------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }
    bool isInserting() const { return m_state == State::Insert; }
    // Key of the shown stored row (while inserting, of the row shown before; empty when none).
    const QString& key() const { return m_key; }
    bool hasRecord() const { return !m_key.isEmpty() || m_state == State::Insert; }

    // Shows the stored row with that key (browsing); false, and nothing changes, when the table
    // has no such row. An empty key shows an empty pane.
    bool load(const QString& key);
    // Starts a new row with these values (and nothing else).
    void insert(const Row& defaults = {});
    // Starts editing the shown row (nothing when there is none or editing already).
    void edit();
    // Leaves editing; the stored row is shown again (or an empty pane after an insert).
    void cancel();
    // Writes the row and shows it as stored; returns its key. Throws Error (the row stays in
    // editing) for a box holding a value that cannot be stored or when the engine refuses.
    QString post();
    // Deletes the shown row; the pane is emptied.
    void remove();

    // The values the row would be posted with: the stored row with every change applied.
    const Row& values() const { return m_row; }
    QVariant value(const QString& column) const { return m_row.value(column); }
    QString text(const QString& column) const { return m_row.text(column); }
    // Sets a column (the bound box shows it). A shown row goes into editing first.
    void setValue(const QString& column, const QVariant& value);
    // The text a box of the column shows now ("" when the column has no box).
    QString shownText(const QString& column) const;

    // --- a row kept elsewhere ------------------------------------------------------------------
    // A screen whose row is read, changed and written by a controller shows it through these
    // and applies the changes userChanged reports; load, insert, post and cancel stay unused.
    void present(const Row& row, State state, const QString& key = {});
    // Shows these columns of the row again (the keeper changed them); the state stays.
    void presentColumns(const Row& row, const QStringList& columns);
    void setPresentedState(State state) { setState(state); }
    // Takes every date box into the row again; throws Error for one that holds no whole date,
    // whose box refusedBox() then names (nullptr after a take that went through).
    void takeDates();
    QWidget* refusedBox() const { return m_refused; }
    // Asked when the user changes a box while nothing is being edited: true when the keeper
    // started editing, so that the change is taken. Unset, a shown row goes into editing and
    // an empty pane refuses the change.
    std::function<bool(const QString& column)> startEditing;

    // Runs before every post, after the values were taken from the boxes; may change the row or
    // throw Error to refuse it.
    std::function<void(Row& row, bool inserting)> beforePost;

    // Phone helpers: digits of a masked text; the masked text of stored digits.
    static QString phoneDigits(const QString& shown);
    static QString phoneShown(const QString& digits);

Q_SIGNALS:
    void stateChanged(RecordEditor::State state);
    // The user changed a box (not a load or setValue).
    void userChanged(const QString& column);
    // A row was shown (after load, insert, cancel or post).
    void shown();

private:
    enum class Kind { Text, Phone, Date, TypedDate, Money, Memo, Choice, State, Check, Group };
    struct Binding {
        Kind kind;
        QString column;
        QPointer<QWidget> box;
        QVariant ticked, unticked;
        std::vector<std::pair<QPointer<QAbstractButton>, int>> group;
    };

    int declaredWidth(const QString& column) const;
    void addBinding(Kind kind, QWidget* box, const QString& column, const QVariant& ticked = {},
                    const QVariant& unticked = {});
    void boxChanged(int binding);
    void showBox(const Binding& b);
    void showAll();
    void showLineText(QLineEdit* box, const QString& text);
    void groupClicked(int binding, QAbstractButton* clicked);
    // Reads a box into the row; throws Error for a date that is not a date.
    void takeBox(const Binding& b, Row& row) const;
    void setState(State s);

    MainDB& m_db;
    RecordTable m_table;
    std::vector<Binding> m_bindings;
    // Bindings by lower-case column, for showing single columns quickly.
    QHash<QString, std::vector<int>> m_bindingIndex;
    QPointer<QLineEdit> m_changedBy, m_changeDate;
    State m_state = State::Browse;
    QString m_key;
    Row m_stored;
    Row m_row;
    bool m_showing = false;
    QPointer<QWidget> m_refused;
};

} // namespace z6
