#pragma once

#include <QList>

#include <algorithm>
#include <cstdio>

// The middle sample (the upper one of the two middle ones of an even count).
inline double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

// One figure of a benchmark against its reference measured in the same run,
// printed on one line that scripts/bench.sh collects:
//   ratio  <name>: <measured / reference>  (<measured> vs <reference> <unit>; <reference's meaning>)
inline void reportRatio(const char *name, double measured, double reference, const char *unit,
                        const char *reference_meaning)
{
    const double ratio = reference > 0 ? measured / reference : 0.0;
    std::printf("ratio  %-34s %8.3f  (%.3f vs %.3f %s; reference: %s)\n", name, ratio, measured, reference, unit,
                reference_meaning);
    std::fflush(stdout);
}
