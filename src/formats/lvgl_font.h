#pragma once
// LVGL 9's own font, lv_font_t in its "fmt_txt" form, written from a set's smooth font and read
// back.

#include "formats/c_header.h"
#include "formats/decode.h"
#include "formats/header_line.h"
#include "formats/smooth_fonts.h"

#include <string>

namespace vexa {

/// Appends an LVGL 9 font in C: the packed bitmaps, the glyph descriptors (id 0 reserved), the
/// character maps (a run of codes as a range, the rest as sparse lists, whichever of the two is
/// smaller; none longer than a 16-bit length holds), the lv_font_fmt_txt_dsc_t and the lv_font_t
/// NAME with its line height and base line. False with error set for what LVGL's fields cannot
/// hold (a bitmap past 1 MiB, more than 65,535 glyphs).
bool WriteLvglFont(
    std::string &out, const HeaderInfo &info, const SmoothFont &font, std::string &error);

/// The glyphs of an LVGL font that vexa-glyph wrote, back in their cells: the character maps
/// give each glyph id its code, its descriptor its box and where it sits from the base line, and
/// its bitmap the levels, each the colour at that alpha over the background. Each glyph goes to
/// each as it is read; every box, offset and code is checked first. False with error set for a
/// font that is not one, or whose first line names a format no LVGL font has.
bool ReadLvglFont(const std::string &text, const HeaderLine &line, const DecodeOptions &options,
    const CodedGlyphSink &each, std::string &error);

} // namespace vexa
