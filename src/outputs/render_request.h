#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// What "vexa-glyph render" is asked: the font, the cell, the characters, and how to draw them.
struct RenderRequest {
    std::string font;
    int size = 0; ///< 16 or 32
    std::vector<std::uint32_t> codes;
    int pixelSize = 0; ///< 0: the size that fits the cell (a bitmap font's own that does)
    std::uint32_t color = 0xFFFFFF; ///< 0xRRGGBB of a set dot
    std::uint32_t background = 0x000000;
    int threshold = 0; ///< 1 to 255: an outline anti-aliased and cut there; 0: monochrome
    bool clip = false; ///< cut a glyph larger than the cell instead of refusing it
    int baseline = -1; ///< the baseline's row from the top; -1: placed by the set's ink
};

} // namespace vexa
