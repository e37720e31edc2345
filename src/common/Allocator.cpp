#include "common/Allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdint>
#endif

namespace z6 {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Up to 128 MB of free heap stays; blocks under 32 MB come from the heap, not from maps of
    // their own; the heap grows 16 MB at a time.
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 16 << 20);

    // Bulk runs fill tens of megabytes of fresh heap, and on a virtual machine taking each
    // 4 KB page on first touch costs more than the work done in it. The heap is grown ahead
    // (address space only: nothing is touched) and the system asked to back it with 2 MB
    // pages, which it does only where the program then writes.
    constexpr size_t Block = 24 << 20;
    void* blocks[3] = {};
    for (void*& b : blocks)
        b = std::malloc(Block);
    for (void* b : blocks)
        std::free(b);
    // Only when the blocks really came from the heap below the break (where the break could
    // not move, malloc maps memory elsewhere, and that is left as it is).
    const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto first = reinterpret_cast<std::uintptr_t>(blocks[0]);
    bool fromHeap = true;
    for (void* b : blocks)
        fromHeap = fromHeap && b && reinterpret_cast<std::uintptr_t>(b) >= first &&
                   reinterpret_cast<std::uintptr_t>(b) + Block <= brk;
    const auto huge = std::uintptr_t(2) << 20;
    const auto start = (first + huge - 1) & ~(huge - 1);
    const auto end = brk & ~(huge - 1);
    if (fromHeap && end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

} // namespace z6
