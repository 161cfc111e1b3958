/*
 * Turns a grid into the bytes of a dot file and back, and loads such a file from disk. LoadDotFile
 * gathers the whole file in a string and checks its length before ReadDotFile touches the grid,
 * which is how a failed load leaves the dots alone.
 */
#include "files/dot_file.h"

#include "files/file_errors.h"
#include "files/small_file.h"

#include <sys/stat.h>

namespace vexa {

void WriteDotFile(std::string &out, const DotGrid &grid)
{
    const int n = grid.GridSize;
    const std::size_t start = out.size();
    // Grows the string once to its final length, keeping what it already held; the loops then
    // store exactly three bytes a dot.
    out.resize(start + DotFileSize(n));
    char *p = &out[start];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // Only the low 24 bits are written, highest first: 0x123456 becomes 12 34 56.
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
    // The step from one row to the next in the same column. With n = 16 it is 48, so column 2 of
    // row 1 starts at byte 6 + 48 = 54.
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
    const std::size_t expected = DotFileSize(grid.GridSize);
    std::string bytes;
    bytes.reserve(DotFileSize(kMaxGridSize) + 1);
    const bool read = ReadSmallFile(path, expected, bytes, error, [&](const struct stat &st) {
        // The kind is tested before the size, since st_size says nothing useful about a pipe or a
        // device.
        if (!S_ISREG(st.st_mode))
            return "Cannot open " + quotedPath(path) + ": it is " + kindOfFile(st.st_mode)
                + ", not a dot file.";
        if (std::size_t(st.st_size) != expected)
            return wrongLength(path, std::size_t(st.st_size), grid.GridSize);
        return std::string();
    });
    if (!read)
        return false;
    // The length is checked again on the bytes really read, because the file can grow or shrink
    // after its size was taken; ReadDotFile itself checks nothing.
    if (bytes.size() != expected) {
        error = wrongLength(path, bytes.size(), grid.GridSize);
        return false;
    }
    ReadDotFile(reinterpret_cast<const unsigned char *>(bytes.data()), grid);
    return true;
}

} // namespace vexa
