// The few pieces every Win32 test program here shares: each check that fails
// is printed and counted, and the exit code says whether all of them held.
#pragma once

#include <cstdio>

namespace checks {

inline int failures = 0;

// Counts a failure whose details the caller has printed itself.
inline void fail()
{
    ++failures;
}

inline void check(bool ok, const char *what)
{
    if (!ok) {
        fail();
        std::printf("FAILED: %s\n", what);
    }
}

// The line CTest's log ends with, and the program's exit code.
inline int report()
{
    std::printf("%d failed check(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

} // namespace checks
