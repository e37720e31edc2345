#include "scheduler/ui/SchedulerView.h"

#include "data/DbError.h"
#include "scheduler/SchedulerModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace z6 {

namespace {

const QColor kHeaderFill(0xE4, 0xEA, 0xF4);
const QColor kHeaderText(0x1F, 0x2D, 0x45);
const QColor kTodayFill(0xF7, 0xD0, 0x7E);
const QColor kLine(0xC8, 0xD0, 0xDC);
const QColor kLightLine(0xE4, 0xE8, 0xEE);
const QColor kWorkFill(0xFF, 0xFF, 0xFF);
const QColor kOffFill(0xF1, 0xF3, 0xF7);
const QColor kOtherMonthFill(0xF4, 0xF4, 0xF4);
const QColor kEventBorder(0x7F, 0x96, 0xBE);
const QColor kSelectedBorder(0x1A, 0x47, 0x94);

QDate mondayOf(const QDate& d) {
    return d.addDays(1 - d.dayOfWeek());
}

QString timeText(const QTime& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t, QStringLiteral("h:mm AP"));
}

// Lays the boxes of one column side by side where they overlap: each gets a lane and the
// number of lanes of its cluster.
void assignLanes(const std::vector<std::pair<int, int>>& spans, std::vector<int>& lane,
                 std::vector<int>& lanes) {
    const int n = int(spans.size());
    lane.assign(n, 0);
    lanes.assign(n, 1);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return spans[a].first != spans[b].first ? spans[a].first < spans[b].first
                                                : spans[a].second > spans[b].second;
    });
    std::vector<int> laneEnd;
    std::vector<int> cluster;
    int clusterEnd = INT_MIN;
    auto close = [&] {
        const int count = int(laneEnd.size());
        for (int i : cluster)
            lanes[i] = std::max(1, count);
        cluster.clear();
        laneEnd.clear();
    };
    for (int i : order) {
        const auto [s, e] = spans[i];
        if (s >= clusterEnd)
            close();
        int l = 0;
        while (l < int(laneEnd.size()) && laneEnd[l] > s)
            ++l;
        if (l == int(laneEnd.size()))
            laneEnd.push_back(e);
        else
            laneEnd[l] = e;
        lane[i] = l;
        cluster.push_back(i);
        clusterEnd = std::max(clusterEnd == INT_MIN ? e : clusterEnd, e);
    }
    close();
}

bool spansDays(const SchedulerEvent& e) {
    return e.allDay() || e.start.secsTo(e.finish) >= 24 * 3600;
}

} // namespace

SchedulerView::SchedulerView(SchedulerModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(model) {
    setObjectName(QStringLiteral("schedulerView"));
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QDate today = QDate::currentDate();
    m_days = {today};
    connect(model, &SchedulerModel::changed, this, &SchedulerView::refresh);
    reload();
}

QString SchedulerView::kindName(Kind kind) {
    switch (kind) {
    case Kind::Day:
        return QStringLiteral("Day");
    case Kind::WorkWeek:
        return QStringLiteral("WorkWeek");
    case Kind::Week:
        return QStringLiteral("Week");
    case Kind::Month:
        return QStringLiteral("Month");
    case Kind::Year:
        return QStringLiteral("Year");
    case Kind::TimeGrid:
        return QStringLiteral("TimeGrid");
    }
    return {};
}

void SchedulerView::setKind(Kind kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_scrolledToWork = false;
    horizontalScrollBar()->setValue(0);
    reload();
    Q_EMIT periodChanged();
}

void SchedulerView::setOptions(const Options& options) {
    const bool timeChanged = options.workTimeOnly != m_options.workTimeOnly ||
                             options.timeScale != m_options.timeScale ||
                             options.workStart != m_options.workStart;
    m_options = options;
    if (m_options.timeScale <= 0)
        m_options.timeScale = 30;
    if (timeChanged)
        m_scrolledToWork = false;
    m_page = std::clamp(m_page, 0, std::max(0, physicianPageCount() - 1));
    reload();
}

void SchedulerView::setDays(const QList<QDate>& days) {
    QList<QDate> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.isEmpty())
        sorted = {QDate::currentDate()};
    m_days = sorted;
    reload();
    Q_EMIT periodChanged();
}

QList<QDate> SchedulerView::workWeekOf(const QDate& date, int workDays) {
    QList<QDate> out;
    const QDate monday = mondayOf(date);
    for (int i = 0; i < 7; ++i) {
        const QDate d = monday.addDays(i);
        if (workDays & (1 << (d.dayOfWeek() % 7)))
            out << d;
    }
    if (out.isEmpty())
        for (int i = 0; i < 5; ++i)
            out << monday.addDays(i);
    return out;
}

void SchedulerView::showDate(const QDate& date) {
    if (!date.isValid())
        return;
    if (m_kind == Kind::WorkWeek)
        setDays(workWeekOf(date, m_options.workDays));
    else
        setDays({date});
}

void SchedulerView::stepPeriod(int direction) {
    QList<QDate> days;
    switch (m_kind) {
    case Kind::Day:
        for (const QDate& d : m_days)
            days << d.addDays(direction * qint64(m_days.size() == 1
                                                     ? 1
                                                     : m_days.first().daysTo(m_days.last()) + 1));
        break;
    case Kind::WorkWeek:
    case Kind::Week:
    case Kind::TimeGrid:
        for (const QDate& d : m_days)
            days << d.addDays(7 * direction);
        break;
    case Kind::Month:
        days = {firstDay().addMonths(direction)};
        break;
    case Kind::Year:
        days = {firstDay().addYears(direction)};
        break;
    }
    setDays(days);
}

std::pair<QDate, QDate> SchedulerView::visibleDates() const {
    const QDate first = firstDay();
    switch (m_kind) {
    case Kind::Day:
    case Kind::WorkWeek:
        return {m_days.first(), m_days.last()};
    case Kind::Week: {
        const QDate m = mondayOf(first);
        return {m, m.addDays(6)};
    }
    case Kind::Month: {
        const QDate m = mondayOf(QDate(first.year(), first.month(), 1));
        return {m, m.addDays(41)};
    }
    case Kind::Year:
        return {QDate(first.year(), 1, 1), QDate(first.year(), 12, 31)};
    case Kind::TimeGrid:
        return {first, first.addDays(6)};
    }
    return {first, first};
}

QString SchedulerView::periodCaption() const {
    const auto [a, b] = visibleDates();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    switch (m_kind) {
    case Kind::Month:
        return us.toString(firstDay(), QStringLiteral("MMMM yyyy"));
    case Kind::Year:
        return QString::number(firstDay().year());
    default:
        if (a == b)
            return us.toString(a, QStringLiteral("dddd, MMMM d, yyyy"));
        return us.toString(a, QStringLiteral("MMMM d")) + QStringLiteral(" - ") +
               us.toString(b, QStringLiteral("MMMM d, yyyy"));
    }
}

QDateTime SchedulerView::rangeStart() const {
    return QDateTime(visibleDates().first, QTime(0, 0));
}

QDateTime SchedulerView::rangeEnd() const {
    return QDateTime(visibleDates().second.addDays(1), QTime(0, 0));
}

// --- physicians ----------------------------------------------------------------------------

int SchedulerView::physicianPageCount() const {
    const int n = int(m_model->physicians().size());
    if (m_options.groupBy == 0 || n == 0 || m_options.physiciansPerPage <= 0)
        return 1;
    return (n + m_options.physiciansPerPage - 1) / m_options.physiciansPerPage;
}

void SchedulerView::setPhysicianPage(int page) {
    page = std::clamp(page, 0, physicianPageCount() - 1);
    if (page == m_page)
        return;
    m_page = page;
    relayout();
    Q_EMIT periodChanged();
}

QList<int> SchedulerView::shownResources() const {
    const auto& all = m_model->physicians();
    if (m_options.groupBy == 0 || all.empty())
        return {-1};
    QList<int> out;
    const int per = m_options.physiciansPerPage;
    const int first = per > 0 ? m_page * per : 0;
    const int last = per > 0 ? std::min(int(all.size()), first + per) : int(all.size());
    for (int i = first; i < last; ++i)
        out << all[i].resourceId;
    if (out.isEmpty())
        out << -1;
    return out;
}

bool SchedulerView::eventInResource(const SchedulerEvent& e, int resource) const {
    // Events of no physician belong to every physician's column.
    return resource < 0 || !e.resourceId || *e.resourceId == resource;
}

QString SchedulerView::resourceName(int resource) const {
    const Physician* p = m_model->physician(resource);
    return p ? p->name : QString();
}

QColor SchedulerView::resourceColour(int resource) const {
    const Physician* p = m_model->physician(resource);
    if (!p || p->fontColor.trimmed().isEmpty())
        return kHeaderFill;
    QColor c = QColor::fromString(p->fontColor.trimmed().remove(QLatin1Char(' ')));
    if (!c.isValid())
        return kHeaderFill;
    // A light tint of the physician's colour keeps the header text readable.
    return QColor::fromHsv(c.hsvHue() < 0 ? 0 : c.hsvHue(), std::min(60, c.hsvSaturation()),
                           std::max(225, c.value()));
}

bool SchedulerView::isWorkDay(const QDate& d) const {
    return m_options.workDays & (1 << (d.dayOfWeek() % 7));
}

// --- data and layout -------------------------------------------------------------------------

void SchedulerView::refresh() {
    reload();
}

void SchedulerView::reload() {
    try {
        m_events = m_model->events(rangeStart(), rangeEnd());
    } catch (const Error& e) {
        m_events.clear();
        QMessageBox::warning(this, QStringLiteral("Scheduler"), e.message());
    }
    m_page = std::clamp(m_page, 0, std::max(0, physicianPageCount() - 1));
    relayout();
}

std::optional<SchedulerEvent> SchedulerView::selectedEvent() const {
    for (const SchedulerEvent& e : m_events)
        if (e.id == m_selectedId &&
            (e.type != SchedulerEvent::Occurrence || e.recurrenceIndex == m_selectedIndex))
            return e;
    return std::nullopt;
}

void SchedulerView::relayout() {
    const QRect area = viewport()->rect();
    m_layout = buildLayout(area, false);
    updateScrollBars();
    if (!m_scrolledToWork && (m_kind == Kind::Day || m_kind == Kind::WorkWeek)) {
        m_scrolledToWork = true;
        const int minute = m_options.workStart.hour() * 60 + m_options.workStart.minute();
        const int y = (minute - m_layout.firstMinute) / m_options.timeScale * m_layout.rowHeight;
        verticalScrollBar()->setValue(std::max(0, y));
        m_layout = buildLayout(area, false);
    }
    viewport()->update();
}

int SchedulerView::contentHeight() const {
    const int rows =
        (m_layout.lastMinute - m_layout.firstMinute) / std::max(1, m_options.timeScale);
    return rows * m_layout.rowHeight;
}

void SchedulerView::updateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const QSignalBlocker bv(v), bh(h);
    if (m_kind == Kind::Day || m_kind == Kind::WorkWeek) {
        const int visible = m_layout.timeArea.height();
        v->setRange(0, std::max(0, contentHeight() - visible));
        v->setPageStep(std::max(1, visible));
        v->setSingleStep(m_layout.rowHeight);
        h->setRange(0, 0);
    } else if (m_kind == Kind::TimeGrid) {
        const int hours = (m_layout.lastMinute - m_layout.firstMinute) / 60;
        const int width = int(m_layout.gridDays.size()) * hours * m_layout.hourWidth;
        const int visible = viewport()->width() - m_layout.gridLeft;
        h->setRange(0, std::max(0, width - visible));
        h->setPageStep(std::max(1, visible));
        h->setSingleStep(m_layout.hourWidth);
        v->setRange(0, 0);
    } else {
        v->setRange(0, 0);
        h->setRange(0, 0);
    }
}

SchedulerView::Layout SchedulerView::buildLayout(const QRect& area, bool forPrint) const {
    Layout l;
    switch (m_kind) {
    case Kind::Day:
    case Kind::WorkWeek:
        layoutDay(l, area, forPrint);
        break;
    case Kind::Week:
        layoutWeek(l, area);
        break;
    case Kind::Month:
        layoutMonth(l, area);
        break;
    case Kind::Year:
        layoutYear(l, area);
        break;
    case Kind::TimeGrid:
        layoutTimeGrid(l, area, forPrint);
        break;
    }
    return l;
}

void SchedulerView::layoutDay(Layout& l, const QRect& area, bool forPrint) const {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QList<int> resources = shownResources();
    const bool grouped = resources.front() >= 0;
    const int scale = std::max(1, m_options.timeScale);
    if (m_options.workTimeOnly) {
        l.firstMinute = m_options.workStart.hour() * 60 + m_options.workStart.minute();
        l.lastMinute = m_options.workFinish.hour() * 60 + m_options.workFinish.minute();
        if (l.lastMinute <= l.firstMinute)
            l.lastMinute = 24 * 60;
        l.firstMinute = l.firstMinute / scale * scale;
        l.lastMinute = (l.lastMinute + scale - 1) / scale * scale;
    }
    const int rulerWidth = 58;
    const int headerHeight = 22;
    int top = area.top();
    // Columns: days side by side, each split by physician (by date), or physicians side by
    // side, each split by day (by physician).
    struct Col {
        QDate date;
        int resource;
    };
    std::vector<Col> cols;
    if (m_options.groupBy == 1 && grouped) {
        for (int r : resources)
            for (const QDate& d : m_days)
                cols.push_back({d, r});
    } else {
        for (const QDate& d : m_days)
            for (int r : resources)
                cols.push_back({d, r});
    }
    const int n = int(cols.size());
    const int width = std::max(1, area.width() - rulerWidth);
    auto colX = [&](int i) { return area.left() + rulerWidth + int(qint64(width) * i / n); };

    auto dayText = [&](const QDate& d, int w) {
        if (w > 170)
            return us.toString(d, QStringLiteral("dddd, MMMM d"));
        if (w > 80)
            return us.toString(d, QStringLiteral("ddd M/d"));
        return us.toString(d, QStringLiteral("M/d"));
    };
    const QDate today = QDate::currentDate();
    // Header rows: the outer grouping spans its inner columns.
    auto spanRow = [&](bool byResource) {
        int i = 0;
        while (i < n) {
            int j = i + 1;
            while (j < n && (byResource ? cols[j].resource == cols[i].resource
                                        : cols[j].date == cols[i].date))
                ++j;
            Header h;
            h.rect = QRect(colX(i), top, colX(j) - colX(i), headerHeight);
            h.text =
                byResource ? resourceName(cols[i].resource) : dayText(cols[i].date, h.rect.width());
            h.today = !byResource && cols[i].date == today;
            h.colour = byResource ? resourceColour(cols[i].resource) : kHeaderFill;
            l.headers.push_back(h);
            i = j;
        }
        top += headerHeight;
    };
    const bool byPhysician = m_options.groupBy == 1 && grouped;
    if (byPhysician)
        spanRow(true);
    if (m_options.dayHeader || grouped)
        spanRow(false);
    if (grouped && !byPhysician)
        spanRow(true);

    // All-day area.
    l.rowHeight = 22;
    std::vector<std::vector<int>> allDay(n);
    int most = 0;
    for (int c = 0; c < n; ++c) {
        const QDateTime from(cols[c].date, QTime(0, 0)), to(cols[c].date.addDays(1), QTime(0, 0));
        for (int i = 0; i < int(m_events.size()); ++i) {
            const SchedulerEvent& e = m_events[i];
            if (spansDays(e) && e.touches(from, to) && eventInResource(e, cols[c].resource))
                allDay[c].push_back(i);
        }
        most = std::max(most, int(allDay[c].size()));
    }
    if (m_options.allDayContainer) {
        const int lines =
            m_options.allDayHeight > 0 ? m_options.allDayHeight : std::clamp(most, 1, 3);
        const int lineHeight = 20;
        l.allDayArea = QRect(area.left(), top, area.width(), lines * lineHeight + 6);
        for (int c = 0; c < n; ++c) {
            const int x = colX(c), w = colX(c + 1) - x;
            int k = 0;
            for (int idx : allDay[c]) {
                if (k >= lines) {
                    l.more.push_back({QRect(x, l.allDayArea.bottom() - 14, w - 2, 14),
                                      QStringLiteral("+%1").arg(int(allDay[c].size()) - lines)});
                    break;
                }
                l.placed.push_back(
                    {idx, QRect(x + 2, top + 3 + k * lineHeight, w - 5, lineHeight - 2), true});
                ++k;
            }
        }
        top = l.allDayArea.bottom() + 1;
    }

    const int rows = (l.lastMinute - l.firstMinute) / scale;
    int scroll = forPrint ? 0 : verticalScrollBar()->value();
    if (forPrint) {
        l.rowHeight = std::max(4, (area.bottom() - top) / std::max(1, rows));
    }
    l.ruler = QRect(area.left(), top, rulerWidth, area.bottom() - top + 1);
    l.timeArea = QRect(area.left() + rulerWidth, top, width, area.bottom() - top + 1);
    const int visible = l.timeArea.height();
    scroll = std::clamp(scroll, 0, std::max(0, rows * l.rowHeight - visible));
    auto yOf = [&](int minute) {
        return top + int(qint64(minute - l.firstMinute) * l.rowHeight / scale) - scroll;
    };

    for (int c = 0; c < n; ++c) {
        const int x = colX(c), w = colX(c + 1) - x;
        l.columns.push_back({cols[c].date, cols[c].resource, QRect(x, top, w, visible)});
        const QDateTime dayStart(cols[c].date, QTime(0, 0));
        const QDateTime from = dayStart.addSecs(60LL * l.firstMinute);
        const QDateTime to = dayStart.addSecs(60LL * l.lastMinute);
        std::vector<int> idx;
        std::vector<std::pair<int, int>> spans;
        for (int i = 0; i < int(m_events.size()); ++i) {
            const SchedulerEvent& e = m_events[i];
            if (spansDays(e) && !m_options.allDayInTimeArea)
                continue;
            if (!eventInResource(e, cols[c].resource))
                continue;
            if (!e.touches(from, to))
                continue;
            const int s = int(std::max<qint64>(dayStart.secsTo(e.start) / 60, l.firstMinute));
            int f = int(std::min<qint64>(dayStart.secsTo(e.finish) / 60, l.lastMinute));
            f = std::max(f, s + std::max(10, scale / 2));
            idx.push_back(i);
            spans.push_back({s, f});
        }
        std::vector<int> lane, lanes;
        assignLanes(spans, lane, lanes);
        const int usable = w - 10;
        for (int k = 0; k < int(idx.size()); ++k) {
            const int y1 = yOf(spans[k].first), y2 = yOf(spans[k].second);
            const int lw = usable / lanes[k];
            l.placed.push_back(
                {idx[k], QRect(x + 2 + lane[k] * lw, y1 + 1, lw - 2, std::max(8, y2 - y1 - 2))});
        }
    }
}

void SchedulerView::placeInCells(Layout& l, const QList<int>& cellIndexes, int lineHeight) const {
    for (int ci : cellIndexes) {
        const Cell& cell = l.cells[ci];
        const QDateTime from(cell.date, QTime(0, 0)), to(cell.date.addDays(1), QTime(0, 0));
        std::vector<int> here;
        for (int i = 0; i < int(m_events.size()); ++i) {
            const SchedulerEvent& e = m_events[i];
            if (e.touches(from, to) && eventInResource(e, cell.resource))
                here.push_back(i);
        }
        // All-day and multi-day events first, as bars.
        std::stable_sort(here.begin(), here.end(), [this](int a, int b) {
            return spansDays(m_events[a]) && !spansDays(m_events[b]);
        });
        const QRect body(cell.rect.left() + 2, cell.header.bottom() + 2, cell.rect.width() - 4,
                         cell.rect.bottom() - cell.header.bottom() - 3);
        const int fits = std::max(0, body.height() / lineHeight);
        const int count = int(here.size());
        const int shown = count > fits ? std::max(0, fits - 1) : count;
        for (int k = 0; k < shown; ++k)
            l.placed.push_back({here[k], QRect(body.left(), body.top() + k * lineHeight,
                                               body.width(), lineHeight - 2)});
        if (count > shown)
            l.more.push_back(
                {QRect(body.left(), body.top() + shown * lineHeight, body.width(), lineHeight - 2),
                 QStringLiteral("+%1 more").arg(count - shown)});
    }
}

void SchedulerView::layoutWeek(Layout& l, const QRect& area) const {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QList<int> resources = shownResources();
    const bool grouped = resources.front() >= 0;
    const QDate monday = mondayOf(firstDay());
    // Slots: one or two days each (a compressed weekend shares one).
    std::vector<QList<QDate>> slots;
    for (int i = 0; i < 5; ++i)
        slots.push_back({monday.addDays(i)});
    if (!m_options.weekHideWeekEnds) {
        if (m_options.weekCompressWeekEnd)
            slots.push_back({monday.addDays(5), monday.addDays(6)});
        else {
            slots.push_back({monday.addDays(5)});
            slots.push_back({monday.addDays(6)});
        }
    }
    const int columns = m_options.weekSingleColumn ? 1 : 2;
    const int rows = (int(slots.size()) + columns - 1) / columns;
    const int panes = int(resources.size());
    const QDate today = QDate::currentDate();
    QList<int> all;
    for (int p = 0; p < panes; ++p) {
        QRect pane(area.left() + area.width() * p / panes, area.top(), area.width() / panes,
                   area.height());
        if (grouped) {
            l.headers.push_back({QRect(pane.left(), pane.top(), pane.width(), 22),
                                 resourceName(resources[p]), false, resourceColour(resources[p])});
            pane.setTop(pane.top() + 22);
        }
        for (int s = 0; s < int(slots.size()); ++s) {
            const int col = s / rows, row = s % rows;
            const QRect slotRect(pane.left() + pane.width() * col / columns,
                                 pane.top() + pane.height() * row / rows, pane.width() / columns,
                                 pane.height() / rows);
            const int parts = int(slots[s].size());
            for (int k = 0; k < parts; ++k) {
                Cell c;
                c.date = slots[s][k];
                c.resource = resources[p];
                c.rect = QRect(slotRect.left(), slotRect.top() + slotRect.height() * k / parts,
                               slotRect.width(), slotRect.height() / parts);
                c.header = QRect(c.rect.left(), c.rect.top(), c.rect.width(), 19);
                l.headers.push_back(
                    {c.header.adjusted(1, 1, -1, 0),
                     us.toString(c.date, c.rect.width() > 200 ? QStringLiteral("dddd, MMMM d")
                                                              : QStringLiteral("ddd, MMM d")),
                     c.date == today, kHeaderFill});
                all << int(l.cells.size());
                l.cells.push_back(c);
            }
        }
    }
    placeInCells(l, all, 19);
}

void SchedulerView::layoutMonth(Layout& l, const QRect& area) const {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QList<int> resources = shownResources();
    const bool grouped = resources.front() >= 0;
    const QDate first = firstDay();
    const QDate start = mondayOf(QDate(first.year(), first.month(), 1));
    const int weekdays = m_options.monthHideWeekEnds ? 5 : (m_options.monthCompressWeekEnd ? 6 : 7);
    const int panes = int(resources.size());
    const QDate today = QDate::currentDate();
    QList<int> all;
    for (int p = 0; p < panes; ++p) {
        QRect pane(area.left() + area.width() * p / panes, area.top(), area.width() / panes,
                   area.height());
        if (grouped) {
            l.headers.push_back({QRect(pane.left(), pane.top(), pane.width(), 22),
                                 resourceName(resources[p]), false, resourceColour(resources[p])});
            pane.setTop(pane.top() + 22);
        }
        // Day names.
        for (int c = 0; c < weekdays; ++c) {
            const QRect r(pane.left() + pane.width() * c / weekdays, pane.top(),
                          pane.width() / weekdays, 20);
            QString text =
                us.dayName(c + 1, r.width() > 90 ? QLocale::LongFormat : QLocale::ShortFormat);
            if (c == 5 && weekdays == 6)
                text = QStringLiteral("Sat/Sun");
            l.headers.push_back({r, text, false, kHeaderFill});
        }
        pane.setTop(pane.top() + 20);
        for (int w = 0; w < 6; ++w) {
            for (int c = 0; c < weekdays; ++c) {
                const QRect slot(pane.left() + pane.width() * c / weekdays,
                                 pane.top() + pane.height() * w / 6, pane.width() / weekdays,
                                 pane.height() / 6);
                QList<QDate> dates{start.addDays(w * 7 + c)};
                if (c == 5 && weekdays == 6)
                    dates << start.addDays(w * 7 + 6);
                for (int k = 0; k < dates.size(); ++k) {
                    Cell cell;
                    cell.date = dates[k];
                    cell.resource = resources[p];
                    cell.rect =
                        QRect(slot.left(), slot.top() + slot.height() * k / int(dates.size()),
                              slot.width(), slot.height() / int(dates.size()));
                    cell.header = QRect(cell.rect.left(), cell.rect.top(), cell.rect.width(), 16);
                    const bool firstOfMonth = cell.date.day() == 1;
                    l.headers.push_back({cell.header.adjusted(1, 1, -1, 0),
                                         firstOfMonth
                                             ? us.toString(cell.date, QStringLiteral("MMM d"))
                                             : QString::number(cell.date.day()),
                                         cell.date == today, QColor()});
                    all << int(l.cells.size());
                    l.cells.push_back(cell);
                }
            }
        }
    }
    placeInCells(l, all, 16);
}

void SchedulerView::layoutYear(Layout& l, const QRect& area) const {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const int year = firstDay().year();
    const int nameWidth = 44;
    const int headerHeight = 20;
    const int dayWidth = std::max(8, (area.width() - nameWidth) / 31);
    const int rowHeight = std::max(10, (area.height() - headerHeight) / 12);
    for (int d = 1; d <= 31; ++d)
        l.headers.push_back({QRect(area.left() + nameWidth + (d - 1) * dayWidth, area.top(),
                                   dayWidth, headerHeight),
                             QString::number(d), false, kHeaderFill});
    const QDate today = QDate::currentDate();
    for (int m = 1; m <= 12; ++m) {
        const int y = area.top() + headerHeight + (m - 1) * rowHeight;
        l.headers.push_back({QRect(area.left(), y, nameWidth, rowHeight),
                             us.monthName(m, QLocale::ShortFormat), false, kHeaderFill});
        const QDate first(year, m, 1);
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            Cell c;
            c.date = QDate(year, m, d);
            c.rect = QRect(area.left() + nameWidth + (d - 1) * dayWidth, y, dayWidth, rowHeight);
            c.header = QRect(c.rect.topLeft(), QSize(c.rect.width(), 0));
            const QDateTime from(c.date, QTime(0, 0)), to(c.date.addDays(1), QTime(0, 0));
            int count = 0;
            int firstEvent = -1;
            for (int i = 0; i < int(m_events.size()); ++i) {
                const SchedulerEvent& e = m_events[i];
                if ((!m_options.yearAllDayOnly || spansDays(e)) && e.touches(from, to)) {
                    ++count;
                    if (firstEvent < 0)
                        firstEvent = i;
                }
            }
            if (count > 0) {
                // The day shows its first event's colour and how many it holds.
                l.placed.push_back({firstEvent, c.rect.adjusted(1, rowHeight / 2, -1, -1)});
                l.more.push_back(
                    {c.rect.adjusted(0, 1, 0, -rowHeight / 2), QString::number(count)});
            }
            if (c.date == today)
                l.headers.push_back(
                    {c.rect.adjusted(0, 0, 0, -rowHeight + 3), QString(), true, kTodayFill});
            l.cells.push_back(c);
        }
    }
}

void SchedulerView::layoutTimeGrid(Layout& l, const QRect& area, bool forPrint) const {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QList<int> resources = shownResources();
    if (m_options.timeGridWorkTimeOnly) {
        l.firstMinute = m_options.workStart.hour() * 60;
        l.lastMinute =
            (m_options.workFinish.hour() + (m_options.workFinish.minute() > 0 ? 1 : 0)) * 60;
        if (l.lastMinute <= l.firstMinute)
            l.lastMinute = 24 * 60;
    }
    const QDate first = firstDay();
    for (int i = 0; i < 7; ++i) {
        const QDate d = first.addDays(i);
        if (!m_options.timeGridWorkTimeOnly || isWorkDay(d))
            l.gridDays << d;
    }
    if (l.gridDays.isEmpty())
        l.gridDays << first;
    const int hours = (l.lastMinute - l.firstMinute) / 60;
    l.gridLeft = area.left() + 130;
    const int visibleWidth = area.right() - l.gridLeft + 1;
    l.hourWidth =
        forPrint ? std::max(6, visibleWidth / std::max(1, int(l.gridDays.size()) * hours)) : 48;
    const int scroll = forPrint ? 0 : horizontalScrollBar()->value();
    auto xOf = [&](const QDateTime& t) {
        // Clamp the moment into the days and hours shown.
        int best = 0;
        for (int i = 0; i < l.gridDays.size(); ++i) {
            const QDate d = l.gridDays[i];
            if (t.date() < d) {
                best = i * hours * 60;
                return l.gridLeft + int(qint64(best) * l.hourWidth / 60) - scroll;
            }
            if (t.date() == d) {
                const int minute = std::clamp(t.time().hour() * 60 + t.time().minute(),
                                              l.firstMinute, l.lastMinute);
                best = i * hours * 60 + minute - l.firstMinute;
                return l.gridLeft + int(qint64(best) * l.hourWidth / 60) - scroll;
            }
        }
        best = int(l.gridDays.size()) * hours * 60;
        return l.gridLeft + int(qint64(best) * l.hourWidth / 60) - scroll;
    };
    int top = area.top();
    for (int i = 0; i < l.gridDays.size(); ++i) {
        const int x = l.gridLeft + i * hours * l.hourWidth - scroll;
        l.headers.push_back({QRect(x, top, hours * l.hourWidth, 20),
                             us.toString(l.gridDays[i], QStringLiteral("dddd, MMMM d")),
                             l.gridDays[i] == QDate::currentDate(), kHeaderFill});
        for (int h = 0; h < hours; ++h) {
            const int hour = l.firstMinute / 60 + h;
            const QString text = l.hourWidth >= 40
                                     ? timeText(QTime(hour, 0))
                                     : QString::number(hour % 12 == 0 ? 12 : hour % 12);
            l.headers.push_back(
                {QRect(x + h * l.hourWidth, top + 20, l.hourWidth, 18), text, false, kHeaderFill});
        }
    }
    top += 38;
    l.timeArea = QRect(l.gridLeft, top, visibleWidth, area.bottom() - top + 1);
    const QDateTime from(l.gridDays.first(), QTime(0, 0));
    const QDateTime to(l.gridDays.last().addDays(1), QTime(0, 0));
    const int laneHeight = 20;
    const int rowsAvailable = area.bottom() - top + 1;
    int y = top;
    for (int r : resources) {
        std::vector<int> idx;
        std::vector<std::pair<int, int>> spans;
        for (int i = 0; i < int(m_events.size()); ++i) {
            const SchedulerEvent& e = m_events[i];
            if (!e.touches(from, to) || !eventInResource(e, r))
                continue;
            const int x1 = xOf(e.start) + scroll, x2 = std::max(xOf(e.finish) + scroll, x1 + 6);
            idx.push_back(i);
            spans.push_back({x1, x2});
        }
        std::vector<int> lane, lanes;
        assignLanes(spans, lane, lanes);
        int most = 1;
        for (int k : lanes)
            most = std::max(most, k);
        const int rowHeight =
            resources.size() == 1 ? rowsAvailable : std::max(44, most * laneHeight + 6);
        l.columns.push_back({QDate(), r, QRect(area.left(), y, area.width(), rowHeight)});
        l.headers.push_back({QRect(area.left(), y, 130, rowHeight),
                             r >= 0 ? resourceName(r) : QStringLiteral("All events"), false,
                             resourceColour(r)});
        for (int k = 0; k < int(idx.size()); ++k)
            l.placed.push_back(
                {idx[k], QRect(spans[k].first - scroll, y + 3 + lane[k] * laneHeight,
                               spans[k].second - spans[k].first - 1, laneHeight - 2)});
        y += rowHeight;
    }
}

// --- painting --------------------------------------------------------------------------------

void SchedulerView::paintEventBox(QPainter& p, const SchedulerEvent& e, const QRect& r,
                                  bool selected, bool compact) const {
    if (r.width() < 3 || r.height() < 3)
        return;
    p.save();
    const QColor fill =
        e.label >= 0 ? QColor::fromRgb(labelRgb(e.label)) : QColor(0xFF, 0xFF, 0xFF);
    p.setPen(QPen(selected ? kSelectedBorder : kEventBorder, selected ? 2 : 1));
    p.setBrush(fill);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // "Show as" stripe on the left.
    const QRect stripe(r.left() + 1, r.top() + 1, 5, r.height() - 2);
    switch (e.state) {
    case SchedulerEvent::Free:
        p.fillRect(stripe, Qt::white);
        break;
    case SchedulerEvent::Tentative:
        p.fillRect(stripe, QBrush(QColor(0x2F, 0x63, 0xB5), Qt::BDiagPattern));
        break;
    case SchedulerEvent::OutOfOffice:
        p.fillRect(stripe, QColor(0x7B, 0x2A, 0x9B));
        break;
    default:
        p.fillRect(stripe, QColor(0x2F, 0x63, 0xB5));
    }
    QRect text = r.adjusted(9, 1, -3, -1);
    // Physician's colour mark when the view is not split by physician.
    if (e.resourceId && shownResources().front() < 0) {
        const Physician* ph = m_model->physician(*e.resourceId);
        const QColor c =
            ph ? QColor::fromString(ph->fontColor.trimmed().remove(QLatin1Char(' '))) : QColor();
        if (c.isValid() && r.width() > 30) {
            p.fillRect(QRect(r.right() - 7, r.top() + 3, 5, std::min(10, r.height() - 6)), c);
            text.setRight(text.right() - 8);
        }
    }
    if (e.inSeries() && r.width() > 40) {
        // Circular arrow: a changed occurrence shows it struck through.
        const QRect icon(text.right() - 10, r.top() + 3, 9, 9);
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(icon, 60 * 16, 280 * 16);
        p.drawLine(icon.topRight() + QPoint(-2, 0), icon.topRight() + QPoint(1, 3));
        if (e.type == SchedulerEvent::Exception)
            p.drawLine(icon.bottomLeft(), icon.topRight());
        text.setRight(text.right() - 12);
    }
    p.setPen(QColor(0x10, 0x10, 0x10));
    QFont f = font();
    QString line = e.caption.isEmpty() ? QStringLiteral("(No subject)") : e.caption;
    const bool showTime = !e.allDay() && (compact || m_options.alwaysShowEventTime);
    if (showTime && m_kind != Kind::Year)
        line = timeText(e.start.time()) + QLatin1Char(' ') + line;
    if (!e.location.isEmpty())
        line += QStringLiteral(" (") + e.location + QLatin1Char(')');
    p.setFont(f);
    const QFontMetrics fm(f);
    if (text.height() >= 2 * fm.height() + 2 && !compact) {
        QString body = line;
        if (!e.message.isEmpty() && text.height() >= 3 * fm.height())
            body += QLatin1Char('\n') + e.message;
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
    } else {
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(line, Qt::ElideRight, text.width()));
    }
    p.restore();
}

void SchedulerView::paintLayout(QPainter& p, const Layout& l, const QRect& area) const {
    p.fillRect(area, Qt::white);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const bool dayKind = m_kind == Kind::Day || m_kind == Kind::WorkWeek;
    const int scale = std::max(1, m_options.timeScale);

    if (dayKind) {
        // Time slots: work time white, the rest shaded; lines per slot, darker per hour.
        p.save();
        p.setClipRect(l.timeArea.united(l.ruler));
        const int scroll = l.columns.empty() ? 0 : 0;
        Q_UNUSED(scroll);
        const int rows = (l.lastMinute - l.firstMinute) / scale;
        const int y0 = l.columns.empty() ? l.timeArea.top() : l.columns.front().rect.top();
        const int scrollY = (&l == &m_layout) ? verticalScrollBar()->value() : 0;
        const int workFrom = m_options.workStart.hour() * 60 + m_options.workStart.minute();
        const int workTo = m_options.workFinish.hour() * 60 + m_options.workFinish.minute();
        for (const Column& c : l.columns) {
            const bool workDay = isWorkDay(c.date);
            for (int r = 0; r < rows; ++r) {
                const int minute = l.firstMinute + r * scale;
                const int y = y0 + r * l.rowHeight - scrollY;
                if (y > area.bottom() || y + l.rowHeight < y0)
                    continue;
                const bool work = workDay && minute >= workFrom && minute < workTo;
                p.fillRect(QRect(c.rect.left(), y, c.rect.width(), l.rowHeight),
                           work ? kWorkFill : kOffFill);
                p.setPen(minute % 60 == 0 ? kLine : kLightLine);
                p.drawLine(c.rect.left(), y, c.rect.right(), y);
            }
            p.setPen(kLine);
            p.drawLine(c.rect.left(), c.rect.top(), c.rect.left(), c.rect.bottom());
        }
        // The ruler.
        p.fillRect(l.ruler, kHeaderFill);
        for (int r = 0; r < rows; ++r) {
            const int minute = l.firstMinute + r * scale;
            const int y = y0 + r * l.rowHeight - scrollY;
            if (y > area.bottom() || y + l.rowHeight < y0)
                continue;
            p.setPen(kLine);
            if (minute % 60 == 0) {
                p.drawLine(l.ruler.left() + 4, y, l.ruler.right(), y);
                QFont big = font();
                big.setPointSizeF(font().pointSizeF() * 1.25);
                big.setBold(true);
                p.setFont(big);
                p.setPen(kHeaderText);
                const int hour = minute / 60;
                const QRect hourRect(l.ruler.left(), y + 1, 30,
                                     std::min(l.rowHeight * std::max(1, 60 / scale), 24));
                if (l.rowHeight >= 10)
                    p.drawText(hourRect, Qt::AlignRight | Qt::AlignTop,
                               QString::number(hour % 12 == 0 ? 12 : hour % 12));
                p.setFont(font());
                QFont small = font();
                small.setPointSizeF(font().pointSizeF() * 0.8);
                p.setFont(small);
                if (l.rowHeight >= 10)
                    p.drawText(QRect(l.ruler.left() + 32, y + 2, 24, 12),
                               Qt::AlignLeft | Qt::AlignTop,
                               m_options.showMinutes
                                   ? QStringLiteral("00")
                                   : (hour < 12 ? QStringLiteral("am") : QStringLiteral("pm")));
                p.setFont(font());
            } else if (m_options.showMinutes && l.rowHeight >= 12) {
                p.drawLine(l.ruler.left() + 32, y, l.ruler.right(), y);
                QFont small = font();
                small.setPointSizeF(font().pointSizeF() * 0.8);
                p.setFont(small);
                p.setPen(kHeaderText);
                p.drawText(QRect(l.ruler.left() + 32, y + 1, 24, 12), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("%1").arg(minute % 60, 2, 10, QLatin1Char('0')));
                p.setFont(font());
            }
        }
        p.setPen(kLine);
        p.drawLine(l.ruler.right(), l.ruler.top(), l.ruler.right(), l.ruler.bottom());
        p.restore();
        if (!l.allDayArea.isEmpty()) {
            p.fillRect(l.allDayArea, QColor(0xD9, 0xE1, 0xEE));
            p.setPen(kLine);
            p.drawLine(l.allDayArea.bottomLeft(), l.allDayArea.bottomRight());
            for (const Column& c : l.columns)
                p.drawLine(c.rect.left(), l.allDayArea.top(), c.rect.left(), l.allDayArea.bottom());
        }
    } else if (m_kind == Kind::TimeGrid) {
        p.save();
        p.setClipRect(QRect(l.gridLeft, area.top(), area.right() - l.gridLeft + 1, area.height()));
        const int hours = (l.lastMinute - l.firstMinute) / 60;
        const int scroll = (&l == &m_layout) ? horizontalScrollBar()->value() : 0;
        for (int i = 0; i < l.gridDays.size(); ++i) {
            for (int h = 0; h < hours; ++h) {
                const int x = l.gridLeft + (i * hours + h) * l.hourWidth - scroll;
                const int hour = l.firstMinute / 60 + h;
                const bool work =
                    isWorkDay(l.gridDays[i]) && hour * 60 >= m_options.workStart.hour() * 60 &&
                    hour * 60 < m_options.workFinish.hour() * 60 + m_options.workFinish.minute();
                p.fillRect(QRect(x, l.timeArea.top(), l.hourWidth, l.timeArea.height()),
                           work ? kWorkFill : kOffFill);
                p.setPen(h == 0 ? QColor(0x90, 0x9C, 0xB0) : kLightLine);
                p.drawLine(x, l.timeArea.top(), x, area.bottom());
            }
        }
        p.restore();
        p.setPen(kLine);
        for (const Column& c : l.columns)
            p.drawLine(area.left(), c.rect.bottom(), area.right(), c.rect.bottom());
    } else {
        for (const Cell& c : l.cells) {
            QColor fill = Qt::white;
            if (m_kind == Kind::Month && c.date.month() != firstDay().month())
                fill = kOtherMonthFill;
            if (m_kind == Kind::Year && !isWorkDay(c.date))
                fill = kOffFill;
            p.fillRect(c.rect, fill);
            p.setPen(kLine);
            p.drawRect(c.rect.adjusted(0, 0, -1, -1));
        }
    }

    // Headers. The time grid's date and hour headers scroll under the physicians' column.
    if (m_kind == Kind::TimeGrid)
        p.fillRect(
            QRect(area.left(), area.top(), l.gridLeft - area.left(), l.timeArea.top() - area.top()),
            kHeaderFill);
    for (const Header& h : l.headers) {
        const bool scrolled = m_kind == Kind::TimeGrid && h.rect.top() < l.timeArea.top();
        p.save();
        if (scrolled)
            p.setClipRect(
                QRect(l.gridLeft, area.top(), area.right() - l.gridLeft + 1, area.height()));
        struct Restore {
            QPainter& p;
            ~Restore() { p.restore(); }
        } restore{p};
        if (!h.colour.isValid() && !h.today) {
            // Day numbers of the month view: plain text on the cell.
            p.setPen(kHeaderText);
            p.drawText(h.rect.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, h.text);
            continue;
        }
        p.fillRect(h.rect, h.today ? kTodayFill : h.colour);
        p.setPen(kLine);
        p.drawRect(h.rect.adjusted(0, 0, -1, -1));
        p.setPen(kHeaderText);
        const QFontMetrics fm(font());
        const Qt::Alignment align =
            m_kind == Kind::Month && h.rect.height() <= 16  ? Qt::AlignRight | Qt::AlignVCenter
            : m_kind == Kind::Week && h.rect.height() <= 19 ? Qt::AlignRight | Qt::AlignVCenter
                                                            : Qt::AlignCenter;
        p.drawText(h.rect.adjusted(3, 0, -3, 0), align,
                   fm.elidedText(h.text, Qt::ElideRight, h.rect.width() - 6));
    }

    // Events.
    QRect clip = area;
    if (dayKind)
        clip = l.timeArea;
    else if (m_kind == Kind::TimeGrid)
        clip = l.timeArea;
    const bool compact = m_kind == Kind::Week || m_kind == Kind::Month;
    for (const Placed& pl : l.placed) {
        const SchedulerEvent& e = m_events[pl.event];
        const bool selected = e.id == m_selectedId && (e.type != SchedulerEvent::Occurrence ||
                                                       e.recurrenceIndex == m_selectedIndex);
        p.save();
        if (!pl.allDayArea)
            p.setClipRect(clip);
        if (m_kind == Kind::Year) {
            p.fillRect(pl.rect, e.label >= 0 ? QColor::fromRgb(labelRgb(e.label))
                                             : QColor(0xA9, 0xC4, 0xEB));
        } else {
            paintEventBox(p, e, pl.rect, selected, compact && !spansDays(e));
        }
        p.restore();
    }
    for (const auto& [r, text] : l.more) {
        p.setPen(QColor(0x33, 0x4A, 0x7A));
        QFont small = font();
        small.setPointSizeF(font().pointSizeF() * 0.85);
        p.setFont(small);
        p.drawText(r, Qt::AlignCenter, text);
        p.setFont(font());
    }
    if (!m_ghost.isNull() && &l == &m_layout) {
        p.setPen(QPen(kSelectedBorder, 2, Qt::DashLine));
        p.setBrush(QColor(0x1A, 0x47, 0x94, 40));
        p.drawRect(m_ghost.adjusted(1, 1, -1, -1));
    }
    // Current time line in the Day views.
    if (dayKind) {
        const QDateTime now = QDateTime::currentDateTime();
        for (const Column& c : l.columns) {
            if (c.date != now.date())
                continue;
            const int minute = now.time().hour() * 60 + now.time().minute();
            if (minute < l.firstMinute || minute > l.lastMinute)
                continue;
            const int scrollY = (&l == &m_layout) ? verticalScrollBar()->value() : 0;
            const int y = c.rect.top() + (minute - l.firstMinute) * l.rowHeight / scale - scrollY;
            if (y >= l.timeArea.top())
                p.fillRect(QRect(c.rect.left(), y, c.rect.width(), 2), QColor(0xE0, 0x8A, 0x00));
        }
    }
}

void SchedulerView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    paintLayout(p, m_layout, viewport()->rect());
}

void SchedulerView::renderPage(QPainter* painter, const QRect& target) {
    const Layout l = buildLayout(target, true);
    painter->save();
    painter->setClipRect(target);
    paintLayout(*painter, l, target);
    painter->restore();
}

void SchedulerView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void SchedulerView::scrollContentsBy(int, int) {
    m_layout = buildLayout(viewport()->rect(), false);
    viewport()->update();
}

bool SchedulerView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = hitEvent(help->pos());
        if (i >= 0) {
            const SchedulerEvent& e = m_events[i];
            QString tip = e.caption;
            if (!e.allDay())
                tip += QStringLiteral("\n%1 - %2")
                           .arg(timeText(e.start.time()), timeText(e.finish.time()));
            if (!e.location.isEmpty())
                tip += QLatin1Char('\n') + e.location;
            if (e.resourceId)
                tip += QLatin1Char('\n') + resourceName(*e.resourceId);
            setToolTip(tip);
        } else {
            setToolTip(QString());
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// --- mouse -----------------------------------------------------------------------------------

int SchedulerView::hitEvent(const QPoint& pos) const {
    for (auto it = m_layout.placed.rbegin(); it != m_layout.placed.rend(); ++it) {
        if (!it->rect.contains(pos))
            continue;
        if (!it->allDayArea && !m_layout.timeArea.isEmpty() && !m_layout.timeArea.contains(pos))
            continue;
        return it->event;
    }
    return -1;
}

QRect SchedulerView::eventRect(qint64 id, int recurrenceIndex) const {
    for (const Placed& p : m_layout.placed) {
        const SchedulerEvent& e = m_events[p.event];
        if (e.id == id && (recurrenceIndex < 0 || e.recurrenceIndex == recurrenceIndex))
            return p.rect;
    }
    return {};
}

std::optional<SchedulerView::Slot> SchedulerView::slotAt(const QPoint& pos) const {
    return slotIn(m_layout, pos);
}

std::optional<SchedulerView::Slot> SchedulerView::slotIn(const Layout& l, const QPoint& pos) const {
    const int scale = std::max(1, m_options.timeScale);
    if (m_kind == Kind::Day || m_kind == Kind::WorkWeek) {
        for (const Column& c : l.columns) {
            if (pos.x() < c.rect.left() || pos.x() > c.rect.right())
                continue;
            Slot s;
            s.resource = c.resource;
            if (!l.allDayArea.isEmpty() && pos.y() >= l.allDayArea.top() &&
                pos.y() <= l.allDayArea.bottom()) {
                s.time = QDateTime(c.date, QTime(0, 0));
                s.allDay = true;
                s.dayOnly = true;
                return s;
            }
            if (pos.y() < c.rect.top())
                return std::nullopt;
            const int y = pos.y() - c.rect.top() + verticalScrollBar()->value();
            int minute = l.firstMinute + y / l.rowHeight * scale;
            minute = std::clamp(minute, l.firstMinute, l.lastMinute - scale);
            s.time = QDateTime(c.date, QTime(0, 0)).addSecs(60LL * minute);
            return s;
        }
        return std::nullopt;
    }
    if (m_kind == Kind::TimeGrid) {
        if (pos.x() < l.gridLeft)
            return std::nullopt;
        for (const Column& c : l.columns) {
            if (pos.y() < c.rect.top() || pos.y() > c.rect.bottom())
                continue;
            const int hours = (l.lastMinute - l.firstMinute) / 60;
            const int x = pos.x() - l.gridLeft + horizontalScrollBar()->value();
            const int minuteAll = int(qint64(x) * 60 / l.hourWidth);
            const int day = std::clamp(minuteAll / (hours * 60), 0, int(l.gridDays.size()) - 1);
            int minute = l.firstMinute + (minuteAll - day * hours * 60) / 15 * 15;
            minute = std::clamp(minute, l.firstMinute, l.lastMinute - 15);
            Slot s;
            s.resource = c.resource;
            s.time = QDateTime(l.gridDays[day], QTime(0, 0)).addSecs(60LL * minute);
            return s;
        }
        return std::nullopt;
    }
    for (const Cell& c : l.cells) {
        if (c.rect.contains(pos)) {
            Slot s;
            s.time = QDateTime(c.date, QTime(0, 0));
            s.resource = c.resource;
            s.dayOnly = true;
            return s;
        }
    }
    return std::nullopt;
}

void SchedulerView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    m_ghost = QRect();
    const QPoint pos = event->position().toPoint();
    const int i = hitEvent(pos);
    m_drag = Drag::None;
    m_dragEvent = -1;
    if (i >= 0) {
        m_selectedId = m_events[i].id;
        m_selectedIndex = m_events[i].recurrenceIndex;
        if (event->button() == Qt::LeftButton && m_kind != Kind::Year) {
            m_drag = Drag::Pending;
            m_dragEvent = i;
            m_pressPos = pos;
            m_pressSlot = slotAt(pos);
        }
    } else {
        m_selectedId = 0;
        m_selectedIndex = -1;
    }
    viewport()->update();
}

void SchedulerView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::None) {
        // A resize cursor over the edge that changes the length.
        const int i = hitEvent(pos);
        bool edge = false;
        if (i >= 0) {
            const QRect r = eventRect(m_events[i].id, m_events[i].recurrenceIndex);
            if ((m_kind == Kind::Day || m_kind == Kind::WorkWeek) && !spansDays(m_events[i]))
                edge = pos.y() >= r.bottom() - 4;
            else if (m_kind == Kind::TimeGrid)
                edge = pos.x() >= r.right() - 4;
        }
        viewport()->setCursor(
            edge ? (m_kind == Kind::TimeGrid ? Qt::SizeHorCursor : Qt::SizeVerCursor)
                 : Qt::ArrowCursor);
        return;
    }
    if (m_drag == Drag::Pending) {
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        const QRect r = eventRect(m_events[m_dragEvent].id, m_events[m_dragEvent].recurrenceIndex);
        const bool resize =
            (m_kind == Kind::Day || m_kind == Kind::WorkWeek)
                ? (!spansDays(m_events[m_dragEvent]) && m_pressPos.y() >= r.bottom() - 4)
                : (m_kind == Kind::TimeGrid && m_pressPos.x() >= r.right() - 4);
        m_drag = resize ? Drag::Resize : Drag::Move;
    }
    const std::optional<Slot> slot = slotAt(pos);
    if (!slot || !m_pressSlot)
        return;
    const SchedulerEvent& original = m_events[m_dragEvent];
    SchedulerEvent moved = original;
    const int scale = m_kind == Kind::TimeGrid ? 15 : std::max(1, m_options.timeScale);
    if (m_drag == Drag::Resize) {
        const QDateTime end = slot->time.addSecs(60LL * scale);
        moved.finish = std::max(end, original.start.addSecs(60LL * scale));
    } else {
        if (slot->dayOnly || m_pressSlot->dayOnly) {
            const qint64 days = m_pressSlot->time.date().daysTo(slot->time.date());
            moved.start = original.start.addDays(days);
            moved.finish = original.finish.addDays(days);
        } else {
            const qint64 secs = m_pressSlot->time.secsTo(slot->time);
            moved.start = original.start.addSecs(secs);
            moved.finish = original.finish.addSecs(secs);
        }
        if (slot->resource >= 0 && slot->resource != m_pressSlot->resource)
            moved.resourceId = slot->resource;
    }
    m_dragResult = moved;
    // The outline where the event would go.
    if (m_kind == Kind::Day || m_kind == Kind::WorkWeek) {
        for (const Column& c : m_layout.columns) {
            if (c.date != moved.start.date() || c.resource != slot->resource)
                continue;
            if (spansDays(moved)) {
                m_ghost = QRect(c.rect.left(), m_layout.allDayArea.top(), c.rect.width(),
                                m_layout.allDayArea.height());
            } else {
                const int sc = std::max(1, m_options.timeScale);
                const int m1 = moved.start.time().hour() * 60 + moved.start.time().minute();
                const qint64 len = std::max<qint64>(sc, moved.start.secsTo(moved.finish) / 60);
                const int y = c.rect.top() + (m1 - m_layout.firstMinute) * m_layout.rowHeight / sc -
                              verticalScrollBar()->value();
                m_ghost = QRect(c.rect.left() + 1, y, c.rect.width() - 3,
                                int(len * m_layout.rowHeight / sc));
            }
        }
    } else if (m_kind == Kind::TimeGrid) {
        for (const Column& c : m_layout.columns) {
            if (c.resource != slot->resource)
                continue;
            const int hours = (m_layout.lastMinute - m_layout.firstMinute) / 60;
            const int day = int(m_layout.gridDays.indexOf(moved.start.date()));
            if (day < 0)
                break;
            const int m1 =
                moved.start.time().hour() * 60 + moved.start.time().minute() - m_layout.firstMinute;
            const int x = m_layout.gridLeft + (day * hours * 60 + m1) * m_layout.hourWidth / 60 -
                          horizontalScrollBar()->value();
            const int w = int(moved.start.secsTo(moved.finish) / 60 * m_layout.hourWidth / 60);
            m_ghost = QRect(x, c.rect.top() + 2, std::max(6, w), 20);
        }
    } else {
        for (const Cell& c : m_layout.cells)
            if (c.date == moved.start.date() && c.resource == slot->resource)
                m_ghost = c.rect;
    }
    viewport()->update();
}

void SchedulerView::mouseReleaseEvent(QMouseEvent*) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_ghost = QRect();
    viewport()->update();
    if ((drag != Drag::Move && drag != Drag::Resize) || m_dragEvent < 0)
        return;
    const SchedulerEvent& original = m_events[m_dragEvent];
    if (m_dragResult.start == original.start && m_dragResult.finish == original.finish &&
        m_dragResult.resourceId == original.resourceId)
        return;
    const SchedulerEvent changed = m_dragResult;
    try {
        m_model->saveEvent(changed);
    } catch (const Error& e) {
        QMessageBox::warning(this, QStringLiteral("Scheduler"), e.message());
    }
}

void SchedulerView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int i = hitEvent(pos);
    m_drag = Drag::None;
    if (m_kind == Kind::Year) {
        if (const auto s = slotAt(pos)) {
            m_kind = Kind::Day;
            setDays({s->time.date()});
        }
        return;
    }
    if (i >= 0) {
        Q_EMIT editRequested(m_events[i]);
        return;
    }
    const std::optional<Slot> s = slotAt(pos);
    if (!s)
        return;
    if (s->allDay) {
        Q_EMIT newRequested(s->time, s->time.addDays(1), true, s->resource);
    } else if (s->dayOnly) {
        const QDateTime start(s->time.date(),
                              m_options.workStart.isValid() ? m_options.workStart : QTime(9, 0));
        Q_EMIT newRequested(start, start.addSecs(30 * 60), false, s->resource);
    } else {
        const int scale = m_kind == Kind::TimeGrid ? 30 : std::max(1, m_options.timeScale);
        Q_EMIT newRequested(s->time, s->time.addSecs(60LL * scale), false, s->resource);
    }
}

void SchedulerView::keyPressEvent(QKeyEvent* event) {
    const auto sel = selectedEvent();
    if (sel && event->key() == Qt::Key_Delete) {
        Q_EMIT deleteRequested(*sel);
        return;
    }
    if (sel && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT editRequested(*sel);
        return;
    }
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        if (m_kind != Kind::Day && m_kind != Kind::WorkWeek) {
            stepPeriod(event->key() == Qt::Key_PageDown ? 1 : -1);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void SchedulerView::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint pos = event->pos();
    const int i = hitEvent(pos);
    if (i >= 0) {
        m_selectedId = m_events[i].id;
        m_selectedIndex = m_events[i].recurrenceIndex;
        viewport()->update();
    }
    m_pressSlot = slotAt(pos);
    Q_EMIT contextMenuAt(event->globalPos(), i >= 0);
}

} // namespace z6
