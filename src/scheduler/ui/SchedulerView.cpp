#include "scheduler/ui/SchedulerView.h"

#include "data/DbError.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/SchedulerViewStyle.h"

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

using namespace viewstyle;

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

void SchedulerView::setPhysicianLayout(const PhysicianLayout& layout) {
    m_physicianLayout = layout;
    m_page = std::clamp(m_page, 0, physicianPageCount() - 1);
    relayout();
    Q_EMIT periodChanged();
}

QList<int> SchedulerView::laidOutPhysicians() const {
    QList<int> out;
    const auto& all = m_model->physicians();
    const auto known = [&all](int id) {
        return std::any_of(all.begin(), all.end(),
                           [id](const Physician& p) { return p.resourceId == id; });
    };
    for (int id : m_physicianLayout.order)
        if (known(id) && !out.contains(id) && !m_physicianLayout.hidden.contains(id))
            out << id;
    for (const Physician& p : all)
        if (!out.contains(p.resourceId) && !m_physicianLayout.order.contains(p.resourceId) &&
            !m_physicianLayout.hidden.contains(p.resourceId))
            out << p.resourceId;
    return out;
}

int SchedulerView::physicianPageCount() const {
    const int n = int(laidOutPhysicians().size());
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
    const QList<int> all = laidOutPhysicians();
    if (m_options.groupBy == 0 || all.empty())
        return {-1};
    QList<int> out;
    const int per = m_options.physiciansPerPage;
    const int first = per > 0 ? m_page * per : 0;
    const int last = per > 0 ? std::min(int(all.size()), first + per) : int(all.size());
    for (int i = first; i < last; ++i)
        out << all[i];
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
    if (!m_scrolledToWork && m_kind == Kind::TimeGrid) {
        m_scrolledToWork = true;
        const int hour = m_options.workStart.hour() - m_layout.firstMinute / 60;
        horizontalScrollBar()->setValue(std::max(0, hour * m_layout.hourWidth));
        m_layout = buildLayout(area, false);
    }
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
    // Not blocked: the scroll area hides and shows the bars as their ranges change.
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
