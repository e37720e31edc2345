#include "scheduler/ui/SchedulerView.h"

#include "data/DbError.h"
#include "scheduler/SchedulerModel.h"
#include "scheduler/ui/SchedulerViewStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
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
        const qint64 dayKey = cols[c].date.toJulianDay() * 86400;
        const qint64 from = dayKey + 60LL * l.firstMinute;
        const qint64 to = dayKey + 60LL * l.lastMinute;
        std::vector<int> idx;
        std::vector<std::pair<int, int>> spans;
        for (int i = 0; i < int(m_events.size()); ++i) {
            const SchedulerEvent& e = m_events[i];
            if (spansDays(e) && !m_options.allDayInTimeArea)
                continue;
            if (!eventInResource(e, cols[c].resource))
                continue;
            if (!e.touchesKeys(from, to))
                continue;
            const int s = int(std::max<qint64>((e.startKey() - dayKey) / 60, l.firstMinute));
            int f = int(std::min<qint64>((e.finishKey() - dayKey) / 60, l.lastMinute));
            // At least one slot high, so that the subject stays readable.
            f = std::max(f, s + scale);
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
    // Events per day (count and first), in one pass over the year's events.
    QHash<qint64, std::pair<int, int>> perDay;
    for (int i = 0; i < int(m_events.size()); ++i) {
        const SchedulerEvent& e = m_events[i];
        if (m_options.yearAllDayOnly && !spansDays(e))
            continue;
        const qint64 first = e.startKey() / 86400;
        // An event ending at midnight does not touch the next day.
        const qint64 last = std::max(first, (e.finishKey() - 1) / 86400);
        for (qint64 day = first; day <= last && day - first < 400; ++day) {
            auto& slot = perDay[day];
            if (slot.first++ == 0)
                slot.second = i;
        }
    }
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
            const auto found = perDay.constFind(c.date.toJulianDay());
            const int count = found == perDay.constEnd() ? 0 : found->first;
            const int firstEvent = found == perDay.constEnd() ? -1 : found->second;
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
        forPrint ? std::max(6, visibleWidth / std::max(1, int(l.gridDays.size()) * hours)) : 60;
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
                                     ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           .toString(QTime(hour, 0), QStringLiteral("h AP"))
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

} // namespace z6
