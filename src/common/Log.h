#pragma once

#include <QLoggingCategory>

// One logging category per part of the program, so that a part's messages can be switched on
// alone (QT_LOGGING_RULES="z6.data.debug=true").
namespace z6::log {

Q_DECLARE_LOGGING_CATEGORY(data)    // connection, schema, upgrades, database switch
Q_DECLARE_LOGGING_CATEGORY(records) // code lists and code import
Q_DECLARE_LOGGING_CATEGORY(scrub)
Q_DECLARE_LOGGING_CATEGORY(print)
Q_DECLARE_LOGGING_CATEGORY(batch)
Q_DECLARE_LOGGING_CATEGORY(exporting)
Q_DECLARE_LOGGING_CATEGORY(app)    // start-up, program lock, shutdown
Q_DECLARE_LOGGING_CATEGORY(worker) // long runs off the window thread

} // namespace z6::log
