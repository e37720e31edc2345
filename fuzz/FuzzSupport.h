#pragma once

#include "data/MainDB.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What the fuzz programs share: a scratch data folder, a database made as the program makes
// one, and a quiet Qt (a reader that logs each refused input would spend its time writing).
namespace z6::fuzz {

// Starts Qt once: a QGuiApplication on the offscreen platform when gui (fonts), else a
// QCoreApplication; drops Qt's debug and warning messages. Call at the top of each input.
void startQt(bool gui = false);

// A folder of this process, on /dev/shm when there is one, used as the program's data folder
// (DataFolder::setPath) with a fixed encipherment key in its zentrix6.conf.
QString scratchFolder();
// The fixed key of the scratch folder's configuration.
QString cipherKey();

// Writes the bytes to name in the scratch folder (replacing it) and returns the path.
QString writeFile(const QString& name, const uint8_t* data, size_t size);

// The database of the scratch folder, made and upgraded once like the program's, with the
// engine's durability switched off (nothing here outlives the process).
MainDB& database();

// Number of rows of a table.
qint64 rowCount(MainDB& db, const QString& table);

// Stops the run with a report naming what the input broke (libFuzzer keeps the input).
[[noreturn]] void fail(const char* what);

} // namespace z6::fuzz
