#pragma once

#include "scheduler/Physicians.h"
#include "scheduler/SchedulerEvent.h"

#include <QString>
#include <vector>

namespace z6 {

struct SchedulerSettings;

// "Export" of the File menu: the events of the dates the scheduler shows, written as a
// spreadsheet (.xlsx), tab-separated text, HTML or XML. Each event is headed "Event N".
namespace SchedulerExport {

enum class Format { Excel, Text, Html, Xml };

// "xlsx", "txt", "html", "xml".
QString extension(Format f);
// "Scheduler." and the extension: the name the save dialog proposes.
QString proposedName(Format f);
// The chosen name with its extension replaced by the format's ("report.doc" -> "report.xlsx").
QString targetPath(const QString& chosen, Format f);

// The columns and rows written.
QStringList header();
std::vector<QVariantList> rows(const std::vector<SchedulerEvent>& events,
                               const std::vector<Physician>& physicians,
                               const SchedulerSettings& settings);

// Writes the events to path (replaced as a whole, atomically). Returns the events written.
int write(const std::vector<SchedulerEvent>& events, const std::vector<Physician>& physicians,
          const SchedulerSettings& settings, Format f, const QString& path);

} // namespace SchedulerExport
} // namespace z6
