#pragma once

#include <QStringList>

namespace z6 {

// The tips of the day: one tip per line of Tips.ini, the text after the line's first "-".
class TipsOfDay {
public:
    TipsOfDay() = default;
    explicit TipsOfDay(const QStringList& lines);
    // Reads the file; a missing or empty file gives no tips.
    static TipsOfDay load(const QString& path);
    static QString defaultPath();

    int count() const { return int(m_tips.size()); }
    bool isEmpty() const { return m_tips.isEmpty(); }
    int index() const { return m_index; }
    void setIndex(int index);
    // Starts at a random tip.
    void pickRandom();
    QString current() const;
    // Next and previous wrap around the ends.
    QString next();
    QString previous();

private:
    QStringList m_tips;
    int m_index = 0;
};

} // namespace z6
