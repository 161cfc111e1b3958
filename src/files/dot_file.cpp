#include "files/dot_file.h"

#include "files/file_errors.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

void WriteDotFile(std::string &out, const DotGrid &grid)
{
    const int n = grid.GridSize;
    const std::size_t start = out.size();
    out.resize(start + DotFileSize(n));
    char *p = &out[start];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const TColor v = grid.Dots[c][r];
            *p++ = char((v >> 16) & 0xFF);
            *p++ = char((v >> 8) & 0xFF);
            *p++ = char(v & 0xFF);
        }
    }
}

void ReadDotFile(const unsigned char *bytes, DotGrid &grid)
{
    // Column by column, so that the stores run along Dots[c] as it lies in memory.
    const int n = grid.GridSize;
    const std::size_t rowBytes = 3 * std::size_t(n);
    for (int c = 0; c < n; ++c) {
        const unsigned char *p = bytes + 3 * std::size_t(c);
        TColor *column = grid.Dots[c].data();
        for (int r = 0; r < n; ++r, p += rowBytes)
            column[r] = TColor(p[0]) << 16 | TColor(p[1]) << 8 | TColor(p[2]);
    }
}

namespace {

const char *kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

std::string wrongLength(const std::string &path, std::size_t held, int gridSize)
{
    const std::string n = std::to_string(gridSize);
    return quotedPath(path) + " holds " + std::to_string(held) + (held == 1 ? " byte" : " bytes")
        + "; a " + n + "\u00D7" + n + " dot file holds " + std::to_string(DotFileSize(gridSize))
        + ".";
}

} // namespace

bool LoadDotFile(const std::string &path, DotGrid &grid, std::string &error)
{
    // Non-blocking, so that a pipe or a device chosen by mistake is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = cannot("open", path, errno);
        return false;
    }
    FdCloser closer(fd);

    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        error = cannot("open", path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "Cannot open " + quotedPath(path) + ": it is " + kindOfFile(st.st_mode)
            + ", not a dot file.";
        return false;
    }

    const std::size_t expected = DotFileSize(grid.GridSize);
    if (std::size_t(st.st_size) != expected) {
        error = wrongLength(path, std::size_t(st.st_size), grid.GridSize);
        return false;
    }

    // One byte more than expected tells a file that grew since fstat from a complete one.
    std::array<unsigned char, DotFileSize(kMaxGridSize) + 1> bytes;
    const std::size_t wanted = expected + 1;
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, bytes.data() + got, wanted - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = cannot("read", path, errno);
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
        if (got == expected)
            break; // a regular file reads short only at its end
    }
    if (got != expected) {
        error = wrongLength(path, got, grid.GridSize);
        return false;
    }
    ReadDotFile(bytes.data(), grid);
    return true;
}

} // namespace vexa
