#pragma once

namespace z6 {

// Keeps freed memory in the process instead of handing it back to the system after each
// large block: print runs build and drop a page-sized buffer for every page, and returning and
// taking back that memory cost a tenth of a PDF run in the kernel. Call once, first in main().
void keepFreedMemory();

} // namespace z6
