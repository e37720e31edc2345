#pragma once

namespace z6 {

// Named moments of a write that must survive the process being killed (between writing,
// syncing, renaming and committing). The kill tests name one in ZENTRIX6_CRASH_AT to have the
// process killed right there, and find the moments a run passes through by naming a file in
// ZENTRIX6_CRASH_TRACE, which gets one line per moment reached. Without either variable a
// moment costs one test of a flag.
void crashPoint(const char* name);

} // namespace z6
