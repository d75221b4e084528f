#pragma once

#include <sys/resource.h>

// Pages this process has touched for the first time so far (minor page
// faults): each costs a trip through the kernel, dear on some machines.
inline long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
