#include "scheduler/ui/TdlgRecurrence.h"

#include "scheduler/Recurrence.h"
#include "screens/Prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace z6 {

namespace {
const char* const kDayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

QSpinBox* spin(int lo, int hi, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    return s;
}

QHash<QString, QString> partsOf(const QString& rule) {
    QHash<QString, QString> parts;
    for (const QString& p : rule.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = p.indexOf(QLatin1Char('='));
        parts.insert(eq > 0 ? p.left(eq).trimmed().toUpper() : p.trimmed().toUpper(),
                     eq > 0 ? p.mid(eq + 1).trimmed().toUpper() : QString());
    }
    return parts;
}

bool plainNumber(const QString& v, int lo, int hi) {
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n >= lo && n <= hi;
}
} // namespace

bool TdlgRecurrence::canShow(const QString& rule) {
    if (rule.trimmed().isEmpty())
        return true;
    if (!Recurrence::zoneOf(rule).isEmpty())
        return false;
    const QHash<QString, QString> parts = partsOf(rule);
    static const QStringList known{QStringLiteral("FREQ"),    QStringLiteral("INTERVAL"),
                                   QStringLiteral("BYDAY"),   QStringLiteral("BYMONTHDAY"),
                                   QStringLiteral("BYMONTH"), QStringLiteral("COUNT"),
                                   QStringLiteral("UNTIL"),   QStringLiteral("WKST")};
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        if (!known.contains(it.key()))
            return false;
    if (parts.contains(QStringLiteral("WKST")) && parts.value(QStringLiteral("WKST")) != "MO")
        return false;
    const QString freq = parts.value(QStringLiteral("FREQ"));
    const bool byDay = parts.contains(QStringLiteral("BYDAY"));
    const bool byMonthDay = parts.contains(QStringLiteral("BYMONTHDAY"));
    const bool byMonth = parts.contains(QStringLiteral("BYMONTH"));
    if (byMonthDay && !plainNumber(parts.value(QStringLiteral("BYMONTHDAY")), 1, 31))
        return false; // several days, or counted from the month's end
    if (byMonth && !plainNumber(parts.value(QStringLiteral("BYMONTH")), 1, 12))
        return false;
    if (freq == QLatin1String("DAILY"))
        return !byDay && !byMonthDay && !byMonth;
    if (freq == QLatin1String("WEEKLY")) {
        if (byMonthDay || byMonth)
            return false;
        // Plain weekdays only: "MO,WE", not "2TU".
        for (const QString& d :
             parts.value(QStringLiteral("BYDAY")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (d.size() != 2 || !d[0].isLetter())
                return false;
        return true;
    }
    if (freq == QLatin1String("MONTHLY"))
        return !byDay && !byMonth;
    if (freq == QLatin1String("YEARLY"))
        return !byDay && parts.value(QStringLiteral("INTERVAL"), QStringLiteral("1")) == "1";
    return false;
}

TdlgRecurrence::TdlgRecurrence(const QString& rule, const QDate& start, QWidget* parent)
    : QDialog(parent), m_original(rule.trimmed()), m_start(start) {
    setWindowTitle(QStringLiteral("Appointment Recurrence"));
    setObjectName(QStringLiteral("TdlgRecurrence"));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    auto* top = new QVBoxLayout(this);

    auto* patternBox = new QGroupBox(QStringLiteral("Recurrence pattern"), this);
    auto* patternRow = new QHBoxLayout(patternBox);
    auto* freqColumn = new QVBoxLayout;
    m_freq = new QButtonGroup(this);
    const char* names[] = {"&Daily", "&Weekly", "&Monthly", "&Yearly"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QLatin1String(names[i]), patternBox);
        m_freq->addButton(b, i);
        freqColumn->addWidget(b);
    }
    freqColumn->addStretch();
    patternRow->addLayout(freqColumn);
    m_pages = new QStackedWidget(patternBox);
    patternRow->addWidget(m_pages, 1);

    // Daily
    auto* daily = new QWidget(m_pages);
    auto* dl = new QVBoxLayout(daily);
    auto* dEveryRow = new QHBoxLayout;
    auto* dEvery = new QRadioButton(QStringLiteral("Every"), daily);
    m_dailyEvery = spin(1, 999, daily);
    dEveryRow->addWidget(dEvery);
    dEveryRow->addWidget(m_dailyEvery);
    dEveryRow->addWidget(new QLabel(QStringLiteral("day(s)"), daily));
    dEveryRow->addStretch();
    dl->addLayout(dEveryRow);
    m_dailyWeekdays = new QRadioButton(QStringLiteral("Every weekday"), daily);
    dl->addWidget(m_dailyWeekdays);
    dl->addStretch();
    dEvery->setChecked(true);
    m_pages->addWidget(daily);

    // Weekly
    auto* weekly = new QWidget(m_pages);
    auto* wl = new QVBoxLayout(weekly);
    auto* wEveryRow = new QHBoxLayout;
    m_weeklyEvery = spin(1, 99, weekly);
    wEveryRow->addWidget(new QLabel(QStringLiteral("Recur every"), weekly));
    wEveryRow->addWidget(m_weeklyEvery);
    wEveryRow->addWidget(new QLabel(QStringLiteral("week(s) on:"), weekly));
    wEveryRow->addStretch();
    wl->addLayout(wEveryRow);
    auto* daysGrid = new QHBoxLayout;
    for (int d = 0; d < 7; ++d) {
        m_days[d] = new QCheckBox(us.dayName(d == 0 ? 7 : d), weekly);
        daysGrid->addWidget(m_days[d]);
    }
    wl->addLayout(daysGrid);
    wl->addStretch();
    m_pages->addWidget(weekly);

    // Monthly
    auto* monthly = new QWidget(m_pages);
    auto* ml = new QHBoxLayout(monthly);
    m_monthDay = spin(1, 31, monthly);
    m_monthlyEvery = spin(1, 99, monthly);
    ml->addWidget(new QLabel(QStringLiteral("Day"), monthly));
    ml->addWidget(m_monthDay);
    ml->addWidget(new QLabel(QStringLiteral("of every"), monthly));
    ml->addWidget(m_monthlyEvery);
    ml->addWidget(new QLabel(QStringLiteral("month(s)"), monthly));
    ml->addStretch();
    m_pages->addWidget(monthly);

    // Yearly
    auto* yearly = new QWidget(m_pages);
    auto* yl = new QHBoxLayout(yearly);
    m_yearMonth = new QComboBox(yearly);
    for (int m = 1; m <= 12; ++m)
        m_yearMonth->addItem(us.monthName(m));
    m_yearDay = spin(1, 31, yearly);
    yl->addWidget(new QLabel(QStringLiteral("Every"), yearly));
    yl->addWidget(m_yearMonth);
    yl->addWidget(m_yearDay);
    yl->addStretch();
    m_pages->addWidget(yearly);
    connect(m_freq, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);
    top->addWidget(patternBox);

    auto* rangeBox = new QGroupBox(QStringLiteral("Range of recurrence"), this);
    auto* rl = new QVBoxLayout(rangeBox);
    rl->addWidget(new QLabel(
        QStringLiteral("Start: %1").arg(start.toString(QStringLiteral("MM/dd/yyyy"))), rangeBox));
    m_end = new QButtonGroup(this);
    auto* noEnd = new QRadioButton(QStringLiteral("No end date"), rangeBox);
    m_end->addButton(noEnd, 0);
    rl->addWidget(noEnd);
    auto* afterRow = new QHBoxLayout;
    auto* after = new QRadioButton(QStringLiteral("End after:"), rangeBox);
    m_end->addButton(after, 1);
    m_count = spin(1, 999, rangeBox);
    m_count->setValue(10);
    afterRow->addWidget(after);
    afterRow->addWidget(m_count);
    afterRow->addWidget(new QLabel(QStringLiteral("occurrences"), rangeBox));
    afterRow->addStretch();
    rl->addLayout(afterRow);
    auto* byRow = new QHBoxLayout;
    auto* by = new QRadioButton(QStringLiteral("End by:"), rangeBox);
    m_end->addButton(by, 2);
    m_until = new QDateEdit(start.addMonths(3), rangeBox);
    m_until->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_until->setCalendarPopup(true);
    byRow->addWidget(by);
    byRow->addWidget(m_until);
    byRow->addStretch();
    rl->addLayout(byRow);
    top->addWidget(rangeBox);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* remove =
        buttons->addButton(QStringLiteral("&Remove Recurrence"), QDialogButtonBox::DestructiveRole);
    remove->setEnabled(!rule.trimmed().isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const QString why = problem();
        if (!why.isEmpty()) {
            Prompts::current().tell(this, windowTitle(), why, QMessageBox::Warning);
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this] {
        m_removed = true;
        accept();
    });
    top->addWidget(buttons);
    load(rule);
    if (!canShow(rule)) {
        // Shown in these controls the pattern would turn into another one, and OK would store
        // that and drop the series' changed occurrences.
        m_keptWhole = true;
        auto* note = new QLabel(
            QStringLiteral("This series' pattern (%1) cannot be shown in this window. It is "
                           "kept as it is; Remove Recurrence ends it.")
                .arg(Recurrence::describe(rule)),
            this);
        note->setObjectName(QStringLiteral("lblPatternKept"));
        note->setWordWrap(true);
        top->insertWidget(0, note);
        patternBox->setEnabled(false);
        rangeBox->setEnabled(false);
    }
}

QString TdlgRecurrence::problem() const {
    if (m_keptWhole)
        return {};
    const QString rule = buildRule();
    const QString bad = Recurrence::check(rule);
    if (!bad.isEmpty())
        return bad;
    if (m_end->checkedId() == 2 && m_until->date() < m_start)
        return QStringLiteral("The end date is before the start.");
    if (m_freq->checkedId() == 3) {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const int month = m_yearMonth->currentIndex() + 1;
        if (!QDate(2024, month, m_yearDay->value()).isValid()) // a leap year: February 29 is
            return QStringLiteral("%1 has no day %2.")
                .arg(us.monthName(month))
                .arg(m_yearDay->value());
    }
    if (!Recurrence::occurrenceStart(rule, QDateTime(m_start, QTime(0, 0)), 0).isValid())
        return QStringLiteral("The pattern gives no date for the appointment.");
    return {};
}

void TdlgRecurrence::load(const QString& rule) {
    // Defaults from the start date.
    m_freq->button(1)->setChecked(true);
    m_pages->setCurrentIndex(1);
    m_dailyEvery->setValue(1);
    m_weeklyEvery->setValue(1);
    m_monthlyEvery->setValue(1);
    m_days[m_start.dayOfWeek() % 7]->setChecked(true);
    m_monthDay->setValue(m_start.day());
    m_yearMonth->setCurrentIndex(m_start.month() - 1);
    m_yearDay->setValue(m_start.day());
    m_end->button(0)->setChecked(true);
    if (rule.trimmed().isEmpty())
        return;
    const QHash<QString, QString> parts = partsOf(rule);
    const int interval =
        std::max(1, parts.value(QStringLiteral("INTERVAL"), QStringLiteral("1")).toInt());
    const QString freq = parts.value(QStringLiteral("FREQ"));
    const QStringList byDay =
        parts.value(QStringLiteral("BYDAY")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    int page = 1;
    if (freq == QLatin1String("DAILY")) {
        page = 0;
        m_dailyEvery->setValue(interval);
    } else if (freq == QLatin1String("WEEKLY")) {
        page = 1;
        m_weeklyEvery->setValue(interval);
        const bool weekdays = byDay.size() == 5 && !byDay.contains(QStringLiteral("SA")) &&
                              !byDay.contains(QStringLiteral("SU"));
        if (!byDay.isEmpty()) {
            for (int d = 0; d < 7; ++d)
                m_days[d]->setChecked(byDay.contains(QLatin1String(kDayCodes[d])));
        }
        if (weekdays && interval == 1) {
            page = 0;
            m_dailyWeekdays->setChecked(true);
        }
    } else if (freq == QLatin1String("MONTHLY")) {
        page = 2;
        m_monthlyEvery->setValue(interval);
        if (parts.contains(QStringLiteral("BYMONTHDAY")))
            m_monthDay->setValue(parts.value(QStringLiteral("BYMONTHDAY")).toInt());
    } else if (freq == QLatin1String("YEARLY")) {
        page = 3;
        if (parts.contains(QStringLiteral("BYMONTH")))
            m_yearMonth->setCurrentIndex(parts.value(QStringLiteral("BYMONTH")).toInt() - 1);
        if (parts.contains(QStringLiteral("BYMONTHDAY")))
            m_yearDay->setValue(parts.value(QStringLiteral("BYMONTHDAY")).toInt());
    }
    m_freq->button(page)->setChecked(true);
    m_pages->setCurrentIndex(page);
    if (parts.contains(QStringLiteral("COUNT"))) {
        m_end->button(1)->setChecked(true);
        m_count->setValue(parts.value(QStringLiteral("COUNT")).toInt());
    } else if (parts.contains(QStringLiteral("UNTIL"))) {
        m_end->button(2)->setChecked(true);
        m_until->setDate(QDate::fromString(parts.value(QStringLiteral("UNTIL")).left(8),
                                           QStringLiteral("yyyyMMdd")));
    }
}

QString TdlgRecurrence::buildRule() const {
    QStringList parts;
    switch (m_freq->checkedId()) {
    case 0:
        if (m_dailyWeekdays->isChecked())
            parts << QStringLiteral("FREQ=WEEKLY") << QStringLiteral("BYDAY=MO,TU,WE,TH,FR");
        else
            parts << QStringLiteral("FREQ=DAILY")
                  << QStringLiteral("INTERVAL=%1").arg(m_dailyEvery->value());
        break;
    case 1: {
        parts << QStringLiteral("FREQ=WEEKLY")
              << QStringLiteral("INTERVAL=%1").arg(m_weeklyEvery->value());
        QStringList days;
        for (int d = 1; d <= 7; ++d) // Monday first, as written by hand
            if (m_days[d % 7]->isChecked())
                days << QLatin1String(kDayCodes[d % 7]);
        if (days.isEmpty())
            days << QLatin1String(kDayCodes[m_start.dayOfWeek() % 7]);
        parts << QStringLiteral("BYDAY=") + days.join(QLatin1Char(','));
        break;
    }
    case 2:
        parts << QStringLiteral("FREQ=MONTHLY")
              << QStringLiteral("INTERVAL=%1").arg(m_monthlyEvery->value())
              << QStringLiteral("BYMONTHDAY=%1").arg(m_monthDay->value());
        break;
    default:
        parts << QStringLiteral("FREQ=YEARLY")
              << QStringLiteral("BYMONTH=%1").arg(m_yearMonth->currentIndex() + 1)
              << QStringLiteral("BYMONTHDAY=%1").arg(m_yearDay->value());
    }
    if (m_end->checkedId() == 1)
        parts << QStringLiteral("COUNT=%1").arg(m_count->value());
    else if (m_end->checkedId() == 2)
        parts << QStringLiteral("UNTIL=%1T235959")
                     .arg(m_until->date().toString(QStringLiteral("yyyyMMdd")));
    return parts.join(QLatin1Char(';'));
}

QString TdlgRecurrence::rule() const {
    if (m_removed)
        return {};
    if (m_keptWhole)
        return m_original;
    // The same pattern written another way stays as it was: a changed pattern drops the
    // series' changed occurrences.
    const QString built = buildRule();
    if (!m_original.isEmpty() &&
        Recurrence::sameOccurrences(m_original, built, QDateTime(m_start, QTime(0, 0))))
        return m_original;
    return built;
}

} // namespace z6
