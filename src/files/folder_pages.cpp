#include "files/folder_pages.h"

#include "files/path_names.h"
#include "files/save_names.h"

#include <dirent.h>

namespace vexa {

std::optional<std::string> NeighbourDotFile(
    const std::string &current, const GlyphKind &build, int step)
{
    const std::string folder = directoryOf(current);
    const std::string name = fileNameOf(current);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (!HasDotExtension(candidate, build))
            continue;
        const bool after = step > 0 ? candidate > name : candidate < name;
        const bool closer = !best || (step > 0 ? candidate < *best : candidate > *best);
        if (after && closer)
            best = candidate;
    }
    ::closedir(dir);
    if (!best)
        return std::nullopt;
    if (current.find('/') == std::string::npos)
        return *best;
    return (folder == "/" ? folder : folder + "/") + *best;
}

} // namespace vexa
