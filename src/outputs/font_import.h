#pragma once
// Fonts that other tools wrote, read in as a set of glyphs with their metrics: Adafruit GFX's
// GFXfont in a C or C++ source, whatever wrote it (its fontconvert, another converter, a hand),
// LVGL's lv_font_t in the C file that lv_font_conv writes for LVGL 8 and 9 and its binary font,
// u8g2's fonts and TFT_eSPI's smooth fonts.

#include "formats/font_metrics.h"
#include "grid/dot_grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// How a font is read in: the cell (0: the smallest that holds it), which of several fonts, and
/// whether what does not fit the cell is cut (else refused).
struct FontImportOptions {
    int size = 0;
    std::string name;
    bool clip = false;
};

/// A font read in: its name, the cell it is placed in, its metrics (the line, where the baseline
/// and the pen lie in the cell, each glyph's advance), and its glyphs, each drawn on demand from
/// the font's own bytes, so that a large font takes about its own size in memory.
struct ImportedFont {
    struct Glyph {
        std::uint32_t code = 0;
        int left = 0, top = 0, width = 0, height = 0; ///< the box in the cell
        std::size_t bit = 0; ///< its first bit in the bitmap
    };
    std::string name;
    int gridSize = 16;
    FontMetrics metrics;
    std::vector<Glyph> glyphs;
    std::vector<std::uint8_t> bitmap;
    int bits = 1; ///< a pixel's: 1 for a GFX font, LVGL's bpp
    int packing = 0; ///< LVGL's bitmap_format: 0 plain, 1 and 2 run-length coded
    /// Glyph i in a cell of the background, each pixel the foreground at its level over it (dots
    /// cut by the cell are left out).
    void Draw(
        std::size_t i, DotGrid &grid, std::uint32_t foreground, std::uint32_t background) const;
};

/// The GFX font of a C or C++ source: its GFXfont record (any names, casts and layout of the
/// initialisers, PROGMEM or not, comments), its bitmap and its GFXglyph records. With several in
/// the file, options.name picks one. Each glyph goes to its place in the cell by its x and y
/// offsets, the pen where no glyph reaches left of it and the baseline where the tallest glyph
/// touches the top. False with error set: no GFX font, which fonts there are, a record or offset
/// that lies outside the font's arrays, a glyph larger than the cell (naming it, its size and the
/// cell that would take it) unless clip.
bool ReadGfxFont(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error);

/// The LVGL font of a C file, lv_font_conv's or any in its layout: the lv_font_t (line height,
/// base line) and its lv_font_fmt_txt_dsc_t (bitmap, glyph descriptors, character maps of the
/// four kinds, 1 to 8 bits a pixel, plain or compressed with or without the row filter, kerning
/// pairs or classes), the first branch of each #if taken as LVGL 8 and 9 take it. The glyphs
/// are placed as ReadGfxFont places them, the kerning goes into the metrics in whole pixels.
/// False with error set for what the file lacks or what does not fit, naming the field.
bool ReadLvglFont(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error);

/// LVGL's binary font (a .bin file, as lv_font_conv writes it and LVGL's loader reads it): its
/// head, cmap (the four kinds of subtable), loca, glyf (each glyph a stream of bits: advance,
/// box, bitmap plain or compressed) and kern (pairs or classes) tables, little-endian, the line
/// from the lowest glyph to the highest as LVGL's loader takes it, placed as ReadLvglFont places
/// the C font's. False with error set for a table, offset or count past the file, or a field
/// the format does not have, naming it.
bool ReadLvglBinFont(const std::string &bytes, const FontImportOptions &options, ImportedFont &font,
    std::string &error);

/// The u8g2 font of a C source, in u8g2's documented format (the array that
/// U8G2_FONT_SECTION("NAME") names, or the one Vexa writes): its glyphs' run-length boxes, their
/// offsets and advances, the codes past U+00FF too, placed as ReadGfxFont places them; the line
/// height u8g2's header gives as the largest glyph's height.
bool ReadU8g2Font(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error);

/// A TFT_eSPI smooth font, the bytes of a .vlw file as Processing and TFT_eSPI lay them out (the
/// glyph count, version, size, ascent and descent; a record of code, height, width, advance, dY
/// and dX a glyph, 32 bits each, most significant first; a byte of alpha a pixel), placed as
/// ReadGfxFont places glyphs (the baseline at its ascent where the cell takes that), the line its
/// size, ascent and descent. False with error set for counts,
/// records or bitmaps past the bytes, or a glyph larger than the cell.
bool ReadVlwFont(const std::string &bytes, const FontImportOptions &options, ImportedFont &font,
    std::string &error);

} // namespace vexa
