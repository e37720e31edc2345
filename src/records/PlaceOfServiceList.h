#pragma once

#include "export/ListQuery.h"

namespace z6 {

// The Place of Service list: the code read as a whole number, the name, and the description
// kept for the detail pane. The find runs on this query, not on the table.
namespace PlaceOfServiceList {

ListQuery query();

} // namespace PlaceOfServiceList
} // namespace z6
