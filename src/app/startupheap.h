#pragma once

#include <cstddef>

// The memory the start-up allocates (its objects, the texts, the image the
// main window is painted into) is mapped in one call before the start-up
// begins, where it would otherwise be mapped a page at a time as each page
// is first written: one fault per page, a cost that dominates the start-up
// on machines where faults are dear.
//
// What it buys, measured side by side with the program built without it on
// the development machine while other builds kept it busy: 34 to 78 ms of a
// start-up of 360 to 440 ms (9 to 18 %), medians of three runs of 40 to 60
// starts each; when it was written, 6 to 8 ms of a quieter start-up of about
// 36 ms.
namespace StartupHeap {

// Grows the heap by at least `bytes`, makes those pages resident at once,
// and keeps blocks of up to 8 MiB on the heap and up to 16 MiB of free heap
// for reuse (what the C library settles on by itself once a block of that
// size has been freed), so that neither the start-up's larger blocks nor its
// frees give the pages back. Returns the number of bytes made resident: 0
// for a request over 8 MiB, and where the heap cannot be grown this way
// (another allocator, a system without the call).
std::size_t prepare(std::size_t bytes);

} // namespace StartupHeap
