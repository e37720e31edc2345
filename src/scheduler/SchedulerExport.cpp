#include "scheduler/SchedulerExport.h"

#include "common/OutputFile.h"
#include "data/DbError.h"
#include "export/Exporter.h"
#include "scheduler/SchedulerSettings.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace z6::SchedulerExport {

namespace {

QString timeText(const QDateTime& t) {
    return t.toString(QStringLiteral("MM/dd/yyyy h:mm AP"));
}

} // namespace

QString extension(Format f) {
    switch (f) {
    case Format::Excel:
        return QStringLiteral("xlsx");
    case Format::Text:
        return QStringLiteral("txt");
    case Format::Html:
        return QStringLiteral("html");
    case Format::Xml:
        return QStringLiteral("xml");
    }
    return {};
}

QString proposedName(Format f) {
    return QStringLiteral("Scheduler.") + extension(f);
}

QString targetPath(const QString& chosen, Format f) {
    const QFileInfo info(chosen);
    const QString base =
        info.suffix().isEmpty() ? chosen : chosen.left(chosen.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + extension(f);
}

QStringList header() {
    return {QStringLiteral("Event"),     QStringLiteral("Subject"), QStringLiteral("Start"),
            QStringLiteral("Finish"),    QStringLiteral("All Day"), QStringLiteral("Location"),
            QStringLiteral("Physician"), QStringLiteral("Show As"), QStringLiteral("Label"),
            QStringLiteral("Recurring"), QStringLiteral("Message")};
}

std::vector<QVariantList> rows(const std::vector<SchedulerEvent>& events,
                               const std::vector<Physician>& physicians,
                               const SchedulerSettings& settings) {
    std::vector<QVariantList> out;
    int n = 0;
    for (const SchedulerEvent& e : events) {
        QString doctor;
        if (e.resourceId)
            for (const Physician& p : physicians)
                if (p.resourceId == *e.resourceId)
                    doctor = p.name;
        const QDateTime finish =
            e.allDay() ? e.finish.addDays(-1) : e.finish; // the last day an all-day event covers
        out.push_back(
            {QStringLiteral("Event %1").arg(++n), e.caption,
             e.allDay() ? e.start.toString(QStringLiteral("MM/dd/yyyy")) : timeText(e.start),
             e.allDay() ? finish.toString(QStringLiteral("MM/dd/yyyy")) : timeText(finish),
             e.allDay() ? QStringLiteral("Yes") : QStringLiteral("No"), e.location, doctor,
             settings.showAsCaption(e.state),
             e.label >= 0 ? settings.labelCaption(e.label) : QString(),
             e.inSeries() ? QStringLiteral("Yes") : QStringLiteral("No"), e.message});
    }
    return out;
}

int write(const std::vector<SchedulerEvent>& events, const std::vector<Physician>& physicians,
          const SchedulerSettings& settings, Format f, const QString& path) {
    const QStringList names = header();
    const std::vector<QVariantList> table = rows(events, physicians, settings);
    switch (f) {
    case Format::Excel:
        return Exporter().writeTable(names, table, Exporter::Format::Excel, path);
    case Format::Text:
        return Exporter().writeTable(names, table, Exporter::Format::Tab, path);
    case Format::Html:
        return Exporter().writeTable(names, table, Exporter::Format::Html, path);
    case Format::Xml:
        break;
    }
    OutputFile file(path, OutputFile::Existing::Replace);
    file.open();
    QXmlStreamWriter xml(&file.device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Scheduler"));
    for (const QVariantList& r : table) {
        xml.writeStartElement(QStringLiteral("Event"));
        for (int c = 1; c < names.size(); ++c)
            xml.writeTextElement(QString(names[c]).remove(QLatin1Char(' ')), r[c].toString());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    file.check();
    file.commit();
    return int(table.size());
}

} // namespace z6::SchedulerExport
