#pragma once
// The first line of every header vexa-glyph writes says what the header holds and how its values
// lie; decode reads it back, and export reads it to tell its own header from another's. Written
// and read here alone.

#include "files/names.h"
#include "formats/levels.h"
#include "formats/pixel_formats.h"

#include <cstddef>
#include <string>

namespace vexa {

struct HeaderLine {
    using Kind = HeaderKind;
    Kind kind = Kind::Glyph;
    std::string source; ///< a glyph's dot file, as its name came
    std::size_t count = 1; ///< of a set: its glyphs, icons or frames
    int gridSize = 32;
    const PixelFormat *format = nullptr; ///< none for a GFX font, whose layout is the library's
    bool swapped = false; ///< 16-bit values with their bytes swapped
    DotOrder order;
    double gamma = 0; ///< 0: none
    /// The words of a form in a display library's own structures ("an LVGL font", "an Adafruit
    /// GFX font"), after "as "; empty for Vexa's own headers, which their kind says.
    std::string as;
    /// What else changes the bytes, each said when it is not the default (a line of an earlier
    /// vexa-glyph says none of them, and is read as made without them): the library target,
    /// the arrays in program memory, defined in the .c file beside the header, the attribute
    /// after each declarator, and how levels were taken.
    std::string target;
    bool progmem = false;
    bool withSource = false;
    std::string attribute;
    Quantizing quantizing;
    /// A colour and an alpha: each dot taken apart over the background, or else opaque with the
    /// key colour (black unless said) left out.
    bool unblended = false;
    std::uint32_t key = 0;
    /// The colour of an alpha format's coverage, and the colour that is 0 (1-bit), alpha 0, or
    /// that dots were taken apart over; said when not white and black.
    std::uint32_t foreground = 0xFFFFFF, background = 0;
    /// A font with its metrics: the baseline's row and the pen's column in the cell, which its
    /// own records count from; -1 where the line says none.
    int baselineRow = -1, origin = -1;

    /// The line's text between "/* " and " */": "a.L32: 32x32 glyph in rgb565, bytes swapped,
    /// columns serpentine from the bottom right, gamma 2.2, made by vexa-glyph"; a library's
    /// font: "95 glyphs of 16x16 in alpha4, as an LVGL font, made by vexa-glyph", and one whose
    /// layout is all the library's, without a format: "95 glyphs of 16x16 as an Adafruit GFX
    /// font, made by vexa-glyph".
    std::string Text() const;
    /// The line of a header's text (its first; a CR before the LF is allowed) as Text wrote it;
    /// false for a line that Text did not write, or that names no format of the table (a GFX
    /// font's names none).
    static bool Parse(const std::string &text, HeaderLine &line);
    /// Whether a header's first line (without its line end) is one that vexa-glyph wrote, of
    /// any kind and format.
    static bool IsOurs(const std::string &firstLine);
    /// Whether two first lines say one form: kind, size, format, target and every option alike,
    /// whatever count of glyphs each says.
    static bool SameForm(const std::string &a, const std::string &b);
};

} // namespace vexa
