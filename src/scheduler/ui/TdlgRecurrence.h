#pragma once

#include <QDate>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace z6 {

// The recurrence editor: daily, weekly, monthly or yearly pattern and how long it runs,
// written as an RRULE text. "Remove Recurrence" ends the dialog with an empty pattern.
class TdlgRecurrence : public QDialog {
    Q_OBJECT
public:
    TdlgRecurrence(const QString& rule, const QDate& start, QWidget* parent = nullptr);

    QString rule() const;
    bool removed() const { return m_removed; }

    // The pattern the dialog's controls stand for (also used by tests).
    QString buildRule() const;
    // The pattern is one the controls cannot show ("the 2nd Tuesday", a zone of its own): it
    // is kept as it was, or removed, but never rewritten.
    bool keptWhole() const { return m_keptWhole; }
    // Whether the controls can show the pattern exactly.
    static bool canShow(const QString& rule);

private:
    void load(const QString& rule);
    // Why the controls' pattern cannot be taken; empty when it can.
    QString problem() const;

    QString m_original;
    bool m_keptWhole = false;

    QDate m_start;
    bool m_removed = false;
    QButtonGroup* m_freq;
    QStackedWidget* m_pages;
    QSpinBox* m_dailyEvery;
    QRadioButton* m_dailyWeekdays;
    QSpinBox* m_weeklyEvery;
    QCheckBox* m_days[7]; // Sunday first
    QSpinBox* m_monthDay;
    QSpinBox* m_monthlyEvery;
    QComboBox* m_yearMonth;
    QSpinBox* m_yearDay;
    QButtonGroup* m_end;
    QSpinBox* m_count;
    QDateEdit* m_until;
};

} // namespace z6
