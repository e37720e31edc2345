#pragma once

#include <QString>
#include <QTime>
#include <array>

namespace z6 {

class MainDB;

// The scheduler's view settings: the one row of the Scheduler table, shared by every user of
// the database. An empty table reads as zero, false and empty values; the first save inserts
// the row.
struct SchedulerSettings {
    int colCount = 0;
    int rowCount = 0;
    int position = 0; // 0 left, 1 right, 2 bottom, 3 top
    QString viewType; // "Day", "Week", "WorkWeek", "Month", "Year", "TimeGrid"
    bool dateNavigator = false;
    bool controlBox = false;
    bool allDayContainer = false;
    bool alwaysShowEventTime = false;
    bool workTimeOnly = false;
    bool displayMinutes = false;
    bool dayHeader = false;
    bool showEvents = false;
    int scrollBar = 0; // 0 default, 1 never, 2 always
    int height = 0;    // 0 default, 3 or 5 events
    bool weekCompressWeekEnd = false;
    bool singleColumn = false;
    bool weekHideWeekEnds = false;
    bool monthCompressWeekEnd = false;
    bool monthHideWeekEnds = false;
    bool tgWorkTimeOnly = false;
    bool yearAllDayEventOnly = false;
    int groupBy = 0; // 0 none, 1 physician, 2 date
    bool sharingEvents = false;
    int physicianPerPage = 0;
    // Options dialog
    int rulerTimeScale = 0;
    bool showMinute = false;
    bool showWorkTimeOnly = false;
    QTime workStart;
    QTime workFinish;
    // Monday first, as the columns stand.
    std::array<bool, 7> workDays{};
    // Label editor
    std::array<QString, 10> eventLabels;
    std::array<QString, 4> eventShowAs;
    QString defaultTimeSpan;
    QString quickMemo;

    // Reads the first row (defaults when the table is empty).
    static SchedulerSettings load(MainDB& db);
    // The screen's save at closing: view columns and the sticky note. Options, labels and the
    // default time span are left as they are stored.
    void saveView(MainDB& db) const;
    // The Options dialog's columns. Each group writes at once, as the dialog does.
    void saveRulerTimeScale(MainDB& db) const;
    void saveOptions(MainDB& db) const;
    void saveLabels(MainDB& db) const;
    void saveShowAs(MainDB& db) const;
    // The quick event's duration, written at once by the default-duration dialog.
    static void saveDefaultTimeSpan(MainDB& db, const QString& minutes);
    // The stored duration in minutes; empty or not a number reads as 0.
    int defaultSpanMinutes() const;

    // Working days as seven bits: bit 0 Sunday ... bit 6 Saturday.
    int workDaysMask() const;
    bool isWorkDay(int dayOfWeek) const; // Qt numbering, 1 Monday ... 7 Sunday
    // The caption shown for a label or a "show as" state; an empty stored caption shows the
    // standard one.
    QString labelCaption(int label) const;
    QString showAsCaption(int state) const;
    // Work time with sensible fallbacks when nothing is stored.
    QTime effectiveWorkStart() const;
    QTime effectiveWorkFinish() const;
    int effectiveTimeScale() const;

    static QString standardLabel(int label);
    static QString standardShowAs(int state);
};

} // namespace z6
