#pragma once
// The measured programs end by telling their peak resident memory: the parent cannot read it
// from wait4(), which counts the memory of the process before it became this program.

#include <cstdio>
#include <cstring>

inline void reportPeakRss()
{
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                std::fputs(line + 6, stdout);
        std::fclose(status);
    }
    std::fflush(stdout);
}
