#pragma once

#include "files/names.h"
#include "formats/pixel_formats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// The dots that the values hold in the format. Lossless formats (codes, rgb888, grb888,
/// indexed) give back the exact colours; the others give each channel expanded by repeating its
/// top bits (a 5-bit r becomes (r << 3) | (r >> 2)). False with error set when the count is
/// wrong or a value is out of the format's range, saying which (with its line, when lines are
/// given).
bool DecodeGlyph(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const std::vector<int> *lines, const DecodeOptions &options, DotGrid &out, std::string &error);

} // namespace vexa
