#pragma once

#include "files/names.h"
#include "formats/pixel_formats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

/// The last code of Unicode, which no glyph a file holds may pass.
inline constexpr std::uint32_t kLastCharacter = 0x10FFFF;

/// Takes each glyph of a font as it is read, by its character, so that a large font is never
/// held whole; false with error set stops the reading.
using CodedGlyphSink
    = std::function<bool(std::uint32_t code, const DotGrid &grid, std::string &error)>;

/// Whether a box of w by h dots at left, top lies inside an n by n cell; an empty box lies
/// anywhere. Every value may be anything a file holds: nothing here can overflow.
bool BoxInCell(std::int64_t left, std::int64_t top, std::int64_t w, std::int64_t h, int n);

/// 0xRRGGBB as a dot's colour.
TColor ColorOfRgb(std::uint32_t rgb);

/// The whole grid of one colour.
void FillGrid(DotGrid &grid, TColor colour);

/// The values of bytes as a little-endian controller holds them, of 8 or 16 bits: a raw file's,
/// or a font store's string.
std::vector<std::uint64_t> LittleEndianValues(const std::string &bytes, int elementBits);

/// The dots that the values hold in the format. Lossless formats (codes, rgb888, grb888,
/// indexed) give back the exact colours; the others give each channel expanded by repeating its
/// top bits (a 5-bit r becomes (r << 3) | (r >> 2)). False with error set when the count is
/// wrong or a value is out of the format's range, saying which (with its line, when lines are
/// given).
bool DecodeGlyph(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const std::vector<int> *lines, const DecodeOptions &options, DotGrid &out, std::string &error);

} // namespace vexa
