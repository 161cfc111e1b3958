// vexa-glyph-png: png, import of a PNG and decode --png, through libpng alone; what needs Qt it
// hands on to vexa-glyph-image.
#include "program.h"

#include "files/file_errors.h"

#include <malloc.h>

namespace vexa {

bool readOtherPicture(
    const std::string &, const std::string &path, int, Picture &, std::string &error)
{
    error = quotedPath(path) + " is not a PNG file";
    return false;
}

} // namespace vexa

namespace vexa::tool {

std::shared_ptr<void> startPictures(const Command &, int &, char **)
{
    // Pictures of more than a few hundred KiB get pages of their own that go back to the system
    // when freed; otherwise each job's thread would keep its largest picture's memory, and the
    // picture budget would bound nothing.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    return nullptr;
}

const Program &ThisProgram()
{
    static const Program program {
        Helper::Png, startPictures, {pngOne, importOne, splitSheet, nullptr, nullptr, nullptr}};
    return program;
}

} // namespace vexa::tool
