/*
 * Splits a path at its last slash into folder and file name, by text alone; a trailing slash
 * leaves the name empty.
 */
#include "files/path_names.h"

namespace vexa {

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace vexa
