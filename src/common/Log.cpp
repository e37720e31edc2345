#include "common/Log.h"

namespace z6::log {

Q_LOGGING_CATEGORY(data, "z6.data")
Q_LOGGING_CATEGORY(records, "z6.records")
Q_LOGGING_CATEGORY(scrub, "z6.scrub")
Q_LOGGING_CATEGORY(print, "z6.print")
Q_LOGGING_CATEGORY(batch, "z6.batch")
Q_LOGGING_CATEGORY(exporting, "z6.export")
Q_LOGGING_CATEGORY(app, "z6.app")
Q_LOGGING_CATEGORY(worker, "z6.worker")

} // namespace z6::log
