#pragma once

#include "claims/ClaimFormBoxes.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <vector>

class QCompleter;
class QLabel;
class QStringListModel;

namespace z6 {

// One box of a check-box group drawn over the form's own square: an X when ticked, green
// while it has the focus.
class FormCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit FormCheckBox(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// The whole claim form as a scrollable picture with an editor over every box. The editors
// are made from the edition's box table; the screen binds them to the claim's columns.
class ClaimFormView : public QScrollArea {
    Q_OBJECT
public:
    explicit ClaimFormView(ClaimFormBoxes::Edition edition, QWidget* parent = nullptr);

    const ClaimFormBoxes::Form& form() const { return m_form; }
    QWidget* canvas() const;

    // The editor of a column (for check-box groups the box of that code, 0: the first).
    QWidget* editor(const QString& column, int code = 0) const;
    QLineEdit* lineEdit(const QString& column) const;
    std::vector<QAbstractButton*> group(const QString& column) const;
    // The box an editor stands for (nullptr for any other widget).
    const ClaimFormBoxes::Box* boxOf(const QWidget* editor) const;
    QString columnOf(const QWidget* editor) const;
    // The clear button of a service line (1 to 6).
    QWidget* lineClearButton(int line) const { return m_lineClear.at(size_t(line - 1)); }
    // Every editor, in tab order.
    const std::vector<QWidget*>& editors() const { return m_editors; }

    // Zoom step -2 to 5: the picture at (10 + step) / 10 and the font of the step.
    void setZoom(int step);
    int zoom() const { return m_zoom; }
    double scale() const;

    // The list a name or code box completes from (shared by every box of that kind).
    void setCompletionList(ClaimFormBoxes::Lookup lookup, const QStringList& items);
    QStringList completionList(ClaimFormBoxes::Lookup lookup) const;

    // The strip under the picture with the billing provider's PO box.
    void setPoBoxVisible(bool visible);
    bool isPoBoxVisible() const { return m_poVisible; }

    // An editor by its box name: the column, or for a check box the group and its position
    // ("chk_3_2").
    QWidget* editorByName(const QString& name) const;

    // Check marks: a warning icon with the hint beside the anchor box, the columns painted red
    // and the check-box groups (by code column) framed in red.
    void addMark(const QString& anchor, const QStringList& columns, const QStringList& groups,
                 const QString& hint);
    void addMark(const QStringList& columns, const QString& hint) {
        addMark(columns.value(0), columns, {}, hint);
    }
    void clearMarks();
    bool hasMarks() const { return !m_marks.empty(); }
    // The mark nearest the top of the form: its anchor box (empty when none).
    QString topMarkColumn() const;
    // Hints of the marks shown, top to bottom.
    QStringList markHints() const;
    bool isMarked(const QString& column) const;

    // Gives a box the focus and scrolls it into view.
    void focusBox(const QString& column, int code = 0);
    void scrollToTop();

    // The focused editor's column (empty when the focus is elsewhere).
    QString focusedColumn() const;

    // Editor rectangles on the canvas in layout units at the current zoom (for checks).
    QRectF editorRectInUnits(const QWidget* editor) const;

Q_SIGNALS:
    void boxEntered(const QString& column);
    void boxLeft(const QString& column);
    void boxDoubleClicked(const QString& column);
    // Enter in a box.
    void boxReturn(const QString& column);
    // Ctrl+D and Ctrl+A in a box.
    void boxPickKey(const QString& column, bool byInsuredId);
    void zoomChanged(int step);
    // The clear button beside a service line (1 to 6).
    void lineClearClicked(int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Canvas;
    void build();
    void layoutEditors();
    void setMarkedLook(QWidget* editor, bool marked);
    QCompleter* completer(ClaimFormBoxes::Lookup lookup);

    const ClaimFormBoxes::Form& m_form;
    Canvas* m_canvas = nullptr;
    std::vector<QWidget*> m_editors;
    QHash<const QWidget*, const ClaimFormBoxes::Box*> m_boxOf;
    QHash<QString, std::vector<QWidget*>> m_byColumn; // lower-case column -> editors
    QHash<QString, QWidget*> m_byName;                // lower-case box name -> editor
    std::vector<QWidget*> m_lineClear;
    QHash<int, QCompleter*> m_completers;
    QHash<int, QStringListModel*> m_completionModels;
    int m_zoom = 0;
    bool m_poVisible = false;

    struct Mark {
        QString anchor;
        QStringList columns;
        QStringList groups;
        QString hint;
        QPointer<QLabel> icon;
        double top = 0;
    };
    std::vector<Mark> m_marks;
    friend class Canvas;
};

} // namespace z6
