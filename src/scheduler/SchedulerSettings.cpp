#include "scheduler/SchedulerSettings.h"

#include "data/MainDB.h"
#include "data/Row.h"

#include <QVariantMap>

namespace z6 {

namespace {

const char* const kWorkDayColumns[7] = {"WorkDayMonday",   "WorkDayTuesday", "WorkDayWednesday",
                                        "WorkDayThursday", "WorkDayFriday",  "WorkDaySaturday",
                                        "WorkDaySunday"};

bool flag(const Row& r, const char* column) {
    const QVariant v = r.value(QLatin1String(column));
    if (v.isNull())
        return false;
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("y");
}

int number(const Row& r, const char* column) {
    return r.value(QLatin1String(column)).toInt();
}

QTime timeOf(const Row& r, const char* column) {
    const QVariant v = r.value(QLatin1String(column));
    if (v.isNull())
        return {};
    const QString t = v.toString().trimmed();
    for (const char* f : {"HH:mm:ss", "HH:mm", "h:mmAP", "h:mm AP"}) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid())
            return time;
    }
    // A timestamp: the time part.
    const QDateTime stamp = QDateTime::fromString(t, Qt::ISODate);
    return stamp.isValid() ? stamp.time() : QTime();
}

QVariant timeValue(const QTime& t) {
    return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
}

// Writes the columns to the shared row, inserting it when the table is still empty. The
// table holds one row; should an older database hold more, they all get the same values.
// Column names come from this file only.
void writeColumns(MainDB& db, const QVariantMap& values) {
    Transaction t(db);
    const bool empty = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Scheduler")).toInt() == 0;
    QStringList names;
    QVariantMap params;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        names << it.key();
        params.insert(QStringLiteral(":v%1").arg(i), it.value());
    }
    QString sql;
    if (empty) {
        QStringList marks;
        for (int k = 0; k < names.size(); ++k)
            marks << QStringLiteral(":v%1").arg(k);
        sql = QStringLiteral("INSERT INTO Scheduler (%1) VALUES (%2)")
                  .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (int k = 0; k < names.size(); ++k)
            sets << QStringLiteral("%1 = :v%2").arg(names.at(k)).arg(k);
        sql = QStringLiteral("UPDATE Scheduler SET %1").arg(sets.join(QStringLiteral(", ")));
    }
    db.exec(sql, params);
    t.commit();
}

} // namespace

SchedulerSettings SchedulerSettings::load(MainDB& db) {
    SchedulerSettings s;
    const std::vector<Row> rows = db.select(QStringLiteral("SELECT * FROM Scheduler LIMIT 1"));
    if (rows.empty())
        return s;
    const Row& r = rows.front();
    s.colCount = number(r, "ColCount");
    s.rowCount = number(r, "RowCount");
    s.position = number(r, "Position");
    s.viewType = r.text(QStringLiteral("ViewType"));
    s.dateNavigator = flag(r, "DateNavigator");
    s.controlBox = flag(r, "ControlBox");
    s.allDayContainer = flag(r, "AllDayContainer");
    s.alwaysShowEventTime = flag(r, "AlwaysShowEventTime");
    s.workTimeOnly = flag(r, "WorkTimeOnly");
    s.displayMinutes = flag(r, "DisplayMinutes");
    s.dayHeader = flag(r, "DayHeader");
    s.showEvents = flag(r, "ShowEvents");
    s.scrollBar = number(r, "ScrollBar");
    s.height = number(r, "Height");
    s.weekCompressWeekEnd = flag(r, "Week_CompressWeekEnd");
    s.singleColumn = flag(r, "SingleColumn");
    s.weekHideWeekEnds = flag(r, "Week_HideWeekEnds");
    s.monthCompressWeekEnd = flag(r, "Month_CompressWeekEnd");
    s.monthHideWeekEnds = flag(r, "Month_HideWeekEnds");
    s.tgWorkTimeOnly = flag(r, "TG_WorkTimeOnly");
    s.yearAllDayEventOnly = flag(r, "Year_AllDayEventOnly");
    s.groupBy = number(r, "GroupBy");
    s.sharingEvents = flag(r, "SharingEvents");
    s.physicianPerPage = number(r, "PhysicianPerPage");
    s.rulerTimeScale = number(r, "RulerTimeScale");
    s.showMinute = flag(r, "ShowMinute");
    s.showWorkTimeOnly = flag(r, "ShowWorkTimeOnly");
    s.workStart = timeOf(r, "WorkStart");
    s.workFinish = timeOf(r, "WorkFinish");
    for (int d = 0; d < 7; ++d)
        s.workDays[d] = flag(r, kWorkDayColumns[d]);
    for (int i = 0; i < 10; ++i)
        s.eventLabels[i] = r.text(QStringLiteral("EventLabel%1").arg(i));
    for (int i = 0; i < 4; ++i)
        s.eventShowAs[i] = r.text(QStringLiteral("EventShowAs%1").arg(i));
    s.defaultTimeSpan = r.text(QStringLiteral("DefaultTimeSpan"));
    s.quickMemo = r.text(QStringLiteral("QuickMemo"));
    return s;
}

void SchedulerSettings::saveView(MainDB& db) const {
    writeColumns(db, {
                         {QStringLiteral("ColCount"), colCount},
                         {QStringLiteral("RowCount"), rowCount},
                         {QStringLiteral("Position"), position},
                         {QStringLiteral("ViewType"), viewType},
                         {QStringLiteral("DateNavigator"), dateNavigator},
                         {QStringLiteral("ControlBox"), controlBox},
                         {QStringLiteral("AllDayContainer"), allDayContainer},
                         {QStringLiteral("AlwaysShowEventTime"), alwaysShowEventTime},
                         {QStringLiteral("WorkTimeOnly"), workTimeOnly},
                         {QStringLiteral("DisplayMinutes"), displayMinutes},
                         {QStringLiteral("DayHeader"), dayHeader},
                         {QStringLiteral("ShowEvents"), showEvents},
                         {QStringLiteral("ScrollBar"), scrollBar},
                         {QStringLiteral("Height"), height},
                         {QStringLiteral("Week_CompressWeekEnd"), weekCompressWeekEnd},
                         {QStringLiteral("SingleColumn"), singleColumn},
                         {QStringLiteral("Week_HideWeekEnds"), weekHideWeekEnds},
                         {QStringLiteral("Month_CompressWeekEnd"), monthCompressWeekEnd},
                         {QStringLiteral("Month_HideWeekEnds"), monthHideWeekEnds},
                         {QStringLiteral("TG_WorkTimeOnly"), tgWorkTimeOnly},
                         {QStringLiteral("Year_AllDayEventOnly"), yearAllDayEventOnly},
                         {QStringLiteral("GroupBy"), groupBy},
                         {QStringLiteral("SharingEvents"), sharingEvents},
                         {QStringLiteral("PhysicianPerPage"), physicianPerPage},
                         {QStringLiteral("QuickMemo"), quickMemo},
                     });
}

void SchedulerSettings::saveRulerTimeScale(MainDB& db) const {
    writeColumns(db, {{QStringLiteral("RulerTimeScale"), rulerTimeScale}});
}

void SchedulerSettings::saveOptions(MainDB& db) const {
    QVariantMap v{{QStringLiteral("ShowMinute"), showMinute},
                  {QStringLiteral("ShowWorkTimeOnly"), showWorkTimeOnly},
                  {QStringLiteral("WorkStart"), timeValue(workStart)},
                  {QStringLiteral("WorkFinish"), timeValue(workFinish)}};
    for (int d = 0; d < 7; ++d)
        v.insert(QLatin1String(kWorkDayColumns[d]), workDays[d]);
    writeColumns(db, v);
}

void SchedulerSettings::saveLabels(MainDB& db) const {
    QVariantMap v;
    for (int i = 0; i < 10; ++i)
        v.insert(QStringLiteral("EventLabel%1").arg(i), eventLabels[i]);
    writeColumns(db, v);
}

void SchedulerSettings::saveShowAs(MainDB& db) const {
    QVariantMap v;
    for (int i = 0; i < 4; ++i)
        v.insert(QStringLiteral("EventShowAs%1").arg(i), eventShowAs[i]);
    writeColumns(db, v);
}

void SchedulerSettings::saveDefaultTimeSpan(MainDB& db, const QString& minutes) {
    writeColumns(db, {{QStringLiteral("DefaultTimeSpan"), minutes}});
}

int SchedulerSettings::defaultSpanMinutes() const {
    bool ok = false;
    const int n = defaultTimeSpan.trimmed().toInt(&ok);
    return ok ? n : 0;
}

int SchedulerSettings::workDaysMask() const {
    int mask = 0;
    // Columns run Monday..Sunday; the bits Sunday..Saturday.
    for (int d = 0; d < 7; ++d)
        if (workDays[d])
            mask |= 1 << ((d + 1) % 7);
    return mask;
}

bool SchedulerSettings::isWorkDay(int dayOfWeek) const {
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return false;
    // Nothing ticked at all (an empty row): Monday to Friday.
    if (workDaysMask() == 0)
        return dayOfWeek <= 5;
    return workDays[dayOfWeek - 1];
}

QString SchedulerSettings::standardLabel(int label) {
    static const char* const names[10] = {
        "Important",       "Business",          "Personal", "Vacation",    "Must Attend",
        "Travel Required", "Needs Preparation", "Birthday", "Anniversary", "Phone Call"};
    return label >= 0 && label < 10 ? QLatin1String(names[label]) : QStringLiteral("None");
}

QString SchedulerSettings::standardShowAs(int state) {
    static const char* const names[4] = {"Free", "Tentative", "Busy", "Out of office"};
    return state >= 0 && state < 4 ? QLatin1String(names[state]) : QString();
}

QString SchedulerSettings::labelCaption(int label) const {
    if (label < 0 || label >= 10)
        return QStringLiteral("None");
    const QString t = eventLabels[label].trimmed();
    return t.isEmpty() ? standardLabel(label) : t;
}

QString SchedulerSettings::showAsCaption(int state) const {
    if (state < 0 || state >= 4)
        return {};
    const QString t = eventShowAs[state].trimmed();
    return t.isEmpty() ? standardShowAs(state) : t;
}

QTime SchedulerSettings::effectiveWorkStart() const {
    return workStart.isValid() ? workStart : QTime(8, 0);
}

QTime SchedulerSettings::effectiveWorkFinish() const {
    const QTime f = workFinish.isValid() ? workFinish : QTime(17, 0);
    return f > effectiveWorkStart() ? f : QTime(23, 59);
}

int SchedulerSettings::effectiveTimeScale() const {
    for (int v : {5, 6, 10, 15, 30, 60})
        if (rulerTimeScale == v)
            return v;
    return 30;
}

} // namespace z6
