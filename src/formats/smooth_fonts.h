#pragma once
// Fonts in display libraries' own anti-aliased structures: LVGL 9's lv_font_t (its "fmt_txt"
// form: glyph descriptors, packed bitmaps of 1 to 8 bits a pixel, character maps) and TFT_eSPI's
// smooth fonts (the .vlw layout that its loadFont reads from a file or from flash).

#include "formats/c_header.h"
#include "formats/glyph_set.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

/// A glyph of a smooth font: its box of alpha levels and where it sits on the line.
struct SmoothGlyph {
    std::uint32_t code = 0;
    int left = 0; ///< the box's first column from the pen (0 in a proportional font)
    int top = 0; ///< the box's first row in the cell
    int width = 0, height = 0; ///< 0 x 0 for a glyph with no dot lit
    int advance = 0; ///< pixels to the next glyph's pen
    std::vector<int> levels; ///< the box row by row, 0 to 2^bits - 1
};

/// A set as a smooth font, its glyphs in ascending code order.
struct SmoothFont {
    int gridSize = 32;
    int baseline = 32; ///< the row under the baseline's dots: the first row under A
    int bits = 8;
    std::vector<SmoothGlyph> glyphs;
};

/// The set as alpha levels: each dot's coverage of the colour over the background (as the alpha
/// formats take it), quantised to the nearest of 2^bits levels over its cell (dithered as the
/// options say); each glyph's box the dots of a level above 0. The pen starts at the cell's
/// left edge and moves the cell's width, or in a proportional font starts at the box and moves
/// its width and the spacing (the space width for a glyph with none lit). The baseline is the
/// layout's, or the row under most glyphs' lit dots.
SmoothFont MakeSmoothFont(const std::vector<CodedGlyph> &glyphs, const EncodeOptions &options,
    const FontSpacing &layout, int bits);

/// The font as a .vlw file, all numbers 32-bit big-endian: the glyph count, version 11, the font
/// size (the cell), 0, the ascent and descent; each glyph's code, height, width, advance, dY (its
/// top above the baseline), dX (its left from the pen) and 0; then each glyph's box, a byte of
/// alpha a pixel, row by row.
std::string VlwBytes(const SmoothFont &font);

/// Appends the header that holds the .vlw bytes as NAME[] for tft.loadFont(NAME) from flash.
void WriteVlwHeader(
    std::string &out, const HeaderInfo &info, const SmoothFont &font, const std::string &vlw);

/// Takes each glyph of a .vlw file as it is read; false with error set stops the reading.
using VlwGlyphSink
    = std::function<bool(std::uint32_t code, const DotGrid &grid, std::string &error)>;

/// The glyphs of a .vlw file back in cells of sizeOption (16 or 32), or without one of the
/// smallest that its font size fits, on the baseline its ascent gives: each pixel the colour at
/// its alpha over the background, each glyph given to each in turn. False with error set for a
/// file that is not one, or whose glyph does not fit the cell.
bool ReadVlw(const std::string &bytes, int sizeOption, std::uint32_t foreground,
    std::uint32_t background, const VlwGlyphSink &each, std::string &error);

} // namespace vexa
