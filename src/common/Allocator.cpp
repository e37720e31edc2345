#include "common/Allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace z6 {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Up to 64 MB of free heap stays; blocks under 32 MB come from the heap, not from maps of
    // their own; the heap grows 16 MB at a time.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

} // namespace z6
