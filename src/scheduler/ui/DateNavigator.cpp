#include "scheduler/ui/DateNavigator.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace z6 {

namespace {
constexpr int kCellW = 22;
constexpr int kCellH = 17;
constexpr int kTitleH = 20;
constexpr int kNamesH = 16;
constexpr int kPad = 6;
} // namespace

DateNavigator::DateNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dateNavigator"));
    const QDate today = QDate::currentDate();
    m_first = QDate(today.year(), today.month(), 1);
    setMouseTracking(false);
}

QSize DateNavigator::monthSize() {
    return {7 * kCellW + 2 * kPad, kTitleH + kNamesH + 6 * kCellH + kPad};
}

QSize DateNavigator::sizeHint() const {
    const QSize m = monthSize();
    return {m.width() * m_cols, m.height() * m_rows};
}

QSize DateNavigator::minimumSizeHint() const {
    // One row of months at least: the rows asked for shrink to those the screen has room for
    // (three rows are taller than a 768-pixel screen leaves the scheduler).
    const QSize m = monthSize();
    return {m.width() * m_cols, m.height()};
}

int DateNavigator::shownRows() const {
    return std::clamp(height() / monthSize().height(), 1, m_rows);
}

void DateNavigator::setColumns(int columns) {
    m_cols = std::clamp(columns, 1, 7);
    updateGeometry();
    update();
}

void DateNavigator::setRows(int rows) {
    m_rows = std::clamp(rows, 1, 12);
    updateGeometry();
    update();
}

void DateNavigator::setFirstMonth(const QDate& month) {
    if (!month.isValid())
        return;
    m_first = QDate(month.year(), month.month(), 1);
    update();
}

void DateNavigator::setSelection(const QDate& first, const QDate& last) {
    m_selFirst = first;
    m_selLast = last;
    const int months = m_cols * shownRows();
    const QDate lastMonth = m_first.addMonths(months - 1);
    if (first.isValid() &&
        (first < m_first || first > lastMonth.addDays(lastMonth.daysInMonth() - 1)))
        m_first = QDate(first.year(), first.month(), 1);
    update();
}

QRect DateNavigator::monthRect(int index) const {
    const QSize m = monthSize();
    const int c = index % m_cols, r = index / m_cols;
    return QRect(c * m.width(), r * m.height(), m.width(), m.height());
}

QDate DateNavigator::firstCellOf(const QDate& month) const {
    // Weeks start on Sunday, as on a wall calendar.
    return month.addDays(-(month.dayOfWeek() % 7));
}

QDate DateNavigator::dateAt(const QPoint& pos) const {
    for (int i = 0; i < m_cols * shownRows(); ++i) {
        const QRect r = monthRect(i);
        if (!r.contains(pos))
            continue;
        const QPoint local = pos - r.topLeft() - QPoint(kPad, kTitleH + kNamesH);
        if (local.x() < 0 || local.y() < 0 || local.x() >= 7 * kCellW || local.y() >= 6 * kCellH)
            return {};
        const QDate month = m_first.addMonths(i);
        return firstCellOf(month).addDays(local.y() / kCellH * 7 + local.x() / kCellW);
    }
    return {};
}

void DateNavigator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate today = QDate::currentDate();
    QFont bold = font();
    bold.setBold(true);
    const int count = m_cols * shownRows();
    for (int i = 0; i < count; ++i) {
        const QRect r = monthRect(i);
        const QDate month = m_first.addMonths(i);
        const QRect title(r.left() + 2, r.top() + 2, r.width() - 4, kTitleH - 3);
        p.fillRect(title, QColor(0xE4, 0xEA, 0xF4));
        p.setPen(QColor(0x1F, 0x2D, 0x45));
        p.setFont(bold);
        p.drawText(title, Qt::AlignCenter, us.toString(month, QStringLiteral("MMMM yyyy")));
        p.setFont(font());
        // Arrows: back in the first month, forward in the last of the first row.
        if (i == 0)
            p.drawText(title.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("\u25C0"));
        if (i == m_cols - 1)
            p.drawText(title.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("\u25B6"));
        const int x0 = r.left() + kPad, y0 = r.top() + kTitleH;
        static const char* const names[] = {"S", "M", "T", "W", "T", "F", "S"};
        p.setPen(QColor(0x55, 0x55, 0x55));
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(x0 + d * kCellW, y0, kCellW, kNamesH), Qt::AlignCenter,
                       QLatin1String(names[d]));
        p.setPen(QColor(0xC8, 0xD0, 0xDC));
        p.drawLine(x0, y0 + kNamesH - 1, x0 + 7 * kCellW, y0 + kNamesH - 1);
        const QDate start = firstCellOf(month);
        QDate from = m_selFirst, to = m_selLast;
        if (m_pressDate.isValid() && m_dragDate.isValid()) {
            from = std::min(m_pressDate, m_dragDate);
            to = std::max(m_pressDate, m_dragDate);
        }
        for (int k = 0; k < 42; ++k) {
            const QDate d = start.addDays(k);
            const QRect cell(x0 + (k % 7) * kCellW, y0 + kNamesH + (k / 7) * kCellH, kCellW,
                             kCellH);
            const bool inMonth = d.month() == month.month();
            // Days of the neighbouring months show only in the first and last month.
            if (!inMonth && !((i == 0 && d < month) || (i == count - 1 && d > month)))
                continue;
            if (inMonth && from.isValid() && d >= from && d <= to)
                p.fillRect(cell.adjusted(1, 0, -1, 0), QColor(0xB8, 0xCC, 0xEA));
            if (d == today) {
                p.setPen(QColor(0xC0, 0x30, 0x20));
                p.drawRect(cell.adjusted(1, 0, -2, -1));
            }
            p.setPen(inMonth ? QColor(0x10, 0x10, 0x10) : QColor(0xA0, 0xA0, 0xA0));
            p.drawText(cell, Qt::AlignCenter, QString::number(d.day()));
        }
    }
}

void DateNavigator::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QRect first = monthRect(0);
    if (pos.y() < first.top() + kTitleH) {
        if (first.contains(pos) && pos.x() < first.left() + 24) {
            setFirstMonth(m_first.addMonths(-1));
            return;
        }
        const QRect last = monthRect(m_cols - 1);
        if (last.contains(pos) && pos.x() > last.right() - 24) {
            setFirstMonth(m_first.addMonths(1));
            return;
        }
    }
    m_pressDate = dateAt(pos);
    m_dragDate = m_pressDate;
    update();
}

void DateNavigator::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressDate.isValid())
        return;
    const QDate d = dateAt(event->position().toPoint());
    if (d.isValid() && d != m_dragDate) {
        m_dragDate = d;
        update();
    }
}

void DateNavigator::mouseReleaseEvent(QMouseEvent*) {
    if (!m_pressDate.isValid())
        return;
    QDate from = std::min(m_pressDate, m_dragDate), to = std::max(m_pressDate, m_dragDate);
    m_pressDate = m_dragDate = QDate();
    // No more than six weeks at once.
    if (from.daysTo(to) > 41)
        to = from.addDays(41);
    QList<QDate> dates;
    for (QDate d = from; d <= to; d = d.addDays(1))
        dates << d;
    m_selFirst = from;
    m_selLast = to;
    update();
    Q_EMIT datesPicked(dates);
}

} // namespace z6
