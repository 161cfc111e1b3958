#pragma once
// The measured programs end by telling their peak resident memory: the parent cannot read it
// from wait4(), which counts the memory of the process before it became this program.

#include <cstdio>
#include <cstdlib>
#include <cstring>

/// A line of /proc/self/status in KiB ("VmHWM:", "VmRSS:"), or 0.
inline long statusKiB(const char *field)
{
    long kib = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0)
                kib = std::strtol(line + length, nullptr, 10);
        std::fclose(status);
    }
    return kib;
}

inline void reportPeakRss()
{
    std::printf("%ld\n", statusKiB("VmHWM:"));
    std::fflush(stdout);
}
