#pragma once
// The picture commands, drawn and read with Qt in vexa-glyph-image.

#include "outputs/glyph_outputs.h"
#include "outputs/render_request.h"
#include "outputs/sheet_layout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

/// The sheet of a set as a PNG at outPath: every glyph with its character or name under it
/// (unless not labels), columns to a row, or with text, the text as the display shows it.
Outcome sheetOne(const GlyphSet &set, const std::string &outPath, int scale, int columns,
    const std::optional<std::string> &text, bool labels, const std::optional<std::uint32_t> &key,
    const FontLayout *proportional, const WriteRules &rules);

/// How the sheet is laid out, in pixels; the tests' reference pictures follow it.
inline constexpr int kSheetGap = 8; ///< around and between the tiles
inline constexpr int kSheetLabel = 18; ///< the band under a tile that holds its character
/// The largest sheet: libpng writes no side longer, and the picture (4 bytes a pixel) is held
/// whole while it is encoded, so a GiB of pixels at the most.
inline constexpr std::uint64_t kSheetMaxSide = 1000000;
inline constexpr std::uint64_t kSheetMaxPixels = std::uint64_t(1) << 28;

Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const std::optional<std::uint32_t> &key, const WriteRules &rules);

/// An animated GIF of the frames, looping, each with its delay (milliseconds, kept to the
/// hundredth of a second GIF counts in), at scale pixels a dot; dots of the key colour
/// transparent. Written through giflib.
Outcome gifOne(const GlyphSet &set, const std::vector<unsigned> &delays, const std::string &outPath,
    int scale, const std::optional<std::uint32_t> &key, const WriteRules &rules);
/// import: the picture of exactly N x N pixels into the dot file and its C array, as the
/// editor's Save writes them.
Outcome importOne(
    const std::string &imagePath, const std::string &dotPath, const WriteRules &rules);

/// The glyphs of a sheet, each with its file's name without the extension; false with error
/// set when the picture cannot be read or the cells do not fill it.
bool splitSheet(const std::string &imagePath, const SplitLayout &layout,
    std::vector<std::pair<std::string, DotGrid>> &glyphs, std::string &error);

/// Bytes of picture memory that the png jobs of one run may hold at once.
inline constexpr std::size_t kPictureBudget = 48u << 20;

/// The glyphs of the request's characters that the font has, in its order, each drawn on one
/// baseline at one horizontal origin; the characters it lacks, as labels, in missing. False with
/// error set when the font cannot be read, has no size that fits, or a glyph is larger than
/// the cell (unless clip).
bool renderFont(const RenderRequest &request, std::vector<std::pair<std::uint32_t, DotGrid>> &glyphs,
    std::vector<std::string> &missing, std::string &error);

} // namespace vexa
