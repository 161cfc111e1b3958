/*
 * Reads a bounded file in one pass: open, fstat, the caller's check, then a read loop sized by
 * fstat.
 */
#include "files/small_file.h"

#include "files/file_errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vexa {

bool ReadSmallFile(const std::string &path, std::size_t limit, std::string &bytes,
    std::string &error, const FileCheck &check)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = cannot("open", path, errno);
        return false;
    }
    FdCloser closer(fd);
    // Asks the open descriptor, not the path, so the check judges the very file that is read.
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        error = cannot("open", path, errno);
        return false;
    }
    error = check(st);
    if (!error.empty())
        return false;
    // What fstat gave, up to one byte past the limit; a regular file reads short only at its end.
    const std::size_t wanted = std::min(limit + 1, std::size_t(st.st_size));
    // With limit 100, a 5000-byte file gives 101 bytes, a 40-byte file 40.
    bytes.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, &bytes[got], wanted - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = cannot("read", path, errno);
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    // Drops the unfilled tail when the file shrank after fstat.
    bytes.resize(got);
    return true;
}

} // namespace vexa
