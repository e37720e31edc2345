#pragma once

#include "scheduler/ui/SchedulerView.h"
#include "screens/TfrmBaseSDI.h"

#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDateEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace z6 {

class DateNavigator;
class MainDB;
class SchedulerModel;
class SchedulerPrinting;

// The scheduler screen (module 16): a tool panel over the views, the date navigator and the
// sticky note. Its view settings come from the Scheduler row when it opens and go back there
// when it closes; while it is docked its menus stand in the main window's menu bar.
class TfrmScheduler : public TfrmBaseSDI {
    Q_OBJECT
public:
    explicit TfrmScheduler(QWidget* parent = nullptr);
    ~TfrmScheduler() override;

    // The open scheduler (one at a time), nullptr when none.
    static TfrmScheduler* current();

    SchedulerModel* model() const { return m_model; }
    SchedulerView* view() const { return m_view; }
    DateNavigator* navigator() const { return m_navigator; }
    QPlainTextEdit* stickyNote() const { return m_note; }
    QSpinBox* colBox() const { return m_cols; }
    QSpinBox* rowBox() const { return m_rows; }
    QWidget* physicianBar() const { return m_physicianBar; }
    QToolButton* arrowButton(int position) const { return m_arrows[position]; }
    bool arrowHighlighted(int position) const { return m_arrowRed[position]; }
    QList<QMenu*> menus() const { return m_menus; }
    // A menu entry by its object name ("actViewMonth", "actDayWorkTimeOnly", ...).
    QAction* menuAction(const QString& name) const;
    int viewPosition() const { return m_position; }
    const QString& recordedViewType() const { return m_viewType; }

    // The tool panel's view buttons: switch and record the view for the next opening.
    void pressViewButton(SchedulerView::Kind kind);
    // The View menu's entries: switch without recording.
    void chooseViewFromMenu(SchedulerView::Kind kind);
    // Shows the date in the view (the screenshot option and "Go to date").
    void showView(SchedulerView::Kind kind, const QDate& date);
    void goToDate(const QDate& date);
    // The navigator's side, columns and rows (the arrow buttons).
    void layoutStep(int position, int columns, int rows);
    void pressArrow(int position);

    void loadSettings();
    void saveSettings();
    // Re-reads the Options dialog's columns and applies them.
    void applyOptions();
    // The screen became active again (the physicians list may have changed them).
    void screenActivated();

    // Event editing: the editor for a new event, or for an existing one (an occurrence asks
    // whether the occurrence or the series is meant).
    void newEvent(const QDateTime& start, const QDateTime& finish, bool allDay, int resource);
    void editEvent(const SchedulerEvent& event);
    void deleteEvent(const SchedulerEvent& event);
    // Shows a filled-in new event in the editor and stores it when the user saves it there.
    bool showEventEditor(SchedulerEvent event);

    // The calendar exchange (the "Outlook" group and File, "Synchronization"): the scheduler's
    // events to the calendar file, and the file's events into the scheduler. Each runs on a
    // worker with its own connection, showing events done of the total, and Cancel leaves the
    // events and the file as they were. With a message, the completion text and the count;
    // false when nothing was exchanged.
    bool exchangeExport(bool message);
    bool exchangeImport(bool message);
    // The calendar file: the one chosen before, or asked for now (empty when cancelled).
    QString exchangeFile();
    // Asks for another calendar file.
    QString chooseExchangeFile();
    // File, "Export": the events of the dates shown (Excel 0, Text 1, Html 2, Xml 3).
    bool exportShown(int format);
    // Asks for a file name; tests answer instead of a person.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                              const QString& proposed, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);

    void editLabels(const QString& purpose);
    void editOptions();
    void openPhysicians();
    // The physicians layout editor: which physicians the views show, in which order.
    void editPhysiciansLayout();
    // Print: to a printer, or, where none is installed, to a PDF file when the user agrees.
    // False when nothing was printed or written.
    bool printSchedule();

protected:
    void SetToolbarActions() override;
    void DoDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildToolPanel(QWidget* panel);
    void buildMenus();
    QAction* addCheck(QMenu* menu, const QString& name, const QString& text, bool checked = false);
    QAction* addEntry(QMenu* menu, const QString& name, const QString& text);
    void applyViewOptions();
    void enablePhysicianEntries();
    void updatePhysicianBar();
    void arrangeSide();
    void syncNavigator();
    void installMenus(bool on);
    void showContextMenu(const QPoint& globalPos, bool onEvent);

    MainDB& m_db;
    SchedulerModel* m_model;
    SchedulerView* m_view;
    DateNavigator* m_navigator;
    QWidget* m_side;
    QWidget* m_noteBox;
    QPlainTextEdit* m_note;
    QSplitter* m_split;
    QSpinBox* m_cols;
    QSpinBox* m_rows;
    QDateEdit* m_goDate;
    QToolButton* m_arrows[4] = {};
    bool m_arrowRed[4] = {};
    QHash<int, QToolButton*> m_viewButtons;
    QWidget* m_physicianBar;
    QLabel* m_physicianLabel;
    QLabel* m_periodLabel;
    QList<QMenu*> m_menus;
    QHash<QString, QAction*> m_actions;
    QActionGroup* m_heightGroup;
    QActionGroup* m_scrollGroup;
    QActionGroup* m_groupByGroup;
    QActionGroup* m_perPageGroup;
    QMenu* m_groupByMenu = nullptr;
    QMenu* m_perPageMenu = nullptr;
    SchedulerView::Options m_options;
    QString m_viewType;
    int m_position = 0;
    bool m_menusInstalled = false;
    bool m_saved = false;
    std::unique_ptr<SchedulerPrinting> m_printing;
};

} // namespace z6
