#pragma once

#include "scheduler/SchedulerEvent.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QList>
#include <QTime>
#include <optional>
#include <vector>

namespace z6 {

class SchedulerModel;

// The views of the scheduler, painted here: Day (and Work Week, a Day view over several days),
// Week, Month, Year and the time grid. All draw from one SchedulerModel; the physicians are the
// resources, shown side by side when grouped. Events are dragged to move them and by their lower
// edge (right edge in the time grid) to change their length.
class SchedulerView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Kind { Day, WorkWeek, Week, Month, Year, TimeGrid };

    struct Options {
        bool allDayContainer = true;
        bool alwaysShowEventTime = false;
        bool workTimeOnly = false; // Day view
        bool showMinutes = false;  // minutes on the time ruler
        bool dayHeader = true;
        bool allDayInTimeArea = false; // all-day events also shown among the time slots
        int allDayScrollBar = 0;       // 0 default, 1 never, 2 always
        int allDayHeight = 0;          // events the all-day area shows: 0 default, 3 or 5
        bool weekCompressWeekEnd = true;
        bool weekSingleColumn = false;
        bool weekHideWeekEnds = false;
        bool monthCompressWeekEnd = true;
        bool monthHideWeekEnds = false;
        bool timeGridWorkTimeOnly = false;
        bool yearAllDayOnly = false;
        int groupBy = 0; // 0 none, 1 physician, 2 date
        int physiciansPerPage = 0;
        int timeScale = 30; // minutes a row of the Day view stands for
        QTime workStart{8, 0};
        QTime workFinish{17, 0};
        int workDays = 0b0111110; // bit 0 Sunday ... bit 6 Saturday
    };

    explicit SchedulerView(SchedulerModel* model, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    static QString kindName(Kind kind);

    const Options& options() const { return m_options; }
    void setOptions(const Options& options);

    // The days the Day view shows (several side by side); the other views take the first.
    const QList<QDate>& days() const { return m_days; }
    void setDays(const QList<QDate>& days);
    // The dates shown: [rangeStart, rangeEnd).
    QDateTime rangeStart() const;
    QDateTime rangeEnd() const;
    QDate firstDay() const { return m_days.isEmpty() ? QDate::currentDate() : m_days.first(); }
    // Shows the date in the current view (the Day view shows that one day).
    void showDate(const QDate& date);
    // The working days of the week containing the date.
    static QList<QDate> workWeekOf(const QDate& date, int workDays);
    // One period back or forward (a day, a week, a month, a year).
    void stepPeriod(int direction);
    // The dates the view covers, [first, last].
    std::pair<QDate, QDate> visibleDates() const;
    QString periodCaption() const;

    // The physicians' layout: their order in the view (those not named follow in the list's
    // order) and those hidden. For the session: the view keeps it until changed.
    struct PhysicianLayout {
        QList<int> order; // resource ids
        QList<int> hidden;
    };
    void setPhysicianLayout(const PhysicianLayout& layout);
    const PhysicianLayout& physicianLayout() const { return m_physicianLayout; }
    // The physicians' resource ids as the view shows them: in the layout's order, hidden
    // ones left out.
    QList<int> laidOutPhysicians() const;

    // Physicians' page when they are shown a few at a time.
    int physicianPage() const { return m_page; }
    int physicianPageCount() const;
    void setPhysicianPage(int page);

    std::optional<SchedulerEvent> selectedEvent() const;
    // Events currently laid out (tests, printing).
    const std::vector<SchedulerEvent>& shownEvents() const { return m_events; }
    // Where an event is drawn, in viewport coordinates; empty when it is not visible.
    QRect eventRect(qint64 id, int recurrenceIndex = -1) const;
    // The moment and physician under a viewport point (day precision in Week/Month/Year).
    struct Slot {
        QDateTime time;
        int resource = -1;
        bool dayOnly = false;
        bool allDay = false;
    };
    std::optional<Slot> slotAt(const QPoint& pos) const;
    // The slot of the last context menu (or press).
    std::optional<Slot> contextSlot() const { return m_pressSlot; }

    // Paints the view as it stands onto a page (printing): the whole work time of the Day views,
    // no scroll bars.
    void renderPage(QPainter* painter, const QRect& target);

    // Re-reads what is shown (after the model changed).
    void refresh();

Q_SIGNALS:
    void editRequested(const z6::SchedulerEvent& event);
    void newRequested(const QDateTime& start, const QDateTime& finish, bool allDay, int resource);
    void deleteRequested(const z6::SchedulerEvent& event);
    void periodChanged();
    void contextMenuAt(const QPoint& globalPos, bool onEvent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Column {
        QDate date;
        int resource = -1;
        QRect rect; // the whole column of the time area (or a time-grid row)
    };
    struct Cell {
        QDate date;
        int resource = -1;
        QRect rect;
        QRect header;
    };
    struct Header {
        QRect rect;
        QString text;
        bool today = false;
        QColor colour;
    };
    struct Placed {
        int event; // index into m_events
        QRect rect;
        bool allDayArea = false;
    };
    struct Layout {
        std::vector<Column> columns;
        std::vector<Cell> cells;
        std::vector<Header> headers;
        std::vector<Placed> placed;
        std::vector<std::pair<QRect, QString>> more; // "+N" marks of full cells
        QRect ruler, timeArea, allDayArea;
        int rowHeight = 22;
        int firstMinute = 0, lastMinute = 24 * 60;
        int hourWidth = 48; // time grid
        QList<QDate> gridDays;
        int gridLeft = 0;
    };

    QList<int> shownResources() const;
    bool eventInResource(const SchedulerEvent& e, int resource) const;
    void reload();
    void relayout();
    Layout buildLayout(const QRect& area, bool forPrint) const;
    void layoutDay(Layout& l, const QRect& area, bool forPrint) const;
    void layoutWeek(Layout& l, const QRect& area) const;
    void layoutMonth(Layout& l, const QRect& area) const;
    void layoutYear(Layout& l, const QRect& area) const;
    void layoutTimeGrid(Layout& l, const QRect& area, bool forPrint) const;
    void placeInCells(Layout& l, const QList<int>& cellIndexes, int lineHeight) const;
    void paintLayout(QPainter& p, const Layout& l, const QRect& area) const;
    void paintEventBox(QPainter& p, const SchedulerEvent& e, const QRect& r, bool selected,
                       bool compact) const;
    QString resourceName(int resource) const;
    QColor resourceColour(int resource) const;
    bool isWorkDay(const QDate& d) const;
    int contentHeight() const;
    void updateScrollBars();
    int hitEvent(const QPoint& pos) const;
    std::optional<Slot> slotIn(const Layout& l, const QPoint& pos) const;

    // The font the views are painted with: the widget's, or one sized for a printed page.
    QFont paintFont() const { return m_printFont ? *m_printFont : font(); }
    std::optional<QFont> m_printFont;

    SchedulerModel* m_model;
    Kind m_kind = Kind::Day;
    Options m_options;
    QList<QDate> m_days;
    int m_page = 0;
    PhysicianLayout m_physicianLayout;
    std::vector<SchedulerEvent> m_events;
    Layout m_layout;
    // Selection: the event's id and occurrence number.
    qint64 m_selectedId = 0;
    int m_selectedIndex = -1;
    // Dragging
    enum class Drag { None, Pending, Move, Resize };
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_dragEvent = -1;
    std::optional<Slot> m_pressSlot;
    QRect m_ghost;
    SchedulerEvent m_dragResult;
    bool m_scrolledToWork = false;
};

} // namespace z6
