#pragma once

#include <functional>

// One thread for work whose end the caller need not wait for at once, such
// as freeing the blocks of a removed file. Made on first use, it runs the
// work in the order given and waits without using the processor when there
// is none. It ends with the process, which frees whatever is still queued.
namespace BackgroundThread {

// Queues the work; false when no thread can be had (the caller then does
// the work itself).
bool run(std::function<void()> work);

// Waits until everything queued so far has run. For measurements and
// tests, which must not count background work against what runs next.
void waitUntilIdle();

} // namespace BackgroundThread
