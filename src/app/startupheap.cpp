#include "app/startupheap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUARNEL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QUARNEL_OWN_ALLOCATOR 1
#endif
#endif

namespace StartupHeap {

std::size_t prepare(std::size_t bytes)
{
#if defined(__GLIBC__) && !defined(QUARNEL_OWN_ALLOCATOR)
    constexpr int LargestHeapBlock = 8 << 20;
    constexpr int FreeHeapKept = 16 << 20;
#ifdef MADV_POPULATE_WRITE
    // Pages made resident together instead of faulted one by one.
    constexpr int PopulateWrite = MADV_POPULATE_WRITE;
#else
    // The same advice number (Linux 5.14) where the C library's headers are
    // older than the kernel's.
    constexpr int PopulateWrite = 23;
#endif
    if (bytes == 0 || bytes > std::size_t(LargestHeapBlock))
        return 0;
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, FreeHeapKept);

    auto *const before = static_cast<char *>(sbrk(0));
    // A block as large as the start-up's memory grows the heap by that much;
    // freed, it becomes free heap that later blocks are cut from.
    void *volatile block = std::malloc(bytes);
    if (!block)
        return 0;
    std::free(block);
    auto *const after = static_cast<char *>(sbrk(0));
    if (before == reinterpret_cast<char *>(-1) || after <= before)
        return 0;

    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after);
    if (to <= from || madvise(reinterpret_cast<void *>(from), to - from, PopulateWrite) != 0)
        return 0;
    return to - from;
#else
    (void)bytes;
    return 0;
#endif
}

} // namespace StartupHeap
