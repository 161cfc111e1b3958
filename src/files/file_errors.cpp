#include "files/file_errors.h"

#include <cstring>
#include <unistd.h>

namespace vexa {

std::string quotedPath(const std::string &path)
{
    return "\"" + path + "\"";
}

std::string cannot(const char *verb, const std::string &path, int errnum)
{
    return std::string("Cannot ") + verb + " " + quotedPath(path) + ": " + std::strerror(errnum);
}

FdCloser::~FdCloser()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FdCloser::close()
{
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

} // namespace vexa
