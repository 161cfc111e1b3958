// Arbitrary bytes read by decode as one form's file: a font header, a proportional font, an LVGL
// font, a smooth font, frames or icons (each target has its own seeds and file extension). It
// either gives glyphs or says why; every glyph is a cell of its size with a dot file's name that
// stays in its folder; and the heap's peak over the reading stays in proportion to the file,
// however many glyphs it claims, since each glyph is handed on as it is read.
#include "files/names.h"
#include "outputs/decode_files.h"

#include "fuzz_check.h"
#include "heap_peak.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifndef VEXA_FUZZ_EXTENSION
#define VEXA_FUZZ_EXTENSION ".h"
#endif

namespace {

std::string inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char folder[] = "/tmp/vexa-fuzz-decode-XXXXXX";
    if (!::mkdtemp(folder))
        std::abort();
    inputPath = std::string(folder) + "/input" + VEXA_FUZZ_EXTENSION;
    std::atexit([] {
        ::unlink(inputPath.c_str());
        ::rmdir(inputPath.substr(0, inputPath.rfind('/')).c_str());
    });
    heap::watch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FILE *file = std::fopen(inputPath.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    const std::size_t before = heap::mark();
    std::size_t glyphs = 0;
    std::string error, delays;
    const bool read = vexa::DecodeFile(
        inputPath, {},
        [&](vexa::DecodedGlyph &glyph, std::string &) {
            ++glyphs;
            check(glyph.grid.GridSize == 16 || glyph.grid.GridSize == 32);
            check(!glyph.fileName.empty() && glyph.fileName.front() != '.');
            check(glyph.fileName.find('/') == std::string::npos);
            check(glyph.fileName.find('\0') == std::string::npos);
            return true;
        },
        error, &delays);
    // the file, its values and records a few times over; never a cell for each glyph held
    check(heap::rise(before) <= 32 * size + (1u << 20));
    check(read ? error.empty() : !error.empty());
    check(glyphs <= vexa::kMaxDecodedGlyphs);
    return 0;
}
