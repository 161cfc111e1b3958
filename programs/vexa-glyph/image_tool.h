#pragma once
// The picture commands, drawn and read with Qt in vexa-glyph-image.

#include "outputs/glyph_outputs.h"
#include "outputs/render_request.h"
#include "outputs/sheet_geometry.h"
#include "pictures.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

/// The sheet of a set as a PNG at outPath: every glyph with its character or name under it
/// (unless not labels), columns to a row, or with text, the text as the display shows it.
Outcome sheetOne(const GlyphSet &set, const std::string &outPath, int scale, int columns,
    const std::optional<std::string> &text, bool labels, const std::optional<std::uint32_t> &key,
    const FontSpacing *proportional, const WriteRules &rules);

/// How the sheet is laid out, in pixels; the tests' reference pictures follow it.
inline constexpr int kSheetGap = 8; ///< around and between the tiles
inline constexpr int kSheetLabel = 18; ///< the band under a tile that holds its character

/// An animated GIF of the frames, looping, each with its delay (milliseconds, kept to the
/// hundredth of a second GIF counts in), at scale pixels a dot; dots of the key colour
/// transparent. Written through giflib.
Outcome gifOne(const GlyphSet &set, const std::vector<unsigned> &delays, const std::string &outPath,
    int scale, const std::optional<std::uint32_t> &key, const WriteRules &rules);
/// The glyphs of the request's characters that the font has, in its order, each drawn on one
/// baseline at one horizontal origin; the characters it lacks, as labels; and the font's metrics
/// at the size drawn (hinted advances, as FreeType gives them) in that cell. False with
/// error set when the font cannot be read, has no size that fits, or a glyph is larger than
/// the cell (unless clip).
bool renderFont(const RenderRequest &request, RenderedFont &font, std::string &error);

} // namespace vexa
