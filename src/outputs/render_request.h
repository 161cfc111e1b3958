#pragma once

#include "formats/font_metrics.h"
#include "formats/levels.h"
#include "grid/dot_grid.h"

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
    /// 2, 4, 16 or 256: an outline anti-aliased, each dot its coverage in that many levels of
    /// the colour over the background; 0: as threshold says
    int levels = 0;
    Dither dither = Dither::None; ///< how levels spread what they lose
    bool clip = false; ///< cut a glyph larger than the cell instead of refusing it
    int baseline = -1; ///< the baseline's row from the top; -1: placed by the set's ink
    bool kerning = true; ///< the font's pair kerning into the metrics
};

/// What "vexa-glyph render" draws: each character's glyph, the characters the font lacks (as
/// labels), and the font's metrics at the size drawn, with the baseline and origin in the cell.
struct RenderedFont {
    std::vector<std::pair<std::uint32_t, DotGrid>> glyphs;
    std::vector<std::string> missing;
    FontMetrics metrics;
    std::string warning; ///< what was left out, when something was
};

} // namespace vexa
