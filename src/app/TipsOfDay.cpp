/*
 * Holds a list of tips read from a text file and steps through it in a circle. m_index stays
 * within the list, and with an empty list the moves do nothing and the text is empty.
 */
#include "app/TipsOfDay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace z6 {

TipsOfDay::TipsOfDay(const QStringList& lines) {
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Drops everything up to the first dash: "3 - Save often" gives "Save often". Without a
        // dash indexOf returns -1, so mid(0) keeps the whole line.
        const int dash = line.indexOf(QLatin1Char('-'));
        m_tips << line.mid(dash + 1).trimmed();
    }
}

TipsOfDay TipsOfDay::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return TipsOfDay(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')));
}

QString TipsOfDay::defaultPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tips.ini"));
}

void TipsOfDay::setIndex(int index) {
    // Clamps instead of wrapping: with 5 tips, 9 becomes 4.
    if (!m_tips.isEmpty())
        m_index = qBound(0, index, int(m_tips.size()) - 1);
}

void TipsOfDay::pickRandom() {
    if (!m_tips.isEmpty())
        m_index = int(QRandomGenerator::global()->bounded(int(m_tips.size())));
}

QString TipsOfDay::current() const {
    return m_tips.isEmpty() ? QString() : m_tips.at(m_index);
}

QString TipsOfDay::next() {
    if (!m_tips.isEmpty())
        m_index = (m_index + 1) % int(m_tips.size());
    return current();
}

QString TipsOfDay::previous() {
    // Adding the size first avoids a negative remainder: with 5 tips, index 0 goes to 4.
    if (!m_tips.isEmpty())
        m_index = (m_index + int(m_tips.size()) - 1) % int(m_tips.size());
    return current();
}

} // namespace z6
