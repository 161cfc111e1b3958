#pragma once
// The picture commands, drawn and read with Qt in vexa-glyph-image.

#include "outputs/glyph_outputs.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

/// The sheet of a set as a PNG at outPath: every glyph with its character under it, columns
/// to a row, or with text, the text as the display shows it.
Outcome sheetOne(const GlyphSet &set, const std::string &outPath, int scale, int columns,
    const std::optional<std::string> &text, const WriteRules &rules);

/// How the sheet is laid out, in pixels; the tests' reference pictures follow it.
inline constexpr int kSheetGap = 8;   ///< around and between the tiles
inline constexpr int kSheetLabel = 18; ///< the band under a tile that holds its character
/// The largest sheet: libpng writes no side longer, and the picture (4 bytes a pixel) is held
/// whole while it is encoded, so a GiB of pixels at the most.
inline constexpr std::uint64_t kSheetMaxSide = 1000000;
inline constexpr std::uint64_t kSheetMaxPixels = std::uint64_t(1) << 28;

Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const WriteRules &rules);
Outcome importOne(
    const std::string &imagePath, const std::string &dotPath, const WriteRules &rules);

/// Bytes of picture memory that the png jobs of one run may hold at once.
inline constexpr std::size_t kPictureBudget = 48u << 20;

} // namespace vexa
