/*
 * Paints the scheduler's views and answers the viewport's resize, scroll and tooltip events.
 * Drawing works from a Layout computed beforehand: paintLayout lays down the background grid, then
 * headers, event boxes, overflow texts, the dashed ghost and the current time line, so later steps
 * cover earlier ones. paintEvent hands it m_layout, while renderPage hands it a layout built for a
 * page; the two are told apart by address, and scroll bars count only for m_layout. Placed boxes
 * refer to events by index into m_events, so a layout has to match that list while it is in use.
 */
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

namespace {

// The font k times as large, whether it is sized in points or in pixels.
QFont scaledFont(QFont f, qreal k) {
    // pixelSize() is -1 for a font sized in points, so a positive value tells which of the two
    // sizes to change. Pixel sizes are rounded to the nearest whole number and kept at 1 or more:
    // 12 times 0.8 is 9.6 and becomes 10.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(f.pixelSize() * k + 0.5)));
    else
        f.setPointSizeF(f.pointSizeF() * k);
    return f;
}

} // namespace

// Draws one event into r. The text rectangle starts as the box less its margins, and the
// physician's mark and the series icon each cut their own width off its right side, so both have
// to be handled before the text is drawn. With compact set, the text is a single elided line.
void SchedulerView::paintEventBox(QPainter& p, const SchedulerEvent& e, const QRect& r,
                                  bool selected, bool compact) const {
    // A box this small has no room for a border and a filling. The return comes before save(),
    // which keeps save() and restore() paired.
    if (r.width() < 3 || r.height() < 3)
        return;
    p.save();
    // A negative label means the event has none, and the box stays white.
    const QColor fill =
        e.label >= 0 ? QColor::fromRgb(labelRgb(e.label)) : QColor(0xFF, 0xFF, 0xFF);
    p.setPen(QPen(selected ? kSelectedBorder : kEventBorder, selected ? 2 : 1));
    p.setBrush(fill);
    // The outline of a drawRect reaches one pixel past the rectangle's size on the right and at
    // the bottom, so the box is shrunk by one to stay inside r.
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
    // Any state not named above gets the solid blue stripe.
    default:
        p.fillRect(stripe, QColor(0x2F, 0x63, 0xB5));
    }
    // The stripe covers the pixels 1 to 5 from the left edge, so text starting at 9 leaves a gap
    // of three.
    QRect text = r.adjusted(9, 1, -3, -1);
    // Physician's colour mark when the view is not split by physician.
    if (e.resourceId && shownResources().front() < 0) {
        // An unknown physician gives a null pointer, which turns into an invalid colour just as
        // unreadable colour text does; in both cases no mark is drawn and the text keeps its
        // width.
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
        // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
        // runs from 60 to 340 degrees, and the gap left on the right is where the arrow head goes.
        p.drawArc(icon, 60 * 16, 280 * 16);
        p.drawLine(icon.topRight() + QPoint(-2, 0), icon.topRight() + QPoint(1, 3));
        if (e.type == SchedulerEvent::Exception)
            p.drawLine(icon.bottomLeft(), icon.topRight());
        text.setRight(text.right() - 12);
    }
    p.setPen(QColor(0x10, 0x10, 0x10));
    QFont f = paintFont();
    QString line = e.caption.isEmpty() ? QStringLiteral("(No subject)") : e.caption;
    // A compact box shows its start time whatever the option says; an all-day event shows none.
    const bool showTime = !e.allDay() && (compact || m_options.alwaysShowEventTime);
    if (showTime && m_kind != Kind::Year)
        line = timeText(e.start.time()) + QLatin1Char(' ') + line;
    if (!e.location.isEmpty())
        line += QStringLiteral(" (") + e.location + QLatin1Char(')');
    p.setFont(f);
    const QFontMetrics fm(f);
    // Wrapping needs room for two lines and the message room for three. With a font height of 15,
    // text wraps from a height of 32 and the message appears from 45; below that the line is cut
    // with an ellipsis.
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

// Paints a whole view into area, on screen or on a page. m_kind selects one of three backgrounds:
// time slots, the hour grid or plain date cells. The screen has to pass m_layout itself and not a
// copy, since the comparison of addresses below switches on the scroll offsets and the ghost.
void SchedulerView::paintLayout(QPainter& p, const Layout& l, const QRect& area) const {
    p.setFont(paintFont());
    p.fillRect(area, Qt::white);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const bool dayKind = m_kind == Kind::Day || m_kind == Kind::WorkWeek;
    // Minutes per slot. The lower limit of 1 keeps the divisions by scale below from dividing by
    // zero.
    const int scale = std::max(1, m_options.timeScale);

    if (dayKind) {
        // Time slots: work time white, the rest shaded; lines per slot, darker per hour.
        p.save();
        p.setClipRect(l.timeArea.united(l.ruler));
        const int scroll = l.columns.empty() ? 0 : 0;
        Q_UNUSED(scroll);
        // From minute 480 to 1080 with 30-minute slots this gives 20 rows.
        const int rows = (l.lastMinute - l.firstMinute) / scale;
        // Row r lies at y0 + r * rowHeight - scrollY. With slots of 30 minutes from 480 and rows
        // 20 pixels high, 9:30 is row 3 and starts 60 pixels below y0 before scrolling.
        const int y0 = l.columns.empty() ? l.timeArea.top() : l.columns.front().rect.top();
        const int scrollY = (&l == &m_layout) ? verticalScrollBar()->value() : 0;
        // Work time includes its start and excludes its finish. For 8:00 to 17:00 with 30-minute
        // slots, the slot at 990 (16:30) is the last one drawn as work time.
        const int workFrom = m_options.workStart.hour() * 60 + m_options.workStart.minute();
        const int workTo = m_options.workFinish.hour() * 60 + m_options.workFinish.minute();
        for (const Column& c : l.columns) {
            const bool workDay = isWorkDay(c.date);
            for (int r = 0; r < rows; ++r) {
                const int minute = l.firstMinute + r * scale;
                const int y = y0 + r * l.rowHeight - scrollY;
                // Leaves out rows below the area or wholly above the first column's top. A row
                // that is partly scrolled away is still drawn, and the clip cuts it.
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
        // Uses the same row formula as the columns, so the ruler's marks stay level with the slot
        // lines; a change to one has to be made in the other.
        for (int r = 0; r < rows; ++r) {
            const int minute = l.firstMinute + r * scale;
            const int y = y0 + r * l.rowHeight - scrollY;
            if (y > area.bottom() || y + l.rowHeight < y0)
                continue;
            p.setPen(kLine);
            if (minute % 60 == 0) {
                p.drawLine(l.ruler.left() + 4, y, l.ruler.right(), y);
                QFont big = paintFont();
                big = scaledFont(paintFont(), 1.25);
                big.setBold(true);
                p.setFont(big);
                p.setPen(kHeaderText);
                const int hour = minute / 60;
                // The hour may use the height of all its slots, up to 24 pixels: two slots of 20
                // pixels would give 40, cut to 24. With slots longer than an hour, 60 / scale is 0
                // and the inner limit keeps one row.
                const QRect hourRect(l.ruler.left(), y + 1, 30,
                                     std::min(l.rowHeight * std::max(1, 60 / scale), 24));
                if (l.rowHeight >= 10)
                    p.drawText(hourRect, Qt::AlignRight | Qt::AlignTop,
                               QString::number(hour % 12 == 0 ? 12 : hour % 12));
                p.setFont(paintFont());
                QFont small = paintFont();
                small = scaledFont(paintFont(), 0.8);
                p.setFont(small);
                // When the rows between hours show their minutes, the full hour shows 00 to match
                // them; otherwise it shows am or pm, with noon counted as pm.
                if (l.rowHeight >= 10)
                    p.drawText(QRect(l.ruler.left() + 32, y + 2, 24, 12),
                               Qt::AlignLeft | Qt::AlignTop,
                               m_options.showMinutes
                                   ? QStringLiteral("00")
                                   : (hour < 12 ? QStringLiteral("am") : QStringLiteral("pm")));
                p.setFont(paintFont());
            } else if (m_options.showMinutes && l.rowHeight >= 12) {
                p.drawLine(l.ruler.left() + 32, y, l.ruler.right(), y);
                QFont small = paintFont();
                small = scaledFont(paintFont(), 0.8);
                p.setFont(small);
                p.setPen(kHeaderText);
                p.drawText(QRect(l.ruler.left() + 32, y + 1, 24, 12), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("%1").arg(minute % 60, 2, 10, QLatin1Char('0')));
                p.setFont(paintFont());
            }
        }
        p.setPen(kLine);
        p.drawLine(l.ruler.right(), l.ruler.top(), l.ruler.right(), l.ruler.bottom());
        p.restore();
        // Drawn after the restore() because the clip set for the slots covers only the time area
        // and the ruler.
        if (!l.allDayArea.isEmpty()) {
            p.fillRect(l.allDayArea, QColor(0xD9, 0xE1, 0xEE));
            p.setPen(kLine);
            p.drawLine(l.allDayArea.bottomLeft(), l.allDayArea.bottomRight());
            for (const Column& c : l.columns)
                p.drawLine(c.rect.left(), l.allDayArea.top(), c.rect.left(), l.allDayArea.bottom());
        }
    } else if (m_kind == Kind::TimeGrid) {
        p.save();
        // The clip begins at gridLeft so that hours scrolled to the left do not paint over the
        // column of row headers.
        p.setClipRect(QRect(l.gridLeft, area.top(), area.right() - l.gridLeft + 1, area.height()));
        const int hours = (l.lastMinute - l.firstMinute) / 60;
        const int scroll = (&l == &m_layout) ? horizontalScrollBar()->value() : 0;
        for (int i = 0; i < l.gridDays.size(); ++i) {
            for (int h = 0; h < hours; ++h) {
                // Days follow one another, each as wide as its hours. With 10 hours a day of 40
                // pixels, the third hour of the second day starts (1 * 10 + 2) * 40 = 480 pixels
                // right of gridLeft, before scrolling.
                const int x = l.gridLeft + (i * hours + h) * l.hourWidth - scroll;
                const int hour = l.firstMinute / 60 + h;
                // Shading goes by whole hours, and an hour that is partly worked counts as work.
                // For 8:30 to 17:30, the hours from 8 up to and including 17 are work time.
                const bool work =
                    isWorkDay(l.gridDays[i]) && hour * 60 >= m_options.workStart.hour() * 60 &&
                    hour * 60 < m_options.workFinish.hour() * 60 + m_options.workFinish.minute();
                p.fillRect(QRect(x, l.timeArea.top(), l.hourWidth, l.timeArea.height()),
                           work ? kWorkFill : kOffFill);
                // The darker line at a day's first hour separates it from the day before.
                p.setPen(h == 0 ? QColor(0x90, 0x9C, 0xB0) : kLightLine);
                p.drawLine(x, l.timeArea.top(), x, area.bottom());
            }
        }
        p.restore();
        p.setPen(kLine);
        // Drawn without the clip, so the row lines also cross the fixed column on the left.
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
    // In the time grid, headers above the time area move with the hours and are clipped at
    // gridLeft. Headers beside the rows stay unclipped, as they lie left of that edge.
    for (const Header& h : l.headers) {
        const bool scrolled = m_kind == Kind::TimeGrid && h.rect.top() < l.timeArea.top();
        p.save();
        if (scrolled)
            p.setClipRect(
                QRect(l.gridLeft, area.top(), area.right() - l.gridLeft + 1, area.height()));
        // Undoes the save() above on each way out of the loop body, including the continue for
        // plain day numbers.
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
        const QFontMetrics fm(paintFont());
        const Qt::Alignment align =
            m_kind == Kind::Month && h.rect.height() <= 16  ? Qt::AlignRight | Qt::AlignVCenter
            : m_kind == Kind::Week && h.rect.height() <= 19 ? Qt::AlignRight | Qt::AlignVCenter
                                                            : Qt::AlignCenter;
        p.drawText(h.rect.adjusted(3, 0, -3, 0), align,
                   fm.elidedText(h.text, Qt::ElideRight, h.rect.width() - 6));
    }

    // Events.
    QRect clip = area;
    // Keeps boxes that are partly scrolled out from covering the headers or the ruler. Views
    // without a time area use the whole area.
    if (dayKind)
        clip = l.timeArea;
    else if (m_kind == Kind::TimeGrid)
        clip = l.timeArea;
    const bool compact = m_kind == Kind::Week || m_kind == Kind::Month;
    for (const Placed& pl : l.placed) {
        const SchedulerEvent& e = m_events[pl.event];
        // For an occurrence the id alone is not enough: the recurrence index has to match too, so
        // that selecting one date does not outline others of the same series.
        const bool selected = e.id == m_selectedId && (e.type != SchedulerEvent::Occurrence ||
                                                       e.recurrenceIndex == m_selectedIndex);
        p.save();
        // All-day boxes lie outside the time area and would vanish under its clip.
        if (!pl.allDayArea)
            p.setClipRect(clip);
        // The year view fills a plain rectangle without text. Events without a label are blue
        // here, not white as in paintEventBox.
        if (m_kind == Kind::Year) {
            p.fillRect(pl.rect, e.label >= 0 ? QColor::fromRgb(labelRgb(e.label))
                                             : QColor(0xA9, 0xC4, 0xEB));
        } else {
            // Events of 24 hours or more, and all-day ones, are drawn as full boxes even in the
            // week and month views.
            paintEventBox(p, e, pl.rect, selected, compact && !spansDays(e));
        }
        p.restore();
    }
    for (const auto& [r, text] : l.more) {
        p.setPen(QColor(0x33, 0x4A, 0x7A));
        QFont small = paintFont();
        small = scaledFont(paintFont(), 0.85);
        p.setFont(small);
        p.drawText(r, Qt::AlignCenter, text);
        p.setFont(paintFont());
    }
    // The ghost belongs to the screen and is left out of a printed page. Its fill is mostly
    // transparent, so the events beneath stay visible.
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
            // Multiplies before dividing, so that whole-number division keeps the position within
            // a slot: 45 minutes after the first minute, with rows of 20 pixels for 30 minutes, is
            // 45 * 20 / 30 = 30 pixels down.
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

// Paints one page into target. The page font is in place before the layout is built and stays
// until painting is done. The layout is a local one, so paintLayout applies no scroll offset and
// draws no ghost.
void SchedulerView::renderPage(QPainter* painter, const QRect& target) {
    // Text sized in the page's own units: a point size would be taken at the printer's
    // resolution and come out many times too large under the page's scale.
    m_printFont = font();
    m_printFont->setPixelSize(12);
    // Clears the page font when the function ends, by an exception too, so that it does not stay
    // set for the screen.
    struct Reset {
        std::optional<QFont>& f;
        ~Reset() { f.reset(); }
    } reset{m_printFont};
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

// Ignores the distances and rebuilds the layout for the scroll bars' new values. This has to
// happen before the repaint, which draws whatever m_layout holds.
void SchedulerView::scrollContentsBy(int, int) {
    m_layout = buildLayout(viewport()->rect(), false);
    viewport()->update();
}

// Sets the tooltip for the event under the mouse and only then passes the request on, so that the
// tip shown is the new one. Over empty ground the text is cleared, or the last event's tip would
// remain.
bool SchedulerView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A negative result means no event was hit; otherwise it is an index into m_events.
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

} // namespace z6
