// How many random cases a differential test draws. The plain build draws them all; the sanitizer
// build, which runs every case many times slower and looks there for faults of memory and
// arithmetic rather than for a wrong answer, takes a fixed sample: the first tenth of the same
// sequence, so that a case it reports is the case of that number in the plain build too.
#pragma once

constexpr int drawnCases(int all)
{
#ifdef ZEPU_SANITIZE
    return all / 10 > 0 ? all / 10 : 1;
#else
    return all;
#endif
}
