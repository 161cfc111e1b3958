// Arbitrary text read by import as a GFX, an LVGL (C and binary), a u8g2 and a smooth font that
// another tool wrote. It
// either gives a font or says why; every glyph is drawn within its cell; the heap's peak stays in
// proportion to the text, whatever counts and offsets it claims, since the glyphs are drawn on
// demand.
#include "outputs/font_import.h"

#include "fuzz_check.h"
#include "heap_peak.h"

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
    const std::size_t before = heap::mark();
    for (const int form : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        vexa::FontImportOptions options;
        options.clip = form % 2 == 1;
        vexa::ImportedFont font;
        std::string error;
        const bool read = form < 2 ? vexa::ReadGfxFont(text, options, font, error)
            : form < 4             ? vexa::ReadLvglFont(text, options, font, error)
            : form < 6             ? vexa::ReadU8g2Font(text, options, font, error)
            : form < 7             ? vexa::ReadVlwFont(text, options, font, error)
                                   : vexa::ReadLvglBinFont(text, options, font, error);
        check(read ? error.empty() : !error.empty());
        if (!read)
            continue;
        check(font.gridSize == 16 || font.gridSize == 32);
        check(font.metrics.baseline >= 0 && font.metrics.baseline <= font.gridSize);
        vexa::DotGrid grid(font.gridSize);
        for (std::size_t i = 0; i < font.glyphs.size() && i < 64; ++i)
            font.Draw(i, grid, 0xFFFFFF, 0x000000);
    }
    check(heap::rise(before) <= 64 * size + (1u << 20));
    return 0;
}
