#pragma once

#include "screens/TfrmBaseSDI.h"
#include "screens/TfrmBaseToolbar.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QVBoxLayout;

namespace z6 {

class HeaderBar;
class NavigationBar;

// Base of the main window: navigation bar, header, work area with the docked screen, status
// bar with the clock, and the menus and toolbar that follow the docked screen's actions.
class TfrmBaseMain : public TfrmBaseToolbar {
    Q_OBJECT
public:
    explicit TfrmBaseMain(QWidget* parent = nullptr);
    ~TfrmBaseMain() override;

    NavigationBar* navigationBar() const { return m_nav; }
    HeaderBar* header() const { return m_header; }
    QWidget* workArea() const { return m_work; }
    QSplitter* splitter() const { return m_splitter; }
    QToolBar* mainToolbar() const { return ownToolbar(); }
    QLabel* statusPanel(int index) const;
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QTimer* clockTimer() const { return m_clock; }

    TfrmBaseSDI* dockedScreen() const { return m_docked; }

    // Docks the screen: menus and toolbar follow its actions, its own toolbar hides, it fills
    // the work area, takes the caption (when one is given) and the focus.
    void dock(TfrmBaseSDI* screen, const QString& caption = {});
    // Closes the docked screen after its close query (unless `ask` is false because the caller
    // asked already): permanent screens are put aside, others freed. False when the close
    // query kept it.
    bool closeDocked(bool ask = true);

    // Fixed entries of the File menu around the docked screen's: `middle` after Print, `tail`
    // after Import Codes.
    void setFileMenuEntries(const QList<QAction*>& middle, const QList<QAction*>& tail);
    void rebindMenus();

    // Bars, as the toolbar's context menu toggles them; each toggle is remembered.
    QAction* toolbarToggle() const { return m_toggleToolbar; }
    QAction* optionBarToggle() const { return m_toggleOptionBar; }
    QAction* statusBarToggle() const { return m_toggleStatus; }
    QMenu* createPopupMenu() override;

    // Writes the date and time panels.
    void updateClock();

protected:
    void SetToolbarActions() override;
    void showEvent(QShowEvent* event) override;
    // First show: the stored bar settings.
    virtual void firstShow();
    // The docked screen went away by itself.
    virtual void dockedScreenGone() {}

private Q_SLOTS:
    void dockedScreenClosed(z6::TfrmBase* closed);

private:
    void applyBarSettings();

    NavigationBar* m_nav;
    HeaderBar* m_header;
    QFrame* m_work;
    QVBoxLayout* m_workLayout;
    QSplitter* m_splitter;
    QLabel* m_panels[3];
    QTimer* m_clock;
    QMenu* m_fileMenu;
    QMenu* m_editMenu;
    QList<QAction*> m_fileMiddle;
    QList<QAction*> m_fileTail;
    QAction* m_toggleToolbar;
    QAction* m_toggleOptionBar;
    QAction* m_toggleStatus;
    QPointer<TfrmBaseSDI> m_docked;
    const QObject* m_dockedObject = nullptr;
    bool m_shownOnce = false;
};

} // namespace z6
