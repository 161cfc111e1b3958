#pragma once
// A property that does not hold is a finding: abort, so that libFuzzer keeps the input.

#include <cstdlib>

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}
