#pragma once
// vexa-glyph decode: headers, raw files and C arrays back into glyphs.

#include "formats/decode.h"
#include "grid/dot_grid.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

/// What decode is told of a file that does not say it itself: a raw .bin or a foreign C source.
struct DecodeRequest {
    const PixelFormat *format = nullptr; ///< given: the file is raw or foreign, in this format
    int size = 0; ///< 16 or 32, with format
    bool swapBytes = false;
    std::string array; ///< the foreign array's name; empty for the first
    DecodeOptions options; ///< the colours of 1-bit formats
};

/// One glyph a file held, and the name of the dot file it goes back into (with its extension).
struct DecodedGlyph {
    std::string fileName;
    DotGrid grid;
};

/// The most glyphs one file may make: every code of the first two planes of Unicode, as a
/// complete font of them holds. A file that holds more is refused before anything is written.
inline constexpr std::size_t kMaxDecodedGlyphs = 131072;

/// Takes each glyph as it is read, so that a large font is never held whole; false with error
/// set stops the reading.
using GlyphSink = std::function<bool(DecodedGlyph &glyph, std::string &error)>;

/// The glyphs of a file: a header Vexa wrote (a glyph, a font, an icon set or frames, in any
/// format and target, its first line telling which), or with a format given a raw .bin file
/// (its palette in the .pal beside it) or the named or first integer array of any C source.
/// False with error set, naming what is wrong and where.
/// With delays, a frames header's delays go there as "frames --delays" takes them again
/// ("100,100,250"); it is left empty for any other file.
/// Each glyph goes to sink as it is read; a file of more than kMaxDecodedGlyphs is refused.
bool DecodeFile(const std::string &path, const DecodeRequest &request, const GlyphSink &sink,
    std::string &error, std::string *delays = nullptr);
/// The same, every glyph kept in glyphs.
bool DecodeFile(const std::string &path, const DecodeRequest &request,
    std::vector<DecodedGlyph> &glyphs, std::string &error, std::string *delays = nullptr);

} // namespace vexa
