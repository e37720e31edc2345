#include "scheduler/IcalLibrary.h"

namespace z6 {

const IcalApi& ical() {
    static const IcalApi api =
        bindLibrary<IcalApi>("libical.so.3", QStringLiteral("The calendar library (libical)"));
    return api;
}

} // namespace z6
