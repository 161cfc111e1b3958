// Arbitrary bytes loaded as a dot file of each size: a file of exactly the right length loads and
// writes back to the same bytes; any other is refused with the dots left as they were.
#include "files/dot_file.h"

#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int fd = memfd_create("dot-file", MFD_CLOEXEC);
    check(fd >= 0);
    check(::write(fd, data, size) == ssize_t(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    for (int n : {16, 32}) {
        vexa::DotGrid grid(n);
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                grid.Dots[c][r] = vexa::TColor(0xFF000000u | unsigned(c << 8 | r));
        const vexa::DotGrid::DotArray before = grid.Dots;
        std::string error;
        const bool loaded = vexa::LoadDotFile(path, grid, error);
        if (size == vexa::DotFileSize(n)) {
            check(loaded);
            std::string written;
            vexa::WriteDotFile(written, grid);
            check(written == std::string(reinterpret_cast<const char *>(data), size));
            for (int c = 0; c < n; ++c)
                for (int r = 0; r < n; ++r)
                    check(grid.Dots[c][r] >> 24 == 0);
        } else {
            check(!loaded);
            check(grid.Dots == before);
            check(error.find(" holds " + std::to_string(size) + " byte") != std::string::npos);
        }
    }
    ::close(fd);
    return 0;
}
