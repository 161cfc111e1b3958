// Arbitrary text read as C source for its arrays, as decode reads another program's file: it never
// fails but with a message naming a line; every array it finds has a value and a line for each
// value, and a line within the text; decoding its first array in every format either gives a
// glyph or says why; and a font's string store is read whole or refused with a reason. The
// readers' memory stays in proportion to the text, whatever it holds: the heap's peak over the
// reading is checked through the sanitizer's allocation hooks.
#include "formats/c_source.h"
#include "formats/decode.h"

#include "fuzz_check.h"
#include "heap_peak.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    heap::watch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::size_t before = heap::mark();
    std::vector<vexa::CArray> arrays;
    std::string error, bytes;
    // a font's store: read whole, or refused with a reason
    if (!vexa::ReadCStringObject(text, "x_store", bytes, error))
        check(!error.empty());
    error.clear();
    const bool read = vexa::ReadCArrays(text, arrays, error);
    // a few copies of the text and the values read, never a token's worth for each byte
    check(heap::rise(before) <= 16 * size + (128u << 10));
    if (!read) {
        check(error.rfind("line ", 0) == 0);
        return 0;
    }
    for (const vexa::CArray &a : arrays) {
        check(!a.name.empty() && !a.values.empty());
        check(a.values.size() == a.lines.size());
        for (int line : a.lines)
            check(line >= 1 && line <= lines);
    }
    if (arrays.empty())
        return 0;
    for (const vexa::PixelFormat &format : vexa::PixelFormats())
        for (int n : {16, 32}) {
            vexa::DotGrid grid(n);
            vexa::DecodeOptions options;
            options.palette = {0x000000, 0xFFFFFF};
            std::string why;
            if (!vexa::DecodeGlyph(
                    format, n, arrays.front().values, &arrays.front().lines, options, grid, why))
                check(!why.empty());
        }
    return 0;
}
