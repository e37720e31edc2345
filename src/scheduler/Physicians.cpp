#include "scheduler/Physicians.h"

#include "data/MainDB.h"

#include <QStringList>

namespace z6::Physicians {

std::vector<Physician> all(MainDB& db) {
    std::vector<Physician> out;
    for (const Row& r :
         db.select(QStringLiteral("SELECT ResourceID, ID, Name, FontColor, WorkStart, WorkFinish, "
                                  "WorkDays FROM Physicians ORDER BY Name, ResourceID"))) {
        Physician p;
        p.resourceId = r.integer(QStringLiteral("ResourceID"));
        p.key = r.text(QStringLiteral("ID"));
        p.name = r.text(QStringLiteral("Name"));
        p.fontColor = r.text(QStringLiteral("FontColor"));
        p.workStart = r.text(QStringLiteral("WorkStart"));
        p.workFinish = r.text(QStringLiteral("WorkFinish"));
        p.workDays = r.text(QStringLiteral("WorkDays"));
        out.push_back(p);
    }
    return out;
}

int count(MainDB& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Physicians")).toInt();
}

QString listSql() {
    return QStringLiteral("SELECT ID, Name, WorkStart, WorkFinish FROM Physicians");
}

QStringList hourChoices() {
    QStringList out;
    for (int h = 0; h < 24; ++h) {
        const int twelve = h % 12 == 0 ? 12 : h % 12;
        out << QStringLiteral("%1:00%2").arg(twelve).arg(h < 12 ? QStringLiteral("AM")
                                                                : QStringLiteral("PM"));
    }
    return out;
}

QStringList dayNames() {
    return {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
            QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
            QStringLiteral("Sunday")};
}

} // namespace z6::Physicians
